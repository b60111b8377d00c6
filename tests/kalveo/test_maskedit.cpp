/*
 * Checks the pattern boxes through real key clicks in a shown window that holds a pattern box, a
 * plain line box after it and a phone box. Each test reads what a box stores, what it shows, and
 * whether leaving it is refused. A refusal is seen only through the error sink that init points at
 * m_errors, and through where the focus ends up. The data rows use the patterns below: the part
 * before the first semicolon sets the places, a second field of 1 keeps the literals in the stored
 * text and 0 leaves them out, and the last field is the blank shown on screen.
 */
#include "kalveo/widgets/maskedit.h"

#include "common/guard.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using widgets::MaskEdit;
using widgets::PhoneEdit;

namespace {
const QString cpf = u"!000\\.000\\.000-00;1;_"_s;
const QString cnpj = u"!00\\.000\\.000\\/0000-00;1;_"_s;
const QString cep = u"00000\\-999;1;_"_s;
const QString fone = u"0000-0000;1;_"_s;
const QString data = u"!99/99/0000;1;_"_s;
const QString hora = u"!90:00;1;_"_s;
// Not a pattern: the rows that name it run on the phone box.
const QString phone = u"phone"_s;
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
    void phoneTyped_data();
    void phoneTyped();
    void phoneStored_data();
    void phoneStored();
    void actionRefusesHalfTyped();

private:
    // Types from the first place: ">" moves on one place, "<" deletes back one
    // character, "^" goes back to the first place, other characters are typed.
    void type(const QString &keys) { type(m_box, keys); }
    // Focuses the box first, so the clicks reach it even when another widget holds the focus, then
    // presses Home. Every key string therefore starts at the first place, whatever was typed
    // before. Each remaining character is sent as a single click, so the box handles it exactly as
    // one keystroke.
    void type(MaskEdit *box, const QString &keys);

    // Owns the whole window. The three boxes are its children, so resetting it in cleanup deletes
    // them, and the raw pointers below are valid only between init and cleanup.
    std::unique_ptr<QWidget> m_window;
    MaskEdit *m_box = nullptr;
    PhoneEdit *m_phone = nullptr;
    QLineEdit *m_next = nullptr;
    // Holds the what() text of every error reported through the sink. Tests compare its contents
    // and size to count refusals.
    QStringList m_errors;
};

void TestMaskEdit::init()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_box = new MaskEdit(m_window.get());
    m_next = new QLineEdit(m_window.get());
    m_phone = new PhoneEdit(m_window.get());
    layout->addWidget(m_box);
    layout->addWidget(m_next);
    layout->addWidget(m_phone);
    m_window->show();
    m_window->activateWindow();
    // Key clicks and focus checks only work once the window is active, so the test fails here
    // rather than later on a misleading focus comparison.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_errors.clear();
    // The lambda captures this. Clearing the sink in cleanup stops it from writing into m_errors
    // after the test has ended.
    common::setErrorSink([this](const std::exception &e) { m_errors << QString::fromUtf8(e.what()); });
}

void TestMaskEdit::cleanup()
{
    common::setErrorSink({});
    m_window.reset();
}

void TestMaskEdit::type(MaskEdit *box, const QString &keys)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (QChar c : keys) {
        if (c == u'>')
            QTest::keyClick(box, Qt::Key_Right);
        else if (c == u'<')
            QTest::keyClick(box, Qt::Key_Backspace);
        else if (c == u'^')
            QTest::keyClick(box, Qt::Key_Home);
        else
            QTest::keyClicks(box, QString(c));
    }
}

void TestMaskEdit::storedText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // An untouched box still stores every literal, with spaces in the open places where the screen
    // shows "_".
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
    // The two ">" clicks skip the day's two optional places, so the stored text keeps two spaces
    // where the day would be.
    QTest::newRow("date, blank day") << data << u">>032024"_s << u"  /03/2024"_s;
    QTest::newRow("time untouched") << hora << QString() << u"  :  "_s;
    // ">" leaves the optional first hour place blank and "930" fills the rest, giving " 9:30".
    QTest::newRow("time, blank first place") << hora << u">930"_s << u" 9:30"_s;
    QTest::newRow("time filled") << hora << u"0930"_s << u"09:30"_s;
    // The ">" in the pattern upper-cases the letters, so "abc" is stored as "ABC".
    QTest::newRow("letters made upper case") << u"!>LLL-0000;1;_"_s << u"abc1234"_s << u"ABC-1234"_s;
    QTest::newRow("literals left out") << u"00000\\-999;0;_"_s << u"12345678"_s << u"12345678"_s;
    // The letters are dropped and the digits flow on: "12ab34" fills four places, 1234, and the
    // rest stay blank.
    QTest::newRow("a digit place refuses letters") << fone << u"12ab34"_s << u"1234-    "_s;
}

void TestMaskEdit::storedText()
{
    QFETCH(QString, pattern);
    QFETCH(QString, typed);
    m_box->setEditMask(pattern);
    // An empty row is left untouched, so the box is never focused or sent Home.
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
    // Each row loads a stored text without typing. The display shows "_" for blanks, while
    // storedText gives back spaces.
    QTest::newRow("CPF") << cpf << u"123.456.789-01"_s << u"123.456.789-01"_s << u"123.456.789-01"_s;
    QTest::newRow("CPF half filled") << cpf << u"12 .4 6.   -  "_s << u"12_.4_6.___-__"_s << u"12 .4 6.   -  "_s;
    QTest::newRow("empty mask text") << cep << u"     -   "_s << u"_____-___"_s << u"     -   "_s;
    // A text shorter than the pattern is placed so its literals line up. "9:30" in the "!90:00"
    // pattern gets its blank in front, while "12345" in the CEP pattern gets blanks behind.
    QTest::newRow("short text, blanks in front") << hora << u"9:30"_s << u"_9:30"_s << u" 9:30"_s;
    QTest::newRow("short text, blanks behind") << cep << u"12345"_s << u"12345-___"_s << u"12345-   "_s;
    QTest::newRow("date with blank day") << data << u" 1/02/2024"_s << u"_1/02/2024"_s << u" 1/02/2024"_s;
    // The loaded text carries no literal, yet the box shows the dash, and with a second field of 0
    // the dash is left out again on storing.
    QTest::newRow("literals left out") << u"00000\\-999;0;_"_s << u"12345678"_s << u"12345-678"_s << u"12345678"_s;
    // With no pattern the text passes through unchanged.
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
    // Loading a stored text must not count as an edit, or the form would see a change nobody made.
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
    // The optional first hour place may stay blank. Only the required places must be filled for
    // the box to be left.
    QTest::newRow("time without its optional place") << hora << u">930"_s << false;
    QTest::newRow("time short") << hora << u"9"_s << true;
    QTest::newRow("phone without area code") << phone << u"98765432"_s << true;
    QTest::newRow("phone, area code and 8 digits") << phone << u"1133334444"_s << false;
    QTest::newRow("phone, area code and 9 digits") << phone << u"11987654321"_s << false;
    // One digit typed and erased leaves the box as if untouched, so leaving it is allowed.
    QTest::newRow("phone emptied") << phone << u"1<"_s << false; // no number: stored as untouched
}

void TestMaskEdit::leaving()
{
    QFETCH(QString, pattern);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    MaskEdit *box = m_box;
    if (pattern == phone) {
        box = m_phone;
        // The box before it in the chain: Tab goes there from the phone box.
        QWidget::setTabOrder(m_phone, m_next);
    } else {
        m_box->setEditMask(pattern);
    }
    // Taken before any typing, so that after Esc it can be compared with what the box stores once
    // its change is abandoned.
    const QString before = box->storedText();
    // An untouched box leaves freely.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();
    // An untouched box must be left without an error, whatever its pattern.
    QVERIFY(m_next->hasFocus());

    // type() takes the focus back from m_next, so the second Tab below leaves from the box again.
    type(box, typed);
    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();
    if (!refused) {
        QVERIFY(m_errors.isEmpty());
        QVERIFY(m_next->hasFocus());
        return;
    }
    // A refusal reports exactly one error and keeps the focus in the box.
    QCOMPARE(m_errors, QStringList{u"Invalid input value.  Use escape key to abandon changes"_s});
    QVERIFY(box->hasFocus());
    // Esc abandons the change; then the box leaves freely.
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(box->storedText(), before);
    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QVERIFY(m_next->hasFocus());
    // Still one error: once the change is abandoned, leaving adds no new error.
    QCOMPARE(m_errors.size(), 1);
}

void TestMaskEdit::phoneTyped_data()
{
    QTest::addColumn<QString>("typed"); // "<" is Backspace, ">" the cursor one place on, "^" Home
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("whole"); // a whole number, or none
    QTest::newRow("untouched") << QString() << QString() << u"    -    "_s << true;
    // The phone box formats as it goes: area code in brackets, then a dash placed before the last
    // four digits, so 9 digits read 98765-4321 and 8 digits read 3333-4444.
    QTest::newRow("mobile") << u"11987654321"_s << u"(11) 98765-4321"_s << u"(11) 98765-4321"_s << true;
    QTest::newRow("landline") << u"1133334444"_s << u"(11) 3333-4444"_s << u"(11) 3333-4444"_s << true;
    QTest::newRow("typed with its signs")
        << u"(11) 98765-4321"_s << u"(11) 98765-4321"_s << u"(11) 98765-4321"_s << true;
    QTest::newRow("letters and blanks do not go in") << u"1a1 b98"_s << u"(11) 98"_s << u"(11) 98"_s << false;
    QTest::newRow("a twelfth digit does not go in")
        << u"119876543210"_s << u"(11) 98765-4321"_s << u"(11) 98765-4321"_s << true;
    QTest::newRow("area code alone") << u"11"_s << u"(11"_s << u"(11"_s << false;
    QTest::newRow("half typed") << u"1198765"_s << u"(11) 9876-5"_s << u"(11) 9876-5"_s << false;
    QTest::newRow("Backspace from 9 digits to 8 moves the dash")
        << u"11987654321<"_s << u"(11) 9876-5432"_s << u"(11) 9876-5432"_s << true;
    QTest::newRow("Backspace takes the last digit and its dash")
        << u"1133334<"_s << u"(11) 3333"_s << u"(11) 3333"_s << false;
    QTest::newRow("a digit put in the middle")
        << u"113333444^>>>>>7"_s << u"(11) 7333-3444"_s << u"(11) 7333-3444"_s << true;
    QTest::newRow("emptied") << u"1<"_s << QString() << u"    -    "_s << true;
    // Ten Backspaces remove every digit, and the box again stores the untouched blank pattern.
    QTest::newRow("emptied from a whole number") << u"1133334444<<<<<<<<<<"_s << QString() << u"    -    "_s << true;
}

void TestMaskEdit::phoneTyped()
{
    QFETCH(QString, typed);
    if (!typed.isEmpty())
        type(m_phone, typed);
    // text() is the formatted number shown, while storedText() gives the blank pattern "    -    "
    // when no digit is there.
    QTEST(m_phone->text(), "shown");
    QTEST(m_phone->storedText(), "stored");
    QTEST(m_phone->hasAcceptableInput(), "whole");
    // Half typed means something was typed but the number is not whole, so the rows that were
    // typed and then emptied count as not half typed.
    QCOMPARE(m_phone->isHalfTyped(), !typed.isEmpty() && !m_phone->hasAcceptableInput());
}

void TestMaskEdit::phoneStored_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typedAtStart"); // then, from the box's start, as in phoneTyped
    QTest::addColumn<QString>("edited");       // what it stores afterwards
    QTest::newRow("mobile") << u"(11) 98765-4321"_s << u"(11) 98765-4321"_s << u"(11) 98765-4321"_s
                            << u">>>>>>>>>>>>>>><"_s << u"(11) 9876-5432"_s;
    QTest::newRow("the old 8 digits") << u"9876-5432"_s << u"9876-5432"_s << u"9876-5432"_s << u"11"_s
                                      << u"(11) 9876-5432"_s;
    QTest::newRow("the old half typed") << u"1234-    "_s << u"1234-    "_s << u"1234-    "_s << u"11"_s
                                        << u"(11) 1234"_s;
    // The blank pattern is shown as an empty box but stored back unchanged. Typing "11" then
    // starts a fresh number, "(11".
    QTest::newRow("the old empty pattern") << u"    -    "_s << QString() << u"    -    "_s << u"11"_s << u"(11"_s;
    QTest::newRow("nothing") << QString() << QString() << u"    -    "_s << u"1"_s << u"(1"_s;
    // Text that is not a number is kept and shown as it is. Once edited, it is replaced by the
    // typed digits.
    QTest::newRow("any other text") << u"RECADO C/ ANA"_s << u"RECADO C/ ANA"_s << u"RECADO C/ ANA"_s << u"1"_s
                                    << u"(1"_s;
}

// What was stored is shown and stored again as it is until the person edits it.
void TestMaskEdit::phoneStored()
{
    QFETCH(QString, text);
    QFETCH(QString, typedAtStart);
    m_phone->setStoredText(text);
    QTEST(m_phone->text(), "shown");
    QTEST(m_phone->storedText(), "stored");
    QVERIFY(!m_phone->isModified());
    // A loaded text is never half typed, even when it is not a whole number, such as "1234-    "
    // or free text.
    QVERIFY(!m_phone->isHalfTyped());
    // Left untouched, it leaves freely.
    m_phone->setFocus();
    QTest::keyClick(m_phone, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QVERIFY(m_errors.isEmpty());
    QTEST(m_phone->storedText(), "stored");

    type(m_phone, typedAtStart);
    // Typing at the start rebuilds the number from the digits already there plus the new ones,
    // e.g. "11" in front of "9876-5432" gives "(11) 9876-5432".
    QTEST(m_phone->storedText(), "edited");
    // Esc gives the stored text back.
    QTest::keyClick(m_phone, Qt::Key_Escape);
    QTEST(m_phone->storedText(), "stored");
}

// An action asks for the first half-typed box in tab order, the hidden ones
// left out: its error is told once, also when the box's leaving had scheduled it.
void TestMaskEdit::actionRefusesHalfTyped()
{
    m_box->setEditMask(cpf);
    // Nothing has been typed yet, so no box holds the action back.
    QVERIFY(!widgets::refuseHalfTyped(m_window.get()));
    type(m_phone, u"1198"_s);
    type(m_box, u"123"_s);
    // The focus leaves the CPF box for a button, and the button's action runs in the same turn.
    m_next->setFocus(Qt::MouseFocusReason);
    QVERIFY(widgets::refuseHalfTyped(m_window.get()));
    // In the layout's tab order the CPF box comes before the phone box, so it is the one refused
    // and it gets the focus back.
    QCOMPARE(QApplication::focusWidget(), m_box);
    QCoreApplication::processEvents();
    // Although both the leave and the action refused the CPF box, only one error is reported.
    QCOMPARE(m_errors, QStringList{MaskEdit::inputError()});
    QCOMPARE(QApplication::focusWidget(), m_box);

    // Abandoned, the next half-typed box is the one refused.
    QTest::keyClick(m_box, Qt::Key_Escape);
    QVERIFY(widgets::refuseHalfTyped(m_window.get()));
    // With the CPF change abandoned by Esc, the still half-typed phone box is now the first one
    // and takes the focus.
    QCOMPARE(QApplication::focusWidget(), m_phone);
    // Hidden, it does not hold the form back.
    m_phone->hide();
    QVERIFY(!widgets::refuseHalfTyped(m_window.get()));
    QCoreApplication::processEvents();
    // Two errors in all: one for the CPF box and one for the phone box. The hidden phone box adds
    // none.
    QCOMPARE(m_errors.size(), 2);
}

QTEST_MAIN(TestMaskEdit)
#include "test_maskedit.moc"
