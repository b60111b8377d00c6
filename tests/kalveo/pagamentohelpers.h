#pragma once

#include "fixture.h"

#include <QString>

class QAbstractButton;
class QLineEdit;
class QWidget;

// Set-up and lookups shared by the payment window's tests.
namespace pagamento {

// A client with the given balance; returns its COD.
int cliente(KalveoFixture &f, double saldo, const QString &nome = QStringLiteral("ABCDEFGHIJ"),
            const QString &fone = QStringLiteral("3333-4444"));
// An open order of the client with one part line and one service line of
// the given totals (none when 0) and the order's discount; returns its COD.
int ordem(KalveoFixture &f, int codCli, double pecas, double servicos, double desconto = 0);

// The box of a group found by its title and the label beside it.
QLineEdit *caixa(QWidget *window, const QString &grupo, const QString &rotulo);
// A button, radio button or tick box found by its caption.
QAbstractButton *botao(QWidget *window, const QString &texto);
// Clicks a button where its caption is, as a user does.
void clicar(QAbstractButton *button);
// Replaces the text of a box as a user does: select all, type.
void digitar(QLineEdit *box, const QString &texto);

} // namespace pagamento
