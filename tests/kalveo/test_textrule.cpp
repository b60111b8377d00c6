/*
 * Qt Test suite for how the order window treats text fields. The first test writes raw bytes into
 * memo columns of an order, loads it with F7, and checks both the text shown and printed and the
 * bytes saved back with F11. The second test types characters or lengths a column cannot hold,
 * then presses save or finalize. It checks that a single Portuguese warning comes up before any
 * question, with focus on the field and the order row left untouched. Each row gets a fresh
 * fixture, a client named ANA with a complete order, and the windows, and cleanup deletes the
 * windows before dropping the fixture.
 */
#include "ostestutil.h"
#include "screen.h"

#include "kalveo/orders/FinalizarOS.h"
#include "kalveo/orders/printedorder.h"
#include "kalveo/shell/application.h"
#include "common/dialogs.h"

#include <QPlainTextEdit>
#include <QSqlQuery>

#include <memory>

using namespace ostest;

// The text rule in the order window: long texts of every origin read and
// written back as Windows-1252, and what a column cannot hold refused in
// Portuguese before anything is asked or written.
class TestTextRule : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void memoReadAndWritten_data();
    void memoReadAndWritten();
    void refusedBeforeAsking_data();
    void refusedBeforeAsking();

private:
    Ui::TfrmOS *ui() { return frmOS->ui(); }
    // Reads one OS column of the test order as raw bytes, so the saved encoding is compared byte
    // for byte; the column name is pasted into the SQL, and only fixed names are passed here.
    QByteArray stored(const char *column)
    {
        return f->scalar(QStringLiteral("select %1 from OS where COD = ?").arg(QLatin1String(column)), {m_os})
            .toByteArray();
    }
    std::unique_ptr<KalveoFixture> f;
    // Holds the order id returned in init, used as COD in every query of a row.
    qint64 m_os = 0;
};

void TestTextRule::init()
{
    f = std::make_unique<KalveoFixture>();
    f->openBanco();
    m_os = ordemCompleta(*f, cliente(*f, QStringLiteral("ANA")));
    makeWindows();
}

void TestTextRule::cleanup()
{
    deleteWindows();
    // Discards whatever dialogs a row left unread before the check that follows.
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestTextRule::memoReadAndWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("saved");
    // The shown column is how these bytes must read: one byte per accented letter, and CRLF
    // becoming a bare newline; saving writes the same bytes back.
    QTest::newRow("Latin-1 of an older program")
        << QByteArray("N\xC3O LIGA\r\nTELA AZUL") << QStringLiteral("NÃO LIGA\nTELA AZUL")
        << QByteArray("N\xC3O LIGA\r\nTELA AZUL");
    // UTF-8 bytes read as the same text, but saving writes the single-byte form with CRLF, so the
    // stored bytes differ from those read.
    QTest::newRow("UTF-8 this program stored")
        << QByteArray("N\xC3\x83O LIGA\nFONTE") << QStringLiteral("NÃO LIGA\nFONTE")
        << QByteArray("N\xC3O LIGA\r\nFONTE");
    // Bytes in the range where Windows-1252 and Latin-1 differ must read as the Windows-1252 signs
    // and round-trip unchanged.
    QTest::newRow("Windows-1252 signs") << QByteArray("\x80 50 \x93OK\x94") << QStringLiteral("€ 50 “OK”")
                                        << QByteArray("\x80 50 \x93OK\x94");
}

void TestTextRule::memoReadAndWritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    // Both defect memos and every client's REFERENCIA get the same bytes, so one row checks three
    // columns and the printed form.
    f->exec(QStringLiteral("update OS set DEFALEGADO = ?, DEFCONSTATADO = ? where COD = ?"), {bytes, bytes, m_os});
    f->exec(QStringLiteral("update CLIENTES set REFERENCIA = ?"), {bytes});
    loadWithF7();
    QCOMPARE(ui()->MemoDefAlegado->toPlainText(), shown);
    QCOMPARE(ui()->MemoDefConstatado->toPlainText(), shown);
    // The printed order, built from the order window, must decode the bytes the same way the
    // window does.
    const auto printed = loadPrintedOrder(int(m_os), PrintedOrder::Source::OrderWindow, QStringLiteral("ENTRADA"));
    QVERIFY(printed);
    QCOMPARE(printed->defAlegado, shown);
    QCOMPARE(printed->referencia, shown);

    // The Yes answer is queued before F11 so that the save's question finds it.
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    QTest::keyClick(ui()->edSerie, Qt::Key_F11);
    // The success message is the last box shown during the save.
    QCOMPARE(Dialogs::takeShown().constLast().text, QStringLiteral("Ordem de Serviço Salva com Sucesso!"));
    // QTEST compares with the "saved" column of the current data row.
    QTEST(stored("DEFALEGADO"), "saved");
    QTEST(stored("DEFCONSTATADO"), "saved");
}

void TestTextRule::refusedBeforeAsking_data()
{
    // label finds the field, text is what goes into it, key is F11 to save or F4 to finalize, and
    // caption and message are the expected warning.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    const QString save = QStringLiteral("Ordem de Serviço");
    QTest::newRow("Cyrillic serial") << "Nº Série:"
                                     << "SN-Ж1" << int(Qt::Key_F11) << save
                                     << "O campo \"Nº Série\" não aceita o caractere \"Ж\".";
    QTest::newRow("Greek invoice") << "NF:"
                                   << "Ω12" << int(Qt::Key_F11) << save
                                   << "O campo \"NF\" não aceita o caractere \"Ω\".";
    QTest::newRow("emoji in a defect") << "Def. Alegado:"
                                       << "NÃO LIGA 😀" << int(Qt::Key_F11) << save
                                       << "O campo \"Def. Alegado\" não aceita o caractere \"😀\".";
    // 65536 characters is one past the 65535 the message allows; the thousands in the message are
    // written with a dot.
    QTest::newRow("defect beyond its column")
        << "Def. Costatado:" << QString(65536, QLatin1Char('A')) << int(Qt::Key_F11) << save
        << "O campo \"Def. Costatado\" aceita no máximo 65.535 caracteres (cada "
           "quebra de linha conta dois); o texto tem 65.536.";
    // Finalizing with F4 is refused the same way, under finalizar::caption.
    QTest::newRow("Cyrillic serial on finalizing")
        << "Nº Série:"
        << "SN-Ж1" << int(Qt::Key_F4) << finalizar::caption << "O campo \"Nº Série\" não aceita o caractere \"Ж\".";
}

void TestTextRule::refusedBeforeAsking()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(int, key);
    loadWithF7();
    QWidget *box = screen::field(frmOS, label);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(box)) {
        // Texts over 1000 characters are set in one go, as a paste; shorter ones are typed key by
        // key.
        if (text.size() > 1000)
            memo->setPlainText(text); // pasted
        else
            typeText(memo, text);
    } else {
        screen::retype(box, text);
    }
    // The key is sent to gridPecas, away from the edited box, so the focus check below shows that
    // the refusal moves focus back to the field.
    QTest::keyClick(ui()->gridPecas, Qt::Key(key));

    const auto shown = Dialogs::takeShown();
    // Exactly one box: the warning, with no question asked before it.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
    QTEST(shown[0].caption, "caption");
    QTEST(shown[0].text, "message");
    QCOMPARE(frmOS->focusWidget(), box);
    QVERIFY(frmOS->orderLoaded());
    QVERIFY(frmOS->isEnabled());
    // The row is read straight from the database to show that nothing was written.
    QSqlQuery q(f->check());
    QVERIFY(q.exec(
        QStringLiteral("select HORA, SERIE, NF, DEFALEGADO, DEFCONSTATADO, ABERTO from OS where COD = %1").arg(m_os)));
    QVERIFY(q.next());
    // Columns 0 to 4 (HORA, SERIE, NF and both defects) must still be null, and ABERTO still "S",
    // so neither saving nor finalizing touched the row.
    for (int column = 0; column < 5; ++column)
        QVERIFY2(q.value(column).isNull(), qPrintable(QString::number(column)));
    QCOMPARE(q.value(5).toString(), QStringLiteral("S"));
}

KALVEO_TEST_MAIN(TestTextRule)
#include "test_textrule.moc"
