#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The moves of a part's stock and of a client's running balance, for every
// window that makes them: each is a relative update on the server, so that
// two stations never lose each other's move, and where the move is logged its
// log row is written in the same transaction.
namespace ledger {

// An amount as a balance move stores it: whole cents, half away from zero, as
// fmt::amount shows it ("0,005" moves 0,01; "1.234,565" moves 1.234,57).
double cents(double amount);

// Whether the stock `stock` fits its column (PECAS.QUANT).
bool stockFits(qint64 stock);

enum class Floor {
    None, // the stock may fall below zero (a stock entry of a negative quantity)
    Zero, // units go out only while the stock holds them (the order lines)
};
// Adds `units` to a part's stock; a negative number takes them out. False,
// with nothing moved, when the floor refuses the move or the part is not there.
bool moveStock(const QSqlDatabase &database, qint64 part, qint64 units, Floor floor = Floor::None);

// A stock entry and its ENTRADAPECAS row: the quantity logged is the one moved.
struct StockEntry {
    qint64 part = 0;
    int units = 0;
    QDate date;
    QString time; // "HH:MM" as the box holds it
    QString user;
};
enum class Entered {
    Done,
    Beyond, // the new stock would not fit its column
    Gone,   // the part is not there
};
// Nothing is written unless Done.
Entered enterStock(const QSqlDatabase &database, const StockEntry &entry);

// The MOVIMENTOCREDDEB row of a balance move; the amount, the balance after,
// the date and the time are the move's own.
struct BalanceLog {
    QString tipo; // "CRÉDITO" or "DÉBITO"
    QString forma;
    QString user;
};
// Adds `amount`, in cents (cents()), to a client's balance, with its log row
// when `log` is given. Returns the balance after the move; nothing, with
// nothing written, when the client is not there.
std::optional<double> moveBalance(const QSqlDatabase &database, qint64 client, double amount,
                                  const std::optional<BalanceLog> &log = std::nullopt);

} // namespace ledger
