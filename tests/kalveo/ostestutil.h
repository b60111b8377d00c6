#pragma once

#include "fixture.h"

#include "kalveo/orders/BuscaCliente.h"
#include "kalveo/orders/OS.h"
#include "kalveo/orders/Pagamento.h"
#include "kalveo/startup.h"
#include "kalveo/widgets/lookupbox.h"
#include "kalveo/widgets/wholeedit.h"
#include "ui_OS.h"

#include <QtTest>

// Small helpers shared by the order-window tests: rows for the shop and the
// windows made by hand, as the start-up makes them.
namespace ostest {

inline qint64 lastId(KalveoFixture &f, const char *table)
{
    return f.scalar(QStringLiteral("select max(COD) from %1").arg(QLatin1String(table))).toLongLong();
}

inline qint64 cliente(KalveoFixture &f, const QString &nome, const QString &fone = {}, const QString &cpf = {})
{
    f.exec(QStringLiteral("insert into CLIENTES (NOME, FONE, CPF) values (?, ?, ?)"), {nome, fone, cpf});
    return lastId(f, "CLIENTES");
}

inline qint64 peca(KalveoFixture &f, const QString &nome, double preco, int quant)
{
    f.exec(QStringLiteral("insert into PECAS (PECA, PRECO, PRECOCOMPRA, QUANT) values (?, ?, ?, ?)"),
           {nome, preco, preco / 2, quant});
    return lastId(f, "PECAS");
}

inline qint64 servico(KalveoFixture &f, const QString &nome, double preco)
{
    f.exec(QStringLiteral("insert into SERVICOS (SERVICO, DESCRICAO, MAOOBRA, MAOOBRACUSTO) values (?, '', ?, 0)"),
           {nome, preco});
    return lastId(f, "SERVICOS");
}

inline qint64 ordem(KalveoFixture &f, qint64 cli)
{
    f.exec(QStringLiteral("insert into OS (CODCLI, CODSTATUS, DATA) values (?, 1, curdate())"), {cli});
    return lastId(f, "OS");
}

// An order whose product, brand, model, warranty and reseller are chosen
// (TELEVISOR, SEMP, TL-32, 90 DIAS, LOJA CENTRO), as finalizing needs.
inline qint64 ordemCompleta(KalveoFixture &f, qint64 cli)
{
    const qint64 os = ordem(f, cli);
    const struct {
        const char *table, *column, *key, *name;
    } entries[] = {{"PRODUTOS", "PRODUTO", "CODPROD", "TELEVISOR"},
                   {"MARCAS", "MARCA", "CODMARCA", "SEMP"},
                   {"MODELOS", "MODELO", "CODMODELO", "TL-32"},
                   {"GARANTIA", "GARANTIA", "CODGARANTIA", "90 DIAS"},
                   {"REVENDEDORES", "REVENDEDOR", "CODREVENDEDOR", "LOJA CENTRO"}};
    for (const auto &e : entries) {
        const QString table = QLatin1String(e.table);
        if (f.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt() == 0)
            f.exec(QStringLiteral("insert into %1 (%2) values (?)").arg(table, QLatin1String(e.column)),
                   {QLatin1String(e.name)});
        f.exec(QStringLiteral("update OS set %1 = (select max(COD) from %2) where COD = ?")
                   .arg(QLatin1String(e.key), table),
               {os});
    }
    return os;
}

inline void linhaPeca(KalveoFixture &f, qint64 os, qint64 peca, int quant, double total)
{
    f.exec(QStringLiteral("insert into DETPECAS (CODOS, CODPECA, QUANT, PRECOPECA) values (?, ?, ?, ?)"),
           {os, peca, quant, total});
}

// Every row of the parts, services, order lines, orders and client balances,
// as text: the same before and after an action means it wrote nothing.
inline QString storedRows(KalveoFixture &f)
{
    return f
        .scalar(QStringLiteral(
            "select concat_ws(' | ',"
            " (select group_concat(concat_ws(',', COD, QUANT, DEL) order by COD) from PECAS),"
            " (select group_concat(concat_ws(',', COD, DEL) order by COD) from SERVICOS),"
            " (select group_concat(concat_ws(',', COD, CODOS, CODPECA, QUANT, PRECOPECA) order by COD) from DETPECAS),"
            " (select group_concat(concat_ws(',', COD, CODOS, CODSERV) order by COD) from DETSERVICOS),"
            " (select group_concat(concat_ws(',', COD, ABERTO, NF, VALORPAGO) order by COD) from OS),"
            " (select group_concat(MONETARIO order by COD) from CLIENTES))"))
        .toString();
}

inline int estoque(KalveoFixture &f, qint64 peca)
{
    return f.scalar(QStringLiteral("select QUANT from PECAS where COD = ?"), {peca}).toInt();
}

inline void choose(widgets::LookupBox *box, const QString &text)
{
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
}

inline void makeWindows()
{
    frmOS = new TfrmOS;
    frmBuscaCliente = new TfrmBuscaCliente;
    frmPagamento = new TfrmPagamento;
    connectOrderWindows(frmOS, frmBuscaCliente);
}

inline void deleteWindows()
{
    delete frmPagamento;
    frmPagamento = nullptr;
    delete frmBuscaCliente;
    frmBuscaCliente = nullptr;
    delete frmOS;
    frmOS = nullptr;
}

// Shows the window and loads the list's current order with F7.
inline void loadWithF7()
{
    frmOS->show();
    QTest::keyClick(frmOS->ui()->gridOS, Qt::Key_F7);
}

// Types a quantity into the parts box and presses Enter there.
inline void addPart(int n)
{
    widgets::WholeEdit *q = frmOS->ui()->edQuantPecas;
    QTest::keyClick(q, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(q, QString::number(n));
    QTest::keyClick(q, Qt::Key_Return);
}

} // namespace ostest
