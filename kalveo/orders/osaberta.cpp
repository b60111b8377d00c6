/*
 * Applies each change of an open order inside naOSAberta. naOSAberta opens a transaction, locks
 * the order's row with FOR UPDATE and runs the change only while ABERTO is "S". The change then
 * locks the line or catalogue row it touches and returns a Resultado. The transaction is committed
 * only on Feito, so a change that stops midway with another result leaves its earlier writes
 * uncommitted. Part changes also move stock through takeStock and returnStock within the same
 * transaction.
 */
#include "osaberta.h"

#include "kalveo/db/query.h"
#include "kalveo/orders/estoque.h"

namespace orders {

namespace {
// Marked deleted, or not there at all.
bool vivo(const QSqlDatabase &database, const QString &sql, qint64 cod)
{
    // True only when DEL reads "N". A missing row yields an invalid value whose text is empty, so
    // it counts as not live.
    return db::scalar(database, sql, {{"COD", cod}}).toString() == QLatin1String("N");
}

// Locks the order's row until the transaction ends: Feito while the order is
// open, otherwise why not.
Resultado travarOS(const QSqlDatabase &database, qint64 codOS)
{
    // FOR UPDATE holds the row until the transaction ends, so another station cannot close or
    // delete the order between this check and the writes that follow.
    const QVariant aberto =
        db::scalar(database, QStringLiteral("SELECT ABERTO FROM OS WHERE COD = :COD FOR UPDATE"), {{"COD", codOS}});
    // No row at all means the order was deleted; any ABERTO other than "S" counts as closed.
    if (!aberto.isValid())
        return Resultado::OSExcluida;
    return aberto.toString() == QLatin1String("S") ? Resultado::Feito : Resultado::OSFinalizada;
}
} // namespace

Resultado naOSAberta(const QSqlDatabase &database, qint64 codOS, const std::function<Resultado()> &change)
{
    db::Transaction t(database);
    Resultado r = travarOS(database, codOS);
    if (r == Resultado::Feito)
        r = change();
    // Any other result, whether from the lock or from the change, skips the commit, so t goes out
    // of scope without it.
    if (r == Resultado::Feito)
        t.commit();
    return r;
}

Resultado adicionarPeca(const QSqlDatabase &database, const AdicaoPeca &a)
{
    return naOSAberta(database, a.codOS, [&] {
        if (a.linha != 0) {
            const QVariant quant = db::scalar(
                database, QStringLiteral("SELECT QUANT FROM DETPECAS WHERE COD = :L AND CODOS = :O FOR UPDATE"),
                {{"L", a.linha}, {"O", a.codOS}});
            if (!quant.isValid())
                return Resultado::LinhaSumiu;
            // The line must keep at least one unit. A line of 2 given quant -2 comes to 0 and is
            // refused, while -1 leaves 1 and goes on.
            if (quant.toInt() + a.quant <= 0)
                return Resultado::AbaixoDeUma;
        }
        // No part chosen (key 0) finds no stock, as the window tells it.
        if (a.peca != 0 && !vivo(database, QStringLiteral("SELECT DEL FROM PECAS WHERE COD = :COD FOR UPDATE"), a.peca))
            return Resultado::ItemExcluido;
        if (!takeStock(database, a.peca, a.quant))
            return Resultado::SemEstoque;
        // PRECOPECA holds the line's total, so it grows by quant times the unit price: 3 units at
        // 10.0 add 30.0, and a negative quant lowers it the same way.
        if (a.linha != 0)
            db::exec(
                database,
                QStringLiteral("UPDATE DETPECAS SET QUANT = QUANT + :N, PRECOPECA = PRECOPECA + :V WHERE COD = :L"),
                {{"N", a.quant}, {"V", a.quant * a.preco}, {"L", a.linha}});
        else
            db::insert(database, QStringLiteral("DETPECAS"),
                       {{"CODOS", a.codOS}, {"CODPECA", a.peca}, {"QUANT", a.quant}, {"PRECOPECA", a.quant * a.preco}});
        return Resultado::Feito;
    });
}

Resultado retirarPeca(const QSqlDatabase &database, qint64 codOS, qint64 linha)
{
    return naOSAberta(database, codOS, [&] {
        // What goes back is what the stored line holds now.
        QSqlQuery q = db::exec(
            database, QStringLiteral("SELECT CODPECA, QUANT FROM DETPECAS WHERE COD = :L AND CODOS = :O FOR UPDATE"),
            {{"L", linha}, {"O", codOS}});
        if (!q.next())
            return Resultado::LinhaSumiu;
        returnStock(database, q.value(0).toLongLong(), q.value(1).toInt());
        db::exec(database, QStringLiteral("DELETE FROM DETPECAS WHERE COD = :L"), {{"L", linha}});
        return Resultado::Feito;
    });
}

Resultado adicionarServico(const QSqlDatabase &database, qint64 codOS, qint64 servico)
{
    return naOSAberta(database, codOS, [&] {
        // A share lock keeps other transactions from changing the service row, such as marking it
        // deleted, until this one commits.
        if (!vivo(database, QStringLiteral("SELECT DEL FROM SERVICOS WHERE COD = :COD LOCK IN SHARE MODE"), servico))
            return Resultado::ItemExcluido;
        db::insert(database, QStringLiteral("DETSERVICOS"), {{"CODOS", codOS}, {"CODSERV", servico}});
        return Resultado::Feito;
    });
}

Resultado retirarServico(const QSqlDatabase &database, qint64 codOS, qint64 linha)
{
    return naOSAberta(database, codOS, [&] {
        // CODOS in the condition keeps a line of another order from being removed; zero rows
        // affected reports the line as gone.
        const int removed = db::exec(database, QStringLiteral("DELETE FROM DETSERVICOS WHERE COD = :L AND CODOS = :O"),
                                     {{"L", linha}, {"O", codOS}})
                                .numRowsAffected();
        return removed == 0 ? Resultado::LinhaSumiu : Resultado::Feito;
    });
}

Resultado excluirOS(const QSqlDatabase &database, qint64 codOS)
{
    return naOSAberta(database, codOS, [&] {
        // The part and service lines go before the order row itself, all within the one
        // transaction.
        for (const QString &sql : {QStringLiteral("DELETE FROM DETPECAS WHERE CODOS = :COD"),
                                   QStringLiteral("DELETE FROM DETSERVICOS WHERE CODOS = :COD"),
                                   QStringLiteral("DELETE FROM OS WHERE COD = :COD")})
            db::exec(database, sql, {{"COD", codOS}});
        return Resultado::Feito;
    });
}

} // namespace orders
