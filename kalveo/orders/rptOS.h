#pragma once

#include "kalveo/orders/printedorder.h"
#include "common/report.h"

class QWidget;

// The printed service order "O.S de Venda e Serviço": A4 as the reports
// (unless the printer chosen is set to other paper), margins of 6.35 mm,
// a header band with everything but the totals and a footer band with them.
// Items carry the names of the form's fields (pplblCliente, ppmemoPecas...).
report::Report rptOSLayout(const PrintedOrder &order);

// Shows the printed order in the preview, from which the person prints or
// exports it.
void rptOS(const PrintedOrder &order, QWidget *parent = nullptr);
