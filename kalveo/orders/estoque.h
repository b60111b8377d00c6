#pragma once

#include <QSqlDatabase>

namespace orders {

// A part's stock moves on the server as a relative change, so that two
// stations never lose each other's movement. Takes n units (a negative n gives
// units back); false, with nothing moved, when fewer than n are in stock.
bool takeStock(const QSqlDatabase &database, qint64 part, int n);
// Gives n units back to stock.
void returnStock(const QSqlDatabase &database, qint64 part, int n);

} // namespace orders
