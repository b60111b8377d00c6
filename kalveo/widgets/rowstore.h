#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <string_view>
#include <vector>

// How a list grid keeps its rows: per column one block of numbers, or one
// block of characters with the cells' ends, so that reading 50,000 rows makes
// no object per cell, and reading them again reuses the blocks. A cell becomes
// a QVariant or a QString only when it is painted, compared or handed out.
namespace widgets::rows {

// A font's widths of the characters, for a quick measure of many texts:
// Latin-1 ones each their own, any other the widest of them.
struct Advances {
    std::array<float, 256> latin1{};
    float other = 0;
    // A text's width estimated from its characters alone.
    float of(QStringView text) const
    {
        float width = 0;
        for (const QChar c : text)
            width += c.unicode() < 256 ? latin1[c.unicode()] : other;
        return width;
    }
};

class Column
{
public:
    enum class Kind { Int, Double, Text, Bytes, Date, Time, Other };

    // Empties the column for values of `type`; the blocks keep their room.
    void reset(QMetaType type);
    void append(const QVariant &value);

    qsizetype size() const { return qsizetype(m_null.size()); }
    Kind kind() const { return m_kind; }
    QMetaType type() const { return m_type; }
    bool isNull(qsizetype row) const { return m_null[size_t(row)] != 0; }
    // The value as the query gave it (a null of the column's type for NULL).
    QVariant value(qsizetype row) const;
    // What value(row).toString() gives, without the QVariant for text cells.
    QString string(qsizetype row) const;
    // A text cell in place; empty for other kinds.
    QStringView text(qsizetype row) const;
    // The first row whose value equals `value`; -1 when none.
    qsizetype find(const QVariant &value) const;
    // The rows that may hold the widest value as shown, for a measure of them
    // alone: for texts the `count` greatest sums of `advances`, for long texts
    // the `count` longest, for numbers the least and the greatest (digits are
    // as wide as each other), for dates, times and other values one filled row.
    std::vector<qsizetype> widest(const Advances &advances, int count) const;
    // Every text cell one after another (Text only), for folding in one go.
    const QString &textBlock() const { return m_text; }
    qsizetype textStart(qsizetype row) const { return row == 0 ? 0 : m_ends[size_t(row - 1)]; }
    qsizetype textEnd(qsizetype row) const { return m_ends[size_t(row)]; }

private:
    Kind m_kind = Kind::Other;
    QMetaType m_type;
    std::vector<char> m_null;
    std::vector<qint64> m_numbers; // Int, Double (its bits), Date (Julian day), Time (ms of the day, -1 invalid)
    QString m_text;                // Text
    QByteArray m_bytes;            // Bytes
    std::vector<qsizetype> m_ends; // Text and Bytes: where each cell ends in its block
    std::vector<QVariant> m_other; // anything else
};

// The rows of one read: the result's fields and their columns.
struct Table {
    QStringList fields; // upper case, for look-ups by name
    std::vector<Column> columns;
    qsizetype rows = 0;

    // Empties the table for a result with these fields; the columns keep their room.
    void reset(const QStringList &resultNames, const std::vector<QMetaType> &types);
};

// A column's keys sorted, each with its row: a prefix is found by binary
// search, and the first of its rows in list order by a minimum over the
// sorted range. A row has one key, or two for a phone with its area code.
class PrefixIndex
{
public:
    enum class Keys {
        Folded,      // the row's text as locate compares it (Column::string()), case-folded
        PhoneDigits, // the digits of the row's text, and those after its area code when it has one
    };
    explicit PrefixIndex(const Column &column, Keys keys = Keys::Folded);
    // The first row, in list order, with a key that begins with `prefix`
    // (case-folded here for Keys::Folded); -1 when none.
    int first(const QString &prefix) const;

private:
    std::u16string_view key(int entry) const;
    void append(const QString &key, int row);
    Keys m_keys;
    QString m_block;
    std::vector<qsizetype> m_ends;
    std::vector<int> m_rows;  // each key's row
    std::vector<int> m_order; // keys, by key text, then row
    std::vector<int> m_min;   // segment tree of the smallest row over m_order
};

} // namespace widgets::rows
