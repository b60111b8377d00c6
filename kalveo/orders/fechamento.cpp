#include "fechamento.h"

#include "kalveo/db/formats.h"
#include "kalveo/db/ledger.h"
#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "kalveo/orders/linhasos.h"

#include <QDate>
#include <QTime>

namespace fechamento {

namespace {
QString prazo(Prazo p)
{
    switch (p) {
    case Prazo::Quinzenal:
        return QStringLiteral("QUIZENAL");
    case Prazo::Mensal:
        return QStringLiteral("MENSAL");
    case Prazo::AVista:
        break;
    }
    return QStringLiteral("AVISTA");
}

QString forma(Forma f)
{
    switch (f) {
    case Forma::Ticket:
        return QStringLiteral("TICKET");
    case Forma::Cheque:
        return QStringLiteral("CHEQUE");
    case Forma::Cartao:
        return QStringLiteral("CARTÃO");
    case Forma::Dinheiro:
        break;
    }
    return QStringLiteral("DINHEIRO");
}

// A null keeps what the row holds: no rule applies.
QVariant operacao(const Pagamento &p)
{
    const double T = p.total, D = p.desconto, P = p.valorPago, M = p.monetario;
    if (P > T)
        return QStringLiteral("CREDITO");
    if ((T > P && T > D) || T <= M || M > 0)
        return QStringLiteral("DEBITO");
    return QVariant(QMetaType::fromType<QString>());
}

// Equal as the payment window shows them: the boxes keep two decimals.
bool comoMostrado(double agora, double mostrado)
{
    return fmt::amount(agora, fmt::Thousands::Hidden) == fmt::amount(mostrado, fmt::Thousands::Hidden);
}

// Lines change only under the order's row lock, which this transaction holds,
// so what they sum to now is what this close charges.
bool totaisMostrados(const QSqlDatabase &database, const Pagamento &p)
{
    return comoMostrado(linhasPecas(database, p.codOS).valor, p.valorPecas) &&
           comoMostrado(linhasServicos(database, p.codOS).valor, p.valorServ);
}
} // namespace

// The new balance is always the old one + paid - (total - discount), moved
// relative to what the server holds now.
orders::Resultado fecharOS(const Pagamento &p)
{
    const QSqlDatabase database = Session::instance().db();
    return orders::naOSAberta(database, p.codOS, [&] {
        if (!totaisMostrados(database, p))
            return orders::Resultado::Alterada;
        db::exec(database,
                 QStringLiteral("update OS set MODOPAG = :MODOPAG, FORMA = :FORMA, "
                                "OPERACAO = coalesce(:OPERACAO, OPERACAO), ABERTO = 'N', VALORPECA = :VALORPECA, "
                                "VALORSERV = :VALORSERV, DESCONTO = :DESCONTO, VALORPAGO = :VALORPAGO, "
                                "USUARIO = :USUARIO, DATASAIDA = :DATASAIDA, HORASAIDA = :HORASAIDA "
                                "where COD = :COD"),
                 {{"MODOPAG", prazo(p.prazo)},
                  {"FORMA", forma(p.forma)},
                  {"OPERACAO", operacao(p)},
                  {"VALORPECA", p.valorPecas},
                  {"VALORSERV", p.valorServ},
                  {"DESCONTO", p.desconto},
                  {"VALORPAGO", p.valorPago},
                  {"USUARIO", db::fit(QStringLiteral("OS"), QStringLiteral("USUARIO"), p.usuario)},
                  {"DATASAIDA", QDate::currentDate()},
                  {"HORASAIDA", QTime::currentTime()},
                  {"COD", p.codOS}});
        // The order's row is locked: its client is the one it is closed for.
        const QVariant cliente =
            db::scalar(database, QStringLiteral("select CODCLI from OS where COD = :COD"), {{"COD", p.codOS}});
        ledger::moveBalance(database, cliente.toLongLong(), p.valorPago - (p.total - p.desconto));
        return orders::Resultado::Feito;
    });
}

} // namespace fechamento
