#include "kalveo/widgets/maskedit.h"

#include "common/guard.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using widgets::MaskEdit;

namespace {
const QString cpf = u"!000\\.000\\.000-00;1;_"_s;
const QString cnpj = u"!00\\.000\\.000\\/0000-00;1;_"_s;
const QString cep = u"00000\\-999;1;_"_s;
const QString fone = u"0000-0000;1;_"_s;
const QString data = u"!99/99/0000;1;_"_s;
const QString hora = u"!90:00;1;_"_s;
} // namespace

// The pattern boxes as the windows write their patterns: the texts they
// store, and the input error on leaving one with a required place open.
class TestMaskEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storedText_data();
    void storedText();
    void setStoredText_data();
    void setStoredText();
    void leaving_data();
    void leaving();

private:
    // Types from the first place: ">" moves on one place, other characters are typed.
    void type(const QString &keys);

    std::unique_ptr<QWidget> m_window;
    MaskEdit *m_box = nullptr;
    QLineEdit *m_next = nullptr;
    QStringList m_errors;
};

void TestMaskEdit::init()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_box = new MaskEdit(m_window.get());
    m_next = new QLineEdit(m_window.get());
    layout->addWidget(m_box);
    layout->addWidget(m_next);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_errors.clear();
    common::setErrorSink([this](const std::exception &e) { m_errors << QString::fromUtf8(e.what()); });
}

void TestMaskEdit::cleanup()
{
    common::setErrorSink({});
    m_window.reset();
}

void TestMaskEdit::type(const QString &keys)
{
    m_box->setFocus();
    QTest::keyClick(m_box, Qt::Key_Home);
    for (QChar c : keys) {
        if (c == u'>')
            QTest::keyClick(m_box, Qt::Key_Right);
        else
            QTest::keyClicks(m_box, QString(c));
    }
}

void TestMaskEdit::storedText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("CPF untouched") << cpf << QString() << u"   .   .   -  "_s;
    QTest::newRow("CPF filled") << cpf << u"12345678901"_s << u"123.456.789-01"_s;
    QTest::newRow("CNPJ untouched") << cnpj << QString() << u"  .   .   /    -  "_s;
    QTest::newRow("CNPJ filled") << cnpj << u"12345678000190"_s << u"12.345.678/0001-90"_s;
    QTest::newRow("CEP untouched") << cep << QString() << u"     -   "_s;
    QTest::newRow("CEP required part") << cep << u"12345"_s << u"12345-   "_s;
    QTest::newRow("CEP filled") << cep << u"12345678"_s << u"12345-678"_s;
    QTest::newRow("phone untouched") << fone << QString() << u"    -    "_s;
    QTest::newRow("phone filled") << fone << u"33334444"_s << u"3333-4444"_s;
    QTest::newRow("date untouched") << data << QString() << u"  /  /    "_s;
    QTest::newRow("date filled") << data << u"01022020"_s << u"01/02/2020"_s;
    QTest::newRow("date, blank day") << data << u">>032024"_s << u"  /03/2024"_s;
    QTest::newRow("time untouched") << hora << QString() << u"  :  "_s;
    QTest::newRow("time, blank first place") << hora << u">930"_s << u" 9:30"_s;
    QTest::newRow("time filled") << hora << u"0930"_s << u"09:30"_s;
    QTest::newRow("letters made upper case") << u"!>LLL-0000;1;_"_s << u"abc1234"_s << u"ABC-1234"_s;
    QTest::newRow("literals left out") << u"00000\\-999;0;_"_s << u"12345678"_s << u"12345678"_s;
    QTest::newRow("a digit place refuses letters") << fone << u"12ab34"_s << u"1234-    "_s;
}

void TestMaskEdit::storedText()
{
    QFETCH(QString, pattern);
    QFETCH(QString, typed);
    m_box->setEditMask(pattern);
    if (!typed.isEmpty())
        type(typed);
    QTEST(m_box->storedText(), "stored");
}

void TestMaskEdit::setStoredText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("CPF") << cpf << u"123.456.789-01"_s << u"123.456.789-01"_s << u"123.456.789-01"_s;
    QTest::newRow("CPF half filled") << cpf << u"12 .4 6.   -  "_s << u"12_.4_6.___-__"_s << u"12 .4 6.   -  "_s;
    QTest::newRow("empty mask text") << cep << u"     -   "_s << u"_____-___"_s << u"     -   "_s;
    QTest::newRow("short text, blanks in front") << hora << u"9:30"_s << u"_9:30"_s << u" 9:30"_s;
    QTest::newRow("short text, blanks behind") << cep << u"12345"_s << u"12345-___"_s << u"12345-   "_s;
    QTest::newRow("date with blank day") << data << u" 1/02/2024"_s << u"_1/02/2024"_s << u" 1/02/2024"_s;
    QTest::newRow("literals left out") << u"00000\\-999;0;_"_s << u"12345678"_s << u"12345-678"_s << u"12345678"_s;
    QTest::newRow("no pattern") << QString() << u"livre"_s << u"livre"_s << u"livre"_s;
}

void TestMaskEdit::setStoredText()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    m_box->setEditMask(pattern);
    m_box->setStoredText(text);
    QTEST(m_box->displayText(), "shown");
    QTEST(m_box->storedText(), "stored");
    QVERIFY(!m_box->isModified());
}

void TestMaskEdit::leaving_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("CPF half typed") << cpf << u"123"_s << true;
    QTest::newRow("CPF complete") << cpf << u"12345678901"_s << false;
    QTest::newRow("CEP without its optional part") << cep << u"12345"_s << false;
    QTest::newRow("CEP short of its required part") << cep << u"1234"_s << true;
    QTest::newRow("time without its optional place") << hora << u">930"_s << false;
    QTest::newRow("time short") << hora << u"9"_s << true;
}

void TestMaskEdit::leaving()
{
    QFETCH(QString, pattern);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    m_box->setEditMask(pattern);
    const QString before = m_box->storedText();
    // An untouched box leaves freely.
    m_box->setFocus();
    QTest::keyClick(m_box, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QVERIFY(m_next->hasFocus());

    type(typed);
    QTest::keyClick(m_box, Qt::Key_Tab);
    QCoreApplication::processEvents();
    if (!refused) {
        QVERIFY(m_errors.isEmpty());
        QVERIFY(m_next->hasFocus());
        return;
    }
    QCOMPARE(m_errors, QStringList{u"Invalid input value.  Use escape key to abandon changes"_s});
    QVERIFY(m_box->hasFocus());
    // Esc abandons the change; then the box leaves freely.
    QTest::keyClick(m_box, Qt::Key_Escape);
    QCOMPARE(m_box->storedText(), before);
    QTest::keyClick(m_box, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QVERIFY(m_next->hasFocus());
    QCOMPARE(m_errors.size(), 1);
}

QTEST_MAIN(TestMaskEdit)
#include "test_maskedit.moc"
