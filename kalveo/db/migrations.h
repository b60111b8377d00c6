#pragma once

#include <QSqlDatabase>

#include <functional>
#include <vector>

namespace db {

// One change of the shop database after the shape schema.sql creates. Steps
// are idempotent (IF NOT EXISTS, widening only): MariaDB commits DDL at once,
// so a step cut short must be safe to run again.
struct Migration {
    int version;
    const char *description;
    std::function<void(const QSqlDatabase &)> apply;
};

// Every step, in the order they are applied; a new one goes at the end with
// the next number.
const std::vector<Migration> &migrations();

// The highest step applied to `database` (0 for a database made before steps existed).
int schemaVersion(const QSqlDatabase &database);

// Applies, once and in order, every step the database lacks. Several
// workstations starting together take turns through a server lock.
void migrate(const QSqlDatabase &database, const std::vector<Migration> &steps = migrations());

} // namespace db
