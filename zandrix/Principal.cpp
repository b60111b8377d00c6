/*
 * Drives the update wizard window. The constructor builds the form, gives this instance its own
 * names for its two MySQL connections and wires the buttons. The first show reads Setup.ini and
 * the settings, opens the local database and reads the installed version stamp. Avançar runs
 * runUpdate, which pings the web host, opens the remote connection, fetches the versions to apply,
 * asks the user and applies each in turn before finish starts the program and closes the window.
 * Cancelar, closing and destruction all set m_cancel to -1, abort the downloader and close both
 * connections, and the long run checks that flag after each step that lets events run.
 */
#include "Principal.h"
#include "ui_Principal.h"

#include "buildinfo.h"
#include "downloader.h"
#include "package.h"
#include "ping.h"
#include "settings.h"

#include "common/appdir.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/setupini.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <climits>

// Global pointer to the window; the destructor clears it only while it still points at that
// instance.
TfrmPrinc *frmPrinc = nullptr;

namespace {

namespace key = zandrix::settingkey;
using zandrix::UpdateError;

// The connect time-out is fixed; only the read and write time-outs come from the settings.
constexpr int connectTimeoutSeconds = 15;
// Server errors of a query on a table or column that does not exist.
constexpr int ER_BAD_FIELD_ERROR = 1054;
constexpr int ER_NO_SUCH_TABLE = 1146;

// Caption of the wizard's message boxes: "Atualização " followed by the product word.
QString updateCaption()
{
    return QStringLiteral("Atualização ") + zandrix::buildinfo::productWord();
}

// Ends with a slash, so callers append file names directly, as finish does with the program's
// name.
QString programFolder()
{
    return zandrix::withSlash(common::programFolder());
}

// A server that stops answering mid-query ends the call after these time-outs
// instead of holding the window (and Cancelar) for good.
QString connectOptions(const QSettings &settings, QLatin1StringView readKey, QLatin1StringView writeKey,
                       int fallbackSeconds)
{
    // Each time-out is capped at INT_MAX so that arg() gets an int-sized number; a stored
    // 5000000000 becomes 2147483647.
    const auto seconds = [&](QLatin1StringView key) {
        return std::min<qint64>(zandrix::positiveSetting(settings, key, fallbackSeconds), INT_MAX);
    };
    return QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%3")
        .arg(connectTimeoutSeconds)
        .arg(seconds(readKey))
        .arg(seconds(writeKey));
}

// Only a stamp that is not there (no column, no table) means version 0.
bool stampMissing(const QSqlError &error)
{
    // The native code is text; a non-numeric one converts to 0, matches neither code and so counts
    // as a real failure.
    const int code = error.nativeErrorCode().toInt();
    return code == ER_BAD_FIELD_ERROR || code == ER_NO_SUCH_TABLE;
}

int connectionSerial()
{
    // Process-wide counter, so a later window never reuses the connection names of an earlier one.
    static int serial = 0;
    return ++serial;
}

} // namespace

TfrmPrinc::TfrmPrinc(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TfrmPrinc>()), m_http(new zandrix::Downloader(this))
{
    m_ui->setupUi(this);
    setWindowTitle(zandrix::buildinfo::caption());
    applyLook();
    setFixedSize(465, 322);

    // The serial makes both connection names unique; the destructor removes exactly these two
    // names.
    const int serial = connectionSerial();
    m_bancoName = QStringLiteral("Banco-%1").arg(serial);
    m_internetName = QStringLiteral("ConexaoInternet-%1").arg(serial);
    Banco = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_bancoName);
    ConexaoInternet = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_internetName);

    // Enter goes on as in a wizard dialog: Avançar, or the button that has the focus.
    m_ui->spdAvancar1->setDefault(true);
    // With autoDefault, Enter on a focused button presses that button rather than the default one.
    for (QPushButton *button : {m_ui->spdAvancar1, m_ui->spdCancel, m_ui->spdOK})
        button->setAutoDefault(true);

    common::connectGuarded(m_ui->spdAvancar1, &QPushButton::clicked, this, &TfrmPrinc::spdAvancar1Click);
    common::connectGuarded(m_ui->spdCancel, &QPushButton::clicked, this, &TfrmPrinc::spdCancelClick);
    common::connectGuarded(m_ui->spdOK, &QPushButton::clicked, this, &TfrmPrinc::spdOKClick);
    common::connectGuarded(m_ui->BitBtn1, &QPushButton::clicked, this, &TfrmPrinc::BitBtn1Click);

    // Runs after setupUi, because it fills labels that exist only once the form is built.
    FormCreate();
}

TfrmPrinc::~TfrmPrinc()
{
    // Stops any loop still checking cancelled() before the connections go away.
    m_cancel = -1;
    m_http->abort();
    closeConnections();
    // The handles are reset before removeDatabase, since Qt keeps a connection in use while a
    // QSqlDatabase copy of it exists.
    Banco = QSqlDatabase();
    ConexaoInternet = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_bancoName);
    QSqlDatabase::removeDatabase(m_internetName);
    // A window that is not the global one leaves the pointer alone.
    if (frmPrinc == this)
        frmPrinc = nullptr;
}

// The window carries its own look: a fixed skin and the picture on the left.
void TfrmPrinc::applyLook()
{
    // The style sheet applies to the window and all its children.
    setStyleSheet(QStringLiteral("TfrmPrinc { background-color: #e9eef5; }"
                                 "QGroupBox { background-color: white; border: 1px solid #9fb3cc; border-radius: 4px; }"
                                 "QPushButton { background-color: #f4f6f9; border: 1px solid #5b7fb5; "
                                 "border-radius: 3px; padding: 3px 12px; }"
                                 "QPushButton:hover { background-color: #dde7f4; }"
                                 "QProgressBar { border: 1px solid #9fb3cc; border-radius: 2px; text-align: center; }"
                                 "QProgressBar::chunk { background-color: #3a78c8; }"));
    // The picture is drawn at the label's size as it is at construction.
    const QSize size = m_ui->AdvOfficeImage1->size();
    QPixmap pix(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0x3a, 0x78, 0xc8));
    g.setColorAt(1, QColor(0x1d, 0x32, 0x57));
    p.fillRect(pix.rect(), g);
    // A globe with a downward arrow: an update from the web.
    const QPointF c(size.width() / 2.0, size.height() / 2.0 - 20);
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    p.setBrush(Qt::NoBrush);
    // The outer circle has radius 45, the narrower ellipse is the meridian, and the line is the
    // equator.
    p.drawEllipse(c, 45, 45);
    p.drawEllipse(c, 20, 45);
    p.drawLine(c + QPointF(-45, 0), c + QPointF(45, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const QPointF a = c + QPointF(0, 70);
    // Arrow shaft 16 by 22 pixels from 10 above the point a, then a head from 12 to 34 below it.
    p.drawRect(QRectF(a.x() - 8, a.y() - 10, 16, 22));
    p.drawPolygon(QPolygonF({a + QPointF(-20, 12), a + QPointF(20, 12), a + QPointF(0, 34)}));
    m_ui->AdvOfficeImage1->setPixmap(pix);
}

void TfrmPrinc::FormCreate()
{
    // Kept for the texts built later, such as the question in runUpdate.
    m_produto = zandrix::buildinfo::productWord();
    m_ui->Label3->setText(QStringLiteral("Agora a atualização do ") + m_produto +
                          QStringLiteral(" pode ser \nfeita usando"));
    m_ui->Label14->setText(QStringLiteral("Atualizando ") + m_produto + QStringLiteral("..."));
    m_ui->Label2->setText(QStringLiteral("Nesse período, não abra o ") + m_produto + QStringLiteral("."));
    m_ui->Label12->setText(QStringLiteral("Todos os programas e arquivos do ") + m_produto +
                           QStringLiteral("\ninstalados"));
}

void TfrmPrinc::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show runs FormShow; hiding and showing again neither re-reads the
    // configuration nor reopens the database.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TfrmPrinc::closeEvent(QCloseEvent *event)
{
    m_cancel = -1;
    // m_closing stops spdAvancar1Click from starting a run or showing an error once the window is
    // closing.
    m_closing = true;
    m_http->abort();
    closeConnections();
    QWidget::closeEvent(event);
}

void TfrmPrinc::keyPressEvent(QKeyEvent *event)
{
    // Only Enter and Return are handled here; other keys go to the base handler.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    // On the up-to-date page OK stands alone.
    for (QPushButton *button : {m_ui->spdAvancar1, m_ui->spdOK}) {
        if (button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
}

void TfrmPrinc::setState(State state)
{
    // Exactly one group box is visible per state; the buttons change only for Welcome and
    // UpToDate, so Searching and Updating keep the buttons of the state before.
    m_ui->grpPrimeiro->setVisible(state == State::Welcome);
    m_ui->grpSegundo->setVisible(state == State::Searching);
    m_ui->grpTerceiro->setVisible(state == State::UpToDate);
    m_ui->grpQuarto->setVisible(state == State::Updating);
    if (state == State::Welcome) {
        m_ui->spdAvancar1->show();
        m_ui->spdCancel->show();
        m_ui->spdOK->hide();
    } else if (state == State::UpToDate) {
        m_ui->spdAvancar1->hide();
        m_ui->spdCancel->hide();
        m_ui->spdOK->show();
    }
}

bool TfrmPrinc::processMessages()
{
    // The events may run the Cancelar slot, which sets m_cancel, so the check must come after
    // them.
    QCoreApplication::processEvents();
    return cancelled();
}

void TfrmPrinc::FormShow()
{
    setState(State::Welcome);
    // A run killed after moving the program aside left the product without it.
    zandrix::restoreMissingProgram(programFolder());
    // The settings are opened before anything can fail, since runUpdate reads them
    // unconditionally.
    m_settings = zandrix::openZandrixSettings();
    const common::SetupIni ini = common::readSetupIni(common::inProgramFolder(QStringLiteral("Setup.ini")));
    // On a bad Setup.ini the window stays on Welcome with Banco closed; Avançar then shows the
    // disconnected warning and closes the window.
    if (!ini.ok) {
        Dialogs::error(this, ini.error);
        return;
    }

    Banco.setHostName(ini.server);
    Banco.setPort(m_settings->value(key::localPort).toInt());
    Banco.setDatabaseName(zandrix::buildinfo::database());
    Banco.setUserName(m_settings->value(key::localUser).toString());
    Banco.setPassword(m_settings->value(key::localPassword).toString());
    Banco.setConnectOptions(connectOptions(*m_settings, key::localReadTimeout, key::localWriteTimeout,
                                           zandrix::defaults::localTimeoutSeconds));
    // The same holds when the database cannot be opened: runUpdate will find Banco closed.
    if (!Banco.open()) {
        Dialogs::warning(
            this, QStringLiteral("Banco de Dados"),
            QStringLiteral("Não foi Possível Conectar Banco de Dados, Entre em Contato com o Suporte Tavrin"));
        setState(State::Welcome);
        return;
    }

    {
        // The column name is a build setting, never input.
        QSqlQuery consulta(Banco);
        if (!consulta.exec(QStringLiteral("select ") + zandrix::buildinfo::stampColumn() +
                           QStringLiteral(" from config;"))) {
            // A missing column or table leaves m_versaoInstalada at 0; any other error closes
            // Banco and stops here.
            if (!stampMissing(consulta.lastError())) {
                // Unread is not version 0: that would offer every version
                // again and re-run their SQL. Avançar then ends the program.
                Dialogs::error(this, QStringLiteral("Não foi possível ler a versão instalada: ") +
                                         consulta.lastError().text());
                Banco.close();
                return;
            }
        } else if (consulta.next()) {
            // Only the first row of config is read; with no rows the version stays 0. The stored
            // stamp is turned into a number with the stampKey setting.
            m_versaoInstalada =
                zandrix::versionFromStamp(consulta.value(0).toString(), m_settings->value(key::stampKey).toString());
        }
    }
    m_ui->lblVersao->setText(QStringLiteral("Está instalada a versão ") + zandrix::versionDigits(m_versaoInstalada) +
                             QStringLiteral(" em seu computador"));
    // Lets the version label repaint before the user acts.
    QCoreApplication::processEvents();
}

void TfrmPrinc::spdAvancar1Click()
{
    // The run lets events through (repaint, Cancelar), so Avançar can be
    // clicked again inside it: such a click is ignored. The buttons keep their
    // state, so that Cancelar stays usable throughout.
    if (m_running || m_closing)
        return;
    // The guard clears m_running on every exit, whether by return or by exception.
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    QString failure;
    try {
        // runUpdate returns normally on success, on cancel and after its own warnings; only thrown
        // errors reach the message below.
        runUpdate();
        return;
    } catch (const UpdateError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        // Any other standard exception is reported by its what() text, read as local 8-bit.
        failure = QString::fromLocal8Bit(e.what());
    }
    // A click on Cancelar made while a call to a server was blocked is still
    // queued: it ends the program, with no message about what it cut short.
    if (processMessages() || m_closing)
        return;
    Dialogs::error(this, failure);
}

void TfrmPrinc::runUpdate()
{
    // Each run starts uncancelled.
    m_cancel = 0;
    // The remote connection is closed so that it reopens with the current settings further on.
    ConexaoInternet.close();
    setState(State::Searching);
    if (processMessages())
        return;

    // Banco is closed when FormShow failed; the warning then closes the window through
    // spdCancelClick.
    if (!Banco.isOpen()) {
        Dialogs::warning(this, updateCaption(),
                         QStringLiteral("Banco de dados desconectado, entre em contato com o Suporte Tavrin."));
        spdCancelClick();
        return;
    }

    m_ui->ProgressProcura->setValue(20);
    ConexaoInternet.close();
    if (processMessages())
        return;
    m_ui->ProgressProcura->setValue(30);
    if (processMessages())
        return;

    const QString m3 = QStringLiteral("Erro ao conectar com o site, tente novamente!");
    const QUrl web(m_settings->value(key::webBaseUrl).toString());
    // The time-out string is parsed by DarPing as milliseconds.
    const bool reached = DarPing(web.host(), QStringLiteral("10000"));
    // A cancel made during the ping ends the run with no message.
    if (cancelled())
        return;
    if (!reached) {
        Dialogs::warning(this, updateCaption(), m3);
        setState(State::Welcome);
        return;
    }

    m_ui->ProgressProcura->setValue(50);
    m_ui->lblFazendo2->setText(QStringLiteral("Conectando ao Banco de dados da Tavrin..."));
    if (processMessages())
        return;
    ConexaoInternet.setHostName(m_settings->value(key::remoteHost).toString());
    ConexaoInternet.setPort(m_settings->value(key::remotePort).toInt());
    ConexaoInternet.setDatabaseName(m_settings->value(key::remoteDatabase).toString());
    ConexaoInternet.setUserName(m_settings->value(key::remoteUser).toString());
    ConexaoInternet.setPassword(m_settings->value(key::remotePassword).toString());
    ConexaoInternet.setConnectOptions(connectOptions(*m_settings, key::remoteReadTimeout, key::remoteWriteTimeout,
                                                     zandrix::defaults::remoteTimeoutSeconds));
    // A successful open alone is not taken as an answer; "select 1" must also come back within the
    // read time-out.
    bool answered = ConexaoInternet.open();
    if (answered) {
        QSqlQuery ping(ConexaoInternet);
        answered = ping.exec(QStringLiteral("select 1"));
    }
    // Checked before the failure message, so a Cancelar pressed during the blocking open ends the
    // run quietly.
    if (processMessages())
        return;
    if (!answered) {
        Dialogs::warning(this, updateCaption(), m3);
        ConexaoInternet.close();
        setState(State::Welcome);
        return;
    }

    m_ui->ProgressProcura->setValue(70);
    m_ui->ProgressProcura->setValue(90);
    m_ui->lblFazendo2->setText(QStringLiteral("Verificando novas versões..."));
    if (processMessages())
        return;
    // May throw UpdateError, which spdAvancar1Click turns into an error box.
    const std::vector<Versao> versoes = newerVersions();
    m_ui->ProgressProcura->setValue(100);

    // Nothing to apply: the up-to-date page, where only OK remains.
    if (versoes.empty()) {
        setState(State::UpToDate);
        processMessages();
        return;
    }

    // A No returns to the welcome page with both connections still open.
    if (!Dialogs::question(this, updateCaption(),
                           QStringLiteral("Foi encontrado uma nova versão do ") + m_produto +
                               QStringLiteral(", deseja atualizar?"))) {
        setState(State::Welcome);
        return;
    }
    if (cancelled())
        return;

    // Called once, before the first version is applied.
    zandrix::FecharProgramas();
    // Versions are applied in the order returned; a false (cancel) or an exception stops the loop
    // before finish, so the program is not restarted and versions already applied stay applied.
    for (const Versao &v : versoes)
        if (!applyVersion(v))
            return;
    finish();
}

void TfrmPrinc::finish()
{
    const QString folder = programFolder();
    // Started without waiting; a missing program is not reported.
    QProcess::startDetached(folder + zandrix::buildinfo::program(), {}, folder);
    // The program is started before this call and the success message is shown after it.
    zandrix::DeleteAllFiles(folder);
    Dialogs::information(this, updateCaption(), QStringLiteral("Atualização realizada com sucesso!"));
    closeConnections();
    // The wizard is the application's only window: closing it ends the program.
    close();
}

void TfrmPrinc::spdCancelClick()
{
    // The download is aborted first so a blocked transfer returns; close() then runs closeEvent,
    // which repeats the same steps harmlessly.
    m_cancel = -1;
    m_http->abort();
    closeConnections();
    close();
}

void TfrmPrinc::spdOKClick()
{
    // OK on the up-to-date page ends the program the same way as Cancelar.
    spdCancelClick();
}

void TfrmPrinc::BitBtn1Click()
{
    zandrix::FecharProgramas();
}

void TfrmPrinc::closeConnections()
{
    Banco.close();
    ConexaoInternet.close();
}

bool TfrmPrinc::DarPing(const QString &host, const QString &timeout)
{
    // m_settings is null before FormShow; the empty URL then has no "https" scheme and port 80 is
    // used.
    const QUrl web(m_settings ? m_settings->value(key::webBaseUrl).toString() : QString());
    const int defaultPort = web.scheme() == QLatin1String("https") ? 443 : 80;
    const auto port = static_cast<quint16>(web.port(defaultPort));
    bool ok = false;
    // A timeout that is not a number is passed on as 0.
    const int ms = timeout.toInt(&ok);
    return zandrix::answered(zandrix::pingHost(host, ok ? ms : 0, port));
}

void TfrmPrinc::IdHTTP1WorkBegin(qint64 expected)
{
    m_ui->Progress->setValue(0);
    m_ui->Bytes->setText(QStringLiteral("0"));
    // QProgressBar takes an int, so an expected size above INT_MAX is shown as INT_MAX.
    m_ui->Progress->setMaximum(static_cast<int>(std::min<qint64>(expected, INT_MAX)));
    m_ui->Bytes->setText(QStringLiteral("0/") + QString::number(m_ui->Progress->maximum()) + QStringLiteral(" bytes"));
}

void TfrmPrinc::IdHTTP1Work(qint64 count)
{
    // Cancel is checked both before and after events run, and either check aborts the transfer.
    if (cancelled()) {
        m_http->abort();
        return;
    }
    // Clamped to the maximum, so a count beyond the announced size keeps the bar full rather than
    // out of range.
    m_ui->Progress->setValue(static_cast<int>(std::min<qint64>(count, m_ui->Progress->maximum())));
    QCoreApplication::processEvents();
    // Repaints at once instead of waiting for the next pass of the event loop.
    m_ui->Progress->repaint();
    m_ui->Bytes->setText(QString::number(count) + QStringLiteral("/") + QString::number(m_ui->Progress->maximum()) +
                         QStringLiteral(" bytes"));
    QCoreApplication::processEvents();
    if (cancelled())
        m_http->abort();
}

void TfrmPrinc::IdHTTP1WorkEnd()
{
    // Fills the bar even when the counts never reached the maximum.
    m_ui->Progress->setValue(m_ui->Progress->maximum());
}
