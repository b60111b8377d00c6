#pragma once

#include <QSqlDatabase>
#include <QString>

namespace cash {

// A credit or debit of `valor` on a client's running balance, logged in MOVIMENTOCREDDEB with the user, the date and the time,
// in one transaction. The balance moves relative to what it is now, so that a
// payment or another station in between is kept. Returns the balance after
// the move; throws when the client is gone.
double lancarCredDeb(const QSqlDatabase &database, qint64 codCli, bool credito, double valor, const QString &forma,
                     const QString &usuario);

} // namespace cash
