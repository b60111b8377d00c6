/*
 * Checks what pingHost reports for the loopback address, the name localhost and an unresolvable
 * host, against a port with a listener and a closed port. The expected result depends on whether
 * the process may open an ICMP socket: with one, the loopback answers whatever the port; without
 * one, a TCP connect to the port decides. icmpAllowed probes that same permission so that each row
 * picks its expectation at run time.
 */
#include "zandrix/ping.h"

#include "support/files.h"

#include <QTcpServer>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using zandrix::PingResult;

// Registered so QFETCH and the data columns can carry PingResult.
Q_DECLARE_METATYPE(PingResult)

// Runs as root and, through its wrapper script, as an ordinary user, where the
// system usually refuses ICMP sockets and the TCP connect has to answer.
class TestPing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void unprivilegedTakesTcp();
    void reachability_data();
    void reachability();
    void unknownHost();

private:
    // Listens on loopback for the whole test and so provides an open port.
    QTcpServer m_listening;
};

namespace {
// Tries an unprivileged datagram ICMP socket first, then a raw one; if either opens, echoes can be
// sent.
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

void TestPing::initTestCase()
{
    QVERIFY(m_listening.listen(QHostAddress::LocalHost));
}

void TestPing::unprivilegedTakesTcp()
{
    // Root can always open a raw ICMP socket, so the TCP path is only reachable without root.
    if (::geteuid() == 0)
        QSKIP("run through its wrapper, which drops root");
    if (icmpAllowed())
        QSKIP("this system lets ordinary users send ICMP echoes (net.ipv4.ping_group_range)");
    QCOMPARE(zandrix::pingHost(QStringLiteral("127.0.0.1"), 2000, m_listening.serverPort()), PingResult::TcpConnected);
    QCOMPARE(zandrix::pingHost(QStringLiteral("127.0.0.1"), 2000, testfiles::closedPort()), PingResult::TcpNoConnect);
}

void TestPing::reachability_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<PingResult>("viaIcmp");
    QTest::addColumn<PingResult>("viaTcp");
    const QString loopback = QStringLiteral("127.0.0.1");
    // Through ICMP the loopback answers whatever the port; through the
    // fallback only a port where something listens does.
    QTest::newRow("address, port open") << loopback << true << PingResult::IcmpReply << PingResult::TcpConnected;
    QTest::newRow("address, port closed") << loopback << false << PingResult::IcmpReply << PingResult::TcpNoConnect;
    QTest::newRow("name, port open") << QStringLiteral("localhost") << true << PingResult::IcmpReply
                                     << PingResult::TcpConnected;
}

void TestPing::reachability()
{
    QFETCH(QString, host);
    QFETCH(bool, portOpen);
    QFETCH(PingResult, viaIcmp);
    QFETCH(PingResult, viaTcp);
    const quint16 port = portOpen ? m_listening.serverPort() : testfiles::closedPort();
    // The row's expectation is chosen from the same permission pingHost meets.
    QCOMPARE(zandrix::pingHost(host, 2000, port), icmpAllowed() ? viaIcmp : viaTcp);
}

void TestPing::unknownHost()
{
    // Names under .invalid never resolve, so the result does not depend on the network.
    QCOMPARE(zandrix::pingHost(QStringLiteral("no-such-host.invalid"), 2000, 80), PingResult::NotResolved);
}

QTEST_GUILESS_MAIN(TestPing)
#include "test_ping.moc"
