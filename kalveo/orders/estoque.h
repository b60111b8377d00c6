#pragma once

#include <QSqlDatabase>

// The order lines' stock moves, through the shop's one ledger (kalveo/db/ledger.h).
namespace orders {

// Takes n units of a part (a negative n gives units back); false, with
// nothing moved, when fewer than n are in stock.
bool takeStock(const QSqlDatabase &database, qint64 part, int n);
// Gives n units back to stock.
void returnStock(const QSqlDatabase &database, qint64 part, int n);

} // namespace orders
