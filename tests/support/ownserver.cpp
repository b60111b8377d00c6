/*
 * Runs a database server of one test's own by launching bash scripts that source tools/mariadb.sh.
 * up initialises a data folder in a temporary directory, starts the server on a free port,
 * retrying when the start fails, then creates the test account; useForTests exports its address.
 * freeze and thaw signal the pid read from the server's pid file, and shutdown waits until that
 * process is gone so start can reuse the port. The destructor thaws first, since a stopped process
 * cannot act on a shutdown request.
 */
#include "ownserver.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {
QString dataFolder(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("db"));
}

// Running, and not merely a zombie that nobody reaped yet.
bool alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold spaces or ')', so the state letter is read two bytes past
    // the last ')'.
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && line.mid(end + 2, 1) != "Z";
}
} // namespace

OwnServer::OwnServer() = default;

OwnServer::~OwnServer()
{
    if (m_running) {
        thaw();
        shutdown();
    }
}

bool OwnServer::run(const char *script) const
{
    // $3 is the source tree; if sourcing the helpers fails the script exits with status 1.
    const QByteArray body = QByteArrayLiteral(". \"$3/tools/mariadb.sh\" || exit 1\n") + script;
    const QByteArray folder = QFile::encodeName(dataFolder(m_dir));
    const QByteArray port = QByteArray::number(m_port);
    const QByteArray source = QFile::encodeName(QStringLiteral(KALVEO_SOURCE_DIR));
    // Values travel as arguments, never inside the script's text.
    char *argv[] = {const_cast<char *>("bash"),
                    const_cast<char *>("-c"),
                    const_cast<char *>(body.constData()),
                    const_cast<char *>("ownserver"),
                    const_cast<char *>(folder.constData()),
                    const_cast<char *>(port.constData()),
                    const_cast<char *>(source.constData()),
                    nullptr};
    pid_t child = 0;
    // posix_spawnp finds bash on PATH and hands it this process's environment.
    if (posix_spawnp(&child, "bash", nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    // waitpid is retried only when a signal interrupted it.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // Only a normal exit with status 0 counts as success; death by a signal is failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool OwnServer::up()
{
    if (!m_dir.isValid() || !run("mariadb_init \"$1\" >/dev/null 2>&1"))
        return false;
    // Another server may take the free port first: try a few, as test.sh does.
    for (int attempt = 0; attempt < 5 && !m_running; ++attempt) {
        if (!run("mariadb_free_port >\"$1.port\""))
            return false;
        QFile portFile(dataFolder(m_dir) + QStringLiteral(".port"));
        if (!portFile.open(QIODevice::ReadOnly))
            return false;
        m_port = portFile.readAll().trimmed().toInt();
        start();
    }
    // The account is created only after a successful start; IF NOT EXISTS lets it run again
    // against an existing folder.
    return m_running && run("mariadb_sql \"$1\" -e \"CREATE USER IF NOT EXISTS 'kalveo_test'@'%' IDENTIFIED BY "
                            "'kalveo_test'; GRANT ALL PRIVILEGES ON *.* TO 'kalveo_test'@'%' WITH GRANT OPTION;\"");
}

QString OwnServer::log() const
{
    QString out;
    for (const QString &name : {QStringLiteral("db.install.log"), QStringLiteral("db/error.log")}) {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out += name + QStringLiteral(":\n") + QString::fromUtf8(f.readAll().right(2000));
    }
    return out;
}

void OwnServer::useForTests() const
{
    qputenv("KALVEO_TEST_DB_HOST", "127.0.0.1");
    qputenv("KALVEO_TEST_DB_PORT", QByteArray::number(m_port));
    qputenv("KALVEO_TEST_DB_USER", "kalveo_test");
    qputenv("KALVEO_TEST_DB_PASSWORD", "kalveo_test");
}

qint64 OwnServer::pid() const
{
    QFile f(dataFolder(m_dir) + QStringLiteral("/mariadbd.pid"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}

void OwnServer::freeze()
{
    // Without a pid file pid() gives 0, so nothing is signalled.
    if (const qint64 p = pid(); p > 0)
        ::kill(pid_t(p), SIGSTOP);
}

void OwnServer::thaw()
{
    if (const qint64 p = pid(); p > 0)
        ::kill(pid_t(p), SIGCONT);
}

bool OwnServer::shutdown()
{
    const qint64 p = pid();
    // SHUTDOWN returns at once (mariadb-admin polls for the end a second at a
    // time); the port is free once the process is gone.
    if (!run("mariadb_sql \"$1\" -e shutdown >/dev/null 2>&1 || mariadb_stop \"$1\""))
        return false;
    // Polls every 10 ms for at most 1500 rounds, about 15 seconds; a zombie counts as gone.
    for (int i = 0; p > 0 && i < 1500 && alive(p); ++i)
        ::usleep(10 * 1000);
    // m_running turns false after the wait even if the process outlived it.
    m_running = false;
    return true;
}

bool OwnServer::start()
{
    // $2 is the port chosen in up, so a restart comes back on the same port.
    m_running = run("mariadb_start \"$1\" \"$2\" 64M \"${mariadb_throwaway[@]}\" >/dev/null 2>&1 </dev/null");
    return m_running;
}
