/*
 * Inserts the payment tests' rows through the fixture's own connection and reads values back from
 * it. Each insert finds its new COD as max(COD) of its table, which is the new row as long as
 * nothing else inserts in between.
 */
#include "pagamentohelpers.h"

#include <QVariant>

namespace pagamento {

int cliente(KalveoFixture &f, double saldo, const QString &nome, const QString &fone)
{
    f.exec(QStringLiteral("insert into CLIENTES (NOME, FONE, MONETARIO) values (?, ?, ?)"), {nome, fone, saldo});
    return f.scalar(QStringLiteral("select max(COD) from CLIENTES")).toInt();
}

// Each nonzero total adds a new PECAS or SERVICOS row priced at that total; e.g. pecas 150 adds
// part TELA at 150 with 5 in stock and a DETPECAS line of quantity 1 totalling 150.
int ordem(KalveoFixture &f, int codCli, double pecas, double servicos, double desconto)
{
    f.exec(QStringLiteral("insert into OS (CODCLI, CODSTATUS, DATA, DESCONTO) values (?, 1, curdate(), ?)"),
           {codCli, desconto});
    const int cod = f.scalar(QStringLiteral("select max(COD) from OS")).toInt();
    if (pecas != 0) {
        f.exec(QStringLiteral("insert into PECAS (PECA, PRECO, QUANT) values ('TELA', ?, 5)"), {pecas});
        f.exec(QStringLiteral("insert into DETPECAS (CODOS, CODPECA, QUANT, PRECOPECA) "
                              "values (?, (select max(COD) from PECAS), 1, ?)"),
               {cod, pecas});
    }
    if (servicos != 0) {
        f.exec(QStringLiteral("insert into SERVICOS (SERVICO, MAOOBRA) values ('REPARO', ?)"), {servicos});
        f.exec(QStringLiteral("insert into DETSERVICOS (CODOS, CODSERV) values (?, (select max(COD) from SERVICOS))"),
               {cod});
    }
    return cod;
}

// The column name is spliced into the statement text, while the COD is bound.
QVariant os(KalveoFixture &f, const char *column, qint64 cod)
{
    return f.scalar(QStringLiteral("select %1 from OS where COD = ?").arg(QLatin1String(column)), {cod});
}

double saldo(KalveoFixture &f, qint64 cli)
{
    return f.scalar(QStringLiteral("select MONETARIO from CLIENTES where COD = ?"), {cli}).toDouble();
}

} // namespace pagamento
