#include "listgrid.h"

#include "kalveo/db/formats.h"
#include "kalveo/db/query.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

namespace widgets {

RowModel::RowModel(QList<Column> columns, QObject *parent) : QAbstractTableModel(parent), m_columns(std::move(columns))
{}

void RowModel::load(QSqlQuery &query)
{
    const QSqlRecord rec = query.record();
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i).toUpper();
    QList<QList<QVariant>> rows;
    while (query.next()) {
        QList<QVariant> row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << query.value(i);
        rows << std::move(row);
    }
    // A link lost while the rows came in: no half list shown as the whole.
    if (query.lastError().isValid())
        db::raise(query.lastError());
    beginResetModel();
    m_fields = std::move(fields);
    m_rows = std::move(rows);
    endResetModel();
}

void RowModel::clear()
{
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
    const QVariant v = value(index.row(), c.field);
    switch (c.format) {
    case Format::Value:
        return v;
    case Format::OrderNumber:
        return fmt::orderNumber(v.toInt());
    case Format::Money:
        return fmt::money(v.toDouble());
    case Format::Amount:
        return v.isNull() ? QString() : fmt::amount(v.toDouble());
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
    return m_columns.value(section).header;
}

void setUpGrid(QTableView *view, RowModel *model, const GridLook &look)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView *rows = view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(view->fontMetrics().height() + 6);
    rows->setFixedWidth(look.indicator);
    QHeaderView *columns = view->horizontalHeader();
    columns->setSectionsMovable(look.movableColumns);
    columns->setStretchLastSection(look.stretchLastColumn);
    columns->setHighlightSections(look.highlightHeader);
    for (int i = 0; i < model->columns().size(); ++i) {
        const RowModel::Column &c = model->columns()[i];
        if (c.width > 0)
            view->setColumnWidth(i, c.width);
        if (c.hidden)
            view->setColumnHidden(i, true);
    }
}

int currentRow(const QTableView *view)
{
    const int rows = view->model() ? view->model()->rowCount() : 0;
    if (rows == 0)
        return -1;
    const int row = view->currentIndex().row();
    return row >= 0 && row < rows ? row : 0;
}

void selectRow(QTableView *view, int row)
{
    // A hidden key column never holds the current cell.
    int column = 0;
    while (column < view->model()->columnCount() - 1 && view->isColumnHidden(column))
        ++column;
    const QModelIndex i = view->model()->index(row, column);
    view->setCurrentIndex(i);
    view->scrollTo(i);
}

void locate(QTableView *view, const QString &field, const QString &text)
{
    const auto *model = dynamic_cast<const RowModel *>(view->model());
    const int row = model ? model->locate(field, text) : -1;
    if (row >= 0)
        selectRow(view, row);
}

qint64 currentCod(const QTableView *view)
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return 0;
    return view->model()->index(current.row(), 0).data().toLongLong();
}

void selectCod(QTableView *view, qint64 cod)
{
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toLongLong() == cod) {
            selectRow(view, row);
            return;
        }
    }
    if (model->rowCount() > 0)
        selectRow(view, 0);
}

} // namespace widgets
