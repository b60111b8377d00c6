#include "FinalizarOS.h"

#include "kalveo/db/query.h"

#include <tuple>
#include <utility>

namespace finalizar {

QString recusa(const Chaves &k)
{
    if (k.codOS == 0)
        return semOS;
    if (k.produto == 0)
        return semProduto;
    if (k.marca == 0)
        return semMarca;
    if (k.modelo == 0)
        return semModelo;
    if (k.garantia == 0)
        return semGarantia;
    if (k.revendedor == 0)
        return semRevendedor;
    return {};
}

} // namespace finalizar

namespace {
// The number of an order's lines and their total.
std::pair<int, double> linhas(const QString &sql, int codOS)
{
    QSqlQuery q = db::exec(sql, {{"COD", codOS}});
    if (!q.next())
        return {0, 0.0};
    return {q.value(0).toInt(), q.value(1).toDouble()};
}
} // namespace

std::optional<DadosPagamento> lerDadosPagamento(int codOS)
{
    QSqlQuery os = db::exec(QStringLiteral("select OS.CODCLI, CLIENTES.NOME, CLIENTES.FONE, CLIENTES.MONETARIO, "
                                           "OS.DESCONTO from OS inner join CLIENTES on (OS.CODCLI = CLIENTES.COD) "
                                           "where OS.COD = :COD and OS.ABERTO = 'S'"),
                            {{"COD", codOS}});
    if (!os.next())
        return std::nullopt;
    DadosPagamento d;
    d.codOS = codOS;
    d.codCli = os.value(0).toInt();
    d.nome = os.value(1).toString();
    d.fone = os.value(2).toString();
    d.monetario = os.value(3).toDouble();
    d.desconto = os.value(4).toDouble();

    std::tie(d.quantPecas, d.valorPecas) =
        linhas(QStringLiteral("select count(*), coalesce(sum(DETPECAS.PRECOPECA), 0) from DETPECAS "
                              "inner join PECAS on (DETPECAS.CODPECA = PECAS.COD) "
                              "where PECAS.DEL = 'N' and DETPECAS.CODOS = :COD"),
               codOS);
    std::tie(d.quantServ, d.valorServ) =
        linhas(QStringLiteral("select count(*), coalesce(sum(SERVICOS.MAOOBRA), 0) from DETSERVICOS "
                              "inner join SERVICOS on (DETSERVICOS.CODSERV = SERVICOS.COD) "
                              "where SERVICOS.DEL = 'N' and DETSERVICOS.CODOS = :COD"),
               codOS);
    return d;
}
