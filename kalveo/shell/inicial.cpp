/*
 * Builds the main window: draws its icons and logo, runs a one-second clock, connects each menu
 * item and toolbar button to a request signal, and loads the title and skin from the CONFIG table.
 * Once constructed it registers itself in frmInicial, from which point reportUnhandledError routes
 * errors to FotoErro, which shows the error dialog and saves a screenshot in TelaErros under a
 * name that never overwrites an earlier one. Logoff disables the window, closes the listed windows
 * and emits loggedOff; closing the window ends the program. The calculator is made once and
 * reused.
 */
#include "inicial.h"

#include "ui_inicial.h"

#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/calculadora.h"
#include "kalveo/shell/validar.h"
#include "kalveo/widgets/toolwindow.h"
#include "common/guard.h"
#include "common/appdir.h"
#include "common/closechannel.h"
#include "common/dialogs.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

TfrmInicial *frmInicial = nullptr;

namespace {
// One source shared by every instance, empty until setClockSource fills it; now() falls back to
// the system clock while it is empty.
std::function<QDateTime()> &clockSource()
{
    static std::function<QDateTime()> source;
    return source;
}

// A column of the first row of a statement; empty when there is no row.
QString firstRowText(const QString &sql, const QString &column)
{
    QSqlQuery q = db::exec(Session::instance().db(), sql);
    // Only the first row is read; further rows are ignored.
    return q.next() ? q.value(column).toString() : QString();
}

// The style has no calculator picture of a useful size.
QIcon drawCalculatorIcon()
{
    // Drawn on a transparent 48-pixel square: a grey body, a black display and a 3-by-4 grid of
    // blue keys.
    QPixmap pix(48, 48);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    p.setBrush(QColor(0xe8, 0xe8, 0xe8));
    p.drawRoundedRect(QRectF(8, 2, 32, 44), 4, 4);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(12, 6, 24, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x78, 0xc8));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(12 + col * 9, 19 + row * 6.5, 6, 4.5));
    return QIcon(pix);
}

QPixmap drawLogo()
{
    // The logo's 305 by 127 pixels are what resizeEvent counts on when it anchors the logo near
    // the bottom-right corner.
    QPixmap pix(305, 127);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 127);
    g.setColorAt(0, QColor(0x5b, 0x7f, 0xb5));
    g.setColorAt(1, QColor(0x1d, 0x32, 0x57));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x12, 0x22, 0x40), 2));
    p.drawRoundedRect(QRectF(1, 1, 303, 125), 14, 14);
    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(54);
    big.setBold(true);
    p.setFont(big);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 8, 305, 70), Qt::AlignCenter, QStringLiteral("KALVEO"));
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(15);
    p.setFont(small);
    p.setPen(QColor(0xdd, 0xe6, 0xf3));
    p.drawText(QRect(0, 78, 305, 36), Qt::AlignCenter, QStringLiteral("Gerenciamento de Ordens de Serviço"));
    return pix;
}
} // namespace

TfrmInicial::TfrmInicial(QWidget *parent) : QMainWindow(parent), m_ui(std::make_unique<Ui::TfrmInicial>())
{
    m_ui->setupUi(this);

    m_statusPanel = new QLabel(this);
    m_statusPanel->setObjectName(QStringLiteral("StatusBarInicialPanel0"));
    m_ui->StatusBarInicial->addWidget(m_statusPanel, 1);

    const struct {
        QToolButton *button;
        QStyle::StandardPixmap icon;
    } icons[] = {{m_ui->btClientes, QStyle::SP_DirHomeIcon},
                 {m_ui->btOS, QStyle::SP_FileDialogDetailedView},
                 {m_ui->btCredDeb, QStyle::SP_BrowserReload},
                 {m_ui->btRelaPagDebitos, QStyle::SP_FileDialogListView},
                 {m_ui->btRelaMovimento, QStyle::SP_FileDialogInfoView}};
    // These five buttons take stock icons from the current style; the calculator and the logo are
    // drawn instead.
    for (const auto &i : icons)
        i.button->setIcon(style()->standardIcon(i.icon));
    m_ui->btCalculadora->setIcon(drawCalculatorIcon());
    m_ui->imgLogoMarca->setPixmap(drawLogo());

    QFont clockFont(QStringLiteral("Tahoma"));
    clockFont.setPixelSize(40);
    m_ui->Clock->setFont(clockFont);
    // Ticks each second; showTime also runs once right away so the clock is not blank for the
    // first second.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    common::connectGuarded(m_clockTimer, &QTimer::timeout, this, &TfrmInicial::showTime);
    m_clockTimer->start();
    showTime();

    common::connectGuarded(m_ui->btCalculadora, &QToolButton::clicked, this, &TfrmInicial::btCalculadoraClick);
    common::connectGuarded(m_ui->AtualizarVerso1, &QAction::triggered, this, &TfrmInicial::AtualizarVerso1Click);
    common::connectGuarded(m_ui->menuLogoff, &QAction::triggered, this, &TfrmInicial::menuLogoffClick);
    common::connectGuarded(m_ui->menuSair, &QAction::triggered, this, &TfrmInicial::menuSairClick);
    common::connectGuarded(m_ui->submenuUsuarios, &QAction::triggered, this, &TfrmInicial::submenuUsuariosClick);
    // submenuUsuarios is left out because submenuUsuariosClick already emits usuariosRequested;
    // connecting it here too would emit it twice per click. Tool buttons use clicked, actions use
    // triggered.
    for (const auto &[item, request] : requestItems()) {
        if (auto *a = qobject_cast<QAction *>(item); a && a != m_ui->submenuUsuarios)
            common::connectGuarded(a, &QAction::triggered, this, request);
        else if (auto *b = qobject_cast<QToolButton *>(item))
            common::connectGuarded(b, &QToolButton::clicked, this, request);
    }

    // The updater closes the running program through this channel.
    m_closeListener = new common::CloseListener(QStringLiteral("TfrmInicial"), this);
    // A close request runs through the normal close, so closeEvent still quits the application.
    common::connectGuarded(m_closeListener, &common::CloseListener::closeRequested, this, &QWidget::close);

    // A failing query leaves the window made all the same, as the start-up
    // expects; the unreachable server has told its own box.
    try {
        // FormCreate calls TituloPrograma, which sets the close listener's title, so the listener
        // has to exist before this call.
        FormCreate();
    } catch (const std::exception &e) {
        reportUnhandledError(e);
    }
    frmInicial = this; // from here on unhandled errors reach FotoErro
    widgets::setMainWindow(this);
}

TfrmInicial::~TfrmInicial()
{
    // Cleared only when it points here, so another registered main window stays registered.
    if (frmInicial == this)
        frmInicial = nullptr;
}

void TfrmInicial::FormCreate()
{
    TituloPrograma();
    // With no CONFIG row the skin name is empty and the path ends at the Skin folder itself.
    const QString skin = firstRowText(QStringLiteral("SELECT * FROM CONFIG;"), QStringLiteral("SKIN"));
    m_skin.setSkinFile(common::programFolder() + QStringLiteral("/Skin/") + skin);
}

QStatusBar *TfrmInicial::StatusBarInicial() const
{
    return m_ui->StatusBarInicial;
}

void TfrmInicial::setStatusText(const QString &text)
{
    m_statusPanel->setText(text);
}

QString TfrmInicial::statusText() const
{
    return m_statusPanel->text();
}

void TfrmInicial::TituloPrograma()
{
    // With no CONFIG row EMPRESA is empty and the title ends with the dash.
    const QString empresa = firstRowText(QStringLiteral("select * from config;"), QStringLiteral("EMPRESA"));
    setWindowTitle(QStringLiteral("KALVEO - Sistema de Gerenciamento de Ordens de Serviços - ") + empresa);
    // Copied to the close listener on every title change, so both carry the same caption.
    m_closeListener->setWindowTitle(windowTitle());
}

void TfrmInicial::setClockSource(std::function<QDateTime()> source)
{
    clockSource() = std::move(source);
}

QDateTime TfrmInicial::now()
{
    return clockSource() ? clockSource()() : QDateTime::currentDateTime();
}

void TfrmInicial::showTime()
{
    // 24-hour time with seconds, as "09:05:07".
    m_ui->Clock->setText(now().toString(QStringLiteral("HH:mm:ss")));
}

void TfrmInicial::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    const int w = width();
    const int h = height();
    // The two Shader strips stretch to the full width; the logo keeps 10 pixels from the right
    // edge (315 minus its 305 width) with its top 190 above the bottom, and the clock stays 230
    // pixels from the right at its own height.
    m_ui->Shader->resize(w, m_ui->Shader->height());
    m_ui->Shader1->resize(w, m_ui->Shader1->height());
    m_ui->imgLogoMarca->move(w - 315, h - 190);
    m_ui->Clock->move(w - 230, m_ui->Clock->y());
}

void TfrmInicial::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // Quitting only on an accepted close lets an ignored close leave the program running.
    if (event->isAccepted())
        QCoreApplication::quit(); // the main window going ends the program
}

void TfrmInicial::menuSairClick()
{
    close();
}

void TfrmInicial::menuLogoffClick()
{
    // The splash logoff runs first, then the main window is disabled before the windows close.
    if (frmSplash)
        frmSplash->Logoff();
    setEnabled(false);
    // One guard for them all: an error closing one leaves the ones after it
    // open, and the logoff is done all the same.
    try {
        // A QPointer goes null once its window is deleted, so such entries are skipped.
        for (const QPointer<QWidget> &w : std::as_const(m_logoffWindows))
            if (w)
                w->close();
    } catch (const std::exception &) {
    }
    // Emitted whether or not a close threw.
    emit loggedOff();
}

std::vector<std::pair<QObject *, TfrmInicial::Request>> TfrmInicial::requestItems() const
{
    // Clientes, CredDeb and RelaMovimento each appear twice, once as a menu item and once as a
    // button, so offer enables both.
    return {{m_ui->menuClientes, &TfrmInicial::clientesRequested},
            {m_ui->btClientes, &TfrmInicial::clientesRequested},
            {m_ui->btOS, &TfrmInicial::osRequested},
            {m_ui->menuEntradadePecas, &TfrmInicial::entradaPecasRequested},
            {m_ui->menuCreditosDebitos, &TfrmInicial::credDebRequested},
            {m_ui->btCredDeb, &TfrmInicial::credDebRequested},
            {m_ui->btRelaPagDebitos, &TfrmInicial::relCredDebRequested},
            {m_ui->menuRelaMov, &TfrmInicial::relMovimentoRequested},
            {m_ui->btRelaMovimento, &TfrmInicial::relMovimentoRequested},
            {m_ui->menuRelEntradaPecas, &TfrmInicial::relEntradaPecasRequested},
            {m_ui->submenuUsuarios, &TfrmInicial::usuariosRequested},
            {m_ui->menuConfig, &TfrmInicial::configRequested},
            {m_ui->menuSQL, &TfrmInicial::sqlRequested},
            {m_ui->menuSobre, &TfrmInicial::sobreRequested},
            {m_ui->menuAtendimentoOnline, &TfrmInicial::atendimentoOnlineRequested}};
}

void TfrmInicial::offer(Request request)
{
    // Walks every pair for the request; a QAction is no QWidget, so each kind is enabled through
    // its own cast.
    for (const auto &[item, r] : requestItems()) {
        if (r != request)
            continue;
        if (auto *a = qobject_cast<QAction *>(item))
            a->setEnabled(true);
        else if (auto *w = qobject_cast<QWidget *>(item))
            w->setEnabled(true);
    }
}

void TfrmInicial::setUsuariosStatus(std::function<int()> count, std::function<void(const QString &)> write)
{
    m_usuariosCount = std::move(count);
    m_usuariosWrite = std::move(write);
}

void TfrmInicial::setLogoffWindows(const QList<QPointer<QWidget>> &windows)
{
    m_logoffWindows = windows;
}

void TfrmInicial::submenuUsuariosClick()
{
    emit usuariosRequested();
    // Slots connected directly run during the emit, so the window is shown before the count is
    // read; without both callbacks nothing is written.
    if (m_usuariosCount && m_usuariosWrite)
        m_usuariosWrite(QStringLiteral("Total Cadastrado(a)s: ") + QString::number(m_usuariosCount()));
}

void TfrmInicial::menuSkinClick()
{
    emit skinRequested();
}

void TfrmInicial::AtualizarVerso1Click()
{
    // Fire and forget: a missing updater is no error for the user.
    QProcess::startDetached(common::inProgramFolder(QStringLiteral("PelmoraLiveUpdate.exe")), {},
                            common::programFolder());
}

void TfrmInicial::btCalculadoraClick()
{
    // Made once with the main window as parent and application-modal, then reused on later clicks.
    if (!m_calculadora) {
        m_calculadora = new Calculadora(this);
        m_calculadora->setWindowModality(Qt::ApplicationModal);
    }
    // Pressing C on a hidden calculator reopens it cleared; a visible one keeps its entry.
    if (!m_calculadora->isVisible())
        m_calculadora->press(QStringLiteral("C"));
    // Sized before placement, so the place call works with its final size.
    m_calculadora->adjustSize();
    widgets::place(m_calculadora, widgets::Placement::Desktop);
    m_calculadora->show();
    m_calculadora->raise();
    m_calculadora->activateWindow();
}

void TfrmInicial::FotoErro(const QString &message)
{
    // Without the error dialog the message goes to a plain box and no screenshot is taken.
    if (!frmErros) {
        Dialogs::error(this, message);
        return;
    }
    widgets::place(frmErros);
    // The callback runs while the message is on screen and OK is still disabled, so the shot shows
    // it.
    frmErros->showMessage(message, [this] { saveScreenshot(); });
}

void TfrmInicial::saveScreenshot()
{
    // The screen with the error window on it; the window alone where the screen
    // cannot be read. The clipboard is left alone.
    QPixmap shot;
    // grabWindow(0) grabs the whole primary screen; a null pixmap there falls back to the dialog's
    // own picture.
    if (QScreen *s = QGuiApplication::primaryScreen())
        shot = s->grabWindow(0);
    if (shot.isNull() && frmErros)
        shot = frmErros->grab();

    // The screen may show a client's data: the folder and files are the user's alone.
    const QString folder = common::inProgramFolder(QStringLiteral("TelaErros"));
    QDir().mkpath(folder);
    // Permissions are set on every call, so an already existing folder is narrowed too.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = newScreenshotPath(folder, now());
    QSaveFile file(path);
    // If the file cannot be opened no screenshot is kept.
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // QSaveFile writes to a temporary file; without commit, as when the JPG encoding fails, the
    // target file is never created.
    if (shot.save(&file, "JPG"))
        file.commit();
}

QString TfrmInicial::newScreenshotPath(const QString &folder, const QDateTime &t)
{
    // day.month.year.hour.minute, then the seconds, then a counter: an earlier
    // screenshot is never overwritten.
    const QDir dir(folder);
    // Fields are unpadded: at 9:07:03 the name ends ".9.7.jpg"; if that exists the seconds are
    // added zero-padded, ".9.7.03.jpg", then ".9.7.03.2.jpg", ".9.7.03.3.jpg" and so on until a
    // free name is found.
    const QString minute = QStringLiteral("%1.%2.%3.%4.%5")
                               .arg(t.date().day())
                               .arg(t.date().month())
                               .arg(t.date().year())
                               .arg(t.time().hour())
                               .arg(t.time().minute());
    QString name = minute + QStringLiteral(".jpg");
    if (!dir.exists(name))
        return dir.filePath(name);
    const QString second = minute + QStringLiteral(".%1").arg(t.time().second(), 2, 10, QLatin1Char('0'));
    name = second + QStringLiteral(".jpg");
    for (int n = 2; dir.exists(name); ++n)
        name = second + QStringLiteral(".%1.jpg").arg(n);
    return dir.filePath(name);
}
