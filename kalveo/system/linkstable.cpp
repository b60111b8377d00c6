/*
 * Holds the statements on LINKS: listing live rows by name, inserting, and changing or
 * soft-deleting a row. Deleting sets DEL to 'S'. A change or delete runs only after stillAsShown
 * has locked the row and found it still live, with the listed name, type and host. Both guarded
 * writes open a transaction first, so the lock from FOR UPDATE covers both the check and the
 * write.
 */
#include "linkstable.h"

#include "kalveo/db/query.h"

namespace links {

namespace {
const QString table = QStringLiteral("LINKS");

// Locks the row and tells whether it is still the one listed.
bool stillAsShown(const Link &shown)
{
    QSqlQuery q = db::exec(QStringLiteral("select NOME, TIPO, HOST from LINKS where COD = :COD and DEL = 'N' "
                                          "for update"),
                           {{"COD", shown.cod}});
    // False when no live row has that COD, or when any of the three texts differs even in case.
    return q.next() && q.value(0).toString() == shown.nome && q.value(1).toString() == shown.tipo &&
           q.value(2).toString() == shown.host;
}
} // namespace

QSqlQuery list()
{
    return db::exec(QStringLiteral("SELECT * FROM LINKS WHERE DEL='N' ORDER BY NOME;"));
}

qint64 incluir(const QString &tipo, const QString &nome, const QString &host)
{
    return db::insert(table, {{"TIPO", tipo}, {"NOME", nome}, {"HOST", host}});
}

bool alterar(const Link &shown, const QString &tipo, const QString &nome, const QString &host)
{
    db::Transaction t;
    // Runs inside t, so the row stays locked from this check until the commit.
    if (!stillAsShown(shown))
        return false;
    db::updateByCod(table, shown.cod, {{"TIPO", tipo}, {"NOME", nome}, {"HOST", host}});
    // Reached only when the check passed; the early return leaves the transaction uncommitted.
    t.commit();
    return true;
}

bool excluir(const Link &shown)
{
    db::Transaction t;
    if (!stillAsShown(shown))
        return false;
    db::updateByCod(table, shown.cod, {{"DEL", QStringLiteral("S")}});
    t.commit();
    return true;
}

} // namespace links
