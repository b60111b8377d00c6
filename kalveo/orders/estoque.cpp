/*
 * Moves order-line stock through ledger::moveStock: taking subtracts n with a zero floor, and
 * returning adds n with none.
 */
#include "estoque.h"

#include "kalveo/db/ledger.h"

namespace orders {

bool takeStock(const QSqlDatabase &database, qint64 part, int n)
{
    return ledger::moveStock(database, part, -qint64(n), ledger::Floor::Zero);
}

void returnStock(const QSqlDatabase &database, qint64 part, int n)
{
    ledger::moveStock(database, part, n);
}

} // namespace orders
