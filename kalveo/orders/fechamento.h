#pragma once

#include "kalveo/orders/osaberta.h"

#include <QString>

// The statements of the payment's close of an order.
namespace fechamento {

enum class Prazo { AVista, Quinzenal, Mensal };
enum class Forma { Dinheiro, Ticket, Cheque, Cartao };

// One payment as the payment window holds it.
struct Pagamento {
    int codOS = 0;
    Prazo prazo = Prazo::AVista;
    Forma forma = Forma::Dinheiro;
    // The totals shown, which are what is charged.
    double valorPecas = 0, valorServ = 0;
    double total = 0;     // parts + services, without the discount
    double desconto = 0;  // an amount
    double valorPago = 0; // below zero where the balance covers more than is due
    double monetario = 0; // the client's balance as shown
    QString usuario;
};

// Closes the order with its payment and moves the client's balance by what
// was paid beyond (or short of) the total less the discount, in one
// transaction that holds the order's row, and only while the order is still
// open and its lines still come to the totals shown. Nothing is written
// unless Feito: OSFinalizada or OSExcluida when it went meanwhile, Alterada
// when another station changed its lines or their prices.
orders::Resultado fecharOS(const Pagamento &p);

} // namespace fechamento
