// The list grid: its columns (dates, times, calculated values, long texts),
// the key read by field name, the mode whose columns come from the result,
// headers that fit their text, and locate at both ends of a large list.
#include "fixture.h"
#include "screen.h"

#include "kalveo/db/query.h"
#include "kalveo/orders/BuscaCliente.h"
#include "kalveo/shell/application.h"
#include "kalveo/startup.h"
#include "kalveo/widgets/listgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using widgets::RowModel;

namespace {

// What the grid shows in a row, its shown columns in order.
QStringList shownRow(const QTableView *view, int row)
{
    QStringList texts;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (!view->isColumnHidden(c))
            texts << view->model()->index(row, c).data().toString();
    return texts;
}

// The shown columns narrower than their header's text, as "header: width < needed".
QStringList clippedHeaders(const QTableView *view)
{
    QStringList clipped;
    const QHeaderView *header = view->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString text = view->model()->headerData(c, Qt::Horizontal).toString();
        const int needed = header->sectionSizeHint(c);
        const int advance = header->fontMetrics().horizontalAdvance(text);
        if (header->sectionSize(c) < needed || header->sectionSize(c) < advance)
            clipped << QStringLiteral("%1: %2 < %3").arg(text).arg(header->sectionSize(c)).arg(needed);
    }
    return clipped;
}

const QString movementSql = QStringLiteral(
    "SELECT M.COD, C.NOME, M.DATAPAG, M.HORAPAG, M.VALORPAGO, M.VALORREST FROM MOVIMENTOCREDDEB M "
    "INNER JOIN CLIENTES C ON (C.COD = M.CODCLI) ORDER BY M.COD");

} // namespace

class TestListGrid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void columns_data();
    void columns();
    void keyByFieldName();
    void resultColumns();
    void headersFitTheirText_data();
    void headersFitTheirText();
    void windowsHeadersFit();
    void wholeValuesFit_data();
    void wholeValuesFit();
    void locateBothEnds_data();
    void locateBothEnds();

private:
    // Two clients with a movement each: ANA's filled in, BRUNO's without date, time or amounts.
    void addMovements();
    std::unique_ptr<KalveoFixture> f;
    QList<qint64> m_movements;
};

void TestListGrid::init()
{
    f = std::make_unique<KalveoFixture>();
    QVERIFY(f->startAndLogin());
}

void TestListGrid::cleanup()
{
    KALVEO_VERIFY_DIALOGS();
    destroyKalveoWindows();
    f.reset();
}

void TestListGrid::addMovements()
{
    f->exec(QStringLiteral("insert into CLIENTES (NOME) values ('ANA'), ('BRUNO')"));
    f->exec(QStringLiteral("insert into MOVIMENTOCREDDEB (CODCLI, TIPO, VALORPAGO, VALORREST, DATAPAG, HORAPAG) "
                           "select COD, 'CRÉDITO', 1234.5, 20, '2024-03-05', '09:07:03' from CLIENTES where NOME = 'ANA'"));
    f->exec(QStringLiteral("insert into MOVIMENTOCREDDEB (CODCLI, TIPO) select COD, 'DÉBITO' from CLIENTES "
                           "where NOME = 'BRUNO'"));
    m_movements.clear();
    QSqlQuery q = f->check().exec(QStringLiteral("select COD from MOVIMENTOCREDDEB order by COD"));
    while (q.next())
        m_movements << q.value(0).toLongLong();
    QCOMPARE(m_movements.size(), 2);
}

void TestListGrid::columns_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<double>("total");
    QTest::newRow("preenchida") << 0
                                << QStringList{u"ANA"_s, u"05/03/2024"_s, u"09:07:03"_s, u"1.234,50"_s,
                                               u"R$ 1.254,50"_s}
                                << 1254.5;
    // No date, no time, no amounts: empty cells, not "01/01/1970" or "00:00:00".
    QTest::newRow("vazia") << 1 << QStringList{u"BRUNO"_s, u""_s, u""_s, u""_s, u"R$ 0,00"_s} << 0.0;
}

// A date, a time and a calculated column as the grid shows them.
void TestListGrid::columns()
{
    QFETCH(int, row);
    QFETCH(QStringList, shown);
    QFETCH(double, total);
    addMovements();
    QTableView view;
    auto *model = new RowModel(
        {{.field = u"NOME"_s, .header = u"Cliente"_s},
         {.field = u"DATAPAG"_s, .header = u"Data"_s, .format = RowModel::Format::Date},
         {.field = u"HORAPAG"_s, .header = u"Hora"_s, .format = RowModel::Format::Time},
         {.field = u"VALORPAGO"_s, .header = u"Pago"_s, .format = RowModel::Format::Amount},
         {.field = u"TOTAL"_s,
          .header = u"Total"_s,
          .format = RowModel::Format::Money,
          .calculate = [](const RowModel &m, int r) {
              return m.value(r, u"VALORPAGO"_s).toDouble() + m.value(r, u"valorrest"_s).toDouble();
          }}},
        &view);
    widgets::setUpGrid(&view, model);
    QSqlQuery q = db::exec(movementSql);
    model->load(q);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(shownRow(&view, row), shown);
    // Handed out as values: the calculated one by its name in any case, the date as a date.
    QCOMPARE(model->value(row, u"total"_s).toDouble(), total);
    QCOMPARE(model->value(row, u"DATAPAG"_s).toDate().isValid(), row == 0);
    QCOMPARE(model->value(row, u"COD"_s).toLongLong(), m_movements[row]);
    QVERIFY(!model->value(row, u"NADA"_s).isValid());
    QVERIFY(!model->value(2, u"NOME"_s).isValid());
}

// The key comes from the field COD wherever it stands, shown or not; the
// columns set up once stay as they are after the list is read again.
void TestListGrid::keyByFieldName()
{
    addMovements();
    QTableView view;
    auto *model = new RowModel({{.field = u"NOME"_s, .header = u"Cliente"_s, .width = 150},
                                {.field = u"VALORPAGO"_s, .header = u"Pago"_s, .format = RowModel::Format::Amount},
                                {.field = u"COD"_s, .hidden = true}},
                               &view);
    widgets::setUpGrid(&view, model);
    QSqlQuery q = db::exec(movementSql);
    model->load(q);
    QCOMPARE(widgets::currentCod(&view), 0);
    widgets::selectRow(&view, 1);
    QCOMPARE(widgets::currentCod(&view), m_movements[1]);
    // A moved column changes nothing either.
    view.horizontalHeader()->moveSection(2, 0);
    widgets::selectCod(&view, m_movements[0]);
    QCOMPARE(view.currentIndex().row(), 0);
    QCOMPARE(widgets::currentCod(&view), m_movements[0]);
    // A key that is gone: the first row.
    widgets::selectCod(&view, m_movements[1]);
    widgets::selectCod(&view, 999999);
    QCOMPARE(widgets::currentCod(&view), m_movements[0]);

    QSqlQuery again = db::exec(movementSql);
    model->load(again);
    QVERIFY(view.isColumnHidden(2));
    QCOMPARE(view.columnWidth(0), 150);
}

// The SQL console's grid: whatever the statement returns, every field shown
// under its own name, the values readable as they came.
void TestListGrid::resultColumns()
{
    addMovements();
    // A long text stored by an older program, in Latin-1 bytes.
    f->exec(QStringLiteral("insert into OS (CODCLI, DEFALEGADO) values (1, ?)"), {QByteArray("N\xC3O LIGA")});
    QTableView view;
    RowModel *model = RowModel::fromResult(&view);
    widgets::setUpGrid(&view, model);
    QCOMPARE(model->columnCount(), 0);

    QSqlQuery q = db::execText(
        QStringLiteral("SELECT M.COD, C.NOME AS NOME_DO_CLIENTE_POR_EXTENSO, M.DATAPAG, M.HORAPAG, M.VALORPAGO, "
                       "(SELECT DEFALEGADO FROM OS LIMIT 1) AS DEFEITO "
                       "FROM MOVIMENTOCREDDEB M INNER JOIN CLIENTES C ON (C.COD = M.CODCLI) ORDER BY M.COD"));
    model->load(q);
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{u"COD"_s, u"NOME_DO_CLIENTE_POR_EXTENSO"_s, u"DATAPAG"_s, u"HORAPAG"_s,
                                   u"VALORPAGO"_s, u"DEFEITO"_s}));
    QCOMPARE(shownRow(&view, 0), (QStringList{QString::number(m_movements[0]), u"ANA"_s, u"05/03/2024"_s,
                                              u"09:07:03"_s, u"1234.5"_s, u"NÃO LIGA"_s}));
    QCOMPARE(shownRow(&view, 1).mid(2, 3), (QStringList{u""_s, u""_s, u""_s}));
    QCOMPARE(model->value(0, u"nome_do_cliente_por_extenso"_s), QVariant(u"ANA"_s));
    QCOMPARE(model->value(0, u"VALORPAGO"_s).toDouble(), 1234.5);
    QVERIFY(model->value(1, u"VALORPAGO"_s).isNull());
    QCOMPARE(model->locate(u"NOME_DO_CLIENTE_POR_EXTENSO"_s, u"br"_s), 1);
    QVERIFY2(clippedHeaders(&view).isEmpty(), qPrintable(clippedHeaders(&view).join(u"; "_s)));

    // The next statement brings other columns, even two of the same name.
    QSqlQuery other = db::execText(QStringLiteral("SELECT 7 AS UM_NUMERO_QUALQUER, 'X' AS UM_NUMERO_QUALQUER"));
    model->load(other);
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(shownRow(&view, 0), (QStringList{u"7"_s, u"X"_s}));
    QVERIFY2(clippedHeaders(&view).isEmpty(), qPrintable(clippedHeaders(&view).join(u"; "_s)));
}

void TestListGrid::headersFitTheirText_data()
{
    QTest::addColumn<QString>("font");
    QTest::newRow("padrão") << QString();
    QTest::newRow("DejaVu Sans 14 negrito") << u"bold 14pt \"DejaVu Sans\""_s;
    QTest::newRow("Liberation Serif 16") << u"16pt \"Liberation Serif\""_s;
}

// Columns given narrower than their header's text, and headers set in a
// larger font afterwards (a skin): the text is never clipped.
void TestListGrid::headersFitTheirText()
{
    QFETCH(QString, font);
    QWidget window;
    auto *view = new QTableView(&window);
    auto *model = new RowModel({{.field = u"COD"_s, .header = u"Cód."_s, .width = 5},
                                {.field = u"NOME"_s, .header = u"Descrição do Serviço Prestado"_s, .width = 40},
                                {.field = u"FONE"_s, .header = u"Fone"_s}},
                               view);
    widgets::setUpGrid(view, model);
    QSqlQuery q = db::exec(QStringLiteral("SELECT COD, NOME, FONE FROM CLIENTES"));
    model->load(q);
    if (!font.isEmpty())
        window.setStyleSheet(u"QHeaderView::section { font: %1; }"_s.arg(font));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(clippedHeaders(view).isEmpty(), qPrintable(clippedHeaders(view).join(u"; "_s)));
}

void TestListGrid::wholeValuesFit_data()
{
    headersFitTheirText_data();
}

// Order numbers, dates and times, and a text column's values as wide as its
// sample, are shown whole in columns given narrower, whatever the grid's font.
void TestListGrid::wholeValuesFit()
{
    QFETCH(QString, font);
    addMovements();
    QWidget window;
    auto *view = new QTableView(&window);
    auto *model = new RowModel({{u"COD"_s, u"Nº"_s, RowModel::Format::OrderNumber, Qt::AlignRight, 5},
                                {.field = u"NOME"_s, .header = u"N"_s, .width = 5, .sample = u"BRUNO"_s},
                                {u"DATAPAG"_s, u"D"_s, RowModel::Format::Date, Qt::AlignLeft, 5},
                                {u"HORAPAG"_s, u"H"_s, RowModel::Format::Time, Qt::AlignCenter, 5}},
                               view);
    widgets::setUpGrid(view, model);
    QSqlQuery q = db::exec(movementSql);
    model->load(q);
    if (!font.isEmpty())
        window.setStyleSheet(u"QTableView { font: %1; }"_s.arg(font));
    window.resize(800, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(model->index(0, 2).data().toString(), u"05/03/2024"_s);
    // The width the values need, as the view measures them.
    const QAbstractItemView *values = view;
    for (int c = 0; c < model->columnCount(); ++c)
        QVERIFY2(values->sizeHintForColumn(c) <= view->columnWidth(c),
                 qPrintable(u"%1: %2 > %3"_s.arg(model->headerData(c, Qt::Horizontal).toString())
                                .arg(values->sizeHintForColumn(c))
                                .arg(view->columnWidth(c))));
}

// Every list grid of the program, as set up when the program starts.
void TestListGrid::windowsHeadersFit()
{
    int grids = 0;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (QTableView *view : top->findChildren<QTableView *>()) {
            if (!dynamic_cast<RowModel *>(view->model()))
                continue;
            ++grids;
            const QStringList clipped = clippedHeaders(view);
            QVERIFY2(clipped.isEmpty(), qPrintable(top->objectName() + u": "_s + clipped.join(u"; "_s)));
        }
    }
    QVERIFY(grids >= 4);
}

void TestListGrid::locateBothEnds_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // the name on the row found; empty: the list stays
    // "ANA ALVES" sorts first, but "ANA ZULMIRA" comes first in the list.
    QTest::newRow("primeira da lista") << u"Nome:"_s << u"ANA"_s << u"ANA ZULMIRA"_s;
    QTest::newRow("penúltima") << u"Nome:"_s << u"ANA A"_s << u"ANA ALVES"_s;
    QTest::newRow("última, minúsculas e acentos") << u"Nome:"_s << u"ZÉLIA Ú"_s << u"zélia última"_s;
    QTest::newRow("segunda") << u"Nome:"_s << u"CLIENTE 000002"_s << u"CLIENTE 000002"_s;
    QTest::newRow("fim do meio") << u"Nome:"_s << u"CLIENTE 019998"_s << u"CLIENTE 019998"_s;
    QTest::newRow("prefixo de muitos") << u"Nome:"_s << u"CLIENTE 01999"_s << u"CLIENTE 019990"_s;
    QTest::newRow("nenhum") << u"Nome:"_s << u"XYZ"_s << QString();
    // The deleted "ZÉLIA ÚLTIMAS" is not listed: the last letter finds nothing and the list stays.
    QTest::newRow("além do fim") << u"Nome:"_s << u"ZÉLIA ÚLTIMAS"_s << u"zélia última"_s;
    QTest::newRow("cpf da última") << u"Cpf:"_s << u"999.999"_s << u"zélia última"_s;
    QTest::newRow("fone da primeira") << u"Fone:"_s << u"(11)"_s << u"ANA ZULMIRA"_s;
}

// The client search over 20,000 clients: a name, CPF or phone typed finds the
// first client in list order that begins with it, at either end of the list.
void TestListGrid::locateBothEnds()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    f->exec(QStringLiteral("insert into CLIENTES (NOME, FONE) values ('ANA ZULMIRA', '(11) 5555-0001')"));
    f->exec(QStringLiteral("insert into CLIENTES (NOME, CPF) select concat('CLIENTE ', lpad(seq, 6, '0')), "
                           "concat('000.000.', lpad(seq, 3, '0')) from seq_2_to_19998"));
    f->exec(QStringLiteral("insert into CLIENTES (NOME) values ('ANA ALVES')"));
    f->exec(QStringLiteral("insert into CLIENTES (NOME, CPF) values ('zélia última', '999.999.999-99')"));
    // A deleted client is not listed.
    f->exec(QStringLiteral("insert into CLIENTES (NOME, DEL) values ('ZÉLIA ÚLTIMAS', 'S')"));

    frmBuscaCliente->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmBuscaCliente));
    auto *grid = screen::field<QTableView>(frmBuscaCliente, u"Lista de Clientes"_s);
    QCOMPARE(grid->model()->rowCount(), 20000);
    // From a row in the middle, so that "the list stays" is seen.
    widgets::selectRow(grid, 10000);
    const QString before = grid->model()->index(10000, 1).data().toString();
    auto *edit = screen::field<QLineEdit>(frmBuscaCliente, box);
    edit->setFocus();
    typeText(edit, typed);
    QCOMPARE(grid->model()->index(grid->currentIndex().row(), 1).data().toString(),
             expected.isEmpty() ? before : expected);
    frmBuscaCliente->hide();
}

KALVEO_TEST_MAIN(TestListGrid)
#include "test_listgrid.moc"
