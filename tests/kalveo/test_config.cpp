/*
 * Tests the configuration window against the CONFIG table: the company data tab, the company
 * picture stored as FOTOINI with its type in TIPOIMAGE, the skin list, and saves refused when
 * another station changed what this window read. Each test starts from a fixture whose CONFIG row
 * holds known company values, logs in and opens the window from the main window's menu. Message
 * boxes and file dialogs are answered from queues filled before the click that shows them; boxes()
 * drains what came up as "kind|text" lines for one comparison. cleanup and restart both clear the
 * application style sheet and the session's company picture, so a tried skin or loaded picture
 * cannot pass to the next test or survive a simulated restart.
 */
#include "fixture.h"
#include "pictures.h"
#include "screen.h"

#include "kalveo/db/session.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/shell/validar.h"
#include "kalveo/startup.h"
#include "kalveo/system/configuracoes.h"
#include "common/dialogs.h"
#include "common/skin.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace testpictures;
using Answer = Dialogs::Answer;
using Kind = Dialogs::Kind;

namespace {
// The main window's title is this prefix followed by the stored EMPRESA; tests compare it to see
// that a save reaches the title at once.
const QString titlePrefix = u"KALVEO - Sistema de Gerenciamento de Ordens de Serviços - "_s;

// "kind|text" of the boxes shown since the last call.
QStringList boxes()
{
    QStringList out;
    // takeShown drains the list; a kind other than the three named maps to "other", which is how
    // the file dialog shows up ("other|" with empty text) in the expected lists.
    for (const Dialogs::Shown &s : Dialogs::takeShown())
        out << (s.kind == Kind::Plain     ? u"plain|"_s
                : s.kind == Kind::Confirm ? u"confirm|"_s
                : s.kind == Kind::Warning ? u"warning|"_s
                                          : u"other|"_s) +
                   s.text;
    return out;
}

// Caption of each company data box and the CONFIG column it is saved to; the seven entries follow
// the order of the stored and typed lists in the tests.
const struct {
    const char *label;
    const char *column;
} boxColumns[] = {{"Empresa:", "EMPRESA"},
                  {"CNPJ:", "CNPJ"},
                  {"Endereço:", "ENDERECO"},
                  {"Fones(s):", "FONES"},
                  {"Bairro:", "BAIRRO"},
                  {"Cidade:", "CIDADE"},
                  {"UF:", "UF"}};
} // namespace

class TestConfig : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveDados_data();
    void saveDados();
    void cancelarStoresNothing();
    void picture_data();
    void picture();
    void pictureNotStored_data();
    void pictureNotStored();
    void pictureNotShownIsRefused_data();
    void pictureNotShownIsRefused();
    void skinTriedSavedAndLoadedAtNextStart();
    void pictureReadAsItsNameSays_data();
    void pictureReadAsItsNameSays();
    void boxesLoadWhenStoredPictureDoesNotDecode();
    void anotherStationSavedMeanwhile_data();
    void anotherStationSavedMeanwhile();

private:
    void open() { screen::openFromMenu(frmInicial, u"Configurações"_s, frmConfig); }
    QLineEdit *edit(const QString &label) { return screen::field<QLineEdit>(frmConfig, label); }
    QLabel *companyPicture() { return screen::field<QLabel>(frmConfig, u"Imagem da Empresa"_s); }
    void page(const QString &caption);
    void restart();
    // Chooses the file and answers the question with OK, if one comes.
    void capture(const QString &path, bool asked);
    std::unique_ptr<KalveoFixture> f;
};

void TestConfig::init()
{
    f = std::make_unique<KalveoFixture>();
    f->exec(u"update CONFIG set EMPRESA = 'OFICINA VELHA', CNPJ = '11.222', ENDERECO = 'RUA A, 1', "
            "FONES = '(11) 5555', BAIRRO = 'CENTRO', CIDADE = 'SANTOS', UF = 'SP'"_s);
    QVERIFY(f->startAndLogin());
}

void TestConfig::cleanup()
{
    destroyKalveoWindows();
    qApp->setStyleSheet({});
    Session::instance().setCompanyPicture({});
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

// Clicks the tab with the caption on the tab bar, as a user would; if no tab has that caption, the
// comparison after the loop fails.
void TestConfig::page(const QString &caption)
{
    auto *pages = screen::field<QTabWidget>(frmConfig, u"Configurações"_s);
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == caption)
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(i).center());
    QCOMPARE(pages->tabText(pages->currentIndex()), caption);
}

// The program ends and starts again, as at the next day's start.
void TestConfig::restart()
{
    // Same clearing as cleanup, but the fixture with its database and program folder stays, so the
    // new login reads what the previous run stored.
    destroyKalveoWindows();
    qApp->setStyleSheet({});
    Session::instance().setCompanyPicture({});
    QVERIFY(f->startAndLogin());
}

void TestConfig::capture(const QString &path, bool asked)
{
    // File first, answer second, in the order the dialogs come up; no answer is queued when no
    // question is expected.
    Dialogs::queueFile(path);
    if (asked)
        Dialogs::queueAnswer(Answer::Ok);
    screen::click(frmConfig, u"Capturar Logotipo Empresa"_s);
}

void TestConfig::saveDados_data()
{
    QTest::addColumn<bool>("emptyTable");
    QTest::addColumn<bool>("ok");
    QTest::newRow("saved") << false << true;
    QTest::newRow("question cancelled") << false << false;
    // With no CONFIG row the boxes open empty and the first confirmed save inserts the row.
    QTest::newRow("empty CONFIG: the first save makes the row") << true << true;
}

void TestConfig::saveDados()
{
    QFETCH(bool, emptyTable);
    QFETCH(bool, ok);
    if (emptyTable)
        f->exec(u"delete from CONFIG"_s);
    open();
    QCOMPARE(frmConfig->windowTitle(), u"Configurações"_s);
    // The window stays on top and has at least its minimum size; the picture label is 326x193.
    QVERIFY(frmConfig->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(frmConfig->width() >= 759 && frmConfig->height() >= 266);
    QCOMPARE(companyPicture()->size(), QSize(326, 193));
    // Every visible label's size hint fits its width, so no caption is cut off.
    for (QLabel *l : frmConfig->findChildren<QLabel *>())
        QVERIFY2(!l->isVisible() || l->sizeHint().width() <= l->width(), qPrintable(l->text()));
    const QStringList stored{u"OFICINA VELHA"_s, u"11.222"_s, u"RUA A, 1"_s, u"(11) 5555"_s,
                             u"CENTRO"_s,        u"SANTOS"_s, u"SP"_s};
    // The boxes show the stored values, or stay empty when there is no row.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(edit(QString::fromUtf8(boxColumns[i].label))->text(), emptyTable ? QString() : stored[i]);

    const QStringList typed{u"Oficina do Zé"_s, u"99.888/0001"_s, u"Av. Brasil, 20"_s, u"(19) 3333"_s, u"Jardim"_s,
                            u"campinas"_s,      u"rj"_s};
    for (int i = 0; i < 7; ++i)
        screen::retype(edit(QString::fromUtf8(boxColumns[i].label)), typed[i]);
    // City and state turn upper case as they are typed.
    QCOMPARE(edit(u"Cidade:"_s)->text(), u"CAMPINAS"_s);
    QCOMPARE(edit(u"UF:"_s)->text(), u"RJ"_s);

    // The question is answered before the click; Cancel means only the question shows, OK adds the
    // success box.
    Dialogs::queueAnswer(ok ? Answer::Ok : Answer::Cancel);
    screen::click(frmConfig, u"Confirmar"_s);
    QStringList expected{u"confirm|Deseja Salvar as Configurações?"_s};
    if (ok)
        expected << u"plain|Alterado com Sucesso"_s;
    QCOMPARE(boxes(), expected);

    // Cancel on an empty table leaves it empty; in the other rows exactly one row, so a save
    // updates and never adds a second row.
    QCOMPARE(f->scalar(u"select count(*) from CONFIG"_s).toInt(), emptyTable && !ok ? 0 : 1);
    // What is stored is what was typed, except city and state, which the boxes put in upper case:
    // "campinas" becomes "CAMPINAS".
    QStringList want = typed;
    want[5] = u"CAMPINAS"_s;
    want[6] = u"RJ"_s;
    for (int i = 0; i < 7; ++i) {
        const QVariant v = f->scalar(u"select %1 from CONFIG"_s.arg(QString::fromLatin1(boxColumns[i].column)));
        QCOMPARE(v.toString(), ok ? want[i] : stored[i]);
    }
    // The title follows at once.
    QCOMPARE(frmInicial->windowTitle(), titlePrefix + (ok ? want[0] : u"OFICINA VELHA"_s));
}

// "Cancelar" closes the window without asking anything and writes nothing; reopening shows the
// stored name, not the one typed.
void TestConfig::cancelarStoresNothing()
{
    open();
    screen::retype(edit(u"Empresa:"_s), u"OUTRA"_s);
    screen::click(frmConfig, u"Cancelar"_s);
    QVERIFY(!frmConfig->isVisible());
    QCOMPARE(f->scalar(u"select EMPRESA from CONFIG"_s).toString(), u"OFICINA VELHA"_s);
    // The next showing reads the box again.
    open();
    QCOMPARE(edit(u"Empresa:"_s)->text(), u"OFICINA VELHA"_s);
    QVERIFY(boxes().isEmpty());
}

// The type stored is the name's last three letters exactly as written: "LOGO.JPG" stores "JPG",
// "logo.bmp" stores "bmp".
void TestConfig::picture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("type");
    QTest::newRow("jpg") << u"logo.jpg"_s << u"JPG"_s << u"jpg"_s;
    QTest::newRow("JPG") << u"LOGO.JPG"_s << u"JPG"_s << u"JPG"_s;
    QTest::newRow("bmp") << u"logo.bmp"_s << u"BMP"_s << u"bmp"_s;
    QTest::newRow("BMP") << u"LOGO.BMP"_s << u"BMP"_s << u"BMP"_s;
}

void TestConfig::picture()
{
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(QString, type);
    const QString path = QDir(f->programFolder()).filePath(file);
    QVERIFY(filled(120, 80, QColor(200, 30, 30)).save(path, format.toLatin1().constData()));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file's bytes are kept to check FOTOINI holds them unchanged.
    const QByteArray bytes = saved.readAll();

    open();
    // The fixture's CONFIG has no picture, so the label starts empty.
    QVERIFY(companyPicture()->pixmap().isNull());
    Dialogs::queueFile(path);
    Dialogs::queueAnswer(Answer::Ok);
    screen::click(frmConfig, u"Capturar Logotipo Empresa"_s);
    // The file dialog, then the question, then the success box, in that order.
    QCOMPARE(boxes(), (QStringList{u"other|"_s, u"confirm|Deseja Salvar imgem de abertura?"_s,
                                   u"plain|Imagem Salva com Sucesso"_s}));
    // Shown here at once.
    QVERIFY(!companyPicture()->pixmap().isNull());
    QCOMPARE(f->scalar(u"select TIPOIMAGE from CONFIG"_s).toString(), type);
    QCOMPARE(f->scalar(u"select FOTOINI from CONFIG"_s).toByteArray(), bytes);

    // The login window and the printouts take it only once the login window shows again.
    QVERIFY(Session::instance().companyPicture().isNull());
    // Logging off shows the login window, and only then does the session load the stored picture;
    // the red at (60, 40), the centre of the 120x80 picture, shows it is this one.
    for (QAction *a : frmInicial->findChildren<QAction *>())
        if (a->text() == u"Logoff"_s)
            a->trigger();
    QVERIFY(frmSplash->isVisible());
    QVERIFY(!Session::instance().companyPicture().isNull());
    QVERIFY(Session::instance().companyPicture().pixelColor(60, 40).red() > 150);

    // And here at the next start.
    restart();
    open();
    QVERIFY(!companyPicture()->pixmap().isNull());
}

// Three ways to store nothing: the file dialog cancelled, a file that does not decode (no question
// asked), or the question cancelled.
void TestConfig::pictureNotStored_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("ok");
    QTest::newRow("dialog cancelled") << false << false << false;
    QTest::newRow("not a picture") << true << false << false;
    QTest::newRow("question cancelled") << true << true << false;
}

void TestConfig::pictureNotStored()
{
    QFETCH(bool, chosen);
    QFETCH(bool, picture);
    QFETCH(bool, ok);
    const QString path = QDir(f->programFolder()).filePath(u"foto.jpg"_s);
    if (picture) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(path, "JPG"));
    } else {
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
    }
    open();
    if (chosen)
        Dialogs::queueFile(path);
    else
        Dialogs::queueFileCancel();
    // Only a file that decodes brings the question, so only then is an answer queued.
    if (picture)
        Dialogs::queueAnswer(ok ? Answer::Ok : Answer::Cancel);
    screen::click(frmConfig, u"Capturar Logotipo Empresa"_s);
    QStringList expected{u"other|"_s};
    if (picture)
        expected << u"confirm|Deseja Salvar imgem de abertura?"_s;
    QCOMPARE(boxes(), expected);
    // The fixture's row has null FOTOINI and TIPOIMAGE, so null here shows nothing was written.
    QVERIFY(f->scalar(u"select FOTOINI from CONFIG"_s).isNull());
    QVERIFY(f->scalar(u"select TIPOIMAGE from CONFIG"_s).isNull());
    // A file that is no picture reaches the error window.
    QCOMPARE(frmErros->isVisible(), chosen && !picture);
    if (chosen && !picture)
        QVERIFY2(frmErros->message().contains(u"não é uma imagem"_s), qPrintable(frmErros->message()));
    // The picture stays in this window only.
    QCOMPARE(!companyPicture()->pixmap().isNull(), picture);
}

// The login window and the printouts show JPG and BMP pictures only, told by
// the name's last three letters as they stand: any other file is refused
// before the question, and what is stored stays as it was.
void TestConfig::pictureNotShownIsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("storedType");
    // storedType sets what is in CONFIG first; a stored "png" is one the window does not show, so
    // storedShown is false in that row.
    QTest::newRow("png") << u"logo.png"_s << u"PNG"_s << u"jpg"_s;
    QTest::newRow("PNG, over a stored png") << u"LOGO.PNG"_s << u"PNG"_s << u"png"_s;
    QTest::newRow("jpeg") << u"logo.jpeg"_s << u"JPG"_s << u"jpg"_s;
    // A name in mixed case is refused even though its letters spell jpg: only all lower or all
    // upper case passes.
    QTest::newRow("mixed case Jpg") << u"logo.Jpg"_s << u"JPG"_s << u"BMP"_s;
    QTest::newRow("gif") << u"logo.gif"_s << u"PNG"_s << u"jpg"_s;
    QTest::newRow("ico") << u"logo.ico"_s << u"ICO"_s << u"jpg"_s;
    // JPEG content does not help a name ending in .txt: the name alone decides.
    QTest::newRow("JPEG named .txt") << u"logo.txt"_s << u"JPG"_s << u"jpg"_s;
}

void TestConfig::pictureNotShownIsRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(QString, storedType);
    const bool storedShown = storedType != u"png"_s;
    const QByteArray stored =
        encoded(filled(60, 40, Qt::red), storedType == u"png"_s ? "PNG" : storedType.toUpper().toLatin1().constData());
    f->exec(u"update CONFIG set FOTOINI = ?, TIPOIMAGE = ?"_s, {stored, storedType});
    const QString path = QDir(f->programFolder()).filePath(file);
    QVERIFY(filled(60, 40, QColor(20, 160, 40)).save(path, content.toLatin1().constData()));
    open();
    QCOMPARE(!companyPicture()->pixmap().isNull(), storedShown);
    QVERIFY(boxes().isEmpty());

    // No answer queued: the refusal comes before any question.
    capture(path, false);
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    // Exactly two dialogs: the file dialog with its filter, then the warning naming the file.
    QCOMPARE(shown.size(), 2);
    // The dialog offers what the showings show.
    QCOMPARE(shown[0].filter, u"Imagens JPG ou BMP (*.jpg *.JPG *.bmp *.BMP);;Todos os arquivos (*)"_s);
    QCOMPARE(shown[1].kind, Kind::Warning);
    QCOMPARE(shown[1].caption, u"Configurações"_s);
    QCOMPARE(shown[1].text, u"O arquivo \"%1\" não serve como imagem da empresa: a tela de abertura e as "
                            "impressões mostram só imagens JPG ou BMP, com o nome terminado em .jpg, .JPG, .bmp ou "
                            ".BMP. Nada foi gravado."_s.arg(file));
    // The refusal is a warning box, not the error window, and CONFIG keeps both columns as they
    // were.
    QVERIFY(!frmErros->isVisible());
    QCOMPARE(f->scalar(u"select FOTOINI from CONFIG"_s).toByteArray(), stored);
    QCOMPARE(f->scalar(u"select TIPOIMAGE from CONFIG"_s).toString(), storedType);
    // The window keeps the picture it showed.
    QCOMPARE(!companyPicture()->pixmap().isNull(), storedShown);
    // The red at (10, 10) shows the window still holds the stored red picture, not the green file
    // chosen.
    if (storedShown)
        QVERIFY(companyPicture()->pixmap().toImage().pixelColor(10, 10).red() > 150);
}

void TestConfig::skinTriedSavedAndLoadedAtNextStart()
{
    // Three skin files are copied from the directory named by KALVEO_SKIN_DIR into the program
    // folder's Skin directory, one for each skin the test picks.
    const QDir shipped(qEnvironmentVariable("KALVEO_SKIN_DIR"));
    QDir(f->programFolder()).mkdir(u"Skin"_s);
    for (const char *name : {"mxskin12.skn", "mxskin13.skn", "mxskin9.skn"})
        QVERIFY(QFile::copy(shipped.filePath(QString::fromLatin1(name)),
                            f->programFolder() + u"/Skin/"_s + QString::fromLatin1(name)));
    open();
    QCOMPARE(screen::field<QTabWidget>(frmConfig, u"Configurações"_s)->tabText(0), u"Dados"_s);
    page(u"Skin"_s);
    auto *list = screen::field<QListWidget>(frmConfig, u"Escolha o Skin na lista abaixo:"_s);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    // The list holds exactly the 70 names from common::skinNames(), in that order.
    QCOMPARE(entries.size(), 70);
    QCOMPARE(entries, common::skinNames());
    QCOMPARE(entries.mid(0, 6), (QStringList{u"iTunes.skn"_s, u"mxp1.skn"_s, u"mxp2.skn"_s, u"mxp3.skn"_s,
                                             u"mxp05.skn"_s, u"mxskin8.skn"_s}));
    // Nothing is selected at opening, though the fixture stores "iTunes.skn".
    QVERIFY(list->selectedItems().isEmpty());
    auto *label = frmConfig->findChild<QLabel *>(u"lbSkin"_s);
    QVERIFY(label->sizeHint().width() <= label->width());

    // Nothing chosen: nothing asked, nothing stored.
    screen::click(frmConfig, u"Confirmar"_s);
    QCOMPARE(boxes(), QStringList{u"warning|Escolha um Skin na lista antes de confirmar."_s});
    // The stored skin stays as it was.
    QCOMPARE(f->scalar(u"select SKIN from CONFIG"_s).toString(), u"iTunes.skn"_s);

    // A click tries the skin on every window at once.
    const auto clickEntry = [&](const QString &name) {
        // Scrolled first so the item's rectangle lies in the viewport before the click on its
        // centre.
        QListWidgetItem *item = list->findItems(name, Qt::MatchExactly).first();
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    };
    clickEntry(u"mxskin12.skn"_s);
    // The style sheet names the clicked skin file as soon as it is clicked, before any confirm.
    QVERIFY(qApp->styleSheet().contains(u"mxskin12.skn"_s));
    Dialogs::queueAnswer(Answer::Ok);
    screen::click(frmConfig, u"Confirmar"_s);
    QCOMPARE(boxes(),
             (QStringList{u"confirm|Deseja Salvar o Skin escolhido?"_s, u"plain|Skin Alterado com Sucesso"_s}));
    QCOMPARE(f->scalar(u"select SKIN from CONFIG"_s).toString(), u"mxskin12.skn"_s);
    // Saving the skin leaves the title unchanged.
    QCOMPARE(frmInicial->windowTitle(), titlePrefix + u"OFICINA VELHA"_s);

    // The arrow keys try the entry they move to, as a click does.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentItem()->text(), u"mxskin13.skn"_s);
    QVERIFY(qApp->styleSheet().contains(u"mxskin13.skn"_s));
    QTest::keyClick(list, Qt::Key_Up);
    QVERIFY(qApp->styleSheet().contains(u"mxskin12.skn"_s));

    // Tried, not saved: it stays until the program ends.
    clickEntry(u"mxskin9.skn"_s);
    frmConfig->close();
    QVERIFY(qApp->styleSheet().contains(u"mxskin9.skn"_s));
    QCOMPARE(f->scalar(u"select SKIN from CONFIG"_s).toString(), u"mxskin12.skn"_s);

    restart();
    // The next start applies the stored mxskin12, not the mxskin9 that was only tried.
    QVERIFY(qApp->styleSheet().contains(u"mxskin12.skn"_s));
}

// The type is what the file's name says, as every showing reads it: a file
// whose content is another type is refused before the question.
void TestConfig::pictureReadAsItsNameSays_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("refusal");
    // Each row pairs a name with content of another type and the refusal text expected; an empty
    // refusal means the file is stored.
    QTest::newRow("PNG named .jpg") << u"logo.jpg"_s << u"PNG"_s << u"não é uma imagem JPEG"_s;
    QTest::newRow("PNG named .JPG") << u"LOGO.JPG"_s << u"PNG"_s << u"não é uma imagem JPEG"_s;
    QTest::newRow("JPEG named .bmp") << u"logo.bmp"_s << u"JPG"_s << u"não é uma imagem BMP"_s;
    QTest::newRow("BMP named .BMP: stored") << u"LOGO.BMP"_s << u"BMP"_s << QString();
}

void TestConfig::pictureReadAsItsNameSays()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(QString, refusal);
    const QString path = QDir(f->programFolder()).filePath(file);
    QVERIFY(filled(60, 40, QColor(20, 160, 40)).save(path, content.toLatin1().constData()));
    open();
    // The question comes, and is answered, only when no refusal is expected.
    capture(path, refusal.isEmpty());
    const QStringList shown = boxes();
    if (refusal.isEmpty()) {
        // File dialog, question and success box; TIPOIMAGE takes "BMP" from the name, and after a
        // restart the session holds a picture decoded from what was stored.
        QCOMPARE(shown.size(), 3);
        QCOMPARE(f->scalar(u"select TIPOIMAGE from CONFIG"_s).toString(), u"BMP"_s);
        restart();
        QVERIFY(!Session::instance().companyPicture().isNull());
        return;
    }
    // Refused with the error window, as a file that is no picture at all; nothing asked.
    QCOMPARE(shown, QStringList{u"other|"_s});
    QVERIFY(frmErros->isVisible());
    QVERIFY2(frmErros->message().contains(refusal), qPrintable(frmErros->message()));
    QVERIFY(f->scalar(u"select FOTOINI from CONFIG"_s).isNull());
    QVERIFY(f->scalar(u"select TIPOIMAGE from CONFIG"_s).isNull());
    QVERIFY(companyPicture()->pixmap().isNull());
}

// A picture stored by an older release that its type does not decode: the
// error window, and the company data are shown all the same, so that a save
// keeps them.
void TestConfig::boxesLoadWhenStoredPictureDoesNotDecode()
{
    // PNG bytes stored under type jpg: the stored picture does not decode as its type.
    f->exec(u"update CONFIG set FOTOINI = ?, TIPOIMAGE = 'jpg'"_s, {encoded(filled(60, 40, Qt::blue), "PNG")});
    open();
    // Opening reports the picture in the error window but still fills every box with the stored
    // data.
    QVERIFY(frmErros->isVisible());
    QVERIFY2(frmErros->message().contains(u"imagem da empresa"_s), qPrintable(frmErros->message()));
    frmErros->close();
    const QStringList stored{u"OFICINA VELHA"_s, u"11.222"_s, u"RUA A, 1"_s, u"(11) 5555"_s,
                             u"CENTRO"_s,        u"SANTOS"_s, u"SP"_s};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(edit(QString::fromUtf8(boxColumns[i].label))->text(), stored[i]);
    screen::retype(edit(u"Empresa:"_s), u"OFICINA NOVA"_s);
    Dialogs::queueAnswer(Answer::Ok);
    screen::click(frmConfig, u"Confirmar"_s);
    QCOMPARE(boxes(), (QStringList{u"confirm|Deseja Salvar as Configurações?"_s, u"plain|Alterado com Sucesso"_s}));
    QStringList want = stored;
    want[0] = u"OFICINA NOVA"_s;
    // Only EMPRESA was retyped; every other column keeps its stored value after the save.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(f->scalar(u"select %1 from CONFIG"_s.arg(QString::fromLatin1(boxColumns[i].column))).toString(),
                 want[i]);
}

// Another station saves CONFIG while this window shows it. A save finds out
// under the row's lock whether what it read and writes changed meanwhile:
// then it writes nothing, says so and shows what is stored; columns it does
// not write never stop it.
void TestConfig::anotherStationSavedMeanwhile_data()
{
    // save is the tab whose confirm is tested, other is what the other station wrote first, and
    // refused is whether that save must be turned down.
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("emptyTable");
    QTest::addColumn<bool>("refused");
    // Refused only where the other change touched a column the save also writes: company data
    // against a rename or a first insert, the picture against a new picture; skin saves never are.
    QTest::newRow("Dados after a rename") << u"Dados"_s << u"EMPRESA"_s << false << true;
    QTest::newRow("Dados after a new picture") << u"Dados"_s << u"FOTOINI"_s << false << false;
    QTest::newRow("Dados, empty CONFIG, after the other's first save") << u"Dados"_s << u"INSERT"_s << true << true;
    QTest::newRow("picture after a new picture") << u"Imagem"_s << u"FOTOINI"_s << false << true;
    QTest::newRow("picture after a rename") << u"Imagem"_s << u"EMPRESA"_s << false << false;
    QTest::newRow("skin after a rename") << u"Skin"_s << u"EMPRESA"_s << false << false;
}

void TestConfig::anotherStationSavedMeanwhile()
{
    QFETCH(QString, save);
    QFETCH(QString, other);
    QFETCH(bool, emptyTable);
    QFETCH(bool, refused);
    const QByteArray theirsJpeg = encoded(filled(50, 50, Qt::red), "JPG");
    const QString mine = QDir(f->programFolder()).filePath(u"minha.jpg"_s);
    QVERIFY(filled(80, 30, Qt::green).save(mine, "JPG"));
    if (emptyTable)
        f->exec(u"delete from CONFIG"_s);
    open();

    // The other station, on a connection of its own.
    if (other == u"EMPRESA"_s)
        f->exec(u"update CONFIG set EMPRESA = 'RENOMEADA'"_s);
    else if (other == u"FOTOINI"_s)
        f->exec(u"update CONFIG set FOTOINI = ?, TIPOIMAGE = 'jpg'"_s, {theirsJpeg});
    else
        f->exec(u"insert into CONFIG (EMPRESA, CNPJ) values ('RENOMEADA', '77')"_s);
    // The values after the other station's change; they must survive whatever this window does.
    const QString empresa = f->scalar(u"select EMPRESA from CONFIG"_s).toString();
    const QString cnpj = f->scalar(u"select CNPJ from CONFIG"_s).toString();

    if (save == u"Dados"_s) {
        // This station changes only the phones.
        screen::retype(edit(u"Fones(s):"_s), u"(13) 4444"_s);
        Dialogs::queueAnswer(Answer::Ok);
        screen::click(frmConfig, u"Confirmar"_s);
        QStringList expected{u"confirm|Deseja Salvar as Configurações?"_s};
        expected << (refused ? u"warning|Os dados da empresa foram alterados em outra estação depois que esta janela "
                               u"os mostrou. Nada foi gravado: os dados gravados estão na tela; confira e refaça "
                               u"a alteração."_s
                             : u"plain|Alterado com Sucesso"_s);
        QCOMPARE(boxes(), expected);
        // When refused, FONES keeps what was stored: empty after the other's insert, which sets no
        // phones, otherwise "(11) 5555".
        QCOMPARE(f->scalar(u"select FONES from CONFIG"_s).toString(),
                 refused ? (emptyTable ? QString() : u"(11) 5555"_s) : u"(13) 4444"_s);
        if (refused) {
            // What is stored is on the screen, and a second confirm keeps the other's change.
            QCOMPARE(edit(u"Empresa:"_s)->text(), u"RENOMEADA"_s);
            QCOMPARE(edit(u"CNPJ:"_s)->text(), cnpj);
            QCOMPARE(edit(u"Fones(s):"_s)->text(), emptyTable ? QString() : u"(11) 5555"_s);
            // The second confirm passes, since the window has read the row again, and keeps the
            // other's name.
            screen::retype(edit(u"Fones(s):"_s), u"(13) 4444"_s);
            Dialogs::queueAnswer(Answer::Ok);
            screen::click(frmConfig, u"Confirmar"_s);
            QCOMPARE(boxes(),
                     (QStringList{u"confirm|Deseja Salvar as Configurações?"_s, u"plain|Alterado com Sucesso"_s}));
            QCOMPARE(f->scalar(u"select FONES from CONFIG"_s).toString(), u"(13) 4444"_s);
        }
        // EMPRESA is always the other station's value and CONFIG still has one row, so no save
        // inserts a second row or writes back the old name.
        QCOMPARE(f->scalar(u"select EMPRESA from CONFIG"_s).toString(), empresa);
        QCOMPARE(f->scalar(u"select count(*) from CONFIG"_s).toInt(), 1);
        if (other == u"FOTOINI"_s)
            QCOMPARE(f->scalar(u"select FOTOINI from CONFIG"_s).toByteArray(), theirsJpeg);
        // The title shows the name stored now.
        QCOMPARE(frmInicial->windowTitle(), titlePrefix + empresa);
    } else if (save == u"Imagem"_s) {
        // This station picks a green 80x30 JPG; FOTOINI matches the other station's red picture
        // exactly when the save was refused.
        capture(mine, true);
        QStringList expected{u"other|"_s, u"confirm|Deseja Salvar imgem de abertura?"_s};
        expected << (refused ? u"warning|A imagem da empresa foi trocada em outra estação depois que esta janela a "
                               u"mostrou. Nada foi gravado: a imagem gravada está na tela; escolha a imagem de novo "
                               u"se ainda quiser trocá-la."_s
                             : u"plain|Imagem Salva com Sucesso"_s);
        QCOMPARE(boxes(), expected);
        const QByteArray stored = f->scalar(u"select FOTOINI from CONFIG"_s).toByteArray();
        QCOMPARE(stored == theirsJpeg, refused);
        // The window shows the stored picture: theirs (red) or mine (green).
        const QColor shown = companyPicture()->pixmap().toImage().pixelColor(10, 10);
        QVERIFY2(refused ? shown.red() > 150 && shown.green() < 100 : shown.green() > 150 && shown.red() < 100,
                 qPrintable(shown.name()));
        QCOMPARE(f->scalar(u"select EMPRESA from CONFIG"_s).toString(), empresa);
    } else {
        page(u"Skin"_s);
        auto *list = screen::field<QListWidget>(frmConfig, u"Escolha o Skin na lista abaixo:"_s);
        // Row 3 is selected without a click, then confirmed; SKIN takes that entry and the other
        // station's name stays.
        list->setCurrentRow(3);
        Dialogs::queueAnswer(Answer::Ok);
        screen::click(frmConfig, u"Confirmar"_s);
        QCOMPARE(boxes(),
                 (QStringList{u"confirm|Deseja Salvar o Skin escolhido?"_s, u"plain|Skin Alterado com Sucesso"_s}));
        QCOMPARE(f->scalar(u"select SKIN from CONFIG"_s).toString(), list->item(3)->text());
        QCOMPARE(f->scalar(u"select EMPRESA from CONFIG"_s).toString(), u"RENOMEADA"_s);
    }
}

KALVEO_TEST_MAIN(TestConfig)
#include "test_config.moc"
