#pragma once

#include "kalveo/db/query.h"

#include <QString>

// What the registry windows and the settings window share about their rows.
namespace db {

// The existence test of the registry windows (quick registration, clients,
// users, links): the COD of the first row of `table` whose `field` equals
// `value` as the column would store it (cut to its width, compared as the
// column compares: without regard to case and accents), rows marked deleted
// included; 0 when there is none. The row `except` (the entry being renamed)
// never counts, so a rename does not collide with the entry itself. Table and
// field are the program's own fixed names. A value the column cannot hold
// throws Refused: the window refuses it first, naming its box.
qint64 DadosExistem(const QString &table, const QString &field, const QString &value, qint64 except = 0);
qint64 DadosExistem(const QSqlDatabase &database, const QString &table, const QString &field, const QString &value,
                    qint64 except = 0);

// The save of a one-row table (CONFIG): its first row (lowest COD) gets
// `columns`, or, when the table is empty, a row with them is inserted. One
// transaction under a server lock named after the table, so that two stations
// saving at once never make two rows; returns the row's COD. Call it outside
// any other transaction: the lock is released when the save returns, before
// an outer transaction would commit.
qint64 saveFirstRow(const QString &table, const Params &columns);
qint64 saveFirstRow(const QSqlDatabase &database, const QString &table, const Params &columns);

} // namespace db
