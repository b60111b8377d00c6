#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Databases that hold exactly what a new one held once `build` filled it:
// a database a test case gave back is emptied and filled again with its first
// rows (deletes and inserts, fast) instead of being dropped and built anew
// (tables created, slow on a busy disk). One whose tables, columns, indexes
// or triggers a case changed, or that another connection still uses, is
// dropped and a new one built; so is one that does not come back exactly.
namespace freshdb {

// The name of a database in that first state, on the server testdb names;
// `build` fills a new, empty one on the connection it is given.
QString take(const std::function<void(QSqlDatabase)> &build);
// Hands a database from `take` back for a later case.
void giveBack(const QString &name);

} // namespace freshdb
