#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace db {

// The statements of a script such as schema.sql: ";" at a line's end closes a
// statement, lines starting with "--" are comments.
QStringList splitSqlScript(const QString &script);

// Runs every statement of the script; throws DbError at the first failure.
void runSqlScript(QSqlDatabase database, const QString &script);

} // namespace db
