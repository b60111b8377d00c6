#pragma once

#include <QSqlDatabase>
#include <QString>

// Fills a fresh shop database (schema and first contents already in place)
// with the data of a large shop, quickly: multi-row INSERT statements with
// bound values, many rows per statement. The same sizes always give the same
// rows (fixed seed), apart from dates, which count back from today.
namespace benchdata {

struct ShopSize {
    int clients = 50000;
    int photoBytes = 30 * 1024;
    int openOrders = 5000;
    int closedOrders = 15000;
    int parts = 300;
    int services = 300;
    // The lines of the one large open order.
    int bigOrderPartLines = 200;
    int bigOrderServiceLines = 200;
};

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
    // What FOTOCLIENTE, REFERENCIA, OBS and DIGITAL hold together, in bytes
    // (the generator leaves DIGITAL empty).
    qint64 clientBlobBytes = 0;
    double seconds = 0;
};

Shop generate(const QSqlDatabase &database, const ShopSize &size = {});

} // namespace benchdata
