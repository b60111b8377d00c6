/*
 * Holds the client registry's SQL, keyed by COD. The list query and camposLista share one column
 * text, so the list's fields and the editor's fields keep the same names and order. Edits and
 * deletions re-read the client under a row lock inside a transaction. They go ahead only while
 * that row still matches what this station showed, and otherwise report what changed.
 */
#include "cadastro.h"

#include "kalveo/db/fields.h"

#include <QSqlQuery>
#include <QStringList>

namespace clients {

namespace {
// The list's columns; IX_CLIENTES_LISTA holds them all, so that the list is read
// from that index alone.
const QString listColumns = QStringLiteral(
    "COD, NOME, PESSOA, CPF, RG, CNPJ, IE, `END`, COMPL, NUM, BAIRRO, CEP, CIDADE, UF, FONE, FONE2, EMAIL, EMAIL2");

// Sim adds FOR UPDATE to the read, which locks the row until the transaction ends.
enum class Trava { Nao, Sim };

Cliente ler(qint64 cod, Trava trava)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT ") + listColumns +
                               QStringLiteral(", DEL, REFERENCIA, OBS, FOTOCLIENTE FROM CLIENTES WHERE COD = :COD") +
                               (trava == Trava::Sim ? QStringLiteral(" FOR UPDATE") : QString()),
                           {{"COD", cod}});
    Cliente c;
    // A missing row and one marked deleted both come back as not found.
    if (!q.next() || q.value(QStringLiteral("DEL")).toString() != QLatin1String("N"))
        return c;
    c.found = true;
    for (const QString &field : camposLista())
        c.texts.insert(field, q.value(field).toString());
    for (const QString &memo : {QStringLiteral("REFERENCIA"), QStringLiteral("OBS")})
        c.texts.insert(memo, db::memoText(q.value(memo)));
    c.foto = q.value(QStringLiteral("FOTOCLIENTE")).toByteArray();
    return c;
}

bool mesmo(const Cliente &a, const Cliente &b)
{
    // Every listed column, both long texts and the photo must match.
    return a.texts == b.texts && a.foto == b.foto;
}
} // namespace

QSqlQuery listaClientes()
{
    return db::exec(QStringLiteral("SELECT ") + listColumns +
                    QStringLiteral(" FROM CLIENTES WHERE DEL = 'N' ORDER BY NOME, COD"));
}

QStringList camposLista()
{
    // "`END`" becomes "END", the name the query's values are read by.
    QStringList fields = listColumns.split(QStringLiteral(", "));
    for (QString &f : fields)
        f.remove(QLatin1Char('`'));
    return fields;
}

Cliente lerCliente(qint64 cod)
{
    return ler(cod, Trava::Nao);
}

qint64 incluirCliente(const db::Params &columns)
{
    return db::insert(QStringLiteral("CLIENTES"), columns);
}

Gravacao alterarCliente(const Cliente &loaded, qint64 cod, const db::Params &columns)
{
    db::Transaction t;
    const Cliente now = ler(cod, Trava::Sim);
    if (!now.found)
        return Gravacao::Excluido;
    // Returns before the commit when the row differs, so nothing is written.
    if (!mesmo(now, loaded))
        return Gravacao::Alterado;
    db::updateByCod(QStringLiteral("CLIENTES"), cod, columns);
    t.commit();
    return Gravacao::Feito;
}

Gravacao excluirCliente(qint64 cod, const QStringList &listed)
{
    db::Transaction t;
    const Cliente now = ler(cod, Trava::Sim);
    if (!now.found)
        return Gravacao::Excluido;
    const QStringList fields = camposLista();
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (now.texts.value(fields[i]) != listed.value(i))
            return Gravacao::Alterado;
    // A soft delete: the row stays and leaves the list through DEL = 'S'.
    db::exec(QStringLiteral("UPDATE CLIENTES SET DEL = 'S' WHERE COD = :COD"), {{"COD", cod}});
    t.commit();
    return Gravacao::Feito;
}

} // namespace clients
