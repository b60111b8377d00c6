#pragma once

#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace db {

// A database error: the MySQL error number and the server's or client's text.
class DbError : public std::runtime_error
{
public:
    DbError(int code, const QString &text);
    explicit DbError(const QSqlError &e);
    int code() const { return m_code; }
    QString text() const { return m_text; }
    bool serverUnreachable() const;

private:
    int m_code;
    QString m_text;
};

} // namespace db
