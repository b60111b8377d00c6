#include "validar.h"
#include "ui_validar.h"

#include "kalveo/db/connection.h"
#include "kalveo/db/companypicture.h"
#include "kalveo/db/passwords.h"
#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/widgets/toolwindow.h"
#include "common/guard.h"
#include "common/appdir.h"
#include "common/dialogs.h"
#include "common/setupini.h"
#include "common/textcase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSettings>
#include <QWindow>
#include <QSqlQuery>
#include <QStyle>

TfrmSplash *frmSplash = nullptr;

namespace {
const QString loginFailed = QStringLiteral("Usuario ou Senha Incorretos, por favor tente novamente");
} // namespace

TfrmSplash::TfrmSplash(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmSplash>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // A logged-off station takes no work: while the login is up every other
    // window, open or opened meanwhile, keeps its state but takes no input.
    setWindowModality(Qt::ApplicationModal);
    common::connectGuarded(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TfrmSplash::keepKeyboard);
    setFixedSize(512, 291);
    widgets::place(this, widgets::Placement::Desktop);

    common::forceUpperCase(m_ui->edValidarLogin);
    common::forceUpperCase(m_ui->edValidarSenha);
    m_ui->btEntrar->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_ui->btEntrar->setLayoutDirection(Qt::RightToLeft);
    m_ui->btSair->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_ui->edValidarSenha->installEventFilter(this);
    m_ui->imgInicial->installEventFilter(this);
    installEventFilter(this);

    common::connectGuarded(m_ui->btEntrar, &QPushButton::clicked, this, &TfrmSplash::btEntrarClick);
    common::connectGuarded(m_ui->edValidarSenha, &QLineEdit::returnPressed, this, &TfrmSplash::btEntrarClick);
    common::connectGuarded(m_ui->btSair, &QPushButton::clicked, this, &TfrmSplash::btSairClick);

    FormCreate();
}

TfrmSplash::~TfrmSplash()
{
    db::setUnreachableHandler({});
}

namespace {
// The server refused the account or the database: no later statement can work.
bool accountRefused(const db::DbError &e)
{
    constexpr int dbAccessDenied = 1044, accessDenied = 1045, badDb = 1049, noPassword = 1698;
    return e.code() == dbAccessDenied || e.code() == accessDenied || e.code() == badDb || e.code() == noPassword;
}
} // namespace

void TfrmSplash::FormCreate()
{
    const common::SetupIni ini = common::readSetupIni(common::inProgramFolder(QStringLiteral("Setup.ini")));
    if (!ini.ok) {
        // Without Setup.ini the connection stays unset and the start-up ends.
        Dialogs::error(nullptr, ini.error);
        return;
    }
    std::unique_ptr<QSettings> settings;
    try {
        settings = db::openKalveoSettings();
    } catch (const std::exception &e) {
        Dialogs::error(nullptr, QString::fromUtf8(e.what()));
        return;
    }
    db::setUnreachableHandler([this](const db::DbError &e) { bancoError(e); });
    const db::ConnectionSettings cs = db::connectionSettings(*settings, ini.server);
    QSqlDatabase banco = db::configureConnection(cs);
    m_ready = true;
    try {
        if (!banco.open())
            db::raise(banco.lastError(), banco);
    } catch (const db::DbError &e) {
        if (accountRefused(e)) {
            m_ready = false;
            Dialogs::error(nullptr, QStringLiteral("O servidor de banco de dados recusou a conta \"%1\" no banco "
                                                   "\"%2\":\n%3\n\nVerifique o usuário, a senha e o nome do "
                                                   "banco em %4.")
                                        .arg(cs.user, cs.database, e.text(),
                                             common::inProgramFolder(QStringLiteral("kalveo.conf"))));
            return;
        }
        reportUnhandledError(e); // an unreachable server has told its own box
        return;
    }
    try {
        db::prepareConnection(banco);
    } catch (const std::exception &e) {
        // Shown as the start-up's errors are, and the start-up goes on.
        reportUnhandledError(e);
    }
}

void TfrmSplash::bancoError(const db::DbError &error)
{
    if (!error.serverUnreachable())
        return;
    m_ready = false;
    // While starting, every window that fails to open its queries lands here;
    // the box is told once and the start-up ends.
    const bool running = frmInicial && frmInicial->isVisible();
    if (running || !m_unreachableShown) {
        m_unreachableShown = true;
        const auto settings = db::openKalveoSettings();
        Dialogs::warning(nullptr, QStringLiteral("Serviço de Banco"),
                         QStringLiteral("Banco de dados não Localizado ou serviço de banco de dados não inicializado!"
                                        "\n\nEntre em contato com a TAVRIN\nMsn: %1\nSite: %2")
                             .arg(settings->value(db::settingkey::supportChat).toString(),
                                  settings->value(db::settingkey::supportSite).toString()));
    }
    QCoreApplication::quit();
}

void TfrmSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    common::guarded([this] { FormShow(); });
}

void TfrmSplash::FormShow()
{
    if (!m_ready && !Session::instance().db().isOpen())
        return; // nothing to read the picture from
    QSqlQuery q = db::exec(QStringLiteral("select FOTOINI, TIPOIMAGE from config"));
    if (!q.next())
        return;
    // Any other type leaves the picture as it was.
    const std::optional<QImage> picture = db::readCompanyPicture(q.value(0).toByteArray(), q.value(1).toString());
    if (!picture)
        return;
    m_ui->imgInicial->setPixmap(QPixmap::fromImage(*picture));
    Session::instance().setCompanyPicture(*picture);
}

bool TfrmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_ui->edValidarSenha && event->type() == QEvent::KeyRelease) ||
        ((watched == this || watched == m_ui->imgInicial) && event->type() == QEvent::MouseMove))
        common::guarded([this] { updateEntrar(); });
    return QWidget::eventFilter(watched, event);
}

void TfrmSplash::setLoadingText(const QString &text)
{
    m_ui->lbCarregando->setText(text);
    m_ui->lbCarregando2->setText(text);
}

void TfrmSplash::setProgress(int value)
{
    m_ui->progressBar->setValue(value);
}

void TfrmSplash::setEntrarEnabled(bool on)
{
    m_ui->btEntrar->setEnabled(on);
}

void TfrmSplash::focusLogin()
{
    raise();
    activateWindow();
    m_ui->edValidarLogin->setFocus();
}

void TfrmSplash::keepKeyboard(QWindow *focused)
{
    // A window that comes up meanwhile (a timer, another channel) takes no
    // input; the keys typed stay with the login.
    if (focused && focused != windowHandle() && QApplication::activeModalWidget() == this) {
        raise();
        activateWindow();
    }
}

void TfrmSplash::updateEntrar()
{
    m_ui->btEntrar->setEnabled(!m_ui->edValidarLogin->text().isEmpty() && !m_ui->edValidarSenha->text().isEmpty());
}

void TfrmSplash::btEntrarClick()
{
    const QString login = m_ui->edValidarLogin->text();
    const QString senha = m_ui->edValidarSenha->text();
    // The server matches without regard to case; the exact comparison is ours.
    // A login the column's character set cannot hold becomes "?"s, never an error.
    QSqlQuery q =
        db::exec(QStringLiteral("select COD, LOGIN, SENHA, DEL from senhas where LOGIN = convert(:LOGIN using latin1)"),
                 {{"LOGIN", login}});
    int cod = 0;
    QString stored;
    while (q.next()) {
        if (q.value(1).toString() == login && q.value(3).toString() != QLatin1String("S") &&
            db::passwordMatches(q.value(2).toString(), senha)) {
            cod = q.value(0).toInt();
            stored = q.value(2).toString();
            break;
        }
    }
    if (cod == 0) {
        Dialogs::plain(this, loginFailed);
        return;
    }
    if (!db::isPasswordHash(stored)) {
        // A password kept in plain text by an older release is stored hashed from
        // now on, unless an administrator changed it since it was read.
        try {
            db::exec(QStringLiteral("update senhas set SENHA = :NOVA where COD = :COD "
                                    "and SENHA collate latin1_bin = convert(:LIDA using latin1)"),
                     {{"NOVA", db::hashPassword(senha)}, {"COD", cod}, {"LIDA", stored}});
        } catch (const db::DbError &e) {
            if (e.serverUnreachable())
                throw;
        }
    }
    Session::instance().setUser(cod, login);
    if (frmInicial) {
        frmInicial->SkinData().setActive(true);
        frmInicial->setStatusText(QStringLiteral("Usuário Logado: ") + login);
        frmInicial->setEnabled(true);
    }
    hide();
}

void TfrmSplash::Logoff()
{
    show();
    m_ui->edValidarLogin->clear();
    m_ui->edValidarSenha->clear();
    focusLogin();
}

void TfrmSplash::btSairClick()
{
    Session::instance().db().close();
    close();
    QCoreApplication::quit();
}
