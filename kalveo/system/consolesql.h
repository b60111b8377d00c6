#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// What the SQL console knows about the rows of a person's own query: where
// each column comes from, and whether a changed cell can be written back to
// its row.
namespace console {

// The first table of a statement's FROM clause as written: `db`.`name` and
// its alias (the name itself when it has none). Empty name: there is none, or
// it is a derived table.
struct FromTable {
    QString database;
    QString name;
    QString alias;
};
FromTable firstTable(const QString &sql);

// Where the columns of a result come from, read from the result itself.
struct Source {
    QString table;       // the first table of the FROM clause; empty when there is none
    int keyColumn = -1;  // the column holding that table's COD; -1 when the result has none
    QStringList columns; // per result column: the column of `table` it shows, empty when it shows none
    QString readOnly;    // why no cell can be changed; empty when the rows can be written by key
    bool editable(int column) const;
    // Why that cell cannot be changed; empty when it can.
    QString refusal(int column, const QString &header) const;
};
// The source of the rows `query` holds (run from `sql`, still active).
Source describe(const QSqlQuery &query, const QString &sql);

// What writing a cell came to.
enum class Written { Done, RowChanged, Refused };
struct CellWrite {
    Written result = Written::Done;
    QString message; // why it was refused, or what changed
    QVariant stored; // the value the row holds afterwards
};

// Writes `text` (as the grid shows values) into `column` of the row whose COD
// is `cod`: the value read by the column's real type, one bound UPDATE by key,
// in a transaction that first checks, under the row's lock, that the column
// still holds `shown`. Nothing is written otherwise.
CellWrite writeCell(const QString &table, const QString &column, const QVariant &cod, const QVariant &shown,
                    const QString &text);

// A value as the console's grid shows and edits it.
QString display(const QVariant &value);

} // namespace console
