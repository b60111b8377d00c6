#include "rows.h"

#include "kalveo/db/fields.h"
#include "kalveo/db/serverlock.h"
#include "kalveo/db/session.h"

#include <QSqlQuery>

namespace db {

qint64 DadosExistem(const QSqlDatabase &database, const QString &table, const QString &field, const QString &value,
                    qint64 except)
{
    // A value the column cannot hold would fail the comparison ("Illegal mix of collations").
    if (const QString why = refusal(Field{field, table, field, value}); !why.isEmpty())
        throw Refused(why);
    return scalar(database,
                  QStringLiteral("select COD from %1 where %2 = :V and COD <> :EXCEPT order by COD limit 1")
                      .arg(plainName(table), plainName(field)),
                  {{"V", fit(table, field, value)}, {"EXCEPT", except}})
        .toLongLong();
}

qint64 DadosExistem(const QString &table, const QString &field, const QString &value, qint64 except)
{
    return DadosExistem(Session::instance().db(), table, field, value, except);
}

qint64 saveFirstRow(const QSqlDatabase &database, const QString &table, const Params &columns)
{
    const ServerLock lock(database, QStringLiteral("kalveo_") + plainName(table).toUpper(), 10,
                          QStringLiteral("Outra estação está gravando os mesmos dados; tente novamente."));
    Transaction t(database);
    qint64 cod =
        scalar(database, QStringLiteral("select COD from %1 order by COD limit 1 for update").arg(table)).toLongLong();
    if (cod == 0)
        cod = insert(database, table, columns);
    else
        updateByCod(database, table, cod, columns);
    t.commit();
    return cod;
}

qint64 saveFirstRow(const QString &table, const Params &columns)
{
    return saveFirstRow(Session::instance().db(), table, columns);
}

} // namespace db
