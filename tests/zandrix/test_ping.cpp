#include "zandrix/ping.h"

#include <QTcpServer>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Runs as an ordinary user (the test script drops root), where the system
// usually refuses ICMP sockets and the TCP connect has to answer.
class TestPing : public QObject
{
    Q_OBJECT
private slots:
    void runsUnprivileged();
    void reachability();
    void unknownHost();
};

namespace {
bool icmpAllowed()
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0)
        fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
} // namespace

void TestPing::runsUnprivileged()
{
    if (::geteuid() == 0)
        QSKIP("run through its wrapper, which drops root");
}

void TestPing::reachability()
{
    QTcpServer listening;
    QVERIFY(listening.listen(QHostAddress::LocalHost));
    quint16 closed = 0;
    {
        QTcpServer s;
        QVERIFY(s.listen(QHostAddress::LocalHost));
        closed = s.serverPort();
    }
    QVERIFY(zandrix::pingHost(QStringLiteral("127.0.0.1"), 2000, listening.serverPort()));
    // Through ICMP the loopback answers whatever the port; through the fallback
    // only a port where something listens does.
    QCOMPARE(zandrix::pingHost(QStringLiteral("127.0.0.1"), 2000, closed), icmpAllowed());
    QVERIFY(zandrix::pingHost(QStringLiteral("localhost"), 2000, listening.serverPort()));
}

void TestPing::unknownHost()
{
    QVERIFY(!zandrix::pingHost(QStringLiteral("no-such-host.invalid"), 2000, 80));
}

QTEST_GUILESS_MAIN(TestPing)
#include "test_ping.moc"
