#include "clientestest.h"

#include "kalveo/orders/BuscaCliente.h"
#include "kalveo/orders/OS.h"
#include "kalveo/shell/application.h"
#include "kalveo/startup.h"
#include "kalveo/widgets/listgrid.h"
#include "common/dialogs.h"

#include <memory>

using namespace clientestest;
using Dialogs::Answer;

// The client registry's phone and pattern boxes: phones with area code, the
// phone locates of the client search and the order window, and the actions
// that refuse a box half typed.
class TestClientesBoxes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void phones_data();
    void phones();
    void phoneLocate_data();
    void phoneLocate();
    void halfTypedRefused_data();
    void halfTypedRefused();
    void phoneTakenAway_data();
    void phoneTakenAway();

private:
    std::unique_ptr<KalveoFixture> f;
};

void TestClientesBoxes::init()
{
    f = std::make_unique<KalveoFixture>();
    QVERIFY(f->startAndLogin());
}

void TestClientesBoxes::cleanup()
{
    destroyKalveoWindows();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestClientesBoxes::phones_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("before"); // stored before, for a client loaded; null: a new client
    QTest::addColumn<QString>("typed");  // at the box's start; empty: the box left untouched
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    const struct {
        const char *tag, *label, *before, *typed, *shown, *stored;
    } rows[] = {
        {"new, mobile", "Fone:", nullptr, "11987654321", "(11) 98765-4321", "(11) 98765-4321"},
        {"new, landline", "Fone2:", nullptr, "1133334444", "(11) 3333-4444", "(11) 3333-4444"},
        {"stored the old way, untouched", "Fone:", "9876-5432", "", "9876-5432", "9876-5432"},
        {"stored the old way, area code put in front", "Fone2:", "9876-5432", "11", "(11) 9876-5432", "(11) 9876-5432"},
        {"stored with area code, untouched", "Fone:", "(21) 98765-4321", "", "(21) 98765-4321", "(21) 98765-4321"}};
    for (const auto &r : rows)
        QTest::newRow(r.tag) << QString::fromUtf8(r.label) << (r.before ? QString::fromUtf8(r.before) : QString())
                             << QString::fromUtf8(r.typed) << QString::fromUtf8(r.shown) << QString::fromUtf8(r.stored);
}

// A phone box takes an area code and 8 or 9 digits, shown and stored laid
// out; a number stored another way is kept until the person edits it.
void TestClientesBoxes::phones()
{
    QFETCH(QString, label);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    const QString column = label == QLatin1String("Fone:") ? QStringLiteral("FONE") : QStringLiteral("FONE2");
    if (!before.isNull())
        f->exec(QStringLiteral("insert into CLIENTES (NOME, PESSOA, FONE, FONE2) values ('ANA', 'FISICA', ?, ?)"),
                {before, before});
    open();
    if (before.isNull())
        QTest::keyClicks(box("Nome:"), QStringLiteral("ana"));
    else
        load(QStringLiteral("ANA"));
    QLineEdit *phone = edit(label.toUtf8().constData());
    if (!typed.isEmpty()) {
        phone->setFocus();
        QTest::keyClick(phone, Qt::Key_Home);
        QTest::keyClicks(phone, typed);
    }
    QCOMPARE(phone->text(), shown);
    QCOMPARE(save(before.isNull() ? Answer::Yes : Answer::Ok).size(), 2);
    QCOMPARE(f->scalar(QStringLiteral("select %1 from CLIENTES where NOME = 'ANA'").arg(column)).toString(), stored);
    // The list shows it whole, and loaded again the box shows it as before.
    QVERIFY2(screen::cutColumns(grid()).isEmpty(), qPrintable(screen::cutColumns(grid()).join(u"; ")));
    load(QStringLiteral("ANA"));
    QCOMPARE(phone->text(), shown);
}

void TestClientesBoxes::phoneLocate_data()
{
    QTest::addColumn<bool>("orderWindow");
    QTest::newRow("client search") << false;
    QTest::newRow("order window") << true;
}

// The phone locates of the client search and the order window find a client
// by the digits typed, with or without area code and signs.
void TestClientesBoxes::phoneLocate()
{
    QFETCH(bool, orderWindow);
    f->exec(QStringLiteral("insert into CLIENTES (COD, NOME, FONE) values (1, 'BETO', '9876-5432'), "
                           "(2, 'ANA', '(11) 98765-4321'), (3, 'CAIO', '(21) 3333-4444'), "
                           "(4, 'DORA', '(11) 3333-5555'), (5, 'EVA', '    -    ')"));
    f->exec(QStringLiteral("insert into OS (CODCLI, CODSTATUS, DATA) values (1, 1, curdate()), (2, 1, curdate()), "
                           "(3, 1, curdate()), (4, 1, curdate()), (5, 1, curdate())"));
    QWidget *window = frmBuscaCliente;
    QString group = QStringLiteral("Busca Cliente"), list = QStringLiteral("Lista de Clientes");
    if (orderWindow) {
        screen::click(screen::button(frmInicial, QStringLiteral("Ordem de Serviço")));
        window = frmOS;
        group = QStringLiteral("O.S Abertas");
        list = QStringLiteral("Lista de O.S Abertas");
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *view = screen::field<QTableView>(window, list);
    QCOMPARE(view->model()->rowCount(), 5);
    // Its phone column shows every number whole.
    QVERIFY2(screen::cutColumns(view).isEmpty(), qPrintable(screen::cutColumns(view).join(u"; ")));
    QLineEdit *phone = screen::field<QLineEdit>(window, group, QStringLiteral("Fone:"));
    // Each typed from the last row into the emptied box.
    const struct {
        const char *typed, *found;
    } cases[] = {{"98765", "BETO"}, // the old 8-digit number comes first in the list
                 {"(11) 98765", "ANA"}, {"1198765", "ANA"}, {"987654321", "ANA"}, // nine digits without area code
                 {"33335", "DORA"},                                               // eight digits without area code
                 {"21", "CAIO"},                                                  // an area code alone
                 {"4444", "EVA"},                                                 // nobody's: the list stays
                 {"()", "EVA"}};                                                  // signs alone: the list stays
    for (const auto &c : cases) {
        phone->clear();
        widgets::selectRow(view, 4);
        phone->setFocus();
        QTest::keyClicks(phone, QString::fromLatin1(c.typed));
        QVERIFY2(screen::current(view, 1) == QLatin1String(c.found), c.typed);
    }
    window->hide();
}

void TestClientesBoxes::halfTypedRefused_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("juridica");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("whole"); // typed afterwards in its place, and saved
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    // The actions: "click", the confirm clicked with the focus in the box; "tab", Tab, OK on the
    // error, then the click; "enter"; "cep", "Consultar CEP".
    const struct {
        const char *tag, *label;
        bool juridica;
        const char *typed, *action, *whole, *column, *stored;
    } rows[] = {
        {"CPF, the click in the same turn as the focus change", "CPF:", false, "12345", "click", "12345678901", "CPF",
         "123.456.789-01"},
        {"CPF, Tab, OK on the error, then the click", "CPF:", false, "12345", "tab", "12345678901", "CPF",
         "123.456.789-01"},
        {"CPF, Enter", "CPF:", false, "123", "enter", "12345678901", "CPF", "123.456.789-01"},
        {"CNPJ", "CNPJ:", true, "1122", "click", "11222333000144", "CNPJ", "11.222.333/0001-44"},
        {"Fone", "Fone:", false, "1198765", "click", "11987654321", "FONE", "(11) 98765-4321"},
        {"Fone, Enter", "Fone:", false, "11", "enter", "1133334444", "FONE", "(11) 3333-4444"},
        {"Fone2 without area code", "Fone2:", false, "98765432", "tab", "1133334444", "FONE2", "(11) 3333-4444"},
        {"Cep short of its first five", "Cep:", false, "1234", "click", "12345", "CEP", "12345-   "},
        {"Cep, Consultar CEP", "Cep:", false, "1234", "cep", "12345678", "CEP", "12345-678"}};
    for (const auto &r : rows)
        QTest::newRow(r.tag) << QString::fromUtf8(r.label) << r.juridica << QString::fromUtf8(r.typed)
                             << QString::fromUtf8(r.action) << QString::fromUtf8(r.whole) << QString::fromUtf8(r.column)
                             << QString::fromUtf8(r.stored);
}

// Every action on the form refuses a box half typed: its input error once,
// nothing asked or written, the focus back in the box; completed, it is saved.
void TestClientesBoxes::halfTypedRefused()
{
    QFETCH(QString, label);
    QFETCH(bool, juridica);
    QFETCH(QString, typed);
    QFETCH(QString, action);
    QFETCH(QString, whole);
    open();
    if (juridica)
        click("Jurídica");
    QTest::keyClicks(box("Nome:"), QStringLiteral("cpf pela metade"));
    auto *masked = qobject_cast<widgets::MaskEdit *>(box(label.toUtf8().constData()));
    QVERIFY(masked);
    masked->setFocus();
    QTest::keyClick(masked, Qt::Key_Home);
    QTest::keyClicks(masked, typed);
    const QString half = masked->storedText();
    int errors = 1;
    if (action == QLatin1String("tab")) {
        QTest::keyClick(masked, Qt::Key_Tab);
        QTRY_VERIFY(frmErros->isVisible());
        QCOMPARE(frmErros->message(), widgets::MaskEdit::inputError());
        closeErrorWindow();
        QCOMPARE(QApplication::focusWidget(), masked);
        errors = 2;
    }
    if (action == QLatin1String("enter"))
        QTest::keyClick(masked, Qt::Key_Return);
    else
        screen::click(action == QLatin1String("cep") ? screen::button(frmClientes, QStringLiteral("Consultar CEP"))
                                                     : frmClientes->ui()->btCadCli);
    // What the focus leaving the box scheduled has had its turn too.
    QCoreApplication::processEvents();
    QVERIFY(Dialogs::takeShown().isEmpty());
    QVERIFY(frmErros->isVisible());
    QCOMPARE(frmErros->message(), widgets::MaskEdit::inputError());
    QCOMPARE(f->errorsShown(), errors);
    QCOMPARE(frmClientes->focusWidget(), masked);
    QCOMPARE(masked->storedText(), half);
    QVERIFY(frmClientes->ui()->btConsultaCep->isEnabled());
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from CLIENTES")).toInt(), 0);

    // Esc abandons the change, as the error says; the whole number typed then goes in.
    closeErrorWindow();
    QTest::keyClick(masked, Qt::Key_Escape);
    QTest::keyClick(masked, Qt::Key_Home);
    QTest::keyClicks(masked, whole);
    QCOMPARE(save(Answer::Yes).size(), 2);
    QFETCH(QString, column);
    QTEST(f->scalar(QStringLiteral("select %1 from CLIENTES").arg(column)).toString(), "stored");
}

void TestClientesBoxes::phoneTakenAway_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("how");   // "delete": all selected, Delete; "backspace": one per character
    QTest::addColumn<QString>("leave"); // then: "tab", "enter" or "none" before the confirm's click
    const struct {
        const char *tag, *label, *before, *how, *leave;
    } rows[] = {{"Fone2 selected and deleted", "Fone2:", "(21) 98765-4321", "delete", "none"},
                {"Fone2 stored the old way, Backspace to the start, Tab", "Fone2:", "9876-5432", "backspace", "tab"},
                {"Fone deleted, Enter", "Fone:", "(11) 3333-4444", "delete", "enter"}};
    for (const auto &r : rows)
        QTest::newRow(r.tag) << QString::fromUtf8(r.label) << QString::fromUtf8(r.before) << QString::fromUtf8(r.how)
                             << QString::fromUtf8(r.leave);
}

// A phone emptied by the person is no number half typed: the client is saved
// with the box as an untouched empty one stores it.
void TestClientesBoxes::phoneTakenAway()
{
    QFETCH(QString, label);
    QFETCH(QString, before);
    QFETCH(QString, how);
    QFETCH(QString, leave);
    const QString column = label == QLatin1String("Fone:") ? QStringLiteral("FONE") : QStringLiteral("FONE2");
    f->exec(QStringLiteral("insert into CLIENTES (NOME, PESSOA, FONE, FONE2) values ('ANA', 'FISICA', ?, ?)"),
            {before, before});
    open();
    load(QStringLiteral("ANA"));
    QLineEdit *phone = edit(label.toUtf8().constData());
    QCOMPARE(phone->text(), before);
    phone->setFocus();
    if (how == QLatin1String("delete")) {
        phone->selectAll();
        QTest::keyClick(phone, Qt::Key_Delete);
    } else {
        QTest::keyClick(phone, Qt::Key_End);
        for (qsizetype i = 0; i < before.size(); ++i)
            QTest::keyClick(phone, Qt::Key_Backspace);
    }
    QVERIFY(phone->text().isEmpty());
    if (leave != QLatin1String("none"))
        QTest::keyClick(phone, leave == QLatin1String("tab") ? Qt::Key_Tab : Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!frmErros->isVisible());
    QVERIFY(phone != frmClientes->focusWidget() || leave == QLatin1String("none"));
    QCOMPARE(save(Answer::Ok).size(), 2);
    QCOMPARE(f->errorsShown(), 0);
    QCOMPARE(f->scalar(QStringLiteral("select %1 from CLIENTES where NOME = 'ANA'").arg(column)).toString(),
             QStringLiteral("    -    "));
    // As an untouched empty box stores it, and shows it again.
    QCOMPARE(qobject_cast<widgets::MaskEdit *>(phone)->storedText(), QStringLiteral("    -    "));
    load(QStringLiteral("ANA"));
    QVERIFY(phone->text().isEmpty());
}

KALVEO_TEST_MAIN(TestClientesBoxes)
#include "test_clientesboxes.moc"
