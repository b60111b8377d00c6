/*
 * Checks whether the editor's keys allow an order to be finalized. Also reads what the payment
 * window shows for an open order: its client, its discount and the totals of its part and service
 * lines.
 */
#include "FinalizarOS.h"

#include "kalveo/db/query.h"
#include "kalveo/orders/linhasos.h"

namespace finalizar {

QString recusa(const Chaves &k)
{
    // A zero key means nothing is chosen, and only the first zero found is reported.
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

std::optional<DadosPagamento> lerDadosPagamento(int codOS)
{
    QSqlQuery os = db::exec(QStringLiteral("select OS.CODCLI, CLIENTES.NOME, CLIENTES.FONE, CLIENTES.MONETARIO, "
                                           "OS.DESCONTO from OS inner join CLIENTES on (OS.CODCLI = CLIENTES.COD) "
                                           "where OS.COD = :COD and OS.ABERTO = 'S'"),
                            {{"COD", codOS}});
    // No row comes back when the order is unknown, when ABERTO is not 'S', or when its client row
    // is missing, since the join is inner.
    if (!os.next())
        return std::nullopt;
    DadosPagamento d;
    d.codOS = codOS;
    d.codCli = os.value(QStringLiteral("CODCLI")).toInt();
    d.nome = os.value(QStringLiteral("NOME")).toString();
    d.fone = os.value(QStringLiteral("FONE")).toString();
    d.monetario = os.value(QStringLiteral("MONETARIO")).toDouble();
    d.desconto = os.value(QStringLiteral("DESCONTO")).toDouble();

    // The line totals come from the line helpers, not from this query.
    const TotalLinhas pecas = linhasPecas(codOS);
    const TotalLinhas servicos = linhasServicos(codOS);
    d.quantPecas = pecas.quant;
    d.valorPecas = pecas.valor;
    d.quantServ = servicos.quant;
    d.valorServ = servicos.valor;
    return d;
}
