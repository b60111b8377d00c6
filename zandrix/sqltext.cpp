#include "package.h"

#include <QSqlQuery>

namespace zandrix {

namespace {
constexpr char terminator = '\xD7';

// Blanks and control characters count as blank at the ends of a statement.
bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

QByteArray trimmed(const QByteArray &statement)
{
    qsizetype begin = 0;
    qsizetype end = statement.size();
    while (begin < end && isBlank(statement.at(begin)))
        ++begin;
    while (end > begin && isBlank(statement.at(end - 1)))
        --end;
    return statement.mid(begin, end - begin);
}
} // namespace

QByteArray sqlBytes(const QVariant &column)
{
    if (column.typeId() == QMetaType::QByteArray)
        return column.toByteArray();
    return encodeWindows1252(column.toString());
}

QStringList splitSqlText(const QByteArray &sql)
{
    QStringList statements;
    qsizetype start = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql.at(i) != terminator)
            continue;
        const QByteArray statement = trimmed(sql.mid(start, i - start));
        if (!statement.isEmpty())
            statements.append(decodeWindows1252(statement));
        start = i + 1;
    }
    // What follows the last terminator is not a statement.
    return statements;
}

int runSqlText(QSqlDatabase db, const QByteArray &sql)
{
    int succeeded = 0;
    for (const QString &statement : splitSqlText(sql)) {
        // Each statement stands alone; a failure is passed over without a
        // message (the text may hold passwords of the shop).
        QSqlQuery query(db);
        if (query.exec(statement))
            ++succeeded;
    }
    return succeeded;
}

} // namespace zandrix
