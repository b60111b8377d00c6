/*
 * Each case sets up one order for ANA with a line of 3 CABO and a LIMPEZA service line, lets the
 * test's own connection change the database behind the window, and then performs one window
 * action. The test then checks the warning shown and that storedRows is unchanged. otherStation
 * and act map each data row's words to the database change and to the keys used; any unknown word
 * fails the test.
 */
#include "ostestutil.h"

#include "kalveo/orders/FinalizarOS.h"
#include "kalveo/shell/application.h"
#include "common/dialogs.h"

#include <QAction>
#include <QtTest>

#include <memory>

using namespace ostest;

// Two stations on one order: the real window holds the order as it read it,
// while the other station, a connection of the test's own, closes it, deletes
// it, removes a line or marks a catalogue entry deleted. Whatever the window
// then does is refused with a warning and writes nothing.
class TestOSEstacoes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void otherStationFirst_data();
    void otherStationFirst();

private:
    Ui::TfrmOS *ui() { return frmOS->ui(); }
    void otherStation(const QString &what);
    void act(const QString &what);
    std::unique_ptr<KalveoFixture> f;
    // Codes of the rows seeded by init, used by the other station's updates and deletes.
    qint64 m_os = 0, m_cli = 0, m_tela = 0, m_cabo = 0, m_limpeza = 0, m_ajuste = 0;
};

void TestOSEstacoes::init()
{
    f = std::make_unique<KalveoFixture>();
    f->openBanco();
    m_cli = cliente(*f, QStringLiteral("ANA"));
    f->exec(QStringLiteral("update CLIENTES set MONETARIO = 150 where COD = ?"), {m_cli});
    // Both parts get 1000 in stock, so no add is refused for want of stock. CABO's line is 3 × 5 =
    // 15.
    m_tela = peca(*f, QStringLiteral("TELA"), 10, 1000);
    m_cabo = peca(*f, QStringLiteral("CABO"), 5, 1000);
    m_limpeza = servico(*f, QStringLiteral("LIMPEZA"), 30);
    m_ajuste = servico(*f, QStringLiteral("AJUSTE"), 20);
    m_os = ordem(*f, m_cli);
    linhaPeca(*f, m_os, m_cabo, 3, 15);
    f->exec(QStringLiteral("insert into DETSERVICOS (CODOS, CODSERV) values (?, ?)"), {m_os, m_limpeza});
    makeWindows();
}

void TestOSEstacoes::cleanup()
{
    deleteWindows();
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestOSEstacoes::otherStation(const QString &what)
{
    if (what == QLatin1String("fecha")) {
        // Paid there: 45 of the balance of 150.
        f->exec(QStringLiteral("update OS set ABERTO = 'N', VALORPECA = 15, VALORSERV = 30, VALORPAGO = 0 "
                               "where COD = ?"),
                {m_os});
        f->exec(QStringLiteral("update CLIENTES set MONETARIO = 105 where COD = ?"), {m_cli});
    } else if (what == QLatin1String("exclui")) {
        for (const char *sql : {"delete from DETPECAS where CODOS = ?", "delete from DETSERVICOS where CODOS = ?",
                                "delete from OS where COD = ?"})
            f->exec(QLatin1String(sql), {m_os});
    } else if (what == QLatin1String("exclui TELA") || what == QLatin1String("exclui CABO")) {
        // mid(7) drops "exclui ", so "exclui TELA" marks the part named TELA.
        f->exec(QStringLiteral("update PECAS set DEL = 'S' where PECA = ?"), {what.mid(7)});
    } else if (what == QLatin1String("exclui AJUSTE")) {
        f->exec(QStringLiteral("update SERVICOS set DEL = 'S' where COD = ?"), {m_ajuste});
    } else if (what == QLatin1String("retira CABO")) {
        f->exec(QStringLiteral("delete from DETPECAS where CODPECA = ?"), {m_cabo});
        // Removing the line puts its 3 units back in stock.
        f->exec(QStringLiteral("update PECAS set QUANT = QUANT + 3 where COD = ?"), {m_cabo});
    } else if (what == QLatin1String("retira LIMPEZA")) {
        f->exec(QStringLiteral("delete from DETSERVICOS where CODSERV = ?"), {m_limpeza});
    } else {
        QFAIL(qPrintable(what));
    }
}

void TestOSEstacoes::act(const QString &what)
{
    if (what == QLatin1String("F8")) {
        Dialogs::queueAnswer(Dialogs::Answer::Yes);
        QTest::keyClick(ui()->gridOS, Qt::Key_F8);
    } else if (what == QLatin1String("+5 TELA") || what == QLatin1String("+2 CABO")) {
        // "+5 TELA" gives mid(3) = "TELA" and mid(1, 1) = "5", so the amount added comes from the
        // word itself.
        choose(ui()->cbPecas, what.mid(3));
        addPart(what.mid(1, 1).toInt());
    } else if (what == QLatin1String("Delete CABO")) {
        // Delete acts on the grid's current line. The order has just one part line and one service
        // line, so that line is CABO's, and LIMPEZA's for the service grid.
        QTest::keyClick(ui()->gridPecas, Qt::Key_Delete);
    } else if (what == QLatin1String("Enter AJUSTE")) {
        choose(ui()->cbServicos, QStringLiteral("AJUSTE"));
        QTest::keyClick(ui()->cbServicos, Qt::Key_Return);
    } else if (what == QLatin1String("Delete LIMPEZA")) {
        QTest::keyClick(ui()->gridServico, Qt::Key_Delete);
    } else {
        QFAIL(qPrintable(what));
    }
}

void TestOSEstacoes::otherStationFirst_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // The window resets when the order is no longer open; otherwise it keeps
    // the order and reads its lines and totals again.
    QTest::addColumn<bool>("reset");

    const QString closed = finalizar::jaFinalizada;
    const QString gone = finalizar::semOS;
    const QString os = QStringLiteral("Ordem de Serviço");
    const QString addPart = QStringLiteral("Adicionar Peças a Ordem de Serviço");
    const QString delPart = QStringLiteral("Deletar Peças");
    const QString addService = QStringLiteral("Adicionar Serviços a Ordem de Serviço");
    const QString delService = QStringLiteral("Deletar Serviços");
    const struct {
        const char *other, *otherName;
        QString text;
    } states[] = {{"fecha", "fechada e paga", closed}, {"exclui", "excluída", gone}};
    for (const auto &s : states) {
        const QString other = QLatin1String(s.other);
        // Each row expects the warning set for its state and a reset window. Only the "F8 na
        // lista" row leaves the order unloaded.
        auto row = [&](const char *what, const QString &action, const QString &caption, bool loaded = true) {
            QTest::addRow("%s, %s", s.otherName, what) << loaded << other << action << caption << s.text << true;
        };
        row("F8 na O.S carregada", QStringLiteral("F8"), os);
        row("F8 na lista", QStringLiteral("F8"), os, false);
        row("peça nova", QStringLiteral("+5 TELA"), addPart);
        row("peça somada à linha", QStringLiteral("+2 CABO"), addPart);
        row("linha de peça retirada", QStringLiteral("Delete CABO"), delPart);
        row("serviço novo", QStringLiteral("Enter AJUSTE"), addService);
        row("linha de serviço retirada", QStringLiteral("Delete LIMPEZA"), delService);
    }
    // From here on the order is still open: the window keeps it, and the last column is false.
    QTest::newRow("peça excluída do cadastro, adicionada")
        << true << QStringLiteral("exclui TELA") << QStringLiteral("+5 TELA") << addPart
        << QStringLiteral("Esta peça foi excluída do cadastro e não pode mais ser adicionada a uma O.S.") << false;
    QTest::newRow("peça excluída do cadastro, somada à linha")
        << true << QStringLiteral("exclui CABO") << QStringLiteral("+2 CABO") << addPart
        << QStringLiteral("Esta peça foi excluída do cadastro e não pode mais ser adicionada a uma O.S.") << false;
    QTest::newRow("serviço excluído do cadastro, adicionado")
        << true << QStringLiteral("exclui AJUSTE") << QStringLiteral("Enter AJUSTE") << addService
        << QStringLiteral("Este serviço foi excluído do cadastro e não pode mais ser adicionado a uma O.S.") << false;
    const QString partLineGone = QStringLiteral("Esta linha de peças não existe mais: foi retirada da O.S em outra "
                                                "estação.");
    // Adding to a line that is already gone warns under the quantity caption, not the add caption.
    QTest::newRow("linha de peça já retirada, somada")
        << true << QStringLiteral("retira CABO") << QStringLiteral("+2 CABO") << QStringLiteral("Quantidade de Peças")
        << partLineGone << false;
    QTest::newRow("linha de peça já retirada, retirada de novo")
        << true << QStringLiteral("retira CABO") << QStringLiteral("Delete CABO") << delPart << partLineGone << false;
    QTest::newRow("linha de serviço já retirada, retirada de novo")
        << true << QStringLiteral("retira LIMPEZA") << QStringLiteral("Delete LIMPEZA") << delService
        << QStringLiteral("Esta linha de serviço não existe mais: foi retirada da O.S em outra estação.") << false;
}

void TestOSEstacoes::otherStationFirst()
{
    QFETCH(bool, loaded);
    QFETCH(QString, other);
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(bool, reset);
    frmOS->show();
    // F7 loads the order on the list's current row, which is the only order seeded.
    if (loaded) {
        QTest::keyClick(ui()->gridOS, Qt::Key_F7);
        QCOMPARE(frmOS->loadedOrderCod(), m_os);
    }
    otherStation(other);
    // Taken after the other station's change and before the window acts, so any write by the
    // window shows up as a difference.
    const QString before = storedRows(*f);

    act(action);
    const auto shown = Dialogs::takeShown();
    // F8 first asks its question, answered Yes by act, so the warning comes second.
    QCOMPARE(shown.size(), action == QLatin1String("F8") ? 2 : 1);
    QCOMPARE(shown.last().kind, Dialogs::Kind::Warning);
    QCOMPARE(shown.last().caption, caption);
    QCOMPARE(shown.last().text, text);
    QCOMPARE(storedRows(*f), before);

    if (reset) {
        QCOMPARE(frmOS->loadedOrderCod(), 0);
        // The order is no longer open, so the list is left with no rows.
        QCOMPARE(ui()->gridOS->model()->rowCount(), 0);
        return;
    }
    // The grids and totals show what is stored now, and the lists no longer
    // offer what the catalogue deleted.
    QCOMPARE(frmOS->loadedOrderCod(), m_os);
    // Recomputed from the tables, leaving out lines whose catalogue entry is deleted. After
    // "exclui CABO" or "retira CABO" the parts sum is 0 and the part grid must show no line.
    const double parts = f->scalar(QStringLiteral("select coalesce(sum(PRECOPECA), 0) from DETPECAS "
                                                  "join PECAS on PECAS.COD = CODPECA where PECAS.DEL = 'N'"))
                             .toDouble();
    const double services = f->scalar(QStringLiteral("select coalesce(sum(MAOOBRA), 0) from DETSERVICOS "
                                                     "join SERVICOS on SERVICOS.COD = CODSERV where DEL = 'N'"))
                                .toDouble();
    QCOMPARE(frmOS->totalPecas(), parts);
    QCOMPARE(frmOS->totalServicos(), services);
    QCOMPARE(frmOS->partLineCount(), parts > 0 ? 1 : 0);
    QCOMPARE(frmOS->serviceLineCount(), services > 0 ? 1 : 0);
    // Each part stays on offer unless it is the one the other station deleted. "exclui " plus the
    // name rebuilds that row's word.
    for (const QString &name : {QStringLiteral("TELA"), QStringLiteral("CABO")})
        QCOMPARE(ui()->cbPecas->findText(name) >= 0, other != QLatin1String("exclui ") + name);
    QCOMPARE(ui()->cbServicos->findText(QStringLiteral("AJUSTE")) >= 0, other != QLatin1String("exclui AJUSTE"));
}

KALVEO_TEST_MAIN(TestOSEstacoes)
#include "test_osestacoes.moc"
