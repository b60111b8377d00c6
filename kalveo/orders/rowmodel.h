#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

class QSqlQuery;
class QTableView;

namespace orders {

// A grid's rows, read once from a query and kept in memory, so that locating
// a row never runs the query again.
class RowModel : public QAbstractTableModel
{
public:
    enum class Format { Text, OrderNumber, Money };
    struct Column {
        QString field;
        QString header;
        Format format = Format::Text;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    };

    RowModel(QList<Column> columns, QObject *parent = nullptr);

    // Takes every row of the query (all its fields, shown or not).
    void load(QSqlQuery &query);
    void clear();

    QVariant value(int row, const QString &field) const;
    // The first row whose field begins with `text`, regardless of case; -1 when none.
    int locate(const QString &field, const QString &text) const;
    // The first row whose field equals `value`; -1 when none.
    int find(const QString &field, const QVariant &value) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int fieldIndex(const QString &field) const;
    QList<Column> m_columns;
    QStringList m_fields;
    QList<QList<QVariant>> m_rows;
};

// A read-only grid over a RowModel, whole rows selected.
void setUpGrid(QTableView *view, RowModel *model);
// The grid's current row, or the first one when none was chosen yet; -1 when empty.
int currentRow(const QTableView *view);
void selectRow(QTableView *view, int row);

} // namespace orders
