#pragma once

#include <QSqlDatabase>

class QSqlQuery;

// An order's lines as the order window lists and sums them: lines of parts
// and services marked deleted are left out.
struct TotalLinhas {
    int quant = 0;
    double valor = 0;
};

TotalLinhas linhasPecas(qint64 codOS);
TotalLinhas linhasServicos(qint64 codOS);
// The same on the given connection, inside the transaction it holds.
TotalLinhas linhasPecas(const QSqlDatabase &database, qint64 codOS);
TotalLinhas linhasServicos(const QSqlDatabase &database, qint64 codOS);

// The lines as the grids list them, in the order they were added.
QSqlQuery lerLinhasPecas(qint64 codOS);
QSqlQuery lerLinhasServicos(qint64 codOS);
