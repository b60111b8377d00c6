/*
 * Moves a client's running balance and logs the move in one transaction. The balance is raised or
 * lowered relative to its stored value, read back under lock, and that read decides whether the
 * client exists. The log row gets the signed amount, the new balance and the local date and time.
 */
#include "saldo.h"

#include "kalveo/db/query.h"

#include <QDateTime>

#include <stdexcept>

namespace cash {

double lancarCredDeb(const QSqlDatabase &database, qint64 codCli, bool credito, double valor, const QString &forma,
                     const QString &usuario)
{
    // 0.0 - x: a debit of nothing is logged as 0, not -0.
    const double moved = credito ? valor : 0.0 - valor;
    db::Transaction t(database);
    // Adding to the stored value, rather than writing a value computed here, keeps changes made by
    // others between the read and this update.
    db::exec(database, QStringLiteral("UPDATE CLIENTES SET MONETARIO = MONETARIO + :V WHERE COD = :COD"),
             {{"V", moved}, {"COD", codCli}});
    const QVariant rest = db::scalar(
        database, QStringLiteral("SELECT MONETARIO FROM CLIENTES WHERE COD = :COD FOR UPDATE"), {{"COD", codCli}});
    // No row read back means the client is missing. The exception leaves before the commit, so the
    // log is not written.
    if (!rest.isValid())
        throw std::runtime_error("O cliente escolhido não existe mais no banco de dados.");
    const QDateTime now = QDateTime::currentDateTime();
    db::insert(database, QStringLiteral("MOVIMENTOCREDDEB"),
               {{"CODCLI", codCli},
                {"TIPO", credito ? QStringLiteral("CRÉDITO") : QStringLiteral("DÉBITO")},
                {"FORMA", forma},
                {"VALORPAGO", moved},
                {"VALORREST", rest.toDouble()},
                {"DATAPAG", now.date()},
                {"HORAPAG", now.time()},
                {"USUARIO", usuario}});
    // The commit comes only after the log row is in, so the move and its log are committed
    // together.
    t.commit();
    return rest.toDouble();
}

} // namespace cash
