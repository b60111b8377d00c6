#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

class QSqlQuery;
class QTableView;

// The list grids of the windows: a query's rows in a read-only grid, whole
// rows selected, an unlabelled indicator column, and the locate of the
// search boxes.
namespace widgets {

// A grid's rows, read once from a query and kept in memory, so that locating
// a row never runs the query again.
class RowModel : public QAbstractTableModel
{
public:
    enum class Format {
        Text,        // the value's text
        Value,       // the value itself, drawn in the program's locale ("1.234" for a number)
        OrderNumber, // eight digits
        Money,       // "R$ #,##0.00"
        Amount,      // "##,###,##0.00"; empty when there is none
    };
    struct Column {
        QString field;
        QString header = {}; // none for a hidden column
        Format format = Format::Text;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        int width = 0; // 0: the grid's default
        bool hidden = false;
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

    const QList<Column> &columns() const { return m_columns; }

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

// How a grid differs from the others.
struct GridLook {
    int indicator = 12; // width of the unlabelled row header
    bool movableColumns = true;
    bool stretchLastColumn = true;
    bool highlightHeader = true;
};

// A read-only grid over a RowModel, whole rows selected, with the columns'
// widths and hidden columns.
void setUpGrid(QTableView *view, RowModel *model, const GridLook &look = {});

// The grid's current row, or the first one when none was chosen yet; -1 when empty.
int currentRow(const QTableView *view);
// Makes `row` current, on its first shown column, and scrolls to it.
void selectRow(QTableView *view, int row);
// Moves the current row to the first row, in list order, whose `field` begins
// with `text` without regard to case; when none does, the current row stays.
void locate(QTableView *view, const QString &field, const QString &text);

// The key (column 0) of the current row; 0 when there is none.
qint64 currentCod(const QTableView *view);
// Makes the row whose key is `cod` current; the first row when it is gone.
void selectCod(QTableView *view, qint64 cod);

} // namespace widgets
