#pragma once

#include "ostestutil.h"

#include "support/ownserver.h"
#include "support/sqlproxy.h"

#include <QObject>

#include <memory>

// What the tests of the running program against a server that stops
// answering, restarts or goes share: a server of the test's own, reached
// through a proxy that can make it restart between two statements of the
// program, and an order with a part and a service line on a client with a
// balance.
class ServerLinkTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    Ui::TfrmOS *ui() { return frmOS->ui(); }
    // Logs in, shows the order window from the main window and loads the order.
    void openOrder();
    bool shownServerBox();
    // Seconds a connect may take, and a dropped link is tried again.
    void setConnectTimeout(int seconds);

    std::unique_ptr<OwnServer> m_server;
    std::unique_ptr<SqlProxy> m_proxy;
    std::unique_ptr<KalveoFixture> f;
    qint64 m_os = 0;
};
