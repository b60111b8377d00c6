/*
 * Holds the SQL and ledger calls behind the credit/debit window and the parts-entry window. The
 * list queries read from the server's default connection through db::exec. The balance and stock
 * moves go through ledger functions and turn a missing client or part into an exception.
 */
#include "lancamentos.h"

#include "kalveo/db/query.h"
#include "kalveo/db/session.h"

#include <stdexcept>

namespace cash {

QSqlQuery listaClientes(Saldos saldos)
{
    // Zero balances fall in the credits list. With balances 0, 5 and -3, the credits list shows 0
    // and 5 and the debits list shows -3.
    return db::exec(saldos == Saldos::Creditos ? QStringLiteral("SELECT COD, NOME, MONETARIO FROM CLIENTES "
                                                                "WHERE (DEL='N') AND (CLIENTES.MONETARIO >= 0);")
                                               : QStringLiteral("SELECT COD, NOME, MONETARIO FROM CLIENTES "
                                                                "WHERE (DEL='N') AND (CLIENTES.MONETARIO < 0);"));
}

double totalSaldos(Saldos saldos)
{
    return db::scalar(QStringLiteral("SELECT SUM(CLIENTES.MONETARIO) TOTALCREDITO \nFROM CLIENTES\n") +
                      (saldos == Saldos::Creditos ? QStringLiteral("WHERE (DEL='N') AND (CLIENTES.MONETARIO > 0);")
                                                  : QStringLiteral("WHERE (DEL='N') AND (CLIENTES.MONETARIO < 0);")))
        .toDouble();
}

double lancarCredDeb(const QSqlDatabase &database, qint64 codCli, bool credito, double valor, const QString &forma,
                     const QString &usuario)
{
    // A debit is sent as a negative move, so a debit of 50 moves the balance by -50. The log's
    // type text follows the same flag.
    const std::optional<double> rest = ledger::moveBalance(
        database, codCli, credito ? valor : -valor,
        ledger::BalanceLog{credito ? QStringLiteral("CRÉDITO") : QStringLiteral("DÉBITO"), forma, usuario});
    // An empty result means no balance came back for that client, which is reported as an
    // exception.
    if (!rest)
        throw std::runtime_error("O cliente escolhido não existe mais no banco de dados.");
    return *rest;
}

QSqlQuery listaPecas()
{
    return db::exec(QStringLiteral("select COD, PECA, QUANT from pecas where DEL='N';"));
}

bool lancarEntrada(const ledger::StockEntry &entrada)
{
    // Gone throws, Beyond answers false and Done answers true.
    switch (ledger::enterStock(Session::instance().db(), entrada)) {
    case ledger::Entered::Gone:
        throw std::runtime_error("A peça escolhida não existe mais no banco de dados.");
    case ledger::Entered::Beyond:
        return false;
    case ledger::Entered::Done:
        break;
    }
    return true;
}

} // namespace cash
