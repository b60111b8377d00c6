#include "linhasos.h"

#include "kalveo/db/query.h"

namespace {
TotalLinhas totais(const QString &sql, qint64 codOS)
{
    QSqlQuery q = db::exec(sql, {{"COD", codOS}});
    if (!q.next())
        return {};
    return {q.value(0).toInt(), q.value(1).toDouble()};
}
} // namespace

TotalLinhas linhasPecas(qint64 codOS)
{
    return totais(QStringLiteral("select count(*), coalesce(sum(DETPECAS.PRECOPECA), 0) from DETPECAS "
                                 "inner join PECAS on (DETPECAS.CODPECA = PECAS.COD) "
                                 "where PECAS.DEL = 'N' and DETPECAS.CODOS = :COD"),
                  codOS);
}

TotalLinhas linhasServicos(qint64 codOS)
{
    return totais(QStringLiteral("select count(*), coalesce(sum(SERVICOS.MAOOBRA), 0) from DETSERVICOS "
                                 "inner join SERVICOS on (DETSERVICOS.CODSERV = SERVICOS.COD) "
                                 "where SERVICOS.DEL = 'N' and DETSERVICOS.CODOS = :COD"),
                  codOS);
}
