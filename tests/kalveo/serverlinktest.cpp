/*
 * Runs the program against the test's own database server and puts a proxy between them, so a test
 * can make the server restart between two of the program's statements. initTestCase starts the
 * server and the proxy once for the whole class. init builds a fresh fixture pointed at the
 * proxy's port, with a client, an order, two parts and a service line. cleanup undoes any stall or
 * retry hook a test set, then closes windows and drains dialogs before the fixture goes.
 */
#include "serverlinktest.h"

#include "pagamentohelpers.h"

#include "kalveo/db/connection.h"
#include "kalveo/db/link.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/startup.h"
#include "common/dialogs.h"

#include <QSettings>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

void ServerLinkTest::initTestCase()
{
    m_server = std::make_unique<OwnServer>();
    QVERIFY2(m_server->up(), qPrintable(u"the test's own server did not start\n"_s + m_server->log()));
    m_server->useForTests();
    // The proxy forwards to the server's port. Only the proxy's port is given to the program, so
    // every statement passes through a point the test controls.
    m_proxy = std::make_unique<SqlProxy>(quint16(m_server->port()));
    QVERIFY(m_proxy->listening());
}

void ServerLinkTest::init()
{
    f = std::make_unique<KalveoFixture>();
    f->setPort(m_proxy->port());
    // Balance 150; a part line of 20 and a service line of 100; 10 TELA and 10 CABO in stock.
    const int cli = pagamento::cliente(*f, 150, u"ANA"_s);
    m_os = ostest::ordemCompleta(*f, cli);
    const qint64 tela = ostest::peca(*f, u"TELA"_s, 10, 10);
    ostest::peca(*f, u"CABO"_s, 5, 10);
    ostest::linhaPeca(*f, m_os, tela, 2, 20);
    f->exec(u"insert into DETSERVICOS (CODOS, CODSERV) values (?, ?)"_s,
            {m_os, ostest::servico(*f, u"LIMPEZA"_s, 100)});
}

void ServerLinkTest::cleanup()
{
    // Clears a stall a test may have set, so the next test's statements pass straight through to
    // the server.
    m_proxy->stallOn({});
    db::link::setRetryHook({});
    destroyKalveoWindows();
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void ServerLinkTest::openOrder()
{
    QVERIFY(f->startAndLogin());
    QTest::mouseClick(frmInicial->findChild<QToolButton *>(u"btOS"_s), Qt::LeftButton);
    QVERIFY(frmOS->isVisible());
    QTest::keyClick(ui()->edBuscaFone, Qt::Key_F7);
    QCOMPARE(frmOS->loadedOrderCod(), m_os);
}

bool ServerLinkTest::shownServerBox()
{
    // takeShown empties the record of dialogs, so a call sees only the boxes shown since the last
    // take. Any one box with this caption is enough for a true result.
    for (const Dialogs::Shown &s : Dialogs::takeShown())
        if (s.caption == u"Serviço de Banco"_s)
            return true;
    return false;
}

void ServerLinkTest::setConnectTimeout(int seconds)
{
    QSettings conf(f->programFolder() + u"/kalveo.conf"_s, QSettings::IniFormat);
    conf.setValue(db::settingkey::connectTimeout, seconds);
    // sync writes the file now, so the setting is on disk before the program next reads it.
    conf.sync();
}
