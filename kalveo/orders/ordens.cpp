/*
 * Reads and writes what the order window shows: each catalogue's live entries for its lookup
 * boxes, the open orders and clients for its lists, one open order's fields, and new orders and
 * their saves. Catalogue and client rows marked deleted are left out; an order is read only while
 * ABERTO is 'S'.
 */
#include "ordens.h"

#include "kalveo/db/fields.h"

#include <QTime>

#include <stdexcept>

namespace orders {

// Column 0 is the key and column 1 the name in every query. The part and service queries add the
// columns the quick-register panels read back on F3. A value outside the enum throws
// invalid_argument.
QSqlQuery lerCadastro(Cadastro c)
{
    switch (c) {
    case Cadastro::Produtos:
        return db::exec(QStringLiteral("SELECT COD, PRODUTO FROM PRODUTOS WHERE DEL = 'N'"));
    case Cadastro::Marcas:
        return db::exec(QStringLiteral("SELECT COD, MARCA FROM MARCAS WHERE DEL = 'N'"));
    case Cadastro::Modelos:
        return db::exec(QStringLiteral("SELECT COD, MODELO FROM MODELOS WHERE DEL = 'N'"));
    case Cadastro::Revendedores:
        return db::exec(QStringLiteral("SELECT COD, REVENDEDOR FROM REVENDEDORES WHERE DEL = 'N'"));
    case Cadastro::Status:
        return db::exec(QStringLiteral("SELECT COD, STATUS FROM STATUS WHERE DEL = 'N'"));
    case Cadastro::Garantia:
        return db::exec(QStringLiteral("SELECT COD, GARANTIA FROM GARANTIA WHERE DEL = 'N'"));
    case Cadastro::Pecas:
        // Only parts come sorted by name; every other catalogue comes in the server's order.
        return db::exec(
            QStringLiteral("SELECT COD, PECA, PRECO, PRECOCOMPRA FROM PECAS WHERE DEL = 'N' ORDER BY PECA ASC"));
    case Cadastro::Servicos:
        return db::exec(
            QStringLiteral("SELECT COD, SERVICO, DESCRICAO, MAOOBRA, MAOOBRACUSTO FROM SERVICOS WHERE DEL = 'N'"));
    }
    throw std::invalid_argument("cadastro desconhecido");
}

QSqlQuery lerOSAbertas()
{
    // Only the columns the list shows: the editor reads its order by key when it loads.
    return db::exec(QStringLiteral("SELECT OS.COD, CLIENTES.NOME, CLIENTES.FONE, STATUS.STATUS FROM OS "
                                   "INNER JOIN CLIENTES ON (OS.CODCLI = CLIENTES.COD) "
                                   "INNER JOIN STATUS FORCE INDEX (PRIMARY) ON (OS.CODSTATUS = STATUS.COD) "
                                   "WHERE OS.ABERTO = 'S' ORDER BY OS.COD"));
}

// nullopt when no open order has this key, which includes one that has been closed. Each key
// column goes through toLongLong, so a null key reads as 0.
std::optional<Ordem> lerOrdem(qint64 cod)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT CODPROD, CODMARCA, CODMODELO, CODSTATUS, CODGARANTIA, "
                                          "CODREVENDEDOR, DEFALEGADO, DEFCONSTATADO, NF, SERIE, DATACOMPRA, DESCONTO "
                                          "FROM OS WHERE COD = :COD AND ABERTO = 'S'"),
                           {{"COD", cod}});
    if (!q.next())
        return std::nullopt;
    auto key = [&q](const char *column) { return q.value(QLatin1String(column)).toLongLong(); };
    return Ordem{.produto = key("CODPROD"),
                 .marca = key("CODMARCA"),
                 .modelo = key("CODMODELO"),
                 .status = key("CODSTATUS"),
                 .garantia = key("CODGARANTIA"),
                 .revendedor = key("CODREVENDEDOR"),
                 .defAlegado = db::memoText(q.value(QStringLiteral("DEFALEGADO"))),
                 .defConstatado = db::memoText(q.value(QStringLiteral("DEFCONSTATADO"))),
                 .nf = q.value(QStringLiteral("NF")).toString(),
                 .serie = q.value(QStringLiteral("SERIE")).toString(),
                 .dataCompra = q.value(QStringLiteral("DATACOMPRA")).toDate(),
                 .desconto = q.value(QStringLiteral("DESCONTO")).toDouble()};
}

// Writes the given columns, then stamps DATA and HORA only where they are still null. abrirOS
// already sets DATA, so an order opened there keeps its opening date and takes the hour of its
// first save.
void gravarOrdem(qint64 cod, const db::Params &columns)
{
    db::updateByCod(QStringLiteral("OS"), cod, columns);
    // The entry moment: the first save stamps it, every later one keeps it.
    db::exec(
        QStringLiteral("UPDATE OS SET DATA = COALESCE(DATA, :DATA), HORA = COALESCE(HORA, :HORA) WHERE COD = :COD"),
        {{"DATA", QDate::currentDate()}, {"HORA", QTime::currentTime()}, {"COD", cod}});
}

bool osAberta(qint64 cod)
{
    // Only the exact text 'S' counts as open.
    return db::scalar(QStringLiteral("SELECT ABERTO FROM OS WHERE COD = :COD"), {{"COD", cod}}).toString() ==
           QLatin1String("S");
}

QSqlQuery lerClientes()
{
    // Only what the list shows: photos and notes stay on the server.
    return db::exec(QStringLiteral("SELECT COD, NOME, CPF, FONE FROM CLIENTES WHERE DEL = 'N' ORDER BY COD"));
}

// Opens an order with status key 1 and today's date for the client, leaving HORA null until
// gravarOrdem stamps it.
qint64 abrirOS(qint64 codCli)
{
    // The key the insert returned names this station's order, whatever others insert meanwhile.
    return db::insert(QStringLiteral("OS"), {{"CODCLI", codCli}, {"CODSTATUS", 1}, {"DATA", QDate::currentDate()}});
}

} // namespace orders
