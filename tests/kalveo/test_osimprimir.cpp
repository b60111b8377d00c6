/*
 * Qt Test cases for printing a service order from the order window. Each run starts in init with a
 * fresh KalveoFixture and an open database. The test then opens the windows and triggers printing
 * by a button caption or by F10. It inspects the one page recorded by report::takeShown and the
 * dialogs recorded by Dialogs::takeShown. The copies case covers printing a loaded order and
 * printing the list's current order. The emptyList case covers printing when no order exists,
 * where only an information dialog may appear.
 */
#include "ostestutil.h"
#include "screen.h"

#include "kalveo/shell/application.h"
#include "common/dialogs.h"
#include "common/reportpreview.h"

#include <QDateTime>

#include <memory>

using namespace ostest;
using namespace Qt::StringLiterals;

class TestOSImprimir : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copies_data();
    void copies();
    void emptyList_data();
    void emptyList();

private:
    Ui::TfrmOS *ui() { return frmOS->ui(); }
    // The two print buttons by their captions, or F10.
    void imprimir(const QString &acao);

    std::unique_ptr<KalveoFixture> f;
};

void TestOSImprimir::init()
{
    f = std::make_unique<KalveoFixture>();
    f->openBanco();
}

void TestOSImprimir::cleanup()
{
    // Windows go first, while the fixture's database is still open; the recorded reports and
    // dialogs are drained so leftovers from one test cannot satisfy or break the next test's
    // checks.
    deleteWindows();
    report::takeShown();
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestOSImprimir::imprimir(const QString &acao)
{
    // "F10" is sent as a key press to the client-name search box; any other text is taken as a
    // button caption and clicked in frmOS.
    if (acao == QLatin1String("F10"))
        QTest::keyClick(ui()->edBuscaNomeCli, Qt::Key_F10);
    else
        screen::click(frmOS, acao);
}

void TestOSImprimir::copies_data()
{
    // carregada says whether an order is loaded with F7 before printing; saida says whether the
    // page must carry an exit date and time.
    QTest::addColumn<QString>("acao");
    QTest::addColumn<bool>("carregada");
    QTest::addColumn<bool>("saida");
    QTest::newRow("Entrada, O.S carregada") << u"(F10) Entrada"_s << true << false;
    QTest::newRow("F10, O.S carregada") << u"F10"_s << true << false;
    QTest::newRow("Saída, O.S carregada") << u"(F10) Saída"_s << true << true;
    QTest::newRow("F10, linha da lista") << u"F10"_s << false << false;
    QTest::newRow("Saída, linha da lista") << u"(F10) Saída"_s << false << true;
}

// The loaded order is printed as stored, even after a search box moved the
// list to another one; with none loaded, the list's current order.
void TestOSImprimir::copies()
{
    QFETCH(QString, acao);
    QFETCH(bool, carregada);
    QFETCH(bool, saida);
    const qint64 ana = ordemCompleta(*f, cliente(*f, u"ANA"_s));
    const qint64 bruno = ordemCompleta(*f, cliente(*f, u"BRUNO"_s));
    // Fixed date and hour make the printed entry fields comparable as literals; NF becomes "NF"
    // plus the order code, so order 7 gets "NF7".
    f->exec(u"update OS set DATA = '2024-03-05', HORA = '09:07:03', NF = concat('NF', COD)"_s);
    makeWindows();
    frmOS->show();
    if (carregada) {
        // F7 on the grid loads ANA's order; typing 999 into edNF edits only the form, and the
        // stored NF is checked later to be untouched.
        QTest::keyClick(ui()->gridOS, Qt::Key_F7);
        QCOMPARE(frmOS->loadedOrderCod(), ana);
        QTest::keyClicks(ui()->edNF, u"999"_s);
    }
    // Typing "BRU" moves the list to BRUNO's order, so without a loaded order BRUNO is printed,
    // while a loaded order still prints ANA.
    QTest::keyClicks(ui()->edBuscaNomeCli, u"BRU"_s);
    const qint64 cod = carregada ? ana : bruno;

    // The printed time has whole seconds, so a stamp at 10:00:00.700 prints 10:00:00; taking 999
    // ms off the lower bound keeps that truncated value inside the window.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-999);
    imprimir(acao);
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(Dialogs::takeShown().isEmpty());
    const QList<report::Document> shown = report::takeShown();
    QCOMPARE(shown.size(), 1);
    const report::Page &page = shown[0].pages.at(0);
    // The order number is zero-padded to eight digits, e.g. 42 prints as "00000042".
    QCOMPARE(page.find(u"pplblOS"_s)->text, u"%1"_s.arg(cod, 8, 10, QLatin1Char('0')));
    QCOMPARE(page.find(u"pplblCliente"_s)->text, carregada ? u"ANA"_s : u"BRUNO"_s);
    QCOMPARE(page.find(u"pplblNF"_s)->text, u"NF%1"_s.arg(cod));
    QCOMPARE(page.find(u"pplblProduto"_s)->text, u"TELEVISOR"_s);
    QCOMPARE(page.find(u"pplblDataEntrada"_s)->text, u"05/03/2024"_s);
    QCOMPARE(page.find(u"pplblHoraEntrada"_s)->text, u"09:07:03"_s);
    const QString dataSaida = page.find(u"pplblDataSaida"_s)->text;
    const QString horaSaida = page.find(u"pplblHoraSaida"_s)->text;
    if (saida) {
        // Date and time are concatenated with no separator, so the format string joins them the
        // same way.
        const QDateTime stamped = QDateTime::fromString(dataSaida + horaSaida, u"dd/MM/yyyyHH:mm:ss"_s);
        QVERIFY(stamped.isValid());
        QVERIFY(stamped >= before && stamped <= after);
    } else {
        QCOMPARE(dataSaida, QString());
        QCOMPARE(horaSaida, QString());
    }

    // Printing resets the window and writes nothing.
    QVERIFY(!frmOS->orderLoaded());
    QVERIFY(ui()->gridOS->isEnabled());
    QCOMPARE(ui()->lbNumeroOS->text(), u"00000000"_s);
    // The 999 typed into edNF was never saved: ANA's NF keeps its "NF<code>" value.
    QCOMPARE(f->scalar(u"select NF from OS where COD = ?"_s, {ana}).toString(), u"NF%1"_s.arg(ana));
    // Printing, even by the exit button, leaves the order open.
    QCOMPARE(f->scalar(u"select ABERTO from OS where COD = ?"_s, {cod}).toString(), u"S"_s);
}

void TestOSImprimir::emptyList_data()
{
    QTest::addColumn<QString>("acao");
    QTest::newRow("F10") << u"F10"_s;
    QTest::newRow("Entrada") << u"(F10) Entrada"_s;
    QTest::newRow("Saída") << u"(F10) Saída"_s;
}

void TestOSImprimir::emptyList()
{
    QFETCH(QString, acao);
    // No order is created here, so the list is empty when printing is asked for.
    makeWindows();
    frmOS->show();
    imprimir(acao);
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Information);
    QCOMPARE(shown[0].caption, u"Ordem de Serviços"_s);
    QCOMPARE(shown[0].text, u"Não existe nenhuma O.S aberta, para abrir clique no botão NOVA!"_s);
    QVERIFY(report::takeShown().isEmpty());
    QVERIFY(!frmOS->orderLoaded());
}

KALVEO_TEST_MAIN(TestOSImprimir)
#include "test_osimprimir.moc"
