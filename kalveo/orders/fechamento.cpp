#include "fechamento.h"

#include "kalveo/db/ledger.h"
#include "kalveo/db/query.h"
#include "kalveo/db/session.h"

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
} // namespace

// The new balance is always the old one + paid - (total - discount), moved
// relative to what the server holds now.
bool fecharOS(const Pagamento &p)
{
    const QSqlDatabase database = Session::instance().db();
    db::Transaction t(database);
    const QSqlQuery os = db::exec(
        database,
        QStringLiteral("update OS set MODOPAG = :MODOPAG, FORMA = :FORMA, OPERACAO = coalesce(:OPERACAO, OPERACAO), "
                       "ABERTO = 'N', VALORPECA = :VALORPECA, VALORSERV = :VALORSERV, DESCONTO = :DESCONTO, "
                       "VALORPAGO = :VALORPAGO, USUARIO = :USUARIO, DATASAIDA = :DATASAIDA, HORASAIDA = :HORASAIDA "
                       "where COD = :COD and ABERTO = 'S'"),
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
    if (os.numRowsAffected() != 1)
        return false;
    // The order's row is locked now: its client is the one it is closed for.
    const QVariant cliente =
        db::scalar(database, QStringLiteral("select CODCLI from OS where COD = :COD"), {{"COD", p.codOS}});
    ledger::moveBalance(database, cliente.toLongLong(), p.valorPago - (p.total - p.desconto));
    t.commit();
    return true;
}

} // namespace fechamento
