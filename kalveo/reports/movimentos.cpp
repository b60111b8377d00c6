/*
 * Builds the movement report's SQL from a Selecao and runs it. A `WHERE` clause limits orders to
 * the entry-date range and the open flag, and can narrow them to one client. `listaSql` puts the
 * joined column list before that clause and an `ORDER BY` after it. `somasSql` puts the bare sums
 * before it. `lista` and `somas` both bind `valores(s)`, so the list and its sums always cover the
 * same range, state and client. `valores` must bind exactly the placeholders that `where` writes,
 * and both test for `ClienteSomente` in the same way.
 */
#include "movimentos.h"

#include "kalveo/db/query.h"

#include <QSqlQuery>

namespace movimento {

namespace {
// Only the columns that the grid, the printed list and the reprint need.
const QString select = QStringLiteral(
    "SELECT OS.COD, OS.CODCLI, CLIENTES.NOME, PRODUTOS.PRODUTO, MARCAS.MARCA, MODELOS.MODELO,"
    " GARANTIA.GARANTIA, STATUS.STATUS, OS.DATA, OS.HORA, OS.DATASAIDA, OS.HORASAIDA, OS.ABERTO, OS.DATACOMPRA,"
    " OS.SERIE, OS.NF, OS.FORMA, OS.MODOPAG, OS.VALORPECA, OS.VALORSERV, OS.DESCONTO, OS.VALORPAGO,"
    " OS.OPERACAO, OS.USUARIO,"
    " CAST(COALESCE(OS.VALORSERV, 0) AS DECIMAL(19,4)) + CAST(COALESCE(OS.VALORPECA, 0) AS DECIMAL(19,4))"
    " - CAST(COALESCE(OS.DESCONTO, 0) AS DECIMAL(19,4)) AS ValorTotal"
    " FROM OS"
    " INNER JOIN CLIENTES ON (OS.CODCLI = CLIENTES.COD)"
    " INNER JOIN PRODUTOS ON (OS.CODPROD = PRODUTOS.COD)"
    " INNER JOIN MARCAS ON (OS.CODMARCA = MARCAS.COD)"
    " INNER JOIN MODELOS ON (OS.CODMODELO = MODELOS.COD)"
    " INNER JOIN GARANTIA ON (OS.CODGARANTIA = GARANTIA.COD)"
    " INNER JOIN STATUS ON (OS.CODSTATUS = STATUS.COD)"
    " INNER JOIN REVENDEDORES ON (OS.CODREVENDEDOR = REVENDEDORES.COD)");

// Reads `OS` with no joins, so orders whose product, brand, model, warranty, status, reseller or
// client row is missing are summed even though `select` drops them from the list.
const QString sums = QStringLiteral(
    "SELECT SUM(CAST(OS.VALORPECA AS DECIMAL(19,4))) SOMAPECAS, SUM(CAST(OS.VALORSERV AS DECIMAL(19,4))) SOMASERV,"
    " SUM(CAST(OS.DESCONTO AS DECIMAL(19,4))) SOMADESCONTOS, SUM(CAST(OS.VALORPAGO AS DECIMAL(19,4))) SOMAVALORPAGO"
    " FROM OS");

QString where(const Selecao &s)
{
    // `BETWEEN` includes both ends, so a range of one day takes that day's orders.
    QString w = QStringLiteral(" WHERE (OS.DATA BETWEEN :DataIni AND :DataFim) AND (OS.ABERTO = :ABERTO)");
    if (s.ordem == Ordem::ClienteSomente)
        w += QStringLiteral(" AND OS.CODCLI = :CODCLI");
    return w;
}

} // namespace

db::Params valores(const Selecao &s)
{
    // Closed orders are stored with `ABERTO = 'N'`, so `fechadas` true binds `'N'` and false binds
    // `'S'`.
    db::Params p{
        {"DataIni", s.ini}, {"DataFim", s.fim}, {"ABERTO", s.fechadas ? QStringLiteral("N") : QStringLiteral("S")}};
    if (s.ordem == Ordem::ClienteSomente)
        p.append({"CODCLI", s.cliente});
    return p;
}

namespace {
// `ClienteSomente` returns an empty string, so that list keeps whatever row order the server
// returns.
QString orderBy(Ordem o)
{
    switch (o) {
    case Ordem::DataEntrada:
        return QStringLiteral(" ORDER BY OS.DATA");
    case Ordem::CodigoOS:
        return QStringLiteral(" ORDER BY OS.COD");
    case Ordem::NomeCliente:
        return QStringLiteral(" ORDER BY CLIENTES.NOME");
    case Ordem::ClienteSomente:
        break;
    }
    return {};
}
} // namespace

QString listaSql(const Selecao &s)
{
    return select + where(s) + orderBy(s.ordem);
}

QSqlQuery lista(const Selecao &s)
{
    return db::exec(listaSql(s), valores(s));
}

QString somasSql(const Selecao &s)
{
    return sums + where(s);
}

Somas somas(const Selecao &s)
{
    QSqlQuery q = db::exec(somasSql(s), valores(s));
    Somas out;
    // The sums statement has no `GROUP BY`, so it gives one row even for an empty range. If no row
    // is read, every sum keeps its zero default. The indexes follow `sums`: parts, services,
    // discounts, paid.
    if (q.next()) {
        out.pecas = fmt::fixed4(q.value(0));
        out.servicos = fmt::fixed4(q.value(1));
        out.descontos = fmt::fixed4(q.value(2));
        out.pago = fmt::fixed4(q.value(3));
    }
    return out;
}

} // namespace movimento
