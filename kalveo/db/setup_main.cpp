// kalveo-setup: readies a shop's MariaDB server for Kalveo through the server's
// own socket. Every run secures the server's accounts and sets the program's
// account; the first run also creates the database, with the shop's name, and
// the first user ADMIN. Passwords come from standard input or a prompt, never
// from the command line.
#include "kalveo/db/connection.h"
#include "kalveo/db/serversetup.h"
#include "kalveo/db/setupinput.h"
#include "common/appdir.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace {
// Used when neither the environment nor a terminal gives a name.
const QString defaultShopName = QStringLiteral("Minha Assistência Técnica");

void say(const QString &text)
{
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

QString shopName()
{
    // The environment variable wins. The prompt appears only on a terminal, so piped or scripted
    // runs never wait for input.
    QString name = qEnvironmentVariable("KALVEO_SHOP_NAME");
    if (name.isEmpty() && setup::inputIsTerminal())
        name = setup::readInputLine(QStringLiteral("Nome da loja (mostrado no título do Kalveo): "), false)
                   .value_or(QString());
    return name.isEmpty() ? defaultShopName : name;
}

// On a terminal typed twice, so that a slip cannot lock the only user out.
QString typedFirstPassword()
{
    // Piped input gives one line, with no prompt and no repeat. No line gives an empty text, which
    // leads to a generated password.
    if (!setup::inputIsTerminal())
        return setup::readInputLine({}, true).value_or(QString());
    say(QStringLiteral("Primeiro usuário do Kalveo: login ADMIN."));
    for (;;) {
        const QString first =
            setup::readInputLine(QStringLiteral("Senha do ADMIN (vazia: gerar uma): "), true).value_or(QString());
        // An empty first answer asks for a generated password, so the repeat is skipped.
        if (first.isEmpty())
            return first;
        if (setup::readInputLine(QStringLiteral("Repita a senha: "), true).value_or(QString()) == first)
            return first;
        say(QStringLiteral("As duas senhas não conferem; digite de novo."));
    }
}

QString firstPassword()
{
    const QString typed = typedFirstPassword();
    // Returned as typed; addFirstUser upper-cases it, hence the notice about letter case.
    if (!typed.isEmpty()) {
        say(QStringLiteral(
            "A janela de login passa o texto digitado para maiúsculas: digite a senha em maiúsculas ou minúsculas."));
        return typed;
    }
    // Ten capital letters and digits only, so the login window's upper-casing leaves it unchanged.
    // It is printed once and kept nowhere in plain text.
    const QString generated = setup::randomText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), 10);
    say(QStringLiteral("Senha gerada para o ADMIN (mostrada só desta vez): ") + generated);
    return generated;
}

void writeKalveoConf(int port, const QString &password)
{
    // Writes the connection keys that Kalveo reads from kalveo.conf, the account password
    // included. sync() flushes them before returning.
    auto conf = db::openKalveoSettings();
    conf->setValue(QStringLiteral("database/port"), port);
    conf->setValue(QStringLiteral("database/name"), QStringLiteral("kalveo"));
    conf->setValue(QStringLiteral("database/user"), QStringLiteral("tavrin"));
    conf->setValue(QStringLiteral("database/password"), password);
    conf->sync();
}

void setUp(const QString &socket, const QString &password)
{
    {
        // Accounts are secured before anything else. The database is checked and created with the
        // shop name asked for only on the first run.
        QSqlDatabase server = setup::connectAsOwner(socket);
        setup::secureAccounts(server);
        if (!setup::shopDatabaseExists(server)) {
            say(QStringLiteral("Criando o banco de dados da loja..."));
            setup::createShopDatabase(server, socket, shopName());
        }
        setup::setProgramAccount(server, password);
        QSqlDatabase shop = setup::connectAsOwner(socket, QStringLiteral("kalveo"));
        // Only an empty SENHAS gets the first user, so reruns keep existing users and never ask
        // for a password.
        if (!setup::hasUsers(shop))
            setup::addFirstUser(shop, firstPassword());
    }
    // The inner block has already destroyed every QSqlDatabase handle. Qt warns when a connection
    // is removed while handles to it still exist.
    for (const QString &name : QSqlDatabase::connectionNames())
        QSqlDatabase::removeDatabase(name);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prepara um servidor MariaDB para o Kalveo pelo socket do próprio servidor."));
    parser.addHelpOption();
    const QCommandLineOption socket(QStringLiteral("socket"), QStringLiteral("O socket do servidor."),
                                    QStringLiteral("path"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"),
                                          QStringLiteral("A senha da conta do programa (criada quando não existe)."),
                                          QStringLiteral("file"));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Grava também as chaves de banco do kalveo.conf, com esta porta do servidor."),
        QStringLiteral("port"));
    const QCommandLineOption folder(QStringLiteral("program-folder"),
                                    QStringLiteral("Onde fica o kalveo.conf (padrão: a pasta deste programa)."),
                                    QStringLiteral("folder"));
    parser.addOptions({socket, passwordFile, port, folder});
    parser.process(app);
    // Both options are required. showHelp(2) prints the help and exits with status 2.
    if (!parser.isSet(socket) || !parser.isSet(passwordFile))
        parser.showHelp(2);
    // Set before anything opens the settings, so kalveo.conf is read and written in that folder.
    if (parser.isSet(folder))
        common::setProgramFolder(parser.value(folder));
    try {
        // The password is read first, and created when missing, so the server account and
        // kalveo.conf get the same value.
        const QString password = setup::accountPassword(parser.value(passwordFile));
        setUp(parser.value(socket), password);
        // Written only after the set-up succeeded. A port that is not a number becomes 0 through
        // toInt().
        if (parser.isSet(port))
            writeKalveoConf(parser.value(port).toInt(), password);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kalveo-setup: %s\n", e.what());
        return 1;
    }
    return 0;
}
