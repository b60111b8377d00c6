#pragma once

#include <QString>
#include <QTemporaryDir>

// A MariaDB server of one test's own, started with the project's server
// helpers (tools/mariadb.sh), for what the shared test server must never go
// through: being stopped, frozen or restarted. It carries the open test
// account (kalveo_test) that testdb reads from the environment.
class OwnServer
{
public:
    OwnServer();
    // Stops the server.
    ~OwnServer();
    OwnServer(const OwnServer &) = delete;
    OwnServer &operator=(const OwnServer &) = delete;

    // Creates the data folder and starts the server on a free local port.
    bool up();
    int port() const { return m_port; }
    // The server's own account of a failed start.
    QString log() const;
    // Points testdb (KALVEO_TEST_DB_*) at this server.
    void useForTests() const;

    // SIGSTOP and SIGCONT: the server hangs with its connections open.
    void freeze();
    void thaw();
    // Shuts the server down cleanly; start() brings it back on the same port.
    bool shutdown();
    bool start();
    bool restart() { return shutdown() && start(); }

private:
    // Runs `script` in bash after sourcing tools/mariadb.sh, with $1 the data
    // folder and $2 the port; true when it succeeded. Safe from any thread.
    bool run(const char *script) const;
    qint64 pid() const;

    QTemporaryDir m_dir;
    int m_port = 0;
    bool m_running = false;
};
