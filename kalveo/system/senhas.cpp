#include "senhas.h"

#include "kalveo/db/query.h"

#include <QSqlQuery>

namespace senhas {

namespace {
const QString table = QStringLiteral("SENHAS");

// The row of `listed` under its lock, when it is still live and as the list
// showed it (names compared exactly); its password in `password`.
bool lockedAsListed(const Listed &listed, QString *password = nullptr)
{
    QSqlQuery q = db::exec(QStringLiteral("select NOME, LOGIN, SENHA, DEL from senhas where COD = :COD for update"),
                           {{"COD", listed.cod}});
    if (!q.next() || q.value(3).toString() != QLatin1String("N") || q.value(0).toString() != listed.nome ||
        q.value(1).toString() != listed.login)
        return false;
    if (password)
        *password = q.value(2).toString();
    return true;
}
} // namespace

std::optional<QString> storedPassword(qint64 cod)
{
    QSqlQuery q = db::exec(QStringLiteral("select SENHA from senhas where COD = :COD and DEL = 'N'"), {{"COD", cod}});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

qint64 add(const QString &nome, const QString &login, const QString &hash)
{
    return db::insert(table, {{"NOME", nome}, {"LOGIN", login}, {"SENHA", hash}});
}

Outcome change(const Listed &listed, const QString &passwordRead, const QString &nome, const QString &login,
               const QString &hash)
{
    db::Transaction t;
    QString password;
    if (!lockedAsListed(listed, &password) || password != passwordRead)
        return Outcome::Changed;
    db::updateByCod(table, listed.cod, {{"NOME", nome}, {"LOGIN", login}, {"SENHA", hash}});
    t.commit();
    return Outcome::Done;
}

Outcome remove(const Listed &listed)
{
    db::Transaction t;
    // Every live row locked: two stations deleting the last two users at once
    // wait for each other, and the second one finds the last.
    int live = 0;
    db::forEachRow(QStringLiteral("select COD from senhas where DEL = 'N' for update"), {},
                   [&](const QSqlQuery &) { ++live; });
    if (!lockedAsListed(listed))
        return Outcome::Changed;
    if (live <= 1)
        return Outcome::Last;
    db::updateByCod(table, listed.cod, {{"DEL", QStringLiteral("S")}});
    t.commit();
    return Outcome::Done;
}

} // namespace senhas
