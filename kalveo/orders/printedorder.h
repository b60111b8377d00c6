#pragma once

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

class QWidget;

// Everything the printed service order shows, as plain values; rptOS.h turns it
// into the page (formats, "End:" lines, totals).
struct PrintedOrder {
    // Who prints it: the order window's copy of an open order, or the movement
    // report's reprint of a closed one. They differ in the discount caption.
    enum class Source { OrderWindow, MovementReport };

    struct Service {
        QString servico;
        double maoObra = 0;
    };
    struct Part {
        int quant = 0;
        QString peca;
        double precoPeca = 0; // the line's total, not the unit price
    };

    Source source = Source::OrderWindow;
    QString tipo; // "ENTRADA" or "SAIDA"

    // The company header as printed (empty without a CONFIG row) and the logo.
    QString empresa, cnpj, enderecoEmpresa, fones;
    QImage logo;

    int cod = 0;
    QString cliente, fone;
    QString endereco, numero, complemento, bairro, referencia;
    QString produto, marca, modelo, garantia, status;
    QString serie, nf;
    QDate dataEntrada, dataSaida;
    QTime horaEntrada, horaSaida;
    QString defAlegado, defConstatado;
    QList<Service> servicos;
    QList<Part> pecas;
    double totalServicos = 0, totalPecas = 0, desconto = 0;

    double valorTotal() const { return totalPecas + totalServicos - desconto; }
};

// Reads order `codOS` for printing, with bound values on the connection "banco".
// `tipo` "ENTRADA" prints no exit date and time; "SAIDA" prints `dataSaida` and
// `horaSaida` (empty where null). The order window's copy prints the live lines
// (parts and services not marked deleted) and their sums, and leaves empty the
// product, brand, model and warranty marked deleted; the movement report's
// reprint prints every line, the stored closing sums and every name. Throws
// db::DbError on a database error; nothing for an order that is not there.
std::optional<PrintedOrder> loadPrintedOrder(int codOS, PrintedOrder::Source source, const QString &tipo,
                                             const QDate &dataSaida = {}, const QTime &horaSaida = {});

// The order window's printout of an open order: "ENTRADA" (entry copy) or
// "SAIDA" (exit copy, stamped with the moment of printing), shown in the preview
// from which the person prints it. Throws db::DbError; an order no longer there
// is told in a box and nothing is shown (false).
bool ImprimirOS(int codOS, const QString &tipo, QWidget *parent = nullptr);

// The movement report's reprint of a closed order with its stored exit date and
// time (null ones print empty). Same errors as ImprimirOS.
bool ImprimirOSFechada(int codOS, const QDate &dataSaida, const QTime &horaSaida, QWidget *parent = nullptr);
