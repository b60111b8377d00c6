#include "FinalizarOS.h"

#include "kalveo/db/query.h"
#include "kalveo/orders/linhasos.h"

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

    const TotalLinhas pecas = linhasPecas(codOS);
    const TotalLinhas servicos = linhasServicos(codOS);
    d.quantPecas = pecas.quant;
    d.valorPecas = pecas.valor;
    d.quantServ = servicos.quant;
    d.valorServ = servicos.valor;
    return d;
}
