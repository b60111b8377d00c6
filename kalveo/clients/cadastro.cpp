#include "cadastro.h"

#include "kalveo/db/fields.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace clients {

namespace {
const QString listColumns = QStringLiteral(
    "COD, NOME, PESSOA, CPF, RG, CNPJ, IE, `END`, COMPL, NUM, BAIRRO, CEP, CIDADE, UF, FONE, FONE2, EMAIL, EMAIL2");

// Locks the row until the transaction ends; true while it is live.
bool travarVivo(qint64 cod)
{
    return db::scalar(QStringLiteral("SELECT DEL FROM CLIENTES WHERE COD = :COD FOR UPDATE"), {{"COD", cod}})
               .toString() == QLatin1String("N");
}

Gravacao naLinhaViva(qint64 cod, const std::function<void()> &change)
{
    db::Transaction t;
    if (!travarVivo(cod))
        return Gravacao::Excluido;
    change();
    t.commit();
    return Gravacao::Feito;
}
} // namespace

QSqlQuery listaClientes()
{
    return db::exec(QStringLiteral("SELECT ") + listColumns +
                    QStringLiteral(" FROM CLIENTES WHERE DEL = 'N' ORDER BY NOME, COD"));
}

Cliente lerCliente(qint64 cod)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT ") + listColumns +
                               QStringLiteral(", REFERENCIA, OBS, FOTOCLIENTE FROM CLIENTES WHERE COD = :COD"),
                           {{"COD", cod}});
    Cliente c;
    if (!q.next())
        return c;
    c.found = true;
    const QSqlRecord r = q.record();
    // The boxes' columns; the long texts and the photo are read apart.
    for (int i = 0; i < r.count() - 3; ++i)
        c.texts.insert(r.fieldName(i).toUpper(), q.value(i).toString());
    c.pessoa = c.texts.value(QStringLiteral("PESSOA"));
    c.nome = c.texts.value(QStringLiteral("NOME"));
    c.referencia = db::memoText(q.value(QStringLiteral("REFERENCIA")));
    c.obs = db::memoText(q.value(QStringLiteral("OBS")));
    c.foto = q.value(QStringLiteral("FOTOCLIENTE")).toByteArray();
    return c;
}

qint64 incluirCliente(const db::Params &columns)
{
    return db::insert(QStringLiteral("CLIENTES"), columns);
}

Gravacao alterarCliente(qint64 cod, const db::Params &columns)
{
    return naLinhaViva(cod, [&] { db::updateByCod(QStringLiteral("CLIENTES"), cod, columns); });
}

Gravacao excluirCliente(qint64 cod)
{
    return naLinhaViva(cod, [&] {
        db::exec(QStringLiteral("UPDATE CLIENTES SET DEL = 'S' WHERE COD = :COD"), {{"COD", cod}});
    });
}

} // namespace clients
