#pragma once

#include "kalveo/db/query.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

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

// Columns of the first row (lowest COD) of a one-row table (CONFIG) as a
// window read them, to be compared at its save. `cod` 0: the table had no row,
// and every column counts as NULL.
struct FirstRow {
    qint64 cod = 0;
    QStringList columns;
    QVariantList values;
    QVariant value(const QString &column) const { return values.value(columns.indexOf(column)); }
};
FirstRow readFirstRow(const QString &table, const QStringList &columns);
FirstRow readFirstRow(const QSqlDatabase &database, const QString &table, const QStringList &columns);

// What a save of a one-row table came to: `saved` false when the row had
// changed since `asRead` (nothing written); `now` is the row as stored after
// it, in asRead's columns, for the window to show and to compare the next save with.
struct FirstRowSave {
    bool saved = false;
    FirstRow now;
};

// The save of a one-row table: its first row gets `columns`, or, when the
// table is empty, a row with them is inserted; only while that row still
// holds what `asRead` holds in its columns, compared as a window shows them
// (NULL as empty; bytes as bytes). One transaction under a server lock named
// after the table, so that two stations saving at once never make two rows and
// the second finds the first one's change. Call it outside any other
// transaction: the lock is released when the save returns, before an outer
// transaction would commit.
FirstRowSave saveFirstRow(const QString &table, const Params &columns, const FirstRow &asRead);
FirstRowSave saveFirstRow(const QSqlDatabase &database, const QString &table, const Params &columns,
                          const FirstRow &asRead);

} // namespace db
