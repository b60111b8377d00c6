// The movement report: its list and sums on the real window, the printed list
// and the reprint of a closed order.
#include "fixture.h"
#include "screen.h"

#include "support/pdftext.h"
#include "kalveo/db/session.h"
#include "kalveo/reports/relmovimento.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/startup.h"
#include "common/dialogs.h"
#include "common/reportpreview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Left page margin in millimetres; placed items' left edges minus this are compared with the
// column table in printedList.
constexpr double margin = 6.35;
const QString window = u"Realatório de Movimentação"_s;
// Same order as the five values of every "sums" row: services, parts, discounts, total, paid.
const QStringList sumLabels{u"Valor Serviços:"_s, u"Valor Peças:"_s, u"Valor Descontos:"_s, u"Valor Total:"_s,
                            u"Valor Pago:"_s};
// Grid column indexes of the order code and of "Valor Total", read by list and
// refusedWithoutClient.
constexpr int codColumn = 0;
constexpr int totalColumn = 8;

// One seeded OS row; "data" is an ISO date, "fechada" sets ABERTO to N and gives an exit moment,
// and the amounts go straight into the stored columns.
struct Order {
    const char *cliente;
    const char *data;
    bool fechada;
    double serv, peca, desconto, pago;
    // Without a product the list leaves it out; the sums count it.
    bool completa = true;
};
} // namespace

class TestRelMovimento : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void list_data();
    void list();
    void resetOnShow();
    void refusedWithoutClient_data();
    void refusedWithoutClient();
    void printedList();
    void reprintKeepsStoredAmounts();

private:
    // Opens the window from the main window's "Movimentos" menu entry and returns it.
    TfrmRelMovimento *open();
    // Returns the code of the client with that name, inserting one first if none exists.
    qint64 cliente(const QString &nome);
    // Seeds the order and gives its COD.
    qint64 order(const Order &o);
    void setDate(const char *label, const QDate &d);
    // Checks the ordering radio button; a non-empty name is then typed into the client box, which
    // must end on exactly that name.
    void choose(const QString &ordem, const QString &cliente = {});
    // Fills both dates, picks open or closed orders and the ordering, then clicks "Visualizar", in
    // the order a person would.
    void visualizar(const QDate &ini, const QDate &fim, bool fechadas, const QString &ordem,
                    const QString &cliente = {});
    // Texts of the five sum labels in sumLabels order, compared with the rows' "sums".
    QStringList sums();
    QTableView *grid() { return screen::field<QTableView>(frmRelMovimento, u"Lista de Movimentos"_s); }
    // Codes as the grid and printouts show them, eight digits with leading zeros: 7 gives
    // "00000007".
    QStringList cods(const QList<qint64> &codes);

    std::unique_ptr<KalveoFixture> f;
};

void TestRelMovimento::init()
{
    f = std::make_unique<KalveoFixture>();
    // A fresh database and a logged-in program for every test.
    QVERIFY(f->startAndLogin());
    // order() takes the lowest STATUS code, so at least one status must exist.
    if (f->scalar(u"select count(*) from STATUS"_s).toInt() == 0)
        f->exec(u"insert into STATUS (STATUS) values ('PRONTO')"_s);
    // Each entry is table:column:value; order() refers to these rows by code 1 for product, brand,
    // model, warranty and reseller.
    for (const char *t : {"PRODUTOS:PRODUTO:TELEVISOR", "MARCAS:MARCA:SEMP", "MODELOS:MODELO:TL-32",
                          "GARANTIA:GARANTIA:90 DIAS", "REVENDEDORES:REVENDEDOR:LOJA"}) {
        const QStringList p = QString::fromLatin1(t).split(u':');
        f->exec(u"insert into %1 (%2) values (?)"_s.arg(p[0], p[1]), {p[2]});
    }
}

void TestRelMovimento::cleanup()
{
    destroyKalveoWindows();
    // Drops queued documents and the preview hook, whose lambda in printedList captures that
    // test's locals by reference.
    report::takeShown();
    report::setPreviewHook({});
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

TfrmRelMovimento *TestRelMovimento::open()
{
    return screen::openFromMenu(frmInicial, u"Movimentos"_s, frmRelMovimento);
}

qint64 TestRelMovimento::cliente(const QString &nome)
{
    const QVariant cod = f->scalar(u"select COD from CLIENTES where NOME = ?"_s, {nome});
    // An invalid value means no client has that name yet.
    if (cod.isValid())
        return cod.toLongLong();
    f->exec(u"insert into CLIENTES (NOME, FONE) values (?, '3333-4444')"_s, {nome});
    // The highest code is taken as the new row's, which holds because only this test inserts
    // clients.
    return f->scalar(u"select max(COD) from CLIENTES"_s).toLongLong();
}

qint64 TestRelMovimento::order(const Order &o)
{
    // Closed orders all get the same exit moment, 2024-03-20 at 18:00:01; open ones get none.
    // Without "completa" CODPROD stays null.
    f->exec(u"insert into OS (CODCLI, CODSTATUS, CODPROD, CODMARCA, CODMODELO, CODGARANTIA, CODREVENDEDOR, DATA, HORA,"
            " ABERTO, VALORSERV, VALORPECA, DESCONTO, VALORPAGO, USUARIO, DATASAIDA, HORASAIDA)"
            " values (?, (select min(COD) from STATUS), ?, 1, 1, 1, 1, ?, '09:10:11', ?, ?, ?, ?, ?, 'ADMIN', ?, ?)"_s,
            {cliente(QString::fromUtf8(o.cliente)), o.completa ? QVariant(1) : QVariant(), QString::fromLatin1(o.data),
             o.fechada ? u"N"_s : u"S"_s, o.serv, o.peca, o.desconto, o.pago,
             o.fechada ? QVariant(u"2024-03-20"_s) : QVariant(), o.fechada ? QVariant(u"18:00:01"_s) : QVariant()});
    // The highest code is the row just inserted.
    return f->scalar(u"select max(COD) from OS"_s).toLongLong();
}

// As a person types it, over the whole date.
void TestRelMovimento::setDate(const char *label, const QDate &d)
{
    auto *box = screen::field<QDateEdit>(frmRelMovimento, QString::fromUtf8(label));
    box->setFocus();
    // The day selected, then the digits: each full part moves on to the next.
    QTest::keyClick(box, Qt::Key_Home);
    // Two shifted Right presses select the day's two digits, so the typing replaces them instead
    // of inserting.
    QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    // For 5 March 2024 this types 05032024: day, month and year fill in turn.
    QTest::keyClicks(box, d.toString(u"ddMMyyyy"_s));
    // Tab leaves the box so the typed date is taken before it is read back.
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(box->date(), d);
}

void TestRelMovimento::choose(const QString &ordem, const QString &nome)
{
    screen::click(frmRelMovimento, ordem);
    // Clicking must leave the button checked, so a missing or disabled button fails here.
    QVERIFY(screen::button(frmRelMovimento, ordem)->isChecked());
    if (!nome.isEmpty()) {
        auto *box = screen::field<QComboBox>(frmRelMovimento, u"Nome do Cliente:"_s);
        box->setFocus();
        // Typing into the combo box selects the matching client, checked by the next line.
        QTest::keyClicks(box, nome);
        QCOMPARE(box->currentText(), nome);
    }
}

void TestRelMovimento::visualizar(const QDate &ini, const QDate &fim, bool fechadas, const QString &ordem,
                                  const QString &nome)
{
    // Both dates are typed first, so the state and ordering choices work on a window already
    // holding the range.
    setDate("Data Inicial:", ini);
    setDate("Data Final:", fim);
    screen::click(frmRelMovimento, fechadas ? u"O.S Fechadas"_s : u"O.S Abertas"_s);
    choose(ordem, nome);
    screen::click(frmRelMovimento, u"Visualizar"_s);
}

QStringList TestRelMovimento::sums()
{
    QStringList out;
    for (const QString &l : sumLabels)
        out << screen::field<QLabel>(frmRelMovimento, l)->text();
    return out;
}

QStringList TestRelMovimento::cods(const QList<qint64> &codes)
{
    QStringList out;
    for (qint64 c : codes)
        out << u"%1"_s.arg(c, 8, 10, QLatin1Char('0'));
    return out;
}

void TestRelMovimento::list_data()
{
    QTest::addColumn<QDate>("ini");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<bool>("fechadas");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QString>("cliente");
    // One-based indexes into "seeded", in the order the grid must list them.
    QTest::addColumn<QList<qint64>>("listed"); // seeded orders, 1 based
    // Each listed row's "Valor Total" cell.
    QTest::addColumn<QStringList>("totals");   // the listed rows' "Valor Total"
    QTest::addColumn<QStringList>("sums");
    const QDate mar1(2024, 3, 1), mar31(2024, 3, 31);
    // March's open orders 1 to 3: services 100 + 200,50 + 1,005 = 301,51, parts 50,20, discount
    // 10, total 341,71, nothing paid.
    const QStringList open{u"R$ 301,51"_s, u"R$ 50,20"_s, u"R$ 10,00"_s, u"R$ 341,71"_s, u"R$ 0,00"_s};
    const QStringList zero(5, u"R$ 0,00"_s);
    // Entry dates 1, 2 and 3 March put order 1, then 3, then 2; order 6, dated April, is outside
    // the range.
    QTest::newRow("abertas por data") << mar1 << mar31 << false << u"Data Entrada"_s << QString()
                                      << QList<qint64>{1, 3, 2}
                                      << QStringList{u"R$ 140,00"_s, u"R$ 1,21"_s, u"R$ 200,50"_s} << open;
    // Ascending codes follow the seeding order.
    QTest::newRow("abertas por código") << mar1 << mar31 << false << u"Código O.S."_s << QString()
                                        << QList<qint64>{1, 2, 3}
                                        << QStringList{u"R$ 140,00"_s, u"R$ 200,50"_s, u"R$ 1,21"_s} << open;
    // Client names ANA, BRUNO, CARLA give orders 2, 1, 3.
    QTest::newRow("abertas por nome") << mar1 << mar31 << false << u"Nome Cliente"_s << QString()
                                      << QList<qint64>{2, 1, 3}
                                      << QStringList{u"R$ 200,50"_s, u"R$ 140,00"_s, u"R$ 1,21"_s} << open;
    // Only order 1 is BRUNO's open one: 100 + 50 − 10 = 140.
    QTest::newRow("abertas de um cliente")
        << mar1 << mar31 << false << u"Cliente(Somente)"_s << u"BRUNO"_s << QList<qint64>{1}
        << QStringList{u"R$ 140,00"_s}
        << QStringList{u"R$ 100,00"_s, u"R$ 50,00"_s, u"R$ 10,00"_s, u"R$ 140,00"_s, u"R$ 0,00"_s};
    // The order without a product is summed, not listed.
    QTest::newRow("fechadas") << mar1 << mar31 << true << u"Data Entrada"_s << QString() << QList<qint64>{4}
                              << QStringList{u"R$ 1.234,50"_s}
                              << QStringList{u"R$ 1.030,00"_s, u"R$ 234,50"_s, u"R$ 0,00"_s, u"R$ 1.264,50"_s,
                                             u"R$ 1.264,50"_s};
    // BRUNO's closed order 5 has no product, so nothing is listed while the sums still show its
    // 30; the closed row above sums orders 4 and 5 the same way, leaving out order 7 from
    // February.
    QTest::newRow("fechadas de um cliente")
        << mar1 << mar31 << true << u"Cliente(Somente)"_s << u"BRUNO"_s << QList<qint64>{} << QStringList{}
        << QStringList{u"R$ 30,00"_s, u"R$ 0,00"_s, u"R$ 0,00"_s, u"R$ 30,00"_s, u"R$ 30,00"_s};
    // Only order 3 was entered on 2 March.
    QTest::newRow("um só dia") << QDate(2024, 3, 2) << QDate(2024, 3, 2) << false << u"Data Entrada"_s << QString()
                               << QList<qint64>{3} << QStringList{u"R$ 1,21"_s}
                               << QStringList{u"R$ 1,01"_s, u"R$ 0,20"_s, u"R$ 0,00"_s, u"R$ 1,21"_s, u"R$ 0,00"_s};
    // A start after the end lists nothing and sums to R$ 0,00, not empty labels.
    QTest::newRow("início depois do fim")
        << mar31 << mar1 << false << u"Data Entrada"_s << QString() << QList<qint64>{} << QStringList{} << zero;
}

void TestRelMovimento::list()
{
    QFETCH(QDate, ini);
    QFETCH(QDate, fim);
    QFETCH(bool, fechadas);
    QFETCH(QString, ordem);
    QFETCH(QString, cliente);
    QFETCH(QList<qint64>, listed);
    // Codes come from the database, so "listed" is mapped through them rather than assumed to be 1
    // to 7.
    const QList<qint64> seeded{
        order({"BRUNO", "2024-03-01", false, 100, 50, 10, 0}),
        order({"ANA", "2024-03-03", false, 200.5, 0, 0, 0}),
        // 1.005 is kept as 1.0050: four decimals, then cents.
        order({"CARLA", "2024-03-02", false, 1.005, 0.2, 0, 0}),
        order({"ANA", "2024-03-05", true, 1000, 234.5, 0, 1234.5}),
        order({"BRUNO", "2024-03-04", true, 30, 0, 0, 30, false}),
        order({"ANA", "2024-04-01", false, 999, 0, 0, 0}),
        order({"ANA", "2024-02-29", true, 999, 0, 0, 999}),
    };
    QList<qint64> expected;
    for (qint64 i : listed)
        expected << seeded[i - 1];
    open();
    visualizar(ini, fim, fechadas, ordem, cliente);
    QCOMPARE(screen::column(grid(), codColumn), cods(expected));
    QTEST(screen::column(grid(), totalColumn), "totals");
    QTEST(sums(), "sums");
    // Names of grid columns whose text does not fit; every column must show its text whole.
    const QStringList cut = screen::cutColumns(grid());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
}

// Each showing starts over: today, open orders by entry date, nothing listed;
// the client box reads the live clients again by name, the chosen one staying.
void TestRelMovimento::resetOnShow()
{
    // Dated today, so the window's default range and open-orders choice find exactly this order at
    // the end.
    order({"ANA", qPrintable(QDate::currentDate().toString(Qt::ISODate)), false, 5, 0, 0, 0});
    cliente(u"CARLA"_s);
    // A client marked deleted, which the client box must leave out.
    f->exec(u"insert into CLIENTES (NOME, DEL) values ('ALDO', 'S')"_s);
    open();
    auto *clientes = screen::field<QComboBox>(frmRelMovimento, u"Nome do Cliente:"_s);
    const auto names = [clientes] {
        QStringList out;
        for (int i = 0; i < clientes->count(); ++i)
            out << clientes->itemText(i);
        return out;
    };
    // CARLA has no order yet appears, so the box lists clients, not only those with orders.
    QCOMPARE(names(), (QStringList{u"ANA"_s, u"CARLA"_s}));
    choose(u"Código O.S."_s, u"CARLA"_s);
    cliente(u"BETO"_s);
    // BETO, inserted while the window is open, is not shown until the window is shown again.
    QCOMPARE(names(), (QStringList{u"ANA"_s, u"CARLA"_s}));
    // Moves dates, state and ordering away from their defaults, so the checks after reopening
    // prove they were reset.
    visualizar(QDate(2024, 1, 1), QDate::currentDate(), true, u"Código O.S."_s);
    frmRelMovimento->close();
    open();
    QCOMPARE(names(), (QStringList{u"ANA"_s, u"BETO"_s, u"CARLA"_s}));
    QCOMPARE(clientes->currentText(), u"CARLA"_s);
    for (const char *label : {"Data Inicial:", "Data Final:"})
        QCOMPARE(screen::field<QDateEdit>(frmRelMovimento, QString::fromUtf8(label))->date(), QDate::currentDate());
    QVERIFY(screen::button(frmRelMovimento, u"O.S Abertas"_s)->isChecked());
    QVERIFY(screen::button(frmRelMovimento, u"Data Entrada"_s)->isChecked());
    QCOMPARE(grid()->model()->rowCount(), 0);
    // After a reset the sums are empty texts, unlike a search that finds nothing, which shows R$
    // 0,00.
    QCOMPARE(sums(), QStringList(5, QString()));
    screen::click(frmRelMovimento, u"Visualizar"_s);
    QCOMPARE(grid()->model()->rowCount(), 1);
}

void TestRelMovimento::refusedWithoutClient_data()
{
    QTest::addColumn<bool>("listedFirst");
    QTest::newRow("após uma lista") << true;
    QTest::newRow("após o reinício") << false;
}

// The list and sums stay as they were; "Imprimir" warns too, then prints them.
void TestRelMovimento::refusedWithoutClient()
{
    QFETCH(bool, listedFirst);
    order({"ANA", "2024-03-01", false, 100, 0, 0, 0});
    order({"BRUNO", "2024-03-02", false, 20, 0, 0, 0});
    open();
    // In the other row the window is just shown, so the grid is empty and the sums are empty
    // texts.
    if (listedFirst)
        visualizar(QDate(2024, 3, 1), QDate(2024, 3, 31), false, u"Código O.S."_s);
    const QStringList rows = screen::column(grid(), codColumn);
    const QStringList before = sums();
    QCOMPARE(rows.size(), listedFirst ? 2 : 0);

    // "Cliente(Somente)" is chosen with no name typed, which both buttons must refuse.
    choose(u"Cliente(Somente)"_s);
    for (const char *button : {"Visualizar", "Imprimir"}) {
        screen::click(frmRelMovimento, QString::fromLatin1(button));
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
        QCOMPARE(shown[0].caption, u"Movimento por Cliente"_s);
        QCOMPARE(shown[0].text, u"Selecione o nome de um cliente para continuar"_s);
        QCOMPARE(screen::column(grid(), codColumn), rows);
        QCOMPARE(sums(), before);
    }
    // Only "Imprimir" yields a document, printed from the rows and sums left in place.
    const QList<report::Document> docs = report::takeShown();
    QCOMPARE(docs.size(), 1);
    QStringList printed;
    for (const report::Page &p : docs[0].pages)
        printed << p.texts(u"COD"_s);
    QCOMPARE(printed, rows);
    // The printed total sum matches "Valor Total" as the window showed it, empty in the reset row.
    QCOMPARE(docs[0].pages[0].find(u"ppSomaValorTotal"_s)->text, before[3]);
    QVERIFY(grid()->isVisible());
}

// Three pages: header and sums on each, every column at its left edge, and
// the PDF holds what the layout placed.
void TestRelMovimento::printedList()
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // A company picture must be set for the logo checked on every page.
    Session::instance().setCompanyPicture(logo);
    // Odd values of i belong to JOSÉ DA SILVA, so i = 69, the last order, is his.
    for (int i = 0; i < 70; ++i)
        order({i % 2 ? "JOSÉ DA SILVA" : "ANA", "2024-03-10", true, 1000, 234.5, 0.25, 1234.25});
    open();
    setDate("Data Inicial:", QDate(2024, 3, 1));
    setDate("Data Final:", QDate(2024, 3, 31));
    screen::click(frmRelMovimento, u"O.S Fechadas"_s);
    choose(u"Código O.S."_s);
    QTemporaryDir dir;
    const QString pdfPath = dir.filePath(u"movimento.pdf"_s);
    const QString csvPath = dir.filePath(u"movimento.csv"_s);
    // Save paths are queued in the order the hook clicks its buttons: PDF, then CSV.
    report::queueSaveFile(pdfPath);
    report::queueSaveFile(csvPath);
    bool gridShown = true;
    // Runs while the preview is open: it records whether the grid was hidden meanwhile and clicks
    // both export buttons.
    report::setPreviewHook([&](report::PreviewWindow &w) {
        gridShown = grid()->isVisible();
        for (const QString &export_ : {u"Exportar PDF"_s, u"Exportar CSV"_s})
            for (QPushButton *b : w.findChildren<QPushButton *>())
                if (b->text() == export_)
                    b->click();
    });
    screen::click(frmRelMovimento, u"Imprimir"_s);
    QVERIFY(!gridShown);
    QVERIFY(grid()->isVisible());
    const QList<report::Document> docs = report::takeShown();
    QCOMPARE(docs.size(), 1);
    const report::Document &doc = docs[0];
    // A4 landscape in millimetres.
    QCOMPARE(doc.paperMm(), QSizeF(297, 210));
    QCOMPARE(doc.pages.size(), 3);

    // Each of the 70 orders adds 1000, 234,50, 0,25 and 1234,25: 70 × 1234,25 = 86.397,50, both
    // total and paid.
    const QStringList footer{u"R$ 70.000,00"_s, u"R$ 16.415,00"_s, u"R$ 17,50"_s, u"R$ 86.397,50"_s, u"R$ 86.397,50"_s};
    QCOMPARE(sums(), footer);
    const char *const footerNames[] = {"ppSomaValorServ", "ppSomaValorProd", "ppSomaValorDesconto", "ppSomaValorTotal",
                                       "ppSomaValorPago"};
    int rows = 0;
    for (const report::Page &page : doc.pages) {
        QVERIFY(page.texts(QString()).contains(u"Relatório Movimentação"_s));
        QCOMPARE(page.find(u"ppDataIni"_s)->text, u"01/03/2024"_s);
        QCOMPARE(page.find(u"ppDataFim"_s)->text, u"31/03/2024"_s);
        QVERIFY(!page.find(u"ppimgLogo"_s)->picture.isNull());
        for (int i = 0; i < 5; ++i)
            QCOMPARE(page.find(QString::fromLatin1(footerNames[i]))->text, footer[i]);
        for (const QString &caption : {u"Soma Valor Serviços:"_s, u"Soma Valor Pago:"_s, u"Funcionário"_s})
            QVERIFY2(page.texts(QString()).contains(caption), qPrintable(caption));
        // Code cells counted across pages must add up to the 70 orders.
        rows += int(page.texts(u"COD"_s).size());
    }
    QCOMPARE(rows, 70);

    // Expected left edges are measured from the margin; a null text means the order code, filled
    // in from the database.
    const struct {
        const char *field;
        const char *caption;
        double left;
        const char *text;
    } columns[] = {{"COD", "Nº O.S", 2.6, nullptr},
                   {"NOME", "Cliente", 18.5, "JOSÉ DA SILVA"},
                   {"PRODUTO", "Produto", 67.7, "TELEVISOR"},
                   {"MARCA", "Marca", 107.7, "SEMP"},
                   {"MODELO", "Modelo", 137.8, "TL-32"},
                   {"VALORPECA", "Valor Peças", 165.1, "R$ 234,50"},
                   {"VALORSERV", "Valor Serv.", 184.4, "R$ 1.000,00"},
                   {"DESCONTO", "Desconto", 201.9, "R$ 0,25"},
                   {"ValorTotal", "Valor Total", 217.5, "R$ 1.234,25"},
                   {"VALORPAGO", "Valor Pago", 235.5, "R$ 1.234,25"},
                   {"USUARIO", "Funcionário", 253.2, "ADMIN"}};
    const report::Page &last = doc.pages.last();
    const qint64 lastCod = f->scalar(u"select max(COD) from OS"_s).toLongLong();
    for (const auto &c : columns) {
        // The last row on the last page: client JOSÉ DA SILVA.
        const QList<report::Placed> &items = last.items;
        const report::Placed *value = nullptr;
        for (const report::Placed &p : items)
            if (p.name == QLatin1String(c.field))
                value = &p;
        QVERIFY2(value, c.field);
        QCOMPARE(value->text, c.text ? QString::fromUtf8(c.text) : u"%1"_s.arg(lastCod, 8, 10, QLatin1Char('0')));
        // Position must agree within 0.05 mm.
        QVERIFY2(std::abs(value->mm.left() - margin - c.left) < 0.05, c.field);
        bool captionAtEdge = false;
        for (const report::Placed &p : items)
            captionAtEdge |= p.text == QString::fromUtf8(c.caption) && std::abs(p.mm.left() - margin - c.left) < 0.05;
        QVERIFY2(captionAtEdge, c.caption);
    }

    // Lists each text the layout placed that the PDF does not hold where expected.
    const QStringList faults = pdftext::mismatches(pdftext::read(pdfPath), doc);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    // The same rows for a Brazilian spreadsheet: the printed columns, amounts
    // with a decimal comma and nothing around them.
    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // The CSV begins with a UTF-8 byte order mark, skipped before splitting.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    // One header line and one line per order.
    QCOMPARE(lines.size(), 71);
    QCOMPARE(lines[0], u"Nº O.S;Cliente;Produto;Marca;Modelo;Valor Peças;Valor Serv.;Desconto;Valor Total;Valor Pago;"
                       "Funcionário"_s);
    // Amounts lose the "R$" and the thousands separator but keep the decimal comma.
    QCOMPARE(lines[70], u"%1;JOSÉ DA SILVA;TELEVISOR;SEMP;TL-32;234,50;1000,00;0,25;1234,25;1234,25;ADMIN"_s.arg(
                            lastCod, 8, 10, QLatin1Char('0')));
}

// The stored closing amounts and exit moment, whatever the catalogue says now.
void TestRelMovimento::reprintKeepsStoredAmounts()
{
    // Stored closing amounts: services 120, discount 20, paid 100.
    const qint64 cod = order({"ANA", "2024-03-05", true, 120, 0, 20, 100});
    f->exec(u"update OS set DATASAIDA = '2024-03-09', HORASAIDA = '17:30:05' where COD = ?"_s, {cod});
    f->exec(u"insert into SERVICOS (SERVICO, DESCRICAO, MAOOBRA, MAOOBRACUSTO) values ('REPARO', '', 120, 0)"_s);
    f->exec(u"insert into DETSERVICOS (CODOS, CODSERV) values (?, (select max(COD) from SERVICOS))"_s, {cod});
    // Raises every service's catalogue price after the close, so the printed totals must still be
    // the stored ones.
    f->exec(u"update SERVICOS set MAOOBRA = 150"_s);
    // A second closed order with a higher code, so row 0, by code, is the one checked.
    order({"BRUNO", "2024-03-06", true, 1, 0, 0, 1});
    open();
    visualizar(QDate(2024, 3, 1), QDate(2024, 3, 31), true, u"Código O.S."_s);
    QCOMPARE(grid()->model()->rowCount(), 2);
    grid()->selectRow(0);
    QAction *reprint = nullptr;
    // The reprint is found among the popup menu's actions by its text, and only if visible.
    for (QAction *a : frmRelMovimento->popMovimentos()->actions())
        if (a->text() == u"Imprimir O.S Fechada"_s && a->isVisible())
            reprint = a;
    QVERIFY(reprint);
    reprint->trigger();
    const QList<report::Document> docs = report::takeShown();
    QCOMPARE(docs.size(), 1);
    const report::Page &page = docs[0].pages.at(0);
    QCOMPARE(page.find(u"pplblOS"_s)->text, u"%1"_s.arg(cod, 8, 10, QLatin1Char('0')));
    QCOMPARE(page.find(u"pplblTotalServ"_s)->text, u"R$120,00"_s);
    QCOMPARE(page.find(u"pplblValorDescontos"_s)->text, u"R$20,00"_s);
    QCOMPARE(page.find(u"pplblValorTotal"_s)->text, u"R$100,00"_s);
    QCOMPARE(page.find(u"pplblDataSaida"_s)->text, u"09/03/2024"_s);
    QCOMPARE(page.find(u"pplblHoraSaida"_s)->text, u"17:30:05"_s);
    // The service list shows the catalogue's current 150, while the totals above keep the stored
    // amounts.
    QCOMPARE(page.texts(u"ppmemoServ"_s), QStringList{u"   REPARO  --->  R$150,00"_s});
}

KALVEO_TEST_MAIN(TestRelMovimento)
#include "test_relmovimento.moc"
