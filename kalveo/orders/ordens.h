#pragma once

#include "kalveo/db/query.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>

#include <optional>

// The statements of the order window and of the client search that opens
// orders: the open-order list, one order read and saved, the lookup lists.
namespace orders {

// The catalogues the order window picks from, each with its lookup list and
// its quick-registration panel.
enum class Cadastro { Produtos, Marcas, Modelos, Revendedores, Status, Garantia, Pecas, Servicos };

// The live entries of a catalogue, with the columns the window reads of them.
QSqlQuery lerCadastro(Cadastro c);

// The open orders as the list shows them, by number.
QSqlQuery lerOSAbertas();

// What the editor shows and saves of one order.
struct Ordem {
    qint64 produto = 0;
    qint64 marca = 0;
    qint64 modelo = 0;
    qint64 status = 0;
    qint64 garantia = 0;
    qint64 revendedor = 0;
    QString defAlegado;
    QString defConstatado;
    QString nf;
    QString serie;
    QDate dataCompra; // invalid when none is stored
    double desconto = 0;
};
// The order while it is open; nothing when it is closed or gone.
std::optional<Ordem> lerOrdem(qint64 cod);
// Writes the editor's columns into the order; its entry date and time are
// stamped by the first save where empty and kept by every later one. Runs
// under the order's row lock (naOSAberta), which already refused a gone order.
void gravarOrdem(qint64 cod, const db::Params &columns);
// Whether the order is still open.
bool osAberta(qint64 cod);

// The live clients as the client search lists them.
QSqlQuery lerClientes();
// A new open order of the client, entered today; its number.
qint64 abrirOS(qint64 codCli);

} // namespace orders
