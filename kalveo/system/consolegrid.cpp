#include "consolegrid.h"

#include "kalveo/db/fields.h"
#include "common/dialogs.h"
#include "common/guard.h"

#include <QKeyEvent>
#include <QSqlQuery>
#include <QSqlRecord>

namespace console {

namespace {
const QString caption = QStringLiteral("SQL");
}

ResultModel::ResultModel(QWidget *window) : QAbstractTableModel(window), m_window(window) {}

void ResultModel::load(QSqlQuery &query, const QString &sql)
{
    beginResetModel();
    m_fields.clear();
    m_rows.clear();
    const QSqlRecord record = query.record();
    for (int c = 0; c < record.count(); ++c)
        m_fields << record.fieldName(c);
    // Where the columns come from, while the driver still holds the result.
    m_source = describe(query, sql);
    while (query.next()) {
        QList<QVariant> row;
        row.reserve(record.count());
        for (int c = 0; c < record.count(); ++c)
            row << query.value(c);
        m_rows << row;
    }
    endResetModel();
}

void ResultModel::clear()
{
    beginResetModel();
    m_fields.clear();
    m_rows.clear();
    m_source = {};
    endResetModel();
}

QVariant ResultModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    return m_rows[row][column];
}

QString ResultModel::refusal(const QModelIndex &index) const
{
    return m_source.refusal(index.column(), m_fields.value(index.column()));
}

int ResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QVariant ResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return display(value(index.row(), index.column()));
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_fields.value(section);
    return {};
}

Qt::ItemFlags ResultModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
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
    QVariant &cell = m_rows[index.row()][index.column()];
    if (text == display(cell))
        return true;
    const QVariant cod = m_rows[index.row()][m_source.keyColumn];
    CellWrite w;
    try {
        w = writeCell(m_source.table, m_source.columns[index.column()], cod, cell, text);
    } catch (const db::Refused &e) {
        w = {Written::Refused, e.message(), {}};
    }
    if (w.result != Written::Refused && w.stored.isValid()) {
        cell = w.stored;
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
