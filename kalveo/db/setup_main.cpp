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
const QString defaultShopName = QStringLiteral("Minha Assistência Técnica");

void say(const QString &text)
{
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

QString shopName()
{
    QString name = qEnvironmentVariable("KALVEO_SHOP_NAME");
    if (name.isEmpty() && setup::inputIsTerminal())
        name = setup::readInputLine(QStringLiteral("Name of the shop (shown in Kalveo's title): "), false)
                   .value_or(QString());
    return name.isEmpty() ? defaultShopName : name;
}

// On a terminal typed twice, so that a slip cannot lock the only user out.
QString typedFirstPassword()
{
    if (!setup::inputIsTerminal())
        return setup::readInputLine({}, true).value_or(QString());
    say(QStringLiteral("First user of Kalveo: login ADMIN."));
    for (;;) {
        const QString first = setup::readInputLine(QStringLiteral("Password for ADMIN (empty: generate one): "), true)
                                  .value_or(QString());
        if (first.isEmpty())
            return first;
        if (setup::readInputLine(QStringLiteral("The same password again: "), true).value_or(QString()) == first)
            return first;
        say(QStringLiteral("The two passwords differ; once more."));
    }
}

QString firstPassword()
{
    const QString typed = typedFirstPassword();
    if (!typed.isEmpty()) {
        say(QStringLiteral("The login window turns typed text into upper case: type the password in either case."));
        return typed;
    }
    const QString generated = setup::randomText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), 10);
    say(QStringLiteral("Generated password for ADMIN (shown only this once): ") + generated);
    return generated;
}

void writeKalveoConf(int port, const QString &password)
{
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
        QSqlDatabase server = setup::connectAsOwner(socket);
        setup::secureAccounts(server);
        if (!setup::shopDatabaseExists(server)) {
            say(QStringLiteral("Creating the shop database..."));
            setup::createShopDatabase(server, socket, shopName());
        }
        setup::setProgramAccount(server, password);
        QSqlDatabase shop = setup::connectAsOwner(socket, QStringLiteral("kalveo"));
        if (!setup::hasUsers(shop))
            setup::addFirstUser(shop, firstPassword());
    }
    for (const QString &name : QSqlDatabase::connectionNames())
        QSqlDatabase::removeDatabase(name);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Readies a MariaDB server for Kalveo through its own socket."));
    parser.addHelpOption();
    const QCommandLineOption socket(QStringLiteral("socket"), QStringLiteral("The server's socket."),
                                    QStringLiteral("path"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"),
                                          QStringLiteral("The program account's password (created when missing)."),
                                          QStringLiteral("file"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Also write kalveo.conf's database keys, with this server port."),
                                  QStringLiteral("port"));
    const QCommandLineOption folder(QStringLiteral("program-folder"),
                                    QStringLiteral("Where kalveo.conf lies (default: this program's folder)."),
                                    QStringLiteral("folder"));
    parser.addOptions({socket, passwordFile, port, folder});
    parser.process(app);
    if (!parser.isSet(socket) || !parser.isSet(passwordFile))
        parser.showHelp(2);
    if (parser.isSet(folder))
        common::setProgramFolder(parser.value(folder));
    try {
        const QString password = setup::accountPassword(parser.value(passwordFile));
        setUp(parser.value(socket), password);
        if (parser.isSet(port))
            writeKalveoConf(parser.value(port).toInt(), password);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kalveo-setup: %s\n", e.what());
        return 1;
    }
    return 0;
}
