/*
 * Moves a part's stock and a client's balance by adding to the stored value on the server. Neither
 * move reads a value, changes it locally and writes it back. enterStock and a logged moveBalance
 * each open a db::Transaction guard; an early return leaves it uncommitted, and its destructor
 * rolls the transaction back. enterStock locks the part row, checks the new total with stockFits,
 * moves the stock and writes the ENTRADAPECAS row. moveBalance rounds the amount with cents,
 * updates the balance, then reads it back for the MOVIMENTOCREDDEB row.
 */
#include "ledger.h"

#include "kalveo/db/fields.h"
#include "kalveo/db/query.h"

#include <QDateTime>

#include <cmath>

namespace ledger {

double cents(double amount)
{
    // std::round rounds halves away from zero: 0.005 becomes 0.5, then 1, so 0.01 is moved; -0.004
    // becomes -0.4, then -0.
    const double rounded = std::round(amount * 100) / 100;
    // No -0 for a move that rounds to nothing.
    return rounded == 0 ? 0.0 : rounded;
}

bool stockFits(qint64 stock)
{
    // The Field has an empty box name; an empty refusal text means PECAS.QUANT can hold the value.
    return db::refusal(db::Field{{}, QStringLiteral("PECAS"), QStringLiteral("QUANT"), stock}).isEmpty();
}

bool moveStock(const QSqlDatabase &database, qint64 part, qint64 units, Floor floor)
{
    // The server counts only the rows it changed: a move of nothing asks instead.
    if (units == 0)
        return db::scalar(database,
                          floor == Floor::Zero
                              ? QStringLiteral("select count(*) from PECAS where COD = :C and QUANT >= 0")
                              : QStringLiteral("select count(*) from PECAS where COD = :C"),
                          {{"C", part}})
                   .toInt() > 0;
    // The row changes only while QUANT >= -units: taking out 3 units needs a stock of at least 3.
    // Otherwise no row is affected and the result is false.
    if (floor == Floor::Zero)
        return db::exec(database, QStringLiteral("update PECAS set QUANT = QUANT + :U where COD = :C and QUANT >= :M"),
                        {{"U", units}, {"C", part}, {"M", -units}})
                   .numRowsAffected() > 0;
    // Without a floor, false only means no part has this COD.
    return db::exec(database, QStringLiteral("update PECAS set QUANT = QUANT + :U where COD = :C"),
                    {{"U", units}, {"C", part}})
               .numRowsAffected() > 0;
}

Entered enterStock(const QSqlDatabase &database, const StockEntry &entry)
{
    db::Transaction t(database);
    // "for update" locks the part row until the transaction ends, so another station's entry waits
    // and the total checked here stays the one moved. The variant is invalid when no row exists.
    const QVariant stock = db::scalar(database, QStringLiteral("select QUANT from PECAS where COD = :COD for update"),
                                      {{"COD", entry.part}});
    if (!stock.isValid())
        return Entered::Gone;
    if (!stockFits(stock.toLongLong() + entry.units))
        return Entered::Beyond;
    // The result is not checked: the locked row exists, and the default floor never refuses.
    moveStock(database, entry.part, entry.units);
    db::insert(database, QStringLiteral("ENTRADAPECAS"),
               {{"CODPECA", entry.part},
                {"QUANT", QString::number(entry.units)},
                {"HORA", entry.time},
                {"DATA", entry.date},
                {"USUARIO", entry.user}});
    t.commit();
    return Entered::Done;
}

std::optional<double> moveBalance(const QSqlDatabase &database, qint64 client, double amount,
                                  const std::optional<BalanceLog> &log)
{
    const double moved = cents(amount);
    // The balance and its log row go together; a lone update needs no transaction of its own.
    std::optional<db::Transaction> t;
    if (log)
        t.emplace(database);
    // When the client is missing, the update touches no row and the select below finds none, so
    // nothing is written.
    db::exec(database, QStringLiteral("update CLIENTES set MONETARIO = MONETARIO + :V where COD = :COD"),
             {{"V", moved}, {"COD", client}});
    const QVariant after = db::scalar(
        database, QStringLiteral("select MONETARIO from CLIENTES where COD = :COD for update"), {{"COD", client}});
    if (!after.isValid())
        return std::nullopt;
    if (log) {
        const QDateTime now = QDateTime::currentDateTime();
        // VALORREST records the balance read back after the move.
        db::insert(database, QStringLiteral("MOVIMENTOCREDDEB"),
                   {{"CODCLI", client},
                    {"TIPO", log->tipo},
                    {"FORMA", log->forma},
                    {"VALORPAGO", moved},
                    {"VALORREST", after.toDouble()},
                    {"DATAPAG", now.date()},
                    {"HORAPAG", now.time()},
                    {"USUARIO", log->user}});
        t->commit();
    }
    return after.toDouble();
}

} // namespace ledger
