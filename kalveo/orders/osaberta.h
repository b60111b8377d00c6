#pragma once

#include <QSqlDatabase>

#include <functional>

// Changes of an order that another station may have closed or deleted since
// this one read it, or whose lines and catalogue entries it may have changed.
// Each runs in one transaction that first locks the order's row and checks
// that the order is still open; nothing is written otherwise.
namespace orders {

enum class Resultado {
    Feito,
    OSFinalizada, // closed at another station
    OSExcluida,   // deleted at another station
    SemEstoque,   // fewer units in stock than asked
    AbaixoDeUma,  // the line would keep less than one unit
    LinhaSumiu,   // the line shown was removed at another station
    ItemExcluido, // the part or service is marked deleted in the catalogue
    Alterada,     // the lines come to other totals than the window shows
};

// Runs `change` in one transaction that has locked the order's row, only
// while the order is open (otherwise why not); commits only when the change
// comes to Feito.
Resultado naOSAberta(const QSqlDatabase &database, qint64 codOS, const std::function<Resultado()> &change);

// Units of a part put on the order: into the line shown (`linha`), or a new
// line when `linha` is 0. A negative `quant` gives units back to stock.
struct AdicaoPeca {
    qint64 codOS = 0;
    qint64 peca = 0;
    int quant = 0;
    double preco = 0; // the unit price
    qint64 linha = 0;
};
Resultado adicionarPeca(const QSqlDatabase &database, const AdicaoPeca &a);
// Removes a part line and gives its whole quantity back to stock, once.
Resultado retirarPeca(const QSqlDatabase &database, qint64 codOS, qint64 linha);
Resultado adicionarServico(const QSqlDatabase &database, qint64 codOS, qint64 servico);
Resultado retirarServico(const QSqlDatabase &database, qint64 codOS, qint64 linha);
// The order with its lines; the stock of its parts is not given back.
Resultado excluirOS(const QSqlDatabase &database, qint64 codOS);

} // namespace orders
