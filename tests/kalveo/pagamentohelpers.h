#pragma once

#include "fixture.h"

#include <QString>

// The shop's rows for the payment window's tests.
namespace pagamento {

// A client with the given balance; returns its COD.
int cliente(KalveoFixture &f, double saldo, const QString &nome = QStringLiteral("ABCDEFGHIJ"),
            const QString &fone = QStringLiteral("3333-4444"));
// An open order of the client with one part line and one service line of
// the given totals (none when 0) and the order's discount; returns its COD.
int ordem(KalveoFixture &f, int codCli, double pecas, double servicos, double desconto = 0);

// A column of the order as stored.
QVariant os(KalveoFixture &f, const char *column, qint64 cod);
// The client's balance as stored.
double saldo(KalveoFixture &f, qint64 cli);

} // namespace pagamento
