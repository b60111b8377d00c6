/*
 * Keeps a process-wide table of the current database's columns, keyed by upper-cased
 * "TABLE.COLUMN". loadColumns fills it from information_schema, and columnWidth, isByteColumn and
 * refusal consult it. refusal checks a value against its column's character set, byte size or
 * numeric range and returns a Portuguese message naming the box on screen; it returns empty when
 * the value fits or the column is unknown. memoBytes and memoText convert long texts to and from
 * Windows-1252 bytes with CRLF line ends. Before loadColumns runs, every lookup finds nothing and
 * nothing is refused.
 */
#include "fields.h"

#include "kalveo/db/query.h"
#include "common/text1252.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace db {

namespace {

// Kind picks which check refusal applies; a column of kind Other is never checked.
enum class Kind { Text, Bytes, Integer, Real, Other };
// Unknown covers character-set names not listed in charsetOf, and it accepts every character.
enum class Charset { Windows1252, Ascii, Bmp, Any, Unknown };

struct Column {
    Kind kind = Kind::Other;
    Charset charset = Charset::Unknown;
    qint64 octets = -1; // size of a byte column
    int width = -1;     // characters of a text column; -1 when it has none
    // Range of a number column.
    double low = 0;
    double high = 0;
};

// The table is replaced whole by loadColumns and is never edited entry by entry.
QHash<QString, Column> &columns()
{
    static QHash<QString, Column> all;
    return all;
}

// Upper-casing both parts makes lookups case-insensitive: ("clientes","nome") and
// ("CLIENTES","Nome") both give "CLIENTES.NOME".
QString key(const QString &table, const QString &column)
{
    return table.toUpper() + QLatin1Char('.') + column.toUpper();
}

Charset charsetOf(const QString &name)
{
    if (name == QLatin1String("latin1"))
        return Charset::Windows1252;
    if (name == QLatin1String("ascii"))
        return Charset::Ascii;
    if (name == QLatin1String("utf8mb3") || name == QLatin1String("utf8"))
        return Charset::Bmp;
    if (name == QLatin1String("utf8mb4") || name == QLatin1String("utf16") || name == QLatin1String("utf32"))
        return Charset::Any;
    return Charset::Unknown;
}

// The range of an integer type, by its name in the schema.
bool integerRange(const QString &type, bool isUnsigned, double &low, double &high)
{
    static const QHash<QString, int> bits{{QStringLiteral("tinyint"), 8},
                                          {QStringLiteral("smallint"), 16},
                                          {QStringLiteral("mediumint"), 24},
                                          {QStringLiteral("int"), 32},
                                          {QStringLiteral("bigint"), 64}};
    // A type not listed returns false, so describe goes on to try the real-number types.
    const int n = bits.value(type, 0);
    if (n == 0)
        return false;
    if (isUnsigned) {
        low = 0;
        // For example, unsigned tinyint gives 0..255, and signed int gives
        // -2147483648..2147483647.
        high = n == 64 ? double(std::numeric_limits<quint64>::max()) : std::ldexp(1.0, n) - 1;
    } else {
        low = -std::ldexp(1.0, n - 1);
        high = std::ldexp(1.0, n - 1) - 1;
    }
    return true;
}

Column describe(const QString &type, const QString &columnType, const QString &charset, qint64 octets, int precision,
                int scale)
{
    static const QStringList texts{QStringLiteral("char"), QStringLiteral("varchar"),    QStringLiteral("tinytext"),
                                   QStringLiteral("text"), QStringLiteral("mediumtext"), QStringLiteral("longtext"),
                                   QStringLiteral("enum"), QStringLiteral("set")};
    static const QStringList bytes{QStringLiteral("binary"), QStringLiteral("varbinary"),  QStringLiteral("tinyblob"),
                                   QStringLiteral("blob"),   QStringLiteral("mediumblob"), QStringLiteral("longblob")};
    Column c;
    if (texts.contains(type)) {
        c.kind = Kind::Text;
        c.charset = charsetOf(charset);
    } else if (bytes.contains(type)) {
        c.kind = Kind::Bytes;
        // Byte columns are checked as Windows-1252 because memoBytes encodes texts for them that
        // way; octets is their byte limit.
        c.charset = Charset::Windows1252;
        c.octets = octets;
    } else if (integerRange(type, columnType.contains(QLatin1String("unsigned")), c.low, c.high)) {
        c.kind = Kind::Integer;
    } else if (type == QLatin1String("double") || type == QLatin1String("real")) {
        c.kind = Kind::Real;
        c.high = std::numeric_limits<double>::max();
        c.low = -c.high;
    } else if (type == QLatin1String("float")) {
        c.kind = Kind::Real;
        c.high = double(std::numeric_limits<float>::max());
        c.low = -c.high;
    } else if (type == QLatin1String("decimal") && precision > 0) {
        c.kind = Kind::Real;
        // For example, decimal(10,2) gives high = 10^8 - 10^-2 = 99999999.99.
        c.high = std::pow(10.0, precision - scale) - std::pow(10.0, -scale);
        c.low = -c.high;
    }
    return c;
}

bool holds(Charset charset, char32_t c)
{
    switch (charset) {
    case Charset::Windows1252:
        return common::inWindows1252(c);
    case Charset::Ascii:
        return c < 0x80;
    case Charset::Bmp:
        return c <= 0xFFFF;
    case Charset::Any:
    case Charset::Unknown:
        return true;
    }
    return true;
}

QString nameOf(const QString &label)
{
    // For example, " Nº Série: " becomes "Nº Série".
    QString name = label.trimmed();
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

QString number(double n)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n, 'f', 0);
}

QString textRefusal(const Column &c, const QString &name, const QString &text, const std::optional<QString> &typed)
{
    // The loop walks whole code points, so a surrogate pair is tested as one character above
    // U+FFFF. The first character that does not fit is the one reported.
    for (const char32_t ch : text.toUcs4()) {
        if (!holds(c.charset, ch))
            return QStringLiteral("O campo \"%1\" não aceita o caractere \"%2\".").arg(name, QString::fromUcs4(&ch, 1));
    }
    if (c.kind == Kind::Bytes && c.octets >= 0) {
        // The size is measured after memoBytes, so each line break counts as two bytes.
        const qint64 size = memoBytes(text).size();
        if (size > c.octets) {
            // What the program adds to the typed text takes room the person
            // cannot type in, and is not part of what they typed.
            const qint64 added = typed ? std::max<qint64>(0, size - memoBytes(*typed).size()) : 0;
            return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres (cada quebra de linha conta dois); "
                                  "o texto tem %3.")
                .arg(name, number(double(c.octets - added)), number(double(size - added)));
        }
    }
    return {};
}

bool isNumber(const QVariant &value)
{
    // Only numeric variant types get the range check; a string sent to a number column passes
    // unchecked.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString numberRefusal(const Column &c, const QString &name, const QVariant &value)
{
    const double n = value.toDouble();
    // Without this test, NaN would fail both comparisons and be reported as out of range.
    if (!std::isfinite(n))
        return QStringLiteral("O campo \"%1\" não tem um número válido.").arg(name);
    if (n >= c.low && n <= c.high)
        return {};
    // Real bounds are huge, up to double's maximum, so the message leaves them out.
    if (c.kind == Kind::Real)
        return QStringLiteral("O campo \"%1\" tem um valor grande demais.").arg(name);
    return QStringLiteral("O campo \"%1\" aceita valores de %2 a %3.").arg(name, number(c.low), number(c.high));
}

} // namespace

void loadColumns(const QSqlDatabase &database)
{
    // Only the columns of the connection's current default database are read.
    QSqlQuery q =
        exec(database, QStringLiteral("select TABLE_NAME, COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, "
                                      "CHARACTER_SET_NAME, CHARACTER_OCTET_LENGTH, NUMERIC_PRECISION, "
                                      "NUMERIC_SCALE, CHARACTER_MAXIMUM_LENGTH from information_schema.COLUMNS "
                                      "where TABLE_SCHEMA = database()"));
    QHash<QString, Column> all;
    while (q.next()) {
        Column c =
            describe(q.value(2).toString().toLower(), q.value(3).toString().toLower(), q.value(4).toString().toLower(),
                     q.value(5).isNull() ? -1 : q.value(5).toLongLong(), q.value(6).toInt(), q.value(7).toInt());
        if (!q.value(8).isNull())
            c.width = static_cast<int>(std::min<qlonglong>(q.value(8).toLongLong(), std::numeric_limits<int>::max()));
        all.insert(key(q.value(0).toString(), q.value(1).toString()), c);
    }
    // The swap replaces the whole table, dropping columns from a schema read earlier.
    columns() = std::move(all);
}

int columnWidth(const QString &table, const QString &column)
{
    // A missing key yields a default Column, so an unknown column reports -1 here and not-bytes
    // below.
    return columns().value(key(table, column)).width;
}

bool isByteColumn(const QString &table, const QString &column)
{
    return columns().value(key(table, column)).kind == Kind::Bytes;
}

QString refusal(const Field &field)
{
    const auto found = columns().constFind(key(field.table, field.column));
    // SQL NULL values and columns the schema does not list are never refused.
    if (found == columns().constEnd() || field.value.isNull())
        return {};
    const Column &c = *found;
    const QString name = nameOf(field.label);
    switch (c.kind) {
    case Kind::Text:
    case Kind::Bytes:
        // Only QString values are text-checked; other types sent to a text column pass.
        return field.value.typeId() == QMetaType::QString ? textRefusal(c, name, field.value.toString(), field.typed)
                                                          : QString();
    case Kind::Integer:
    case Kind::Real:
        return isNumber(field.value) ? numberRefusal(c, name, field.value) : QString();
    case Kind::Other:
        break;
    }
    return {};
}

FirstRefusal refusal(const QList<Field> &fields)
{
    // The check stops at the first refusal; the returned index lets the caller point at that box.
    for (int i = 0; i < fields.size(); ++i) {
        const QString why = refusal(fields.at(i));
        if (!why.isEmpty())
            return {i, why};
    }
    return {};
}

QByteArray memoBytes(const QString &text)
{
    QString lines = text;
    // Normalising first keeps existing CRLFs from doubling: "a\r\nb\nc" becomes "a\nb\nc", then
    // "a\r\nb\r\nc".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return common::encodeWindows1252(lines);
}

QString memoText(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::QString)
        return stored.toString();
    const QByteArray bytes = stored.toByteArray();
    QString text;
    bool multiByte = false;
    for (const char b : bytes)
        multiByte = multiByte || static_cast<unsigned char>(b) >= 0x80;
    if (multiByte) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        // Bytes that are not valid UTF-8, such as a lone high byte, are read as Windows-1252.
        if (utf8.hasError())
            text = common::decodeWindows1252(bytes);
    } else {
        text = QString::fromLatin1(bytes);
    }
    // This reverses memoBytes's line ends; a lone "\r" is kept.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace db
