#pragma once

#include <QString>

#include <optional>

// What finalizing an order needs besides the order window itself: the texts
// of its refusals, the checks on the editor's keys, and the order's payment
// data read from the database.
namespace finalizar {

inline const QString caption = QStringLiteral("Finalizar Ordem de Serviço");

inline const QString semOS = QStringLiteral("Selecione uma Ordem de Serviço em aberto, ou abra uma Ordem de "
                                            "Serviço clicando sobre o botão Nova O.S!");
inline const QString semProduto = QStringLiteral("Produto não selecionado");
inline const QString semMarca = QStringLiteral("Marca não selecionada");
inline const QString semModelo = QStringLiteral("Modelo não selecionado");
inline const QString semGarantia = QStringLiteral("Garantia não selecionada");
inline const QString semRevendedor = QStringLiteral("Revendedor(a) não selecionado(a)");

inline const QString sucesso = QStringLiteral("Ordem de Serviço Finalizada com Sucesso!");
inline const QString jaFinalizada = QStringLiteral("Esta Ordem de Serviço já foi finalizada!");
inline const QString alteradaEmOutraEstacao =
    QStringLiteral("Esta Ordem de Serviço foi alterada em outra estação e nada foi gravado. "
                   "Confira os novos valores e confirme de novo.");

// The order of the list's current row (0: the list is empty) and the keys of
// the editor's lookup boxes (0: nothing chosen).
struct Chaves {
    int codOS = 0;
    int produto = 0;
    int marca = 0;
    int modelo = 0;
    int garantia = 0;
    int revendedor = 0;
};

// The text of the first check that fails, in the order they run; empty when
// the order may be finalized. The status is not checked.
QString recusa(const Chaves &k);

} // namespace finalizar

// What the payment window shows of the order being paid.
struct DadosPagamento {
    int codOS = 0;
    int codCli = 0;
    QString nome;
    QString fone;
    int quantPecas = 0;
    double valorPecas = 0;
    int quantServ = 0;
    double valorServ = 0;
    double desconto = 0;
    // The client's balance: above 0 credit held by the shop, below 0 debt.
    double monetario = 0;
};

// Reads an open order, its client and the totals of its lines as the order
// window sums them (lines of deleted parts or services left out); nothing when
// the order is gone or already closed.
std::optional<DadosPagamento> lerDadosPagamento(int codOS);
