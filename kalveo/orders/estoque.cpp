#include "estoque.h"

#include "kalveo/db/query.h"

namespace orders {

bool takeStock(const QSqlDatabase &database, qint64 part, int n)
{
    return db::exec(database, QStringLiteral("UPDATE PECAS SET QUANT = QUANT - :N WHERE COD = :C AND QUANT >= :M"),
                    {{"N", n}, {"C", part}, {"M", n}})
               .numRowsAffected() > 0;
}

void returnStock(const QSqlDatabase &database, qint64 part, int n)
{
    db::exec(database, QStringLiteral("UPDATE PECAS SET QUANT = QUANT + :N WHERE COD = :C"), {{"N", n}, {"C", part}});
}

} // namespace orders
