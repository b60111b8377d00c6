/*
 * Runs the log reports' statements through `db::exec`, binding the range through `periodo` so
 * every statement uses the same two placeholders. `credDeb` and `entradaPecas` return the executed
 * query for a list to load. `totais` reads the single aggregate row into four-decimal fixed
 * values.
 */
#include "registros.h"

#include <QSqlQuery>

namespace registros {

// The inner join on `CLIENTES` drops log rows whose client row is gone, while `totaisSql` reads
// `MOVIMENTOCREDDEB` alone, so the totals can include rows this list does not show.
const QString credDebSql = QStringLiteral(
    "SELECT MOVIMENTOCREDDEB.COD, MOVIMENTOCREDDEB.TIPO, MOVIMENTOCREDDEB.FORMA, MOVIMENTOCREDDEB.VALORPAGO,"
    " MOVIMENTOCREDDEB.VALORREST, MOVIMENTOCREDDEB.DATAPAG, MOVIMENTOCREDDEB.HORAPAG, MOVIMENTOCREDDEB.USUARIO,"
    " CLIENTES.NOME"
    " FROM MOVIMENTOCREDDEB INNER JOIN CLIENTES ON (MOVIMENTOCREDDEB.CODCLI = CLIENTES.COD)"
    " WHERE (MOVIMENTOCREDDEB.DATAPAG BETWEEN :DataIni AND :DataFim)");

// Both sums in one pass over the range, added as decimals on the server.
const QString totaisSql =
    QStringLiteral("SELECT SUM(CASE WHEN TIPO = 'CRÉDITO' THEN CAST(VALORPAGO AS DECIMAL(19,4)) END) TOTALCRED,"
                   " SUM(CASE WHEN TIPO = 'DÉBITO' THEN CAST(VALORPAGO AS DECIMAL(19,4)) END) TOTALDEB"
                   " FROM MOVIMENTOCREDDEB WHERE (DATAPAG >= :DataIni) AND (DATAPAG <= :DataFim)");

// The inner join on `PECAS` keeps only entries whose part row exists; nothing filters on a deleted
// mark.
const QString entradaPecasSql = QStringLiteral(
    "SELECT PECAS.COD_BARRAS, PECAS.PECA, ENTRADAPECAS.QUANT QUANTIDADE, ENTRADAPECAS.HORA, ENTRADAPECAS.DATA,"
    " ENTRADAPECAS.USUARIO"
    " FROM ENTRADAPECAS INNER JOIN PECAS ON (ENTRADAPECAS.CODPECA = PECAS.COD)"
    " WHERE (ENTRADAPECAS.DATA >= :DataIni AND ENTRADAPECAS.DATA <= :DataFim)");

// The keys must match the `:DataIni` and `:DataFim` placeholders of all three statements.
db::Params periodo(const QDate &ini, const QDate &fim)
{
    return {{"DataIni", ini}, {"DataFim", fim}};
}

QSqlQuery credDeb(const QDate &ini, const QDate &fim)
{
    return db::exec(credDebSql, periodo(ini, fim));
}

CredDeb totais(const QDate &ini, const QDate &fim)
{
    QSqlQuery q = db::exec(totaisSql, periodo(ini, fim));
    CredDeb t;
    // An aggregate without `GROUP BY` yields one row; a type with no rows in the range sums to
    // NULL, which is handed to `fmt::fixed4` as it is. If no row is read, both stay zero.
    if (q.next()) {
        t.creditado = fmt::fixed4(q.value(0));
        t.debitado = fmt::fixed4(q.value(1));
    }
    return t;
}

QSqlQuery entradaPecas(const QDate &ini, const QDate &fim)
{
    return db::exec(entradaPecasSql, periodo(ini, fim));
}

} // namespace registros
