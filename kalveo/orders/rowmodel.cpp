/*
 * Copies a query's rows into memory as lists of variants and serves them to a QTableView through a
 * list of Columns. Each Column names a query field, a header, a format and an alignment. Field
 * names are stored upper-cased and every lookup upper-cases its argument, so fields match
 * regardless of case. The free functions set a view up over such a model and read or move its
 * current row.
 */
#include "rowmodel.h"

#include "kalveo/db/formats.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

namespace orders {

RowModel::RowModel(QList<Column> columns, QObject *parent) : QAbstractTableModel(parent), m_columns(std::move(columns))
{}

void RowModel::load(QSqlQuery &query)
{
    // The reset brackets the whole swap, so attached views drop their indexes before the rows
    // change. Rows are read forward from the query's current position.
    beginResetModel();
    m_rows.clear();
    const QSqlRecord rec = query.record();
    m_fields.clear();
    for (int i = 0; i < rec.count(); ++i)
        m_fields << rec.fieldName(i).toUpper();
    while (query.next()) {
        QList<QVariant> row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << query.value(i);
        m_rows << std::move(row);
    }
    endResetModel();
}

void RowModel::clear()
{
    // The field names are kept, so value, locate and find still resolve fields but find no rows.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int RowModel::fieldIndex(const QString &field) const
{
    return m_fields.indexOf(field.toUpper());
}

QVariant RowModel::value(int row, const QString &field) const
{
    const int i = fieldIndex(field);
    if (row < 0 || row >= m_rows.size() || i < 0)
        return {};
    return m_rows[row][i];
}

int RowModel::locate(const QString &field, const QString &text) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        return -1;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r][i].toString().startsWith(text, Qt::CaseInsensitive))
            return r;
    return -1;
}

int RowModel::find(const QString &field, const QVariant &value) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        return -1;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r][i] == value)
            return r;
    return -1;
}

int RowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Column &c = m_columns[index.column()];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.align);
    if (role != Qt::DisplayRole)
        return {};
    // A column whose field the query lacks reads as an invalid value, which shows as empty text,
    // or as the formatted zero for OrderNumber and Money.
    const QVariant v = value(index.row(), c.field);
    switch (c.format) {
    case Format::OrderNumber:
        return fmt::orderNumber(v.toInt());
    case Format::Money:
        return fmt::money(v.toDouble());
    case Format::Text:
        break;
    }
    return v.toString();
}

QVariant RowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString();
    // value() yields a default Column, so a section past the columns gets an empty header.
    return m_columns.value(section).header;
}

void setUpGrid(QTableView *view, RowModel *model)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's height plus 6 pixels, so a height of 14 gives 20.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->setFixedWidth(12);
    view->horizontalHeader()->setSectionsMovable(true);
    view->horizontalHeader()->setStretchLastSection(true);
}

int currentRow(const QTableView *view)
{
    const int rows = view->model() ? view->model()->rowCount() : 0;
    if (rows == 0)
        return -1;
    const int row = view->currentIndex().row();
    // When there is no current index (row -1), or the index was left past the rows after a reload,
    // this falls back to row 0.
    return row >= 0 && row < rows ? row : 0;
}

void selectRow(QTableView *view, int row)
{
    const QModelIndex i = view->model()->index(row, 0);
    view->setCurrentIndex(i);
    view->scrollTo(i);
}

} // namespace orders
