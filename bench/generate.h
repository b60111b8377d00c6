#pragma once

#include <QSqlDatabase>
#include <QString>

// Fills a fresh shop database (schema and first contents already in place)
// with the data of a shop, quickly: multi-row INSERT statements with bound
// values, many rows per statement. The same size and seed always give the
// same rows, apart from dates, which count back from today.
namespace benchdata {

struct ShopSize {
    QString name = QStringLiteral("shop");
    quint32 seed = 20240517;
    int clients = 50000;
    // Clients with a photo, in per cent; each photo is a real JPEG of
    // photoMinBytes to photoBytes.
    int photoPercent = 60;
    int photoMinBytes = 5 * 1024;
    int photoBytes = 30 * 1024;
    int openOrders = 2000;
    int closedOrders = 98000;
    // The orders' dates spread over this many days back from today.
    int days = 3 * 365;
    int parts = 5000;
    int services = 300;
    // Lines of every order together, the large order's included.
    int partLines = 200000;
    int serviceLines = 100000;
    int credDebMoves = 20000;
    int stockEntries = 10000;
    // The lines of the one large open order.
    int bigOrderPartLines = 200;
    int bigOrderServiceLines = 50;

    // "shop" (the default) or "small" (for a smoke run); throws for another name.
    static ShopSize named(const QString &name);
};

// The size that KALVEO_BENCH_SIZE names ("shop" when unset).
ShopSize sizeFromEnvironment();

struct Client {
    qint64 cod = 0;
    QString nome;
    QString cpf;
    QString fone;
};

struct Shop {
    // A client near the end of the client list, whose name begins like no
    // other client's; the last open order is his.
    Client late;
    qint64 lastOpenOrder = 0;
    // The open order with the many part and service lines.
    qint64 bigOrder = 0;
    int clients = 0;
    int openOrders = 0;
    int photos = 0;
    // What FOTOCLIENTE, REFERENCIA, OBS and DIGITAL hold together, in bytes
    // (the generator leaves DIGITAL empty).
    qint64 clientBlobBytes = 0;
    double seconds = 0;
    // One line for a log: what was made and how long it took.
    QString summary(const ShopSize &size) const;
};

Shop generate(const QSqlDatabase &database, const ShopSize &size = {});

// The photos the generator gives its clients: JPEG files that decode, from
// size.photoMinBytes to size.photoBytes.
QList<QByteArray> photos(const ShopSize &size);

} // namespace benchdata
