/*
 * Turns values into the texts of printed tables and spreadsheet cells, and lays out a column table
 * as report bands. A column's format is parsed into a NumberPattern, digitsOf reduces a value to
 * sign, integer digits and decimals, and number joins them with Brazilian separators; written
 * tries date, then number, then plain text. ColumnTable holds columns, width and style, from which
 * captionStrip and line build bands. feed hands a report lambdas that rebuild each row's band and
 * CSV cells on demand from a shared copy of the table.
 */
#include "reporttable.h"

#include <QDateTime>
#include <QSaveFile>

#include <cmath>
#include <optional>

namespace report {

namespace {
// A rule stands this far before the texts of its column, and the texts of the
// column before it end this far before the rule.
constexpr double ruleGap = 0.6;
constexpr double textGap = 0.3;
// Amounts are kept with four decimals.
constexpr int keptDecimals = 4;
// Beyond this, scaling by 10^kept and rounding to a qint64 could lose units, so digitsOf takes
// such values from QString::number instead.
constexpr double largestScaled = 9e15; // where a double stops holding every unit

struct NumberPattern {
    QString prefix, suffix;
    // Count of '0' before the point: the integer is padded with zeros up to it, and a zero integer
    // vanishes when it is 0.
    int minInteger = 0;
    // Decimals kept even when they are zero: the count of '0' after the point.
    int minDecimals = 0;
    // Decimals rounded to: the '0' and '#' after the point together.
    int maxDecimals = 0;
    bool grouped = false;
};

// Finds the first run of '0', '#', ',' and '.'; what comes before is the prefix and what follows
// is the suffix. For "R$ #,##0.00" the run is "#,##0.00": minInteger 1, grouped, minDecimals 2,
// maxDecimals 2. A format with no '0' or '#' has no pattern, and the value prints as text.
std::optional<NumberPattern> numberPattern(const QString &format)
{
    const auto isDigit = [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); };
    const auto start = std::find_if(format.cbegin(), format.cend(), isDigit);
    if (start == format.cend())
        return std::nullopt;
    auto end = start;
    // The run stops at the first other character, so a later '0' in the suffix stays literal text.
    while (end != format.cend() && (isDigit(*end) || *end == QLatin1Char(',') || *end == QLatin1Char('.')))
        ++end;
    const qsizetype from = start - format.cbegin();
    const QString number = format.mid(from, end - start);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const QString integer = point < 0 ? number : number.left(point);
    const QString decimals = point < 0 ? QString() : number.mid(point + 1);
    NumberPattern p;
    p.prefix = format.left(from);
    p.suffix = format.mid(end - format.cbegin());
    p.minInteger = static_cast<int>(integer.count(QLatin1Char('0')));
    p.grouped = integer.contains(QLatin1Char(','));
    p.minDecimals = static_cast<int>(decimals.count(QLatin1Char('0')));
    p.maxDecimals = p.minDecimals + static_cast<int>(decimals.count(QLatin1Char('#')));
    return p;
}

struct Digits {
    bool negative = false;
    QString integer;
    QString decimals;
};

qint64 power10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Integers take their digits exactly. Other values are read as a double (a string after trimming)
// and rounded twice: first at kept decimals, at least four, then half away from zero at
// maxDecimals. For 2.675 with "0.00": units 26750, step 100, (26750 + 50) / 100 = 268, giving "2"
// and "68". A value that does not convert to a finite double gives nothing.
std::optional<Digits> digitsOf(const QVariant &value, const NumberPattern &p)
{
    Digits d;
    qint64 units = 0; // in 10^-maxDecimals
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort: {
        const qint64 n = value.toLongLong();
        d.negative = n < 0;
        d.integer = QString::number(n < 0 ? -n : n);
        d.decimals = QString(p.maxDecimals, QLatin1Char('0'));
        break;
    }
    default: {
        bool ok = false;
        const double v =
            value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        const int kept = std::max(keptDecimals, p.maxDecimals);
        // Too large to scale without losing units: the fixed-point text of QString::number
        // supplies the digits instead.
        if (std::fabs(v) * static_cast<double>(power10(kept)) >= largestScaled) {
            const QString text = QString::number(std::fabs(v), 'f', p.maxDecimals);
            const qsizetype point = text.indexOf(QLatin1Char('.'));
            d.integer = point < 0 ? text : text.left(point);
            d.decimals = point < 0 ? QString() : text.mid(point + 1);
            d.negative = v < 0;
            break;
        }
        // Rounding at kept decimals first turns a double lying just under 2.675 into exactly 26750
        // units.
        units = std::llround(std::fabs(v) * static_cast<double>(power10(kept)));
        const qint64 step = power10(kept - p.maxDecimals);
        // Adding half a step before dividing rounds half away from zero, since units is not
        // negative here.
        units = (units + step / 2) / step;
        const qint64 scale = power10(p.maxDecimals);
        // No sign when the rounded amount is zero: -0.001 with "0.00" prints "0,00", not "-0,00".
        d.negative = v < 0 && units != 0;
        d.integer = QString::number(units / scale);
        d.decimals = p.maxDecimals > 0 ? QStringLiteral("%1").arg(units % scale, p.maxDecimals, 10, QLatin1Char('0'))
                                       : QString();
    }
    }
    // Trailing zeros past minDecimals are dropped: 1.5 with "0.##" gives decimals "5".
    while (d.decimals.size() > p.minDecimals && d.decimals.endsWith(QLatin1Char('0')))
        d.decimals.chop(1);
    // With no '0' before the point, a zero integer vanishes: 0.5 with "#.##" prints ",5".
    if (d.integer == QLatin1String("0") && p.minInteger == 0)
        d.integer.clear();
    if (d.integer.size() < p.minInteger)
        d.integer.prepend(QString(p.minInteger - d.integer.size(), QLatin1Char('0')));
    return d;
}

// '.' between thousands when grouped, ',' before the decimals, which are left out when empty.
QString number(const Digits &d, bool grouped)
{
    QString integer = d.integer;
    // Inserting from the right keeps the earlier positions valid: "1234567" gets a point at 4,
    // then at 1, giving "1.234.567".
    if (grouped)
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, QLatin1Char('.'));
    QString out = d.negative ? QStringLiteral("-") + integer : integer;
    if (!d.decimals.isEmpty())
        out += QLatin1Char(',') + d.decimals;
    return out;
}

std::optional<QString> dateOrTime(const QVariant &value, const QString &format)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("dd/MM/yyyy") : format);
    case QMetaType::QTime:
        return value.toTime().toString(format.isEmpty() ? QStringLiteral("HH:mm:ss") : format);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(format.isEmpty() ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : format);
    default:
        return std::nullopt;
    }
}

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// `value` as printed, or as a spreadsheet cell.
QString written(const QVariant &value, const QString &format, bool cell)
{
    // A null or invalid value writes nothing, whatever the format.
    if (isNull(value))
        return {};
    if (std::optional<QString> when = dateOrTime(value, format))
        return *when;
    if (const std::optional<NumberPattern> p = numberPattern(format))
        if (const std::optional<Digits> d = digitsOf(value, *p))
            return cell ? number(*d, false) : p->prefix + number(*d, p->grouped) + p->suffix;
    const QString text = value.toString();
    // Values printed through a number pattern return before this test, so "-1,5" is not marked as
    // text.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (cell && !text.isEmpty() && formulaStarts.contains(text.front()))
        return QLatin1Char('\'') + text;
    return text;
}
} // namespace

QString formatValue(const QVariant &value, const QString &format)
{
    return written(value, format, false);
}

QString sheetCell(const QVariant &value, const QString &format)
{
    return written(value, format, true);
}

// A field holding ';', '"', CR or LF is quoted with its quotes doubled, so a"b becomes "a""b".
QByteArray csvLine(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields) {
        if (field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n')) ||
            field.contains(QLatin1Char('\r'))) {
            QString q = field;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            quoted.append(QLatin1Char('"') + q + QLatin1Char('"'));
        } else {
            quoted.append(field);
        }
    }
    return (quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n")).toUtf8();
}

bool writeCsv(const Sheet &sheet, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // UTF-8 byte order mark, written before the captions.
    file.write("\xEF\xBB\xBF");
    file.write(csvLine(sheet.captions));
    // With no cells function, only the caption line is written.
    for (qsizetype row = 0; row < sheet.count && sheet.cells; ++row)
        file.write(csvLine(sheet.cells(row)));
    return file.commit();
}

ColumnTable::ColumnTable(QList<Column> columns, double width, TableStyle style)
    : m_columns(std::move(columns)), m_width(width), m_style(std::move(style))
{
    // Texts sit in the middle of their strip or line.
    m_captionTop = (m_style.captionHeight - lineHeightMm(fontFor(m_style.captionFont))) / 2;
    m_rowTop = (m_style.rowHeight - lineHeightMm(fontFor(m_style.rowFont))) / 2;
}

double ColumnTable::ruleLeft(qsizetype index) const
{
    return m_columns.at(index).left - ruleGap;
}

double ColumnTable::textWidth(qsizetype index) const
{
    // Texts end textGap before the next column's rule, or before the table's right edge for the
    // last column. Columns at 0 and 40 mm in a 100 mm table get 39.1 and 59.7 mm; overlapping
    // columns get 0.
    const double right = index + 1 < m_columns.size() ? ruleLeft(index + 1) : m_width;
    return std::max(0.0, right - textGap - m_columns.at(index).left);
}

void ColumnTable::captionStrip(Band &band, double top) const
{
    band.frame({0, top, m_width, m_style.captionHeight});
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns.at(i);
        Item &caption = band.text(QString(), c.left, top + m_captionTop, c.caption, m_style.captionFont, textWidth(i));
        caption.align = c.align;
        caption.shrinkToFit = true;
    }
}

Band ColumnTable::line(const std::function<QVariant(const QString &field)> &value) const
{
    Band band;
    band.height = m_style.rowHeight;
    band.items.reserve(2 * m_columns.size() + 1);
    band.frame({0, 0, m_width, m_style.rowHeight});
    // Rules only between columns; the frame draws the outer edges.
    for (qsizetype i = 1; i < m_columns.size(); ++i)
        band.verticalLine(ruleLeft(i), 0, m_style.rowHeight);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns.at(i);
        Item &text =
            band.text(c.field, c.left, m_rowTop, formatValue(value(c.field), c.format), m_style.rowFont, textWidth(i));
        text.align = c.align;
        // Cut, a number would print another amount.
        text.shrinkToFit = !c.format.isEmpty();
    }
    return band;
}

void ColumnTable::feed(Report &report, qsizetype count, Values values) const
{
    // The lambdas may run after this table is gone, so they share a copy of it rather than
    // capturing this.
    const auto table = std::make_shared<const ColumnTable>(*this);
    report.rows.count = count;
    report.rows.band = [table, values](qsizetype row) {
        // line calls the lookup while it builds the band, before this lambda returns, so capturing
        // row by reference is enough.
        return table->line([&](const QString &field) { return values(row, field); });
    };
    const double height = m_style.rowHeight;
    report.rows.height = [height](qsizetype) { return height; };
    // Cleared first, so a report fed twice does not repeat its captions.
    report.sheet.captions.clear();
    for (const Column &c : m_columns)
        report.sheet.captions.append(c.caption);
    report.sheet.count = count;
    report.sheet.cells = [table, values](qsizetype row) {
        QStringList cells;
        cells.reserve(table->columns().size());
        for (const Column &c : table->columns())
            cells.append(sheetCell(values(row, c.field), c.format));
        return cells;
    };
}

} // namespace report
