/*
 * Gathers one order for printing into a PrintedOrder: the order with its client and catalogue
 * names, its service and part lines, and the company header and logo. It then hands the result to
 * rptOS or, when the order is gone, says so in a box. Both sources share one read and differ in
 * three places. One is whether deleted catalogue names and lines are left out. Another is whether
 * totals are summed from the printed lines or read from the stored columns. Through tipo, the
 * third is whether the exit date and time are kept.
 */
#include "printedorder.h"

#include "kalveo/db/fields.h"
#include "kalveo/db/formats.h"
#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "kalveo/orders/rptOS.h"
#include "common/dialogs.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// Every statement of the printout, with its bound values in order.
namespace sql {
// The LEFT JOINs keep the order row when its client, status or a catalogue entry is missing; those
// names then read as empty text.
const QString order = QStringLiteral(
    "SELECT OS.COD, OS.DATA, OS.HORA, OS.DEFALEGADO, OS.DEFCONSTATADO, OS.NF, OS.SERIE, OS.DESCONTO,"
    " OS.VALORSERV, OS.VALORPECA, CLIENTES.NOME, CLIENTES.FONE, CLIENTES.`END`, CLIENTES.NUM, CLIENTES.COMPL,"
    " CLIENTES.BAIRRO, CLIENTES.REFERENCIA, STATUS.STATUS,"
    " PRODUTOS.PRODUTO, PRODUTOS.DEL AS DELPRODUTO, MARCAS.MARCA, MARCAS.DEL AS DELMARCA,"
    " MODELOS.MODELO, MODELOS.DEL AS DELMODELO, GARANTIA.GARANTIA, GARANTIA.DEL AS DELGARANTIA"
    " FROM OS"
    " LEFT JOIN CLIENTES ON (OS.CODCLI = CLIENTES.COD)"
    " LEFT JOIN STATUS ON (OS.CODSTATUS = STATUS.COD)"
    " LEFT JOIN PRODUTOS ON (OS.CODPROD = PRODUTOS.COD)"
    " LEFT JOIN MARCAS ON (OS.CODMARCA = MARCAS.COD)"
    " LEFT JOIN MODELOS ON (OS.CODMODELO = MODELOS.COD)"
    " LEFT JOIN GARANTIA ON (OS.CODGARANTIA = GARANTIA.COD)"
    " WHERE OS.COD = :COD");
// The INNER JOIN drops a line whose service row is missing; lines come in the order of their keys.
const QString services = QStringLiteral("SELECT SERVICOS.SERVICO, SERVICOS.MAOOBRA, SERVICOS.DEL"
                                        " FROM DETSERVICOS INNER JOIN SERVICOS ON (DETSERVICOS.CODSERV = SERVICOS.COD)"
                                        " WHERE DETSERVICOS.CODOS = :COD ORDER BY DETSERVICOS.COD");
const QString parts = QStringLiteral("SELECT PECAS.PECA, DETPECAS.QUANT, DETPECAS.PRECOPECA, PECAS.DEL"
                                     " FROM DETPECAS INNER JOIN PECAS ON (DETPECAS.CODPECA = PECAS.COD)"
                                     " WHERE DETPECAS.CODOS = :COD ORDER BY DETPECAS.COD");
// Only the first CONFIG row by key is read.
const QString company =
    QStringLiteral("SELECT EMPRESA, CNPJ, ENDERECO, FONES, BAIRRO, CIDADE, UF FROM CONFIG ORDER BY COD LIMIT 1");
} // namespace sql

bool live(const QSqlQuery &q, const char *delColumn)
{
    // Only "N" counts as live; a null or any other value does not.
    return q.value(QLatin1String(delColumn)).toString() == QLatin1String("N");
}

QString text(const QSqlQuery &q, const char *column)
{
    return q.value(QLatin1String(column)).toString();
}

void readCompany(PrintedOrder &o)
{
    QSqlQuery q = db::exec(sql::company);
    if (!q.next())
        return;
    o.empresa = text(q, "EMPRESA");
    o.cnpj = text(q, "CNPJ");
    // The four parts are joined with " - " whether or not they are empty, so an empty district
    // leaves two separators side by side.
    o.enderecoEmpresa = QStringList{text(q, "ENDERECO"), text(q, "BAIRRO"), text(q, "CIDADE"), text(q, "UF")}.join(
        QStringLiteral(" - "));
    o.fones = text(q, "FONES");
}

void readLines(PrintedOrder &o, bool liveOnly)
{
    QSqlQuery s = db::exec(sql::services, {{"COD", o.cod}});
    // With liveOnly, lines whose catalogue entry is not marked "N" are skipped, so the sums
    // loadPrintedOrder makes from them leave those lines out too.
    while (s.next())
        if (!liveOnly || live(s, "DEL"))
            o.servicos.append({text(s, "SERVICO"), s.value(QStringLiteral("MAOOBRA")).toDouble()});
    QSqlQuery p = db::exec(sql::parts, {{"COD", o.cod}});
    while (p.next())
        if (!liveOnly || live(p, "DEL"))
            o.pecas.append({p.value(QStringLiteral("QUANT")).toInt(), text(p, "PECA"),
                            p.value(QStringLiteral("PRECOPECA")).toDouble()});
}

bool show(const std::optional<PrintedOrder> &order, int codOS, QWidget *parent)
{
    if (!order) {
        Dialogs::information(parent, QStringLiteral("Ordem de Serviços"),
                             QStringLiteral("A O.S %1 não existe mais.").arg(fmt::orderNumber(codOS)));
        return false;
    }
    rptOS(*order, parent);
    return true;
}

} // namespace

std::optional<PrintedOrder> loadPrintedOrder(int codOS, PrintedOrder::Source source, const QString &tipo,
                                             const QDate &dataSaida, const QTime &horaSaida)
{
    QSqlQuery q = db::exec(sql::order, {{"COD", codOS}});
    if (!q.next())
        return std::nullopt;
    const bool reprint = source == PrintedOrder::Source::MovementReport;
    PrintedOrder o;
    o.source = source;
    o.tipo = tipo;
    o.cod = q.value(QStringLiteral("COD")).toInt();
    o.dataEntrada = q.value(QStringLiteral("DATA")).toDate();
    o.horaEntrada = q.value(QStringLiteral("HORA")).toTime();
    // Any tipo other than "SAIDA" leaves the exit date and time null.
    if (tipo == QLatin1String("SAIDA")) {
        o.dataSaida = dataSaida;
        o.horaSaida = horaSaida;
    }
    o.cliente = text(q, "NOME");
    o.fone = text(q, "FONE");
    o.endereco = text(q, "END");
    o.numero = text(q, "NUM");
    o.complemento = text(q, "COMPL");
    o.bairro = text(q, "BAIRRO");
    o.referencia = db::memoText(q.value(QStringLiteral("REFERENCIA")));
    o.status = text(q, "STATUS");
    // The order window shows these through lookup lists of live entries only.
    o.produto = reprint || live(q, "DELPRODUTO") ? text(q, "PRODUTO") : QString();
    o.marca = reprint || live(q, "DELMARCA") ? text(q, "MARCA") : QString();
    o.modelo = reprint || live(q, "DELMODELO") ? text(q, "MODELO") : QString();
    o.garantia = reprint || live(q, "DELGARANTIA") ? text(q, "GARANTIA") : QString();
    o.serie = text(q, "SERIE");
    o.nf = text(q, "NF");
    o.defAlegado = db::memoText(q.value(QStringLiteral("DEFALEGADO")));
    o.defConstatado = db::memoText(q.value(QStringLiteral("DEFCONSTATADO")));
    o.desconto = q.value(QStringLiteral("DESCONTO")).toDouble();
    readLines(o, !reprint);
    // The reprint reads every line and takes the totals stored on the order. The window's copy
    // sums only the live lines it will print, so services of 50.0 and 30.0 print a total of 80.0.
    if (reprint) {
        o.totalServicos = q.value(QStringLiteral("VALORSERV")).toDouble();
        o.totalPecas = q.value(QStringLiteral("VALORPECA")).toDouble();
    } else {
        for (const PrintedOrder::Service &s : std::as_const(o.servicos))
            o.totalServicos += s.maoObra;
        for (const PrintedOrder::Part &p : std::as_const(o.pecas))
            o.totalPecas += p.precoPeca;
    }
    readCompany(o);
    o.logo = Session::instance().companyPicture();
    return o;
}

bool ImprimirOS(int codOS, const QString &tipo, QWidget *parent)
{
    // The exit moment is taken now on every call, but loadPrintedOrder keeps it only when tipo is
    // "SAIDA".
    const QDateTime now = QDateTime::currentDateTime();
    return show(loadPrintedOrder(codOS, PrintedOrder::Source::OrderWindow, tipo, now.date(), now.time()), codOS,
                parent);
}

bool ImprimirOSFechada(int codOS, const QDate &dataSaida, const QTime &horaSaida, QWidget *parent)
{
    return show(
        loadPrintedOrder(codOS, PrintedOrder::Source::MovementReport, QStringLiteral("SAIDA"), dataSaida, horaSaida),
        codOS, parent);
}
