/*
 * Implements a per-user close channel over a local socket. CloseListener listens on a path built
 * from the window class and the user id, and postClose connects to that path and writes one line:
 * the verb "close", optionally followed by a tab and a window title. The listener aborts peers
 * whose credentials show another user, reads one line, disconnects, and emits closeRequested when
 * the verb matches and the line's title is empty or equals the title given to setWindowTitle.
 */
#include "closechannel.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace common {

namespace {
const QByteArray closeVerb = QByteArrayLiteral("close");

// Reads the peer's credentials with SO_PEERCRED on the socket descriptor; a missing descriptor or
// a failed call counts as another user.
bool peerIsSameUser(QLocalSocket *socket)
{
    struct ucred cred {
    };
    socklen_t len = sizeof cred;
    const auto fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}
} // namespace

QString closeChannelPath(const QString &windowClass)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // Example: class "TfrmInicial" for uid 1000 gives "TfrmInicial.1000", so each user gets a name
    // of their own even in a shared temporary folder.
    return QDir(dir).filePath(QStringLiteral("%1.%2").arg(windowClass).arg(::getuid()));
}

CloseListener::CloseListener(const QString &windowClass, QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this))
{
    const QString path = closeChannelPath(windowClass);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        // A crashed program leaves its socket file behind; take it over only
        // when nobody answers on it.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (!probe.waitForConnected(200)) {
            QLocalServer::removeServer(path);
            m_server->listen(path);
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &CloseListener::onConnection);
}

bool CloseListener::isListening() const
{
    return m_server->isListening();
}

void CloseListener::onConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            // Takes at most 4096 bytes of the first line; anything after it is ignored, because
            // the socket is disconnected right after.
            const QByteArray line = socket->readLine(4096).trimmed();
            const qsizetype tab = line.indexOf('\t');
            const QByteArray verb = tab < 0 ? line : line.left(tab);
            const QString title = tab < 0 ? QString() : QString::fromUtf8(line.mid(tab + 1));
            socket->disconnectFromServer();
            if (verb == closeVerb && (title.isEmpty() || title == m_title))
                emit closeRequested();
        });
    }
}

bool postClose(const QString &windowClass, const QString &windowTitle)
{
    QLocalSocket socket;
    socket.connectToServer(closeChannelPath(windowClass));
    if (!socket.waitForConnected(500))
        return false;
    QByteArray message = closeVerb;
    if (!windowTitle.isEmpty())
        message += '\t' + windowTitle.toUtf8();
    message += '\n';
    socket.write(message);
    socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
    return true;
}

} // namespace common
