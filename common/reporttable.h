#pragma once

#include "common/report.h"

#include <QVariant>

#include <functional>

// Lists printed as a table of columns: a framed strip with the column captions
// in the header, one framed line per row with vertical rules between the
// columns, and the same rows as CSV for a spreadsheet. A report window only
// names its columns and hands over its rows' values.
namespace report {

// A value as a column's format prints it. Numbers follow a pattern of "0"
// (a digit always written), "#" (a digit when there is one), "," (points
// between thousands) and "." (the decimal comma), with text around it:
// "R$ #,##0.00" prints 1234.5 as "R$ 1.234,50", "00000000" prints 42 as
// "00000042". Amounts are rounded at four decimals first, as the shop keeps
// them, then half away from zero. Dates and times take Qt's patterns
// ("dd/MM/yyyy", "HH:mm:ss", these when the format is empty). Anything else,
// or a number with no pattern, prints as its text; a null value as nothing.
QString formatValue(const QVariant &value, const QString &format);

// The same value as a cell of a Brazilian spreadsheet: a number with its
// pattern's digits and decimal comma but no thousands points or text around
// it ("1234,50"), so that the spreadsheet can sum it; dates and times as
// printed; a text starting with "=", "+", "-" or "@" behind an apostrophe, so
// that the spreadsheet never takes a client's name for a formula.
QString sheetCell(const QVariant &value, const QString &format);

// The rows as CSV the way a Brazilian spreadsheet opens it: UTF-8 with a byte
// order mark, fields separated by ";", lines ended by CR LF, a field holding
// ";", a quote or a line break enclosed in quotes (its quotes doubled). The
// file takes its name only when complete; false, with no file left, on failure.
bool writeCsv(const Sheet &sheet, const QString &path);
QByteArray csvLine(const QStringList &fields);

struct Column {
    QString caption;
    QString field;
    // As formatValue takes it; empty prints the value as its text.
    QString format;
    // Where the caption and the values start, in millimetres from the table's
    // left edge.
    double left = 0;
    Qt::Alignment align = Qt::AlignLeft;
};

struct TableStyle {
    Font captionFont{QStringLiteral("Verdana"), 8, true};
    Font rowFont{QStringLiteral("Verdana"), 8, false};
    double captionHeight = 5.3;
    double rowHeight = 5.3;
};

// The value of `field` in row `row` of a list.
using Values = std::function<QVariant(qsizetype row, const QString &field)>;

class ColumnTable
{
public:
    // `width`: the table's, from its left edge (the band's) to its right edge.
    ColumnTable(QList<Column> columns, double width, TableStyle style = {});

    const QList<Column> &columns() const { return m_columns; }
    double width() const { return m_width; }
    const TableStyle &style() const { return m_style; }
    // Where the rule before column `index` (1 or more) stands.
    double ruleLeft(qsizetype index) const;

    // The framed strip of captions across the table, `top` mm down `band`.
    void captionStrip(Band &band, double top) const;
    // The framed line of one row, with vertical rules between the columns;
    // each value is a text item named after its field. Formatted values that a
    // column cannot hold are drawn smaller before anything of them is cut.
    Band line(const std::function<QVariant(const QString &field)> &value) const;

    // Gives `report` its detail rows and its CSV sheet: `count` rows, whose
    // values are read from `values` when a page or the file needs them (so
    // `values` must stay valid while the report is previewed or written).
    void feed(Report &report, qsizetype count, Values values) const;

private:
    // The room of column `index` for its texts.
    double textWidth(qsizetype index) const;

    QList<Column> m_columns;
    double m_width;
    TableStyle m_style;
    double m_captionTop = 0;
    double m_rowTop = 0;
};

} // namespace report
