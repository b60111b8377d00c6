/*
 * Counts, sums and lists an order's part and service lines, joining each to its catalogue row and
 * leaving out lines whose part or service is marked deleted. The part sums use the price stored on
 * each line; the service sums use the catalogue's current MAOOBRA.
 */
#include "linhasos.h"

#include "kalveo/db/query.h"
#include "kalveo/db/session.h"

namespace {
// The aggregate always yields one row, and coalesce turns an empty sum into 0, so an order without
// lines comes back {0, 0}, the same as the empty default.
TotalLinhas totais(const QSqlDatabase &database, const QString &sql, qint64 codOS)
{
    QSqlQuery q = db::exec(database, sql, {{"COD", codOS}});
    if (!q.next())
        return {};
    return {q.value(0).toInt(), q.value(1).toDouble()};
}
} // namespace

// Runs on the session's connection, outside any transaction the caller holds.
TotalLinhas linhasPecas(qint64 codOS)
{
    return linhasPecas(Session::instance().db(), codOS);
}

TotalLinhas linhasServicos(qint64 codOS)
{
    return linhasServicos(Session::instance().db(), codOS);
}

TotalLinhas linhasPecas(const QSqlDatabase &database, qint64 codOS)
{
    // Adds each line's PRECOPECA once per line; QUANT does not enter the sum.
    return totais(database,
                  QStringLiteral("select count(*), coalesce(sum(DETPECAS.PRECOPECA), 0) from DETPECAS "
                                 "inner join PECAS on (DETPECAS.CODPECA = PECAS.COD) "
                                 "where PECAS.DEL = 'N' and DETPECAS.CODOS = :COD"),
                  codOS);
}

TotalLinhas linhasServicos(const QSqlDatabase &database, qint64 codOS)
{
    // Because the catalogue price is summed, changing a service's MAOOBRA changes the total of
    // every open order that holds it.
    return totais(database,
                  QStringLiteral("select count(*), coalesce(sum(SERVICOS.MAOOBRA), 0) from DETSERVICOS "
                                 "inner join SERVICOS on (DETSERVICOS.CODSERV = SERVICOS.COD) "
                                 "where SERVICOS.DEL = 'N' and DETSERVICOS.CODOS = :COD"),
                  codOS);
}

// Ordered by line key; the grids take the columns by these positions.
QSqlQuery lerLinhasPecas(qint64 codOS)
{
    return db::exec(QStringLiteral("SELECT DETPECAS.COD, DETPECAS.CODPECA, DETPECAS.QUANT, DETPECAS.PRECOPECA, "
                                   "PECAS.PECA FROM DETPECAS INNER JOIN PECAS ON (DETPECAS.CODPECA = PECAS.COD) "
                                   "WHERE (PECAS.DEL = 'N') AND (DETPECAS.CODOS = :CODOS) ORDER BY DETPECAS.COD"),
                    {{"CODOS", codOS}});
}

QSqlQuery lerLinhasServicos(qint64 codOS)
{
    return db::exec(QStringLiteral("SELECT DETSERVICOS.COD, DETSERVICOS.CODSERV, SERVICOS.SERVICO, "
                                   "SERVICOS.MAOOBRA FROM DETSERVICOS "
                                   "INNER JOIN SERVICOS ON (DETSERVICOS.CODSERV = SERVICOS.COD) "
                                   "WHERE (SERVICOS.DEL = 'N') AND (DETSERVICOS.CODOS = :CODOS) "
                                   "ORDER BY DETSERVICOS.COD"),
                    {{"CODOS", codOS}});
}
