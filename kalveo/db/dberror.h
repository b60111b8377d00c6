#pragma once

#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace db {

// A database error: the MySQL error number and the server's or client's text.
class DbError : public std::runtime_error
{
public:
    // `reopened`: the server dropped the connection and it was opened again,
    // so the server is reachable although the code says the link was lost.
    DbError(int code, const QString &text, bool reopened = false);
    explicit DbError(const QSqlError &e);
    int code() const { return m_code; }
    QString text() const { return m_text; }
    bool serverUnreachable() const;
    bool connectionReopened() const { return m_reopened; }

private:
    int m_code;
    QString m_text;
    bool m_reopened = false;
};

} // namespace db
