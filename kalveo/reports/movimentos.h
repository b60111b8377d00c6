#pragma once

#include "kalveo/db/formats.h"
#include "kalveo/db/query.h"

#include <QDate>
#include <QString>

class QSqlQuery;

// The statements of the movement report, with bound values: the list of the
// orders that entered in a range and the sums of the same selection.
namespace movimento {

enum class Ordem { DataEntrada, CodigoOS, NomeCliente, ClienteSomente };

struct Selecao {
    QDate ini, fim;
    bool fechadas = false;
    Ordem ordem = Ordem::DataEntrada;
    // Only for ClienteSomente: the client's COD.
    qint64 cliente = 0;
};

// The orders whose product, brand, model, warranty, status, reseller and
// client rows all exist; ValorTotal is services plus parts minus discount at
// four decimals. "Cliente(Somente)" sets no order.
QSqlQuery lista(const Selecao &s);
// The statements and their bound values, for the benchmark's bare run.
QString listaSql(const Selecao &s);
db::Params valores(const Selecao &s);

// Sums of every order of the range, state and client, listed or not, in
// ten-thousandths.
struct Somas {
    fmt::Fixed4 servicos = 0, pecas = 0, descontos = 0, pago = 0;
    fmt::Fixed4 total() const { return servicos + pecas - descontos; }
};
Somas somas(const Selecao &s);
QString somasSql(const Selecao &s);

} // namespace movimento
