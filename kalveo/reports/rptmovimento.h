#pragma once

#include "common/report.h"
#include "common/reporttable.h"

#include <QDate>
#include <QImage>
#include <QStringList>

// The printed movement list: A4 landscape, the logo, the title and the range
// on top of every page, one framed line per order, the sums at the foot of
// every page.
struct MovimentoImpresso {
    QImage logo;
    QDate dataIni, dataFim;
    // The sums as the window shows them: services, parts, discounts, total, paid.
    QStringList somas;
};

// Rows are read from `values` when their page is laid out or the CSV written.
report::Report rptMovimentoLayout(const MovimentoImpresso &m, qsizetype rows, report::Values values);
