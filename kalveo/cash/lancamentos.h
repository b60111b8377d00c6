#pragma once

#include "kalveo/db/ledger.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// The statements of the cash windows: the credit/debit window's lists, totals
// and moves, the stock entry's list and entries. The moves go through the
// shop's one ledger.
namespace cash {

// Which balances a list and its total take.
enum class Saldos {
    Creditos, // listed from zero up, summed above zero
    Debitos,  // below zero
};

// The live clients with balances of that kind (COD, NOME, MONETARIO), in the
// order the server returns them.
QSqlQuery listaClientes(Saldos saldos);
// The sum of the live clients' balances of that kind; 0 when there are none.
double totalSaldos(Saldos saldos);

// A credit or debit of `valor` on a client's running balance, logged in
// MOVIMENTOCREDDEB with the user, the date and the time. Returns the balance
// after the move; throws when the client is gone.
double lancarCredDeb(const QSqlDatabase &database, qint64 codCli, bool credito, double valor, const QString &forma,
                     const QString &usuario);

// The live parts (COD, PECA, QUANT), in the order the server returns them.
QSqlQuery listaPecas();
// A stock entry logged in ENTRADAPECAS; false, with nothing written, when the
// new stock would not fit its column. Throws when the part is gone.
bool lancarEntrada(const ledger::StockEntry &entrada);

} // namespace cash
