// Every list grid of the program shows its values whole: each table's rows
// hold the widest value their columns take (names as long as the column,
// phones with area code, big amounts), the windows read them as a user opens
// them, and no cell is cut.
#include "fixture.h"
#include "screen.h"

#include "kalveo/cash/creddeb.h"
#include "kalveo/cash/entradapecas.h"
#include "kalveo/clients/clientes.h"
#include "kalveo/orders/BuscaCliente.h"
#include "kalveo/orders/OS.h"
#include "kalveo/reports/relmovimento.h"
#include "kalveo/reports/relregistros.h"
#include "kalveo/shell/application.h"
#include "kalveo/startup.h"
#include "kalveo/system/links.h"
#include "kalveo/system/usuarios.h"

#include <QHeaderView>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A text as wide as a column of `length` characters takes: upper-case words of
// wide letters, accents included, as a long name or address is typed.
QString longText(int length)
{
    const QString words = u"WAGNER MÁXIMO DE MELLO MONTEIRO "_s;
    QString text;
    while (text.size() < length)
        text += words;
    text.truncate(length);
    if (text.endsWith(u' '))
        text[text.size() - 1] = u'W';
    return text;
}

// The widest value a column takes: the fixed layouts whole, any other text as
// long as the column allows.
QVariant widest(const QString &column, int length)
{
    static const QHash<QString, QString> layouts{
        {u"FONE"_s, u"(11) 98765-4321"_s}, {u"FONE2"_s, u"(11) 98765-4321"_s},
        {u"CPF"_s, u"529.982.247-25"_s},   {u"CNPJ"_s, u"11.444.777/0001-61"_s},
        {u"CEP"_s, u"01310-100"_s},        {u"UF"_s, u"SP"_s},
        {u"HORA"_s, u"23:59"_s},           {u"COD_BARRAS"_s, u"7891234567895"_s}};
    if (layouts.contains(column))
        return layouts.value(column);
    if (column.startsWith(u"EMAIL"_s))
        return longText(length).toLower().replace(u' ', u'.');
    return longText(length);
}

// The widest movement in money: eight places, negative as debits are kept.
constexpr double bigAmount = -99999999.99;

// Inserts a row of `table` holding the widest value in each of its text
// columns (flags of one character left to `fixed`) and a big amount in each
// number that is no key; `fixed` gives the keys, flags and dates. Its COD.
qint64 insertWidest(KalveoFixture &f, const QString &table, const QVariantMap &fixed = {})
{
    QSqlQuery columns(f.check());
    columns.prepare(u"select COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH from information_schema.COLUMNS "
                    "where TABLE_SCHEMA = ? and TABLE_NAME = ? order by ORDINAL_POSITION"_s);
    columns.addBindValue(f.database());
    columns.addBindValue(table);
    if (!columns.exec())
        qFatal("%s", qPrintable(columns.lastError().text()));
    QStringList names;
    QVariantList values;
    while (columns.next()) {
        const QString name = columns.value(0).toString().toUpper();
        const QString type = columns.value(1).toString();
        const int length = columns.value(2).toInt();
        QVariant value;
        if (fixed.contains(name))
            value = fixed.value(name);
        else if ((type == u"varchar"_s || type == u"char"_s) && length > 1)
            value = widest(name, length);
        else if (type == u"double"_s)
            value = bigAmount;
        else if (type == u"int"_s && !name.startsWith(u"COD"_s))
            value = 99999999;
        if (!value.isValid())
            continue;
        names << u"`%1`"_s.arg(name);
        values << value;
    }
    const QString marks = QStringList(QList<QString>(values.size(), u"?"_s)).join(u", "_s);
    f.exec(u"insert into %1 (%2) values (%3)"_s.arg(table, names.join(u", "_s), marks), values);
    return f.scalar(u"select max(COD) from %1"_s.arg(table)).toLongLong();
}

// The shop's rows, each at its widest: a client in credit and one in debit, an
// open order of the first with a part and a service, a credit movement and a
// part's entry of today, a link and a user.
void fillShop(KalveoFixture &f)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const qint64 cliente = insertWidest(f, u"CLIENTES"_s, {{u"MONETARIO"_s, -bigAmount}});
    insertWidest(f, u"CLIENTES"_s);
    QVariantMap os{{u"CODCLI"_s, cliente},   {u"DATA"_s, today},      {u"HORA"_s, u"23:59:59"_s},
                   {u"DATACOMPRA"_s, today}, {u"DATASAIDA"_s, today}, {u"HORASAIDA"_s, u"23:59:59"_s}};
    const std::pair<const char *, const char *> keys[] = {
        {"PRODUTOS", "CODPROD"}, {"MARCAS", "CODMARCA"},      {"MODELOS", "CODMODELO"},
        {"STATUS", "CODSTATUS"}, {"GARANTIA", "CODGARANTIA"}, {"REVENDEDORES", "CODREVENDEDOR"}};
    for (const auto &[table, key] : keys)
        os.insert(QString::fromLatin1(key), insertWidest(f, QString::fromLatin1(table)));
    const qint64 ordem = insertWidest(f, u"OS"_s, os);
    const qint64 peca = insertWidest(f, u"PECAS"_s);
    const qint64 servico = insertWidest(f, u"SERVICOS"_s);
    insertWidest(f, u"DETPECAS"_s, {{u"CODOS"_s, ordem}, {u"CODPECA"_s, peca}});
    insertWidest(f, u"DETSERVICOS"_s, {{u"CODOS"_s, ordem}, {u"CODSERV"_s, servico}});
    insertWidest(f, u"MOVIMENTOCREDDEB"_s,
                 {{u"CODCLI"_s, cliente}, {u"DATAPAG"_s, today}, {u"HORAPAG"_s, u"23:59:59"_s}});
    insertWidest(f, u"ENTRADAPECAS"_s, {{u"CODPECA"_s, peca}, {u"DATA"_s, today}});
    insertWidest(f, u"LINKS"_s);
    insertWidest(f, u"SENHAS"_s);
}

template <typename W> W *shown(W *window)
{
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("the window did not come up");
    return window;
}

// Opens a grid's window as a user does and gives the grid, read.
using Opener = std::function<QTableView *()>;

QTableView *report(QWidget *window)
{
    shown(window);
    screen::click(window, u"Visualizar"_s);
    return screen::field<QTableView>(window, u"Lista de Movimentos"_s);
}

// The open order's lines, the order loaded with F7 from the list.
QTableView *orderLines(const QString &grid)
{
    auto *lines = screen::field<QTableView>(shown(frmOS), grid);
    if (lines->model()->rowCount() == 0)
        QTest::keyClick(screen::field<QTableView>(frmOS, u"Lista de O.S Abertas"_s), Qt::Key_F7);
    return lines;
}

const QList<std::pair<const char *, Opener>> &grids()
{
    static const QList<std::pair<const char *, Opener>> all{
        {"clientes", [] { return screen::field<QTableView>(shown(frmClientes), u"Lista de Clientes Cadastrados"_s); }},
        {"busca de clientes", [] { return screen::field<QTableView>(shown(frmBuscaCliente), u"Lista de Clientes"_s); }},
        {"O.S abertas", [] { return screen::field<QTableView>(shown(frmOS), u"Lista de O.S Abertas"_s); }},
        {"peças da O.S", [] { return orderLines(u"Peças da O.S"_s); }},
        {"serviços da O.S", [] { return orderLines(u"Serviços da O.S"_s); }},
        {"entrada de peças", [] { return screen::field<QTableView>(shown(frmEntradaPecas), u"Lista de Peças"_s); }},
        {"créditos", [] { return screen::field<QTableView>(shown(frmCredDeb), u"Lista de Créditos"_s); }},
        {"débitos",
         [] {
             screen::click(shown(frmCredDeb), u"Lista de Débitos"_s);
             return screen::field<QTableView>(frmCredDeb, u"Lista de Créditos"_s);
         }},
        {"links", [] { return screen::field<QTableView>(shown(frmLinks), u"Lista de Links Cadastrados"_s); }},
        {"usuários", [] { return screen::field<QTableView>(shown(frmUsuarios), u"Usuários do Sistema"_s); }},
        {"relatório de movimentos", [] { return report(frmRelMovimento); }},
        {"relatório de créditos e débitos", [] { return report(frmRelCredDeb); }},
        {"relatório de entrada de peças", [] { return report(frmRelEntradaPecas); }},
    };
    return all;
}

// The cells whose text needs more room than their column gives, as "header:
// text needs > width": the text in the view's font and the cell's margins.
QStringList cutCells(const QTableView *view)
{
    QStringList cut;
    const QAbstractItemModel *model = view->model();
    const QFontMetrics metrics(view->font());
    const int margins =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + (view->showGrid() ? 1 : 0);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, c);
            const auto *delegate = qobject_cast<QStyledItemDelegate *>(view->itemDelegateForIndex(index));
            const QString text = delegate->displayText(index.data(), view->locale());
            const int needed = metrics.horizontalAdvance(text) + margins;
            if (needed > view->columnWidth(c))
                cut << u"%1: \"%2\" needs %3 > %4"_s.arg(model->headerData(c, Qt::Horizontal).toString(), text)
                           .arg(needed)
                           .arg(view->columnWidth(c));
        }
    }
    return cut;
}

} // namespace

class TestGridWidths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void wholeValues_data();
    void wholeValues();
    void titlesFit();

private:
    std::unique_ptr<KalveoFixture> f;
};

// One shop for every grid: the grids only read it.
void TestGridWidths::initTestCase()
{
    f = std::make_unique<KalveoFixture>();
    QVERIFY(f->startAndLogin());
    fillShop(*f);
}

void TestGridWidths::cleanup()
{
    KALVEO_VERIFY_DIALOGS();
    qApp->setStyleSheet({});
}

void TestGridWidths::cleanupTestCase()
{
    destroyKalveoWindows();
    f.reset();
}

// The program's font, then a larger one set afterwards (a skin): the widths
// follow the font.
void TestGridWidths::wholeValues_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<QString>("font"); // the grids' font; empty: the program's own
    for (const QString &font : {QString(), u"bold 13pt \"DejaVu Sans\""_s})
        for (int i = 0; i < grids().size(); ++i)
            QTest::addRow("%s%s", grids()[i].first, font.isEmpty() ? "" : ", fonte maior") << i << font;
}

void TestGridWidths::wholeValues()
{
    QFETCH(int, grid);
    QFETCH(QString, font);
    if (!font.isEmpty())
        qApp->setStyleSheet(u"QTableView { font: %1; }"_s.arg(font));
    QTableView *view = grids()[grid].second();
    QTRY_VERIFY(view->model()->rowCount() > 0);
    const QStringList cut = cutCells(view);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
    const QStringList cutByView = screen::cutColumns(view);
    QVERIFY2(cutByView.isEmpty(), qPrintable(cutByView.join(u"; "_s)));
}

// Every window of the program is wide enough for its title in a title bar:
// bold, beside the window's icon and buttons.
void TestGridWidths::titlesFit()
{
    QStringList clipped;
    int windows = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isWindow() || w->windowTitle().isEmpty() || qobject_cast<QMenu *>(w))
            continue;
        ++windows;
        w->ensurePolished();
        QFont bold = w->font();
        bold.setBold(true);
        const QFontMetrics title(bold);
        const int needed = title.horizontalAdvance(w->windowTitle()) + 4 * title.height();
        const int width = w->isVisible() ? w->width() : std::max(w->width(), w->sizeHint().width());
        if (width < needed)
            clipped << u"%1 \"%2\": %3 < %4"_s.arg(w->objectName(), w->windowTitle()).arg(width).arg(needed);
    }
    QVERIFY(windows >= 10);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u"; "_s)));
}

KALVEO_TEST_MAIN(TestGridWidths)
#include "test_gridwidths.moc"
