#pragma once

#include "kalveo/reports/relperiodo.h"

// The credits and debits logged in a range, with the clients' names, and
// the sums credited and debited.
class TfrmRelCredDeb : public RelPeriodo
{
    Q_OBJECT
public:
    explicit TfrmRelCredDeb(QWidget *parent = nullptr);
    ~TfrmRelCredDeb() override;

    void spdVisualizarClick() override;
};

extern TfrmRelCredDeb *frmRelCredDeb;

// The parts that came into stock in a range.
class TfrmRelEntradaPecas : public RelPeriodo
{
    Q_OBJECT
public:
    explicit TfrmRelEntradaPecas(QWidget *parent = nullptr);
    ~TfrmRelEntradaPecas() override;

    void spdVisualizarClick() override;
};

extern TfrmRelEntradaPecas *frmRelEntradaPecas;
