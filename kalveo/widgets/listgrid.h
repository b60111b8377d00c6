#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;
class QTableView;

// The list grids of the windows: a query's rows in a read-only grid, whole
// rows selected, an unlabelled indicator column, and the locate of the
// search boxes.
namespace widgets {

namespace rows {
struct Advances;
struct Table;
class PrefixIndex;
} // namespace rows

// How a locate compares the typed text with a column.
enum class LocateBy {
    Prefix, // the value begins with the text, regardless of case
    // The phone's digits, or those after its area code, begin with the digits
    // typed: "98765", "(11) 98765" and "1198765" all find "(11) 98765-4321".
    PhoneDigits,
};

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
        Date,        // "dd/mm/yyyy"; empty when there is none
        Time,        // "hh:mm:ss"; empty when there is none
        DateTime,    // "dd/mm/yyyy hh:mm:ss"; empty when there is none
    };
    // A calculated column's value from the other fields of its row.
    using Calculation = std::function<QVariant(const RowModel &model, int row)>;
    struct Column {
        QString field;
        QString header = {}; // none for a hidden column
        Format format = Format::Text;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        int width = 0; // 0: the grid's default
        bool hidden = false;
        // A calculated column: `field` names it for value() and locate().
        Calculation calculate = {};
        // A value as wide as the widest the column must show whole ("00:00"
        // for a stored time), which the column is never narrower than; the
        // formats of order numbers, dates and times have theirs.
        QString sample = {};
    };

    RowModel(QList<Column> columns, QObject *parent = nullptr);
    // A model whose columns are the fields of each result read: every field
    // shown, headed by its name (the SQL console).
    static RowModel *fromResult(QObject *parent = nullptr);
    ~RowModel() override;

    // Takes every row of the query (all its fields, shown or not). A query
    // that fails on the way (the link lost) leaves the rows shown before and
    // throws on the one error path.
    void load(QSqlQuery &query);
    void clear();

    // A field of the result, or a calculated column, by name in any case;
    // invalid when the row or the field is not there.
    QVariant value(int row, const QString &field) const;
    // The first row whose field begins with `text`, regardless of case (or as
    // `by` says); -1 when none.
    int locate(const QString &field, const QString &text, LocateBy by = LocateBy::Prefix) const;
    // The first row whose field equals `value`; -1 when none.
    int find(const QString &field, const QVariant &value) const;
    bool hasField(const QString &field) const;
    // The rows that may show the widest value of `column`, measured by
    // `advances` where a measure of every row would cost: a few for a text,
    // two for a number, every row for a calculated column.
    std::vector<int> widestRows(int column, const rows::Advances &advances) const;

    const QList<Column> &columns() const { return m_columns; }
    bool columnsFromResult() const { return m_fromResult; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct FromResult {
    };
    RowModel(FromResult, QObject *parent);
    int fieldIndex(const QString &field) const;
    int calculatedIndex(const QString &field) const;
    // The first row whose calculated column `field` matches; -1 when none or no such column.
    int firstCalculated(const QString &field, const std::function<bool(const QVariant &)> &match) const;
    QVariant cell(int row, int column) const;
    void mapColumns();

    QList<Column> m_columns;
    bool m_fromResult = false;
    // The rows shown, and the blocks of the read before, reused by the next.
    std::unique_ptr<rows::Table> m_table;
    std::unique_ptr<rows::Table> m_spare;
    // Each column's field in m_table; -1 for a calculated or missing one.
    std::vector<int> m_source;
    // Built at the first locate of a field after each read, one per way of comparing.
    mutable std::vector<std::array<std::unique_ptr<rows::PrefixIndex>, 2>> m_indexes;
};

// How a grid differs from the others.
struct GridLook {
    int indicator = 12; // width of the unlabelled row header
    bool movableColumns = true;
    bool stretchLastColumn = true;
    bool highlightHeader = true;
};

// A read-only grid over a RowModel, whole rows selected, with the columns'
// widths and hidden columns; once per grid. No column is narrower than its
// header's text, nor than its widest value, in the grid's font: a column is
// widened after every read and every change of font or skin, never narrowed
// below the width it is given. A model with the result's columns gets them
// set again after every read.
void setUpGrid(QTableView *view, RowModel *model, const GridLook &look = {});

// The grid's current row, or the first one when none was chosen yet; -1 when empty.
int currentRow(const QTableView *view);
// Makes `row` current, on its first shown column, and scrolls to it.
void selectRow(QTableView *view, int row);
// Moves the current row to the first row, in list order, whose `field` begins
// with `text` without regard to case (or matches it as `by` says); when none
// does, the current row stays.
void locate(QTableView *view, const QString &field, const QString &text, LocateBy by = LocateBy::Prefix);

// The key (the field `keyField`, shown or not) of the current row; 0 when
// there is none. A grid without that field, or over another model, reads its
// first column.
qint64 currentCod(const QTableView *view, const QString &keyField = QStringLiteral("COD"));
// Makes the row whose key is `cod` current; the first row when it is gone.
void selectCod(QTableView *view, qint64 cod, const QString &keyField = QStringLiteral("COD"));

} // namespace widgets
