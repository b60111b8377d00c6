#pragma once

#include <QSettings>
#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace db {

// kalveo.conf beside the program, created with its defaults when missing.
std::unique_ptr<QSettings> openKalveoSettings();

struct ConnectionSettings {
    QString server;
    int port = 3306;
    QString database;
    QString user;
    QString password;
};

ConnectionSettings connectionSettings(const QSettings &settings, const QString &server);

// Sets up the one connection "banco" (3-second connect time-out) without opening it.
QSqlDatabase configureConnection(const ConnectionSettings &s);

// Brings a database made by an older release up to what this one needs.
// Failures are left for the statements that need the change to report.
void upgradeSchema(QSqlDatabase database);

} // namespace db
