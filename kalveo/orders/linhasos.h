#pragma once

#include <QtGlobal>

// An order's lines as the order window lists and sums them: lines of parts
// and services marked deleted are left out.
struct TotalLinhas {
    int quant = 0;
    double valor = 0;
};

TotalLinhas linhasPecas(qint64 codOS);
TotalLinhas linhasServicos(qint64 codOS);
