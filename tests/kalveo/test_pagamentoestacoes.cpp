/*
 * Drives one order from the order window into the payment window (F7, then F4 on edNF) and, while
 * that window is open, makes a second connection change the order's lines or a service's catalogue
 * price before "Confirmar" is clicked. Each data row gives the client's starting balance, an
 * optional discount and amount paid typed beforehand, the change made elsewhere, the six fields
 * the payment window must show after the warning, and the amounts stored by the close.
 * linesChangedElsewhere seeds the codes in m_os, m_tela, m_cabo and m_limpeza, and otherStation
 * reads them, so it may only run after that seeding. init turns scripted payment on and cleanup
 * turns it off, drains the dialogs and checks them.
 */
#include "ostestutil.h"
#include "pagamentohelpers.h"
#include "screen.h"

#include "kalveo/db/session.h"
#include "kalveo/orders/FinalizarOS.h"
#include "kalveo/orders/osaberta.h"
#include "kalveo/shell/application.h"
#include "common/dialogs.h"

#include <QtTest>

#include <memory>

using namespace ostest;
using namespace Qt::StringLiterals;

namespace {
// The warning box must carry this caption, the payment window's own.
const QString caption = u"Finalizar Ordem de Serviço"_s;
// Group box holding the order's total, discount and amount paid; shown() and the retyping both
// find fields through it.
const QString valores = u"Total de Valores"_s;
} // namespace

// Two stations on one order: this one finalizes it (F7, F4) and, while its
// payment window is up, the other station, a connection of the test's own,
// adds or removes a line or changes a service's price. The payment then
// writes nothing, shows the order as it is now and pays it at the next
// "Confirmar".
class TestPagamentoEstacoes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linesChangedElsewhere_data();
    void linesChangedElsewhere();

private:
    // Finds the line edit by group title and label inside frmPagamento, so it only works while the
    // windows made by makeWindows exist.
    QString shown(const QString &group, const QString &label)
    {
        return screen::field<QLineEdit>(frmPagamento, group, label)->text();
    }
    // Applies the change named by a row's "outra" text; an empty text changes nothing.
    void otherStation(const QString &what);

    // Rebuilt in init and released in cleanup, so each row starts on a fresh database.
    std::unique_ptr<KalveoFixture> f;
    // Written by each run of linesChangedElsewhere before otherStation needs them; zero until
    // then.
    qint64 m_os = 0, m_tela = 0, m_cabo = 0, m_limpeza = 0;
};

void TestPagamentoEstacoes::init()
{
    f = std::make_unique<KalveoFixture>();
    f->openBanco();
    Session::instance().setUser(1, QString::fromLatin1(KalveoFixture::login));
    // Stays on for the whole row; cleanup switches it off again.
    TfrmPagamento::setScripted(true);
}

void TestPagamentoEstacoes::cleanup()
{
    deleteWindows();
    TfrmPagamento::setScripted(false);
    // Boxes left unread by a failed row are drained so the check after the fixture goes starts
    // from an empty queue.
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestPagamentoEstacoes::otherStation(const QString &what)
{
    // Changes go through this connection rather than the program's, so the payment window cannot
    // see them until it reads the order again.
    const QSqlDatabase outra = f->check();
    if (what == QLatin1String("+1 CABO")) {
        // One CABO at 50 on top of TELA at 40 makes parts 90 and the order 90 + 60 = 150.
        QCOMPARE(orders::adicionarPeca(outra, {.codOS = m_os, .peca = m_cabo, .quant = 1, .preco = 50}),
                 orders::Resultado::Feito);
    } else if (what == QLatin1String("retira TELA")) {
        // The test puts exactly one TELA line on the order, so this returns that line's code.
        const qint64 linha = f->scalar(u"select COD from DETPECAS where CODPECA = ?"_s, {m_tela}).toLongLong();
        // With TELA gone, parts fall to 0 and the order to 60.
        QCOMPARE(orders::retirarPeca(outra, m_os, linha), orders::Resultado::Feito);
    } else if (what == QLatin1String("LIMPEZA a 80")) {
        // Only the catalogue price changes, not the order's line; the expected total 40 + 80 = 120
        // shows the payment reads the service's price anew.
        f->exec(u"update SERVICOS set MAOOBRA = 80 where COD = ?"_s, {m_limpeza});
    } else {
        // Any text other than the three above fails the row, with the text as its message.
        QVERIFY2(what.isEmpty(), qPrintable(what));
    }
}

void TestPagamentoEstacoes::linesChangedElsewhere_data()
{
    // Client's balance before the close, given to pagamento::cliente.
    QTest::addColumn<double>("saldo");
    // Typed before "Confirmar"; empty: not typed.
    QTest::addColumn<QString>("desconto");
    // Amount typed into "Valor Pago:" before "Confirmar"; empty means not typed.
    QTest::addColumn<QString>("pago");
    // Name of the change otherStation makes; empty means the first "Confirmar" must already
    // finish.
    QTest::addColumn<QString>("outra");
    // Shown anew after the warning: part lines, parts, services, total, discount, proposal.
    QTest::addColumn<QStringList>("novo");
    // Stored by the close: parts, services, discount, paid, and the balance after.
    QTest::addColumn<QList<double>>("gravado");

    // Part line 40 and service 60 in every row.
    QTest::newRow("nada mudou") << 0.0 << QString() << u"100"_s << QString() << QStringList()
                                << QList<double>{40, 60, 0, 100, 0};
    // New quantity 2, parts 90, services 60, total 150, discount 0, proposal 150; the close stores
    // parts 90, paid 150, and leaves the balance at 0.
    QTest::newRow("peça adicionada") << 0.0 << QString() << u"100"_s << u"+1 CABO"_s
                                     << QStringList{u"2"_s, u"90,00"_s, u"60,00"_s, u"150,00"_s, u"0,00"_s, u"150,00"_s}
                                     << QList<double>{90, 60, 0, 150, 0};
    // Parts 0, total 60, so the 100 typed before becomes a proposal of 60.
    QTest::newRow("peça retirada") << 0.0 << QString() << u"100"_s << u"retira TELA"_s
                                   << QStringList{u"0"_s, u"0,00"_s, u"60,00"_s, u"60,00"_s, u"0,00"_s, u"60,00"_s}
                                   << QList<double>{0, 60, 0, 60, 0};
    // Services 80 with parts 40 give 120, both shown and stored.
    QTest::newRow("preço do serviço mudou")
        << 0.0 << QString() << u"100"_s << u"LIMPEZA a 80"_s
        << QStringList{u"1"_s, u"40,00"_s, u"80,00"_s, u"120,00"_s, u"0,00"_s, u"120,00"_s}
        << QList<double>{40, 80, 0, 120, 0};
    // The discount typed stays; the proposal counts it and the balance of 30.
    QTest::newRow("peça adicionada, com desconto e saldo")
        << 30.0 << u"10"_s << QString() << u"+1 CABO"_s
        << QStringList{u"2"_s, u"90,00"_s, u"60,00"_s, u"150,00"_s, u"10,00"_s, u"110,00"_s}
        << QList<double>{90, 60, 10, 110, 0};
    // A discount above the new total goes back to 0, as on showing.
    QTest::newRow("peça retirada, desconto acima do novo total")
        << 0.0 << u"70"_s << QString() << u"retira TELA"_s
        << QStringList{u"0"_s, u"0,00"_s, u"60,00"_s, u"60,00"_s, u"0,00"_s, u"60,00"_s}
        << QList<double>{0, 60, 0, 60, 0};
}

void TestPagamentoEstacoes::linesChangedElsewhere()
{
    QFETCH(double, saldo);
    QFETCH(QString, desconto);
    QFETCH(QString, pago);
    QFETCH(QString, outra);
    QFETCH(QStringList, novo);
    QFETCH(QList<double>, gravado);
    // The order gets one TELA at 40 and one LIMPEZA at 60, giving the 100 checked once the payment
    // window opens; CABO is only in the catalogue until otherStation adds it.
    const qint64 cli = pagamento::cliente(*f, saldo);
    m_os = ordemCompleta(*f, cli);
    m_tela = peca(*f, u"TELA"_s, 40, 5);
    m_cabo = peca(*f, u"CABO"_s, 50, 5);
    m_limpeza = servico(*f, u"LIMPEZA"_s, 60);
    linhaPeca(*f, m_os, m_tela, 1, 40);
    f->exec(u"insert into DETSERVICOS (CODOS, CODSERV) values (?, ?)"_s, {m_os, m_limpeza});
    makeWindows();
    loadWithF7();
    QTest::keyClick(frmOS->ui()->edNF, Qt::Key_F4);
    QVERIFY(frmPagamento->isVisible());
    QCOMPARE(shown(valores, u"Valor a Pagar:"_s), u"100,00"_s);
    if (!desconto.isEmpty())
        screen::retype(screen::field<QLineEdit>(frmPagamento, valores, u"Desconto:"_s), desconto);
    if (!pago.isEmpty())
        screen::retype(screen::field<QLineEdit>(frmPagamento, valores, u"Valor Pago:"_s), pago);

    // A failed QCOMPARE inside otherStation only leaves that helper, so the row stops here by
    // checking currentTestFailed.
    otherStation(outra);
    if (QTest::currentTestFailed())
        return;
    // Snapshot taken after the other station's change, so an equal snapshot after the warning
    // proves the first "Confirmar" wrote nothing itself.
    const QString antes = storedRows(*f);
    screen::click(frmPagamento, u"Confirmar"_s);

    // An empty "novo" means nothing changed elsewhere, and the first "Confirmar" must go straight
    // to the success box below.
    if (!novo.isEmpty()) {
        const QList<Dialogs::Shown> boxes = Dialogs::takeShown();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, Dialogs::Kind::Warning);
        QCOMPARE(boxes[0].caption, caption);
        QCOMPARE(boxes[0].text, u"Esta Ordem de Serviço foi alterada em outra estação e nada foi gravado. "
                                u"Confira os novos valores e confirme de novo."_s);
        QCOMPARE(storedRows(*f), antes);
        // No credit or debit movement may be written by the refused attempt.
        QCOMPARE(f->scalar(u"select count(*) from MOVIMENTOCREDDEB"_s).toInt(), 0);
        QVERIFY(frmPagamento->isVisible());
        // The order window stays disabled while the payment window is still open.
        QVERIFY(!frmOS->isEnabled());
        const QStringList mostrado{shown(u"Total de Peças"_s, u"Quantidade:"_s),
                                   shown(u"Total de Peças"_s, u"Valor a Pagar:"_s),
                                   shown(u"Total de Serviços"_s, u"Valor a Pagar:"_s),
                                   shown(valores, u"Valor a Pagar:"_s),
                                   shown(valores, u"Desconto:"_s),
                                   shown(valores, u"Valor Pago:"_s)};
        QCOMPARE(mostrado, novo);
        // The second "Confirmar" pays against the refreshed values.
        screen::click(frmPagamento, u"Confirmar"_s);
    }

    // Holds the success box from either the first or the second "Confirmar", whichever closed the
    // order.
    const QList<Dialogs::Shown> boxes = Dialogs::takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, Dialogs::Kind::Information);
    QCOMPARE(boxes[0].text, u"Ordem de Serviço Finalizada com Sucesso!"_s);
    QVERIFY(!frmPagamento->isVisible());
    QVERIFY(frmOS->isEnabled());
    // "N" in ABERTO marks the order as closed.
    QCOMPARE(pagamento::os(*f, "ABERTO", m_os).toString(), u"N"_s);
    const QList<double> stored{pagamento::os(*f, "VALORPECA", m_os).toDouble(),
                               pagamento::os(*f, "VALORSERV", m_os).toDouble(),
                               pagamento::os(*f, "DESCONTO", m_os).toDouble(),
                               pagamento::os(*f, "VALORPAGO", m_os).toDouble(), pagamento::saldo(*f, cli)};
    // For the discount row: 150 − 10 − 30 balance = 110 paid, and the balance of 30 ends at 0.
    QCOMPARE(stored, gravado);
}

KALVEO_TEST_MAIN(TestPagamentoEstacoes)

#include "test_pagamentoestacoes.moc"
