/*
 * Keeps query results in packed columns and builds prefix indexes over them. A Column is reset
 * with a result type, then appended one value per row. Whole numbers, doubles as bits, Julian days
 * and milliseconds go into one qint64 vector, while texts and bytes are concatenated into one
 * block with a running end per row. Other types stay QVariants, and a null flag per row runs
 * beside them all. value, string, text and find read a row back. widest picks the few rows worth
 * measuring for a column's width. PrefixIndex sorts case-folded or phone-digit keys of a column
 * and answers the lowest row whose key begins with a prefix.
 */
#include "rowstore.h"

#include "kalveo/db/formats.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <bit>
#include <climits>

namespace widgets::rows {

namespace {

// Bool and every character and integer type share the Int store; a type not listed here is kept
// whole as a QVariant.
Column::Kind kindOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Column::Kind::Int;
    case QMetaType::Double:
    case QMetaType::Float:
        return Column::Kind::Double;
    case QMetaType::QString:
        return Column::Kind::Text;
    case QMetaType::QByteArray:
        return Column::Kind::Bytes;
    case QMetaType::QDate:
        return Column::Kind::Date;
    case QMetaType::QTime:
        return Column::Kind::Time;
    default:
        return Column::Kind::Other;
    }
}

// The value as the driver hands it, without QVariant's conversion.
template <typename T> T get(const QVariant &value)
{
    // Reads the held object directly; every caller checks the type id first, since a mismatch
    // would read the wrong type.
    return *static_cast<const T *>(value.constData());
}

// A qulonglong above the qint64 range keeps its bits and reads as negative; string() turns it back
// into the unsigned number.
qint64 whole(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
        return get<int>(value);
    case QMetaType::UInt:
        return get<uint>(value);
    case QMetaType::LongLong:
        return get<qlonglong>(value);
    case QMetaType::ULongLong:
        return qint64(get<qulonglong>(value));
    default:
        return value.toLongLong();
    }
}

// Bool is stored as Int but is not whole, so find and string send it through QVariant.
bool isWhole(QMetaType type)
{
    return kindOf(type) == Column::Kind::Int && type.id() != QMetaType::Bool;
}

} // namespace

void Column::reset(QMetaType type)
{
    m_type = type;
    m_kind = kindOf(type);
    // clear() and resize(0) keep the room of the last read for the next.
    m_null.clear();
    m_numbers.clear();
    m_text.resize(0);
    m_bytes.resize(0);
    m_ends.clear();
    m_other.clear();
}

void Column::append(const QVariant &value)
{
    const bool null = value.isNull();
    // Every kind pushes a flag, so m_null's size is the row count. A null still pushes a
    // placeholder, so each store stays aligned by row.
    m_null.push_back(null);
    switch (m_kind) {
    case Kind::Int:
        m_numbers.push_back(null ? 0 : whole(value));
        return;
    case Kind::Double:
        // A double's bits are kept in the qint64 vector; value and widest cast them back.
        m_numbers.push_back(std::bit_cast<qint64>(null                                         ? 0.0
                                                  : value.metaType().id() == QMetaType::Double ? get<double>(value)
                                                                                               : value.toDouble()));
        return;
    case Kind::Date:
        m_numbers.push_back(null ? 0 : value.toDate().toJulianDay());
        return;
    case Kind::Time: {
        const QTime t = value.toTime();
        // -1 stands for a null or invalid time; value turns it back into QTime().
        m_numbers.push_back(!null && t.isValid() ? t.msecsSinceStartOfDay() : -1);
        return;
    }
    case Kind::Text:
        if (!null) {
            if (value.metaType().id() == QMetaType::QString)
                m_text.append(get<QString>(value));
            else
                m_text.append(value.toString());
        }
        // A null text adds no characters, so its end equals the previous one and it reads back as
        // an empty slice.
        m_ends.push_back(m_text.size());
        return;
    case Kind::Bytes:
        if (!null)
            m_bytes.append(value.toByteArray());
        m_ends.push_back(m_bytes.size());
        return;
    case Kind::Other:
        m_other.push_back(value);
        return;
    }
}

// The rows to measure when sizing the column. Texts keep the `count` widest by the given advances.
// Long texts and bytes keep the longest by length. Numbers keep their least and greatest. Dates,
// times and other kinds keep one filled row.
std::vector<qsizetype> Column::widest(const Advances &advances, int count) const
{
    // The `count` widest rows, the widest first, by a width each row is given.
    std::vector<std::pair<float, qsizetype>> best;
    // best stays sorted widest first and capped at count. With count 2 and widths 5, 9, 7 it goes
    // [5], [9,5], then [9,7,5] trimmed to [9,7]. An equal width lands after the ones already kept,
    // so the earlier row wins ties.
    const auto consider = [&](float width, qsizetype row) {
        if (int(best.size()) == count && width <= best.back().first)
            return;
        const auto at = std::find_if(best.begin(), best.end(), [&](const auto &b) { return b.first < width; });
        best.insert(at, {width, row});
        if (int(best.size()) > count)
            best.pop_back();
    };
    const qsizetype n = size();
    switch (m_kind) {
    case Kind::Text: {
        const QStringView text(m_text);
        for (qsizetype r = 0; r < n; ++r)
            consider(advances.of(text.sliced(textStart(r), textEnd(r) - textStart(r))), r);
        break;
    }
    case Kind::Bytes:
        // Long texts: the longest, as their characters are not known before they are read.
        for (qsizetype r = 0; r < n; ++r)
            consider(float(textEnd(r) - textStart(r)), r);
        break;
    case Kind::Int:
    case Kind::Double: {
        // Digits are as wide as each other: the least and the greatest.
        const auto number = [&](qsizetype r) {
            const qint64 bits = m_numbers[size_t(r)];
            return m_kind == Kind::Int ? double(bits) : std::bit_cast<double>(bits);
        };
        // Only the least and greatest are returned, whatever count is; null rows are skipped.
        qsizetype least = -1, greatest = -1;
        for (qsizetype r = 0; r < n; ++r) {
            if (isNull(r))
                continue;
            if (least < 0 || number(r) < number(least))
                least = r;
            if (greatest < 0 || number(r) > number(greatest))
                greatest = r;
        }
        std::vector<qsizetype> rows;
        for (qsizetype r : {least, greatest})
            if (r >= 0)
                rows.push_back(r);
        return rows;
    }
    case Kind::Date:
    case Kind::Time:
    case Kind::Other:
        // Dates and times are all as wide: one filled row.
        for (qsizetype r = 0; r < n; ++r)
            if (!isNull(r))
                return {r};
        return {};
    }
    std::vector<qsizetype> rows;
    for (const auto &b : best)
        rows.push_back(b.second);
    return rows;
}

QVariant Column::value(qsizetype row) const
{
    // A null comes back as a null QVariant of the column's type.
    if (isNull(row))
        return QVariant(m_type);
    switch (m_kind) {
    case Kind::Int: {
        const qint64 n = m_numbers[size_t(row)];
        switch (m_type.id()) {
        case QMetaType::Int:
            return int(n);
        case QMetaType::UInt:
            return uint(n);
        case QMetaType::LongLong:
            return qlonglong(n);
        case QMetaType::ULongLong:
            return qulonglong(n);
        case QMetaType::Bool:
            return n != 0;
        // Narrower integer types are rebuilt from qlonglong by QVariant's conversion.
        default: {
            QVariant v{qlonglong(n)};
            v.convert(m_type);
            return v;
        }
        }
    }
    case Kind::Double: {
        const double d = std::bit_cast<double>(m_numbers[size_t(row)]);
        return m_type.id() == QMetaType::Float ? QVariant(float(d)) : QVariant(d);
    }
    case Kind::Date:
        return QDate::fromJulianDay(m_numbers[size_t(row)]);
    case Kind::Time: {
        const qint64 ms = m_numbers[size_t(row)];
        return ms < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(int(ms));
    }
    case Kind::Text:
        return text(row).toString();
    case Kind::Bytes:
        return m_bytes.mid(textStart(row), textEnd(row) - textStart(row));
    case Kind::Other:
        return m_other[size_t(row)];
    }
    return {};
}

QString Column::string(qsizetype row) const
{
    if (m_kind == Kind::Text)
        return text(row).toString();
    // Whole numbers are written straight from the store without building a QVariant; a ULongLong
    // is read back as unsigned.
    if (m_kind == Kind::Int && isWhole(m_type) && !isNull(row))
        return m_type.id() == QMetaType::ULongLong ? QString::number(quint64(m_numbers[size_t(row)]))
                                                   : QString::number(m_numbers[size_t(row)]);
    return value(row).toString();
}

QStringView Column::text(qsizetype row) const
{
    if (m_kind != Kind::Text)
        return {};
    return QStringView(m_text).sliced(textStart(row), textEnd(row) - textStart(row));
}

// Gives the first row equal to value, or -1. Whole numbers and texts are compared in the store; a
// null, Bool or mismatched value falls back to comparing QVariants row by row.
qsizetype Column::find(const QVariant &value) const
{
    const qsizetype n = size();
    if (m_kind == Kind::Int && isWhole(m_type) && isWhole(value.metaType()) && !value.isNull()) {
        const qint64 wanted = whole(value);
        for (qsizetype r = 0; r < n; ++r)
            if (!m_null[size_t(r)] && m_numbers[size_t(r)] == wanted)
                return r;
        return -1;
    }
    if (m_kind == Kind::Text && value.metaType().id() == QMetaType::QString) {
        const QString &wanted = get<QString>(value);
        for (qsizetype r = 0; r < n; ++r)
            if (text(r) == wanted)
                return r;
        return -1;
    }
    for (qsizetype r = 0; r < n; ++r)
        if (this->value(r) == value)
            return r;
    return -1;
}

void Table::reset(const QStringList &resultNames, const std::vector<QMetaType> &types)
{
    fields.clear();
    for (const QString &name : resultNames)
        fields << name.toUpper();
    // resize keeps the existing Column objects, whose reset then reuses their room.
    columns.resize(types.size());
    for (size_t i = 0; i < types.size(); ++i)
        columns[i].reset(types[i]);
    rows = 0;
}

// For phone digits, each row is keyed by its digits and, when phoneLocalDigits gives any, by those
// as well; one row can then hold two entries.
PrefixIndex::PrefixIndex(const Column &column, Keys keys) : m_keys(keys)
{
    const qsizetype n = column.size();
    m_ends.reserve(size_t(n));
    m_rows.reserve(size_t(n));
    if (keys == Keys::PhoneDigits) {
        for (int r = 0; r < int(n); ++r) {
            const QString digits = fmt::digitsOf(column.string(r));
            append(digits, r);
            if (const QString local = fmt::phoneLocalDigits(digits); !local.isEmpty())
                append(local, r);
        }
    } else {
        // Case folding can lengthen a text (ß folds to ss); the block's ends then no longer match,
        // and each row is folded and appended on its own.
        bool folded = false;
        if (column.kind() == Column::Kind::Text) {
            // Folding keeps each character in its place: the cells keep their ends.
            m_block = column.textBlock().toCaseFolded();
            folded = m_block.size() == column.textBlock().size();
            if (folded)
                for (qsizetype r = 0; r < n; ++r) {
                    m_ends.push_back(column.textEnd(r));
                    m_rows.push_back(int(r));
                }
        }
        if (!folded) {
            m_block.clear();
            m_ends.clear();
            m_rows.clear();
            for (int r = 0; r < int(n); ++r)
                append(column.string(r).toCaseFolded(), r);
        }
    }

    // Sorted by the first four characters packed into a number, then by the
    // whole text: most comparisons never touch the texts.
    struct Entry {
        // Four UTF-16 units of 16 bits each, zero past a short key, so "ab" sorts before "abc" as
        // the full comparison would.
        quint64 head;
        int entry;
    };
    const size_t count = m_rows.size();
    std::vector<Entry> entries(count);
    for (int e = 0; e < int(count); ++e) {
        const std::u16string_view k = key(e);
        quint64 head = 0;
        for (size_t i = 0; i < 4; ++i)
            head = (head << 16) | (i < k.size() ? k[i] : 0);
        entries[size_t(e)] = {head, e};
    }
    std::sort(entries.begin(), entries.end(), [this](const Entry &a, const Entry &b) {
        if (a.head != b.head)
            return a.head < b.head;
        const int c = key(a.entry).compare(key(b.entry));
        // Equal keys keep row order.
        return c != 0 ? c < 0 : m_rows[size_t(a.entry)] < m_rows[size_t(b.entry)];
    });
    m_order.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_order[i] = entries[i].entry;

    // A bottom-up minimum tree: leaf count+i holds the row of the i-th sorted entry, and node i
    // holds the lesser of nodes 2i and 2i+1; node 0 is unused.
    m_min.resize(2 * count);
    for (size_t i = 0; i < count; ++i)
        m_min[count + i] = m_rows[size_t(m_order[i])];
    for (size_t i = count; i-- > 1;)
        m_min[i] = std::min(m_min[2 * i], m_min[2 * i + 1]);
}

void PrefixIndex::append(const QString &key, int row)
{
    m_block += key;
    m_ends.push_back(m_block.size());
    m_rows.push_back(row);
}

std::u16string_view PrefixIndex::key(int entry) const
{
    // The ends are cumulative, so an entry's key starts at the previous entry's end.
    const qsizetype start = entry == 0 ? 0 : m_ends[size_t(entry - 1)];
    return {reinterpret_cast<const char16_t *>(m_block.constData()) + start, size_t(m_ends[size_t(entry)] - start)};
}

int PrefixIndex::first(const QString &prefix) const
{
    // Folded keys are matched against a folded prefix; phone-digit keys take the prefix as given.
    const QString wanted = m_keys == Keys::Folded ? prefix.toCaseFolded() : prefix;
    const std::u16string_view p(reinterpret_cast<const char16_t *>(wanted.constData()), size_t(wanted.size()));
    // The keys that begin with p lie together, from the first that is not below it.
    const auto lo = std::partition_point(m_order.begin(), m_order.end(), [&](int e) { return key(e) < p; });
    const auto hi = std::partition_point(lo, m_order.end(), [&](int e) { return key(e).starts_with(p); });
    // The tree's minimum over the leaves of [lo, hi). Positions 1 and 2 of 4 give l=5, r=7: leaf 5
    // is taken and l becomes 6; leaf 6 is taken and r becomes 6. Both then halve to 3 and the loop
    // ends.
    size_t l = size_t(lo - m_order.begin()) + m_order.size();
    size_t r = size_t(hi - m_order.begin()) + m_order.size();
    int best = INT_MAX;
    for (; l < r; l >>= 1, r >>= 1) {
        if (l & 1)
            best = std::min(best, m_min[l++]);
        if (r & 1)
            best = std::min(best, m_min[--r]);
    }
    // An empty prefix matches every key and gives the lowest row; a prefix that matches none gives
    // -1.
    return best == INT_MAX ? -1 : best;
}

} // namespace widgets::rows
