/*
 * Shows the console's last query result in an editable grid. ResultModel is an identity proxy over
 * a list grid's RowModel: load fills the Source from describe and then the rows, and every cell
 * shows and edits as the text display makes. An edit goes through write to writeCell, and what the
 * database then holds covers the value that was read until the next load or clear. ResultGrid says
 * why a person's attempt to edit opened no editor.
 */
#include "consolegrid.h"

#include "kalveo/db/fields.h"
#include "kalveo/widgets/listgrid.h"
#include "common/dialogs.h"
#include "common/guard.h"

#include <QKeyEvent>
#include <QSqlQuery>

namespace console {

namespace {
const QString caption = QStringLiteral("SQL");
}

ResultModel::ResultModel(QWidget *window)
    : QIdentityProxyModel(window), m_window(window), m_rows(widgets::RowModel::fromResult(this))
{
    setSourceModel(m_rows);
}

void ResultModel::load(QSqlQuery &query, const QString &sql)
{
    // Where the columns come from, while the driver still holds the result.
    m_source = describe(query, sql);
    // The stored values belong to the previous rows; if kept, they would cover cells of the new
    // result at the same row and column.
    m_written.clear();
    m_rows->load(query);
}

void ResultModel::clear()
{
    m_rows->clear();
    m_source = {};
    m_written.clear();
}

QString ResultModel::field(int column) const
{
    return column >= 0 && column < m_rows->columns().size() ? m_rows->columns()[column].field : QString();
}

QVariant ResultModel::value(int row, int column) const
{
    // A cell written since the load answers with the value read back from the database, not with
    // what the query returned.
    const auto written = m_written.constFind({row, column});
    return written != m_written.constEnd() ? *written : m_rows->value(row, field(column));
}

QString ResultModel::refusal(const QModelIndex &index) const
{
    return m_source.refusal(index.column(), field(index.column()));
}

QVariant ResultModel::data(const QModelIndex &index, int role) const
{
    // What the cell shows is what its editor starts from and what a change is read back by.
    if (index.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole))
        return display(value(index.row(), index.column()));
    return QIdentityProxyModel::data(index, role);
}

Qt::ItemFlags ResultModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    if (index.isValid() && m_source.editable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ResultModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Called from the grid's editor, inside Qt's own code.
    bool done = false;
    common::guarded([&] {
        if (role == Qt::EditRole && index.isValid() && m_source.editable(index.column()))
            done = write(index, value.toString());
    });
    return done;
}

bool ResultModel::write(const QModelIndex &index, const QString &text)
{
    const QVariant cell = value(index.row(), index.column());
    // An editor closed without a change writes nothing and counts as done, because the editor
    // started from this same text.
    if (text == display(cell))
        return true;
    // The row is found by its COD value; editable already excludes that column, so the key itself
    // is never written here.
    const QVariant cod = value(index.row(), m_source.keyColumn);
    CellWrite w;
    try {
        w = writeCell(m_source.table, m_source.columns[index.column()], cod, cell, text);
    } catch (const db::Refused &e) {
        w = {Written::Refused, e.message(), {}};
    }
    // A row changed at another station still brings its stored value, which replaces the cell; a
    // refusal or a vanished row leaves the cell as it was.
    if (w.result != Written::Refused && w.stored.isValid()) {
        m_written.insert({index.row(), index.column()}, w.stored);
        emit dataChanged(index, index);
    }
    if (w.result != Written::Done)
        Dialogs::warning(m_window, caption, w.message);
    return w.result == Written::Done;
}

bool ResultGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    bool opened = false;
    common::guarded([&] {
        opened = QTableView::edit(index, trigger, event);
        // An editor that opened needs nothing more, and a trigger the grid is not set to edit on
        // is no request to edit.
        if (opened || !index.isValid() || !(editTriggers() & trigger))
            return;
        // Only what a person does to change a cell: a double click, F2, or typing.
        const bool typed = trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress &&
                           !static_cast<QKeyEvent *>(event)->text().trimmed().isEmpty() &&
                           !(static_cast<QKeyEvent *>(event)->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (trigger != DoubleClicked && trigger != EditKeyPressed && !typed)
            return;
        if (auto *m = dynamic_cast<ResultModel *>(model()))
            if (const QString why = m->refusal(index); !why.isEmpty())
                Dialogs::information(this, caption, why);
    });
    return opened;
}

} // namespace console
