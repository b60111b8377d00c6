/*
 * Exercises common::HttpPost and the online check against one TestHttpServer that starts listening
 * in initTestCase and is shared by every test function. Each reply case sets how the server
 * answers a path, builds a fresh HttpPost and posts a form body. It then waits, processing events,
 * for the callback before checking status, error kind, time-out flag and busy(). The post helper
 * also proves that the callback runs exactly once and that no QNetworkReply child outlives it. The
 * online cases call testOnline and resolveHost with the same hosts and expect both to agree.
 */
#include "common/http.h"
#include "common/online.h"

#include "support/files.h"
#include "support/httpserver.h"

#include <QNetworkReply>
#include <QtTest>

#include <optional>

// The HTTP POST and the online test, against a local server.
class TestHttp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void postSendsAsGiven();
    void replies_data();
    void replies();
    void oneRequestAtATime();
    void online_data();
    void online();

private:
    // Every post made through the helper sends only this header; postSendsAsGiven passes its own
    // set instead.
    static common::HttpPost::Headers form() { return {{"Content-Type", "application/x-www-form-urlencoded"}}; }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.port()).arg(path));
    }
    // Posts and waits, handling events, for the one call back.
    common::HttpReply post(common::HttpPost &http, const QString &path, int timeoutMs);

    TestHttpServer m_server;
};

void TestHttp::initTestCase()
{
    // Without a listening server every url() would point at a dead port, so the whole run stops
    // here.
    QVERIFY(m_server.listen());
}

common::HttpReply TestHttp::post(common::HttpPost &http, const QString &path, int timeoutMs)
{
    // An empty optional tells "not called back yet" apart from a default-constructed reply.
    std::optional<common::HttpReply> got;
    int calls = 0;
    const bool started = http.post(url(path), form(), "x=1", timeoutMs, [&](const common::HttpReply &r) {
        got = r;
        ++calls;
    });
    // A refused post never calls back, so a default reply is returned at once instead of waiting
    // 30 s.
    if (!started)
        return {};
    // Each QTRY/QCOMPARE macro returns from its enclosing function on failure, which cannot
    // compile in a function returning HttpReply; the immediately invoked lambdas give them a void
    // function to return from.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 30000); }();
    // Its time-out stopped and its reply gone, nothing is left to call back.
    [&] { QTRY_VERIFY(http.findChildren<QNetworkReply *>().isEmpty()); }();
    // Counted only after the replies are gone, so a second callback fired during cleanup would
    // still be caught.
    [&] { QCOMPARE(calls, 1); }();
    // value_or covers the case where a failed check above left got empty.
    return got.value_or(common::HttpReply{});
}

void TestHttp::postSendsAsGiven()
{
    const QString path = QStringLiteral("/web_cep.php?");
    m_server.setPostReply(path, 200, "<webservicecep><uf>SP</uf></webservicecep>");
    common::HttpPost http;
    // The stray ampersands must reach the server byte for byte, as r.body is compared with this
    // exact array.
    const QByteArray body = "&cep=01310100&&formato=xml&";
    std::optional<common::HttpReply> got;
    QVERIFY(http.post(url(path),
                      {{"User-Agent", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2"},
                       {"Content-Type", "application/x-www-form-urlencoded"},
                       {"Accept", "text/html, */*"}},
                      body, 5000, [&](const common::HttpReply &r) { got = r; }));
    // busy() is true from a successful post until its callback has run.
    QVERIFY(http.busy());
    QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 30000);
    QVERIFY(!http.busy());
    QVERIFY(got->ok());
    QCOMPARE(got->status, 200);
    QCOMPARE(got->body, QByteArray("<webservicecep><uf>SP</uf></webservicecep>"));
    // The recorded path still ends in "?", so the URL was sent without normalising.
    QCOMPARE(m_server.requests().constLast(), path);
    const TestHttpServer::Request r = m_server.lastRequest();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.body, body);
    // The server keys headers by lower-case name, so lookups use lower case whatever case was
    // sent.
    QCOMPARE(r.headers.value("user-agent"), QByteArray("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2"));
    QCOMPARE(r.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(r.headers.value("accept"), QByteArray("text/html, */*"));
}

void TestHttp::replies_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("timedOut");
    QTest::newRow("server error") << "/falha" << 5000 << false << 500 << int(QNetworkReply::InternalServerError)
                                  << false;
    QTest::newRow("not found") << "/nada" << 5000 << false << 404 << int(QNetworkReply::ContentNotFoundError) << false;
    // A 300 ms limit on a path the server never answers gives status 0, TimeoutError and timedOut
    // set.
    QTest::newRow("never answers") << "/mudo" << 300 << false << 0 << int(QNetworkReply::TimeoutError) << true;
    // With the 256 KiB cap set in replies, the size limit ends this body with status 200 and
    // UnknownContentError; the 20 s limit keeps the timer from firing first.
    QTest::newRow("endless body") << "/sem-fim" << 20000 << false << 200 << int(QNetworkReply::UnknownContentError)
                                  << false;
    // "closed" is not a server path: replies sends this row to a port nobody listens on.
    QTest::newRow("nobody listening") << "closed" << 5000 << false << 0 << int(QNetworkReply::ConnectionRefusedError)
                                      << false;
}

void TestHttp::replies()
{
    QFETCH(QString, path);
    QFETCH(int, timeoutMs);
    // Data-driven rows each run this body, so every rule is registered again on each row.
    m_server.setPostReply(QStringLiteral("/falha"), 500, "erro");
    m_server.setSilent(QStringLiteral("/mudo"));
    m_server.setEndlessFile(QStringLiteral("/sem-fim"));
    common::HttpPost http;
    http.setMaxBodyBytes(256 * 1024);
    common::HttpReply r;
    // url() always uses the server's own port, so the refused connection is built by hand.
    if (path == QLatin1String("closed")) {
        std::optional<common::HttpReply> got;
        QVERIFY(http.post(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(testfiles::closedPort())), form(), {},
                          timeoutMs, [&](const common::HttpReply &reply) { got = reply; }));
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 30000);
        r = *got;
    } else {
        r = post(http, path, timeoutMs);
    }
    QTEST(r.ok(), "ok");
    QTEST(r.status, "status");
    QTEST(int(r.error), "error");
    QTEST(r.timedOut, "timedOut");
    // Each failing row must also carry readable error text.
    QVERIFY(!r.errorText.isEmpty());
    QVERIFY(!http.busy());
}

// The window cannot start a second lookup while the first runs; once called
// back, it can.
void TestHttp::oneRequestAtATime()
{
    m_server.setSilent(QStringLiteral("/lento"));
    m_server.setPostReply(QStringLiteral("/ok"), 200, "pronto");
    common::HttpPost http;
    int calls = 0;
    QVERIFY(http.post(url(QStringLiteral("/lento")), form(), {}, 300, [&](const common::HttpReply &) { ++calls; }));
    // Refused while the first post is busy; its callback would add 100, so calls staying at 1
    // proves it never ran.
    QVERIFY(!http.post(url(QStringLiteral("/ok")), form(), {}, 300, [&](const common::HttpReply &) { calls += 100; }));
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 30000);
    // Once the first callback has run, the same HttpPost accepts a new post.
    const common::HttpReply r = post(http, QStringLiteral("/ok"), 5000);
    QCOMPARE(r.body, QByteArray("pronto"));
    QCOMPARE(calls, 1);
}

void TestHttp::online_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("online");
    QTest::newRow("address") << "127.0.0.1" << true;
    QTest::newRow("local name") << "localhost" << true;
    // The .invalid top-level name is reserved and never resolves.
    QTest::newRow("name that never resolves") << "kalveo-teste.invalid" << false;
    QTest::newRow("no name") << "" << false;
}

void TestHttp::online()
{
    QFETCH(QString, host);
    std::optional<bool> answer;
    int calls = 0;
    QObject context;
    common::testOnline(host, 2000, &context, [&](bool online) {
        answer = online;
        ++calls;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 30000);
    QTEST(*answer, "online");
    // A short wait lets a late second callback show up in the count.
    QTest::qWait(50);
    QCOMPARE(calls, 1);
    // resolveHost gives a non-null address exactly when testOnline answered true.
    QTEST(!common::resolveHost(host, 2000).isNull(), "online");
}

QTEST_MAIN(TestHttp)
#include "test_http.moc"
