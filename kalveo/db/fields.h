#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

// The text rule of the shop database, and what a column can hold.
//
// The shop's texts are Windows-1252 (the server's latin1); the long texts
// (DEFALEGADO, DEFCONSTATADO, REFERENCIA, OBS) are byte columns that hold the
// same Windows-1252 bytes. A value a column cannot hold is refused here, in
// Portuguese and naming the box on the screen, before anything is asked or
// written: the server would refuse it anyway, in English ("Incorrect string
// value", "Illegal mix of collations", "Out of range value", "Data too long").
namespace db {

// One value that a window sends to a column, or compares with one; `label` is
// the caption of its box on the screen ("Nº Série:").
struct Field {
    QString label;
    QString table;
    QString column;
    QVariant value;
    // What the person typed, where the value adds to it (the line end after a
    // memo's last line): a size refused is told as counted in what was typed.
    std::optional<QString> typed = {};
};

// A value refused by the text rule; what() is the Portuguese message.
class Refused : public std::runtime_error
{
public:
    explicit Refused(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Reads the types, character sets, sizes and widths of the schema's columns; at connect.
void loadColumns(const QSqlDatabase &database);
// A text column's width in characters, for fit() (query.h); -1 when the
// column has none (not a text column, or unknown).
int columnWidth(const QString &table, const QString &column);

// Why `field` cannot go to its column, in Portuguese naming the field; empty
// when it fits. Refused: a character outside the column's character set, a
// long text beyond the column's size, a number outside the column's range or
// not finite. A plain text longer than its column is not refused: it is
// stored cut to the width (insert() and updateByCod() cut it): a long name
// loses its end rather than stopping a save. A column that the schema does
// not know is not checked.
QString refusal(const Field &field);
// The first refusal of `fields` and its index in the list, or -1 and an empty text.
struct FirstRefusal {
    int index = -1;
    QString message;
};
FirstRefusal refusal(const QList<Field> &fields);

// Whether the column holds bytes (BLOB, BINARY): a text for it goes through memoBytes().
bool isByteColumn(const QString &table, const QString &column);

// A long text as stored: Windows-1252 bytes, every line ended "\r\n" as the
// Windows-era programs write and read it. Characters outside Windows-1252
// become "?": check with refusal() first.
QByteArray memoBytes(const QString &text);
// A long text as read: UTF-8 where the bytes are valid UTF-8 holding a
// multi-byte sequence (what this program stored until now), Windows-1252
// otherwise; line ends become "\n". A QString value is returned as it is.
QString memoText(const QVariant &stored);

} // namespace db
