/*
 * Checks several small windows of the program after a fixture starts it and logs in: the client
 * and media search window, the consumed-products report, the about box and the skin window. Each
 * test gets a fresh fixture in init. In cleanup the program's windows are destroyed before the
 * fixture is dropped, and then the recorded dialog boxes are verified. Tests reach widgets through
 * the screen helpers by their visible captions and check titles, sizes, window flags and contents.
 * The data-driven search test clicks an edit box and expects the radio button with the same
 * caption to become checked.
 */
#include "fixture.h"
#include "screen.h"

#include "kalveo/clients/busca.h"
#include "kalveo/reports/totprodconsumido.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/startup.h"
#include "kalveo/system/skin.h"
#include "kalveo/system/sobre.h"
#include "common/dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {
// A label shows its whole text at the size it was given.
bool unclipped(const QLabel *l)
{
    // A word-wrapping label can trade width for height, so only the height needed at its current
    // width matters; a label 200 wide that needs 40 pixels of height at that width passes if it is
    // at least 40 high.
    if (l->wordWrap())
        return l->heightForWidth(l->width()) <= l->height();
    // Without wrapping, the preferred size must fit in both directions at once.
    return l->sizeHint().width() <= l->width() && l->sizeHint().height() <= l->height();
}
} // namespace

class TestSmallWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void searchWindowMadeNeverShown();
    void searchBoxTicksItsRadio_data();
    void searchBoxTicksItsRadio();
    void consumedProductsEmpty();
    void about();
    void skinWindow();

private:
    // Recreated by init for each test and dropped in cleanup, so no database or window state
    // carries from one test to the next.
    std::unique_ptr<KalveoFixture> f;
};

void TestSmallWindows::init()
{
    f = std::make_unique<KalveoFixture>();
    QVERIFY(f->startAndLogin());
}

void TestSmallWindows::cleanup()
{
    // Windows go first, while the fixture that started them still exists; the dialog check comes
    // after both.
    destroyKalveoWindows();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestSmallWindows::searchWindowMadeNeverShown()
{
    // The search window already exists right after startup, although nothing has shown it.
    QVERIFY(frmBusca);
    QVERIFY(!frmBusca->isVisible());
    QCOMPARE(frmBusca->windowTitle(), QStringLiteral("Busca de Clientes \\ Mídias"));
    auto *pages = frmBusca->findChild<QTabWidget *>();
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->tabText(0), QStringLiteral("Buscar Clientes"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Buscar Mídias Locadas"));
    // The client list's column headers, in their displayed order.
    QCOMPARE(screen::headers(screen::field<QTableView>(frmBusca, QStringLiteral("Lista de Clientes"))),
             (QStringList{QStringLiteral("Cód."), QStringLiteral("Nome"), QStringLiteral("CPF")}));
    QVERIFY(screen::field<QLineEdit>(frmBusca, QStringLiteral("Placa:")));
}

void TestSmallWindows::searchBoxTicksItsRadio_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("CPF") << QStringLiteral("CPF");
    QTest::newRow("Nome") << QStringLiteral("Nome");
}

void TestSmallWindows::searchBoxTicksItsRadio()
{
    QFETCH(QString, box);
    // The window must be shown and exposed before mouse clicks can reach its widgets.
    frmBusca->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmBusca));
    // Start from the other radio ticked.
    const QString other = box == QLatin1String("CPF") ? QStringLiteral("Nome") : QStringLiteral("CPF");
    screen::click(frmBusca, other);
    QVERIFY(screen::button(frmBusca, other)->isChecked());
    // Only the edit box is clicked, not its radio button, yet the radio of the same caption must
    // become ticked and the other one unticked.
    QTest::mouseClick(screen::field<QLineEdit>(frmBusca, box), Qt::LeftButton);
    QVERIFY(screen::button(frmBusca, box)->isChecked());
    QVERIFY(!screen::button(frmBusca, other)->isChecked());
}

void TestSmallWindows::consumedProductsEmpty()
{
    QVERIFY(frmTotProdConsumido);
    QVERIFY(!frmTotProdConsumido->isVisible());
    QCOMPARE(frmTotProdConsumido->windowTitle(), QStringLiteral("Total de Produtos Consumidos"));
    // The report window is created without a single child widget.
    QVERIFY(frmTotProdConsumido->findChildren<QWidget *>().isEmpty());
}

void TestSmallWindows::about()
{
    screen::openFromMenu(frmInicial, QStringLiteral("Sobre"), frmSobre);
    QCOMPARE(frmSobre->windowTitle(), QStringLiteral("Sobre..."));
    // Fixed size, checked to the pixel.
    QCOMPARE(frmSobre->size(), QSize(548, 173));
    QVERIFY(frmSobre->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(frmSobre->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(frmSobre->windowFlags() & Qt::WindowMaximizeButtonHint));
    // Centred over the main window, with one pixel allowed for rounding: an offset of 1 in x and 0
    // in y gives a Manhattan length of 1 and passes.
    QVERIFY((frmSobre->geometry().center() - frmInicial->geometry().center()).manhattanLength() <= 1);

    QStringList texts;
    // Labels without text are skipped; every other label must show its full text and is collected
    // for the comparison below.
    for (QLabel *l : frmSobre->findChildren<QLabel *>()) {
        if (l->text().isEmpty())
            continue;
        texts << l->text();
        QVERIFY2(unclipped(l), qPrintable(l->text()));
    }
    // Sorted, so the comparison does not depend on the order in which findChildren returns the
    // labels.
    texts.sort();
    QCOMPARE(texts, (QStringList{QStringLiteral("KALVEO - Sistema de Gerenciamento de Ordem de Serviço"),
                                 QStringLiteral("WIN 98/2000/XP/VISTA/WIN7/SERVER 2003/2008")}));
    auto *title = frmSobre->findChild<QLabel *>(QStringLiteral("lbTitulo"));
    QVERIFY(title->font().pointSizeF() > frmSobre->font().pointSizeF());
    // The title sits in the top quarter: with a height of 173, its top must be under 43, which is
    // 173 / 4 in integer division.
    QVERIFY(title->geometry().top() < frmSobre->height() / 4);

    const QPixmap picture = screen::field<QLabel>(frmSobre, QStringLiteral("KALVEO"))->pixmap();
    QCOMPARE(picture.size(), QSize(303, 110));
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestSmallWindows::skinWindow()
{
    QVERIFY(frmSkin);
    QVERIFY(!frmSkin->isVisible());
    // Minimized first, so the menu action must restore it and not merely make it visible.
    frmSkin->showMinimized();
    frmInicial->menuSkinClick();
    QVERIFY(frmSkin->isVisible());
    QVERIFY(!(frmSkin->windowState() & Qt::WindowMinimized));
    QCOMPARE(frmSkin->windowTitle(), QStringLiteral("Skin"));
    QCOMPARE(frmSkin->size(), QSize(293, 216));
    QVERIFY(frmSkin->windowFlags() & Qt::WindowStaysOnTopHint);

    auto *combo = screen::field<QComboBox>(frmSkin, QStringLiteral("Selecione o Skin"));
    // An index of -1 means nothing is selected, so the placeholder text is what the box shows.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->placeholderText(), QStringLiteral("Selecione o Skin"));
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    QStringList expected;
    // Twenty entries, mxskin11.skn through mxskin30.skn, followed by one empty entry.
    for (int n = 11; n <= 30; ++n)
        expected << QStringLiteral("mxskin%1.skn").arg(n);
    expected << QString();
    QCOMPARE(entries, expected);

    // The button does nothing.
    combo->setCurrentIndex(3);
    screen::click(frmSkin, QStringLiteral("Confirmar Inclusão"));
    QVERIFY(frmSkin->isVisible());
    // Index 3 counts from mxskin11 and gives mxskin14; the selection survives the click.
    QCOMPARE(combo->currentText(), QStringLiteral("mxskin14.skn"));
    QVERIFY(Dialogs::takeShown().isEmpty());
}

KALVEO_TEST_MAIN(TestSmallWindows)
#include "test_smallwindows.moc"
