/*
 * Provides the shared frame of the two log report windows. It wires the range pickers and buttons.
 * A subclass supplies the list's ReportRows through `setColumns` and the query through
 * `spdVisualizarClick`. `setColumns` must run before the window is shown or `Novo` is clicked,
 * since `spdNovoClick` clears `m_rows`.
 */
#include "relperiodo.h"

#include "ui_relperiodo.h"

#include "kalveo/reports/reportrows.h"
#include "common/guard.h"

RelPeriodo::RelPeriodo(QWidget *parent) : widgets::ToolWindow(parent), m_ui(std::make_unique<Ui::RelPeriodo>())
{
    m_ui->setupUi(this);
    common::connectGuarded(m_ui->spdNovo, &QPushButton::clicked, this, &RelPeriodo::spdNovoClick);
    common::connectGuarded(m_ui->spdSair, &QPushButton::clicked, this, &RelPeriodo::spdSairClick);
    // The lambda makes a virtual call, so a click runs the subclass's `spdVisualizarClick`.
    common::connectGuarded(m_ui->spdVisualizar, &QPushButton::clicked, this, [this] { spdVisualizarClick(); });
}

RelPeriodo::~RelPeriodo() = default;

void RelPeriodo::setColumns(ReportRows *rows)
{
    // The model is stored for `spdNovoClick` and `rows()`; `setUpGrid` attaches it to the grid.
    m_rows = rows;
    widgets::setUpGrid(m_ui->grdMov, rows, {.indicator = 10, .stretchLastColumn = false});
}

void RelPeriodo::FormShow()
{
    // Clicking `Novo` on every show resets both pickers to today and empties the list.
    m_ui->spdNovo->click();
}

void RelPeriodo::spdNovoClick()
{
    const QDate today = QDate::currentDate();
    m_ui->cboDataIni->setDate(today);
    m_ui->cboDataFim->setDate(today);
    m_rows->clear();
}

void RelPeriodo::spdSairClick()
{
    close();
}
