#pragma once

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
    double valorPecas = 0, valorServ = 0;
    double total = 0;     // parts + services, without the discount
    double desconto = 0;  // an amount
    double valorPago = 0; // below zero where the balance covers more than is due
    double monetario = 0; // the client's balance as shown
    QString usuario;
};

// Closes the order with its payment and moves the client's balance by what
// was paid beyond (or short of) the total less the discount, in one
// transaction and only while the order is still open: false, with nothing
// written, when it was closed meanwhile.
bool fecharOS(const Pagamento &p);

} // namespace fechamento
