// The credit/debit and parts-entry reports on their real windows.
#include "fixture.h"
#include "screen.h"

#include "kalveo/reports/relregistros.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/startup.h"
#include "common/dialogs.h"
#include "common/reportpreview.h"

#include <QDateEdit>
#include <QMenuBar>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}
} // namespace

class TestRelRegistros : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void credDeb_data();
    void credDeb();
    void entradas_data();
    void entradas();
    void resetOnShow();

private:
    TfrmRelCredDeb *openCredDeb();
    TfrmRelEntradaPecas *openEntradas();
    void visualizar(QWidget *w, const QDate &ini, const QDate &fim);
    QTableView *grid(QWidget *w) { return screen::field<QTableView>(w, u"Lista de Movimentos"_s); }
    QString label(const QString &caption) { return screen::field<QLabel>(frmRelCredDeb, caption)->text(); }

    std::unique_ptr<KalveoFixture> f;
};

void TestRelRegistros::init()
{
    f = std::make_unique<KalveoFixture>();
    QVERIFY(f->startAndLogin());
}

void TestRelRegistros::cleanup()
{
    destroyKalveoWindows();
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

// From its toolbar button.
TfrmRelCredDeb *TestRelRegistros::openCredDeb()
{
    QTest::mouseClick(screen::button(frmInicial, u"Relátorio de Créditos e Débitos"_s), Qt::LeftButton);
    if (!frmRelCredDeb->isVisible())
        qFatal("the window did not come up");
    return frmRelCredDeb;
}

// "Relátorios > Entrada de Peças".
TfrmRelEntradaPecas *TestRelRegistros::openEntradas()
{
    for (QAction *menu : frmInicial->menuBar()->actions())
        if (menu->text() == u"Relátorios"_s)
            for (QAction *a : menu->menu()->actions())
                if (a->text() == u"Entrada de Peças"_s)
                    a->trigger();
    if (!frmRelEntradaPecas->isVisible())
        qFatal("the window did not come up");
    return frmRelEntradaPecas;
}

void TestRelRegistros::visualizar(QWidget *w, const QDate &ini, const QDate &fim)
{
    for (const auto &[label, d] : {std::pair{"Data Inicial:", ini}, std::pair{"Data Final:", fim}}) {
        auto *box = screen::field<QDateEdit>(w, QString::fromUtf8(label));
        box->setFocus();
        // The day selected, then the digits: each full part moves on to the next.
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClicks(box, d.toString(u"ddMMyyyy"_s));
        QCOMPARE(box->date(), d);
    }
    screen::click(w, u"Visualizar"_s);
}

void TestRelRegistros::credDeb_data()
{
    QTest::addColumn<QDate>("ini");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QStringList>("listed"); // "NOME TIPO VALORPAGO"
    QTest::addColumn<QString>("creditado");
    QTest::addColumn<QString>("debitado");
    QTest::newRow("débito de 50 e crédito de 20")
        << QDate(2024, 5, 10) << QDate(2024, 5, 11)
        << QStringList{u"ANA|CRÉDITO|R$ 20,00|10/05/2024|14:05:09"_s, u"BRUNO|DÉBITO|R$ -50,00|11/05/2024|08:00:00"_s}
        << u"R$ 20,00"_s << u"R$ 50,00"_s;
    // The debit of a client no longer there is summed, not listed.
    QTest::newRow("um dia, crédito de 0")
        << QDate(2024, 5, 12) << QDate(2024, 5, 12) << QStringList{u"ANA|CRÉDITO|R$ 0,00|12/05/2024|10:00:00"_s}
        << u"R$ 0,00"_s << u"R$ 5,00"_s;
    QTest::newRow("início depois do fim")
        << QDate(2024, 5, 31) << QDate(2024, 5, 1) << QStringList{} << u"R$ 0,00"_s << u"R$ 0,00"_s;
}

void TestRelRegistros::credDeb()
{
    f->exec(u"insert into CLIENTES (COD, NOME) values (1, 'ANA')"_s);
    // Marked deleted: its operations stay listed.
    f->exec(u"insert into CLIENTES (COD, NOME, DEL) values (2, 'BRUNO', 'S')"_s);
    const char *rows[] = {"1, 'CRÉDITO', 20, '2024-05-10', '14:05:09'", "2, 'DÉBITO', -50, '2024-05-11', '08:00:00'",
                          "1, 'CRÉDITO', 0, '2024-05-12', '10:00:00'", "99, 'DÉBITO', -5, '2024-05-12', '11:00:00'",
                          "1, 'CRÉDITO', 100, '2024-06-01', '10:00:00'"};
    for (const char *r : rows)
        f->exec(u"insert into MOVIMENTOCREDDEB (CODCLI, TIPO, VALORPAGO, DATAPAG, HORAPAG, FORMA, USUARIO, VALORREST)"
                " values (%1, 'DINHEIRO', 'ADMIN', 0)"_s.arg(QString::fromUtf8(r)));
    QFETCH(QDate, ini);
    QFETCH(QDate, fim);
    TfrmRelCredDeb *w = openCredDeb();
    QVERIFY(!screen::button(w, u"Imprimir"_s)->isVisible());
    visualizar(w, ini, fim);
    QStringList listed;
    const QAbstractItemModel *m = grid(w)->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c : {1, 2, 6, 4, 5})
            cells << m->index(r, c).data().toString();
        listed << cells.join(u'|');
    }
    QTEST(sorted(listed), "listed");
    const QStringList cut = screen::cutColumns(grid(w));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
    QTEST(label(u"Valor Total Crédito:"_s), "creditado");
    QTEST(label(u"Valor Total Débito:"_s), "debitado");
}

void TestRelRegistros::entradas_data()
{
    QTest::addColumn<QDate>("ini");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QStringList>("listed"); // "COD_BARRAS|PECA|QUANT|HORA|DATA|USUARIO"
    QTest::newRow("mês") << QDate(2024, 5, 1) << QDate(2024, 5, 31)
                         << QStringList{u"7891234567895|CABO|10|09:15|31/05/2024|ADMIN"_s, u"|PLACA|3|14:00|01/05/2024|ADMIN"_s};
    QTest::newRow("um dia") << QDate(2024, 5, 1) << QDate(2024, 5, 1)
                            << QStringList{u"|PLACA|3|14:00|01/05/2024|ADMIN"_s};
    QTest::newRow("início depois do fim") << QDate(2024, 5, 31) << QDate(2024, 5, 1) << QStringList{};
}

void TestRelRegistros::entradas()
{
    // PLACA is marked deleted: its entries stay listed.
    f->exec(u"insert into PECAS (COD, PECA, DEL) values (1, 'PLACA', 'S')"_s);
    f->exec(u"insert into PECAS (COD, PECA, COD_BARRAS) values (2, 'CABO', '7891234567895')"_s);
    f->exec(u"insert into ENTRADAPECAS (CODPECA, QUANT, HORA, DATA, USUARIO) values"
            " (1, '3', '14:00', '2024-05-01', 'ADMIN'), (2, '10', '09:15', '2024-05-31', 'ADMIN'),"
            " (2, '7', '09:00', '2024-06-01', 'ADMIN')"_s);
    QFETCH(QDate, ini);
    QFETCH(QDate, fim);
    TfrmRelEntradaPecas *w = openEntradas();
    visualizar(w, ini, fim);
    QStringList listed;
    const QAbstractItemModel *m = grid(w)->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        listed << cells.join(u'|');
    }
    QTEST(sorted(listed), "listed");
    const QStringList cut = screen::cutColumns(grid(w));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
    // "Imprimir" does nothing.
    screen::click(w, u"Imprimir"_s);
    QVERIFY(report::takeShown().isEmpty());
    QVERIFY(Dialogs::takeShown().isEmpty());
}

// Each showing: today in both pickers and an empty list; the sums stay.
void TestRelRegistros::resetOnShow()
{
    f->exec(u"insert into CLIENTES (COD, NOME) values (1, 'ANA')"_s);
    f->exec(u"insert into MOVIMENTOCREDDEB (CODCLI, TIPO, VALORPAGO, DATAPAG) values (1, 'CRÉDITO', 7, curdate())"_s);
    for (QWidget *w : QList<QWidget *>{openCredDeb(), openEntradas()}) {
        visualizar(w, QDate(2024, 1, 1), QDate::currentDate());
        w->close();
    }
    QWidget *w = openCredDeb();
    for (const char *label : {"Data Inicial:", "Data Final:"})
        QCOMPARE(screen::field<QDateEdit>(w, QString::fromUtf8(label))->date(), QDate::currentDate());
    QCOMPARE(grid(w)->model()->rowCount(), 0);
    QCOMPARE(label(u"Valor Total Crédito:"_s), u"R$ 7,00"_s);
    screen::click(w, u"Visualizar"_s);
    QCOMPARE(grid(w)->model()->rowCount(), 1);
}

KALVEO_TEST_MAIN(TestRelRegistros)
#include "test_relregistros.moc"
