#pragma once

#include <QWidget>

// The count of consumed products. Its count works on tables this shop
// database does not have, so the start-up makes it empty and nothing shows it.
class TfrmTotProdConsumido : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTotProdConsumido(QWidget *parent = nullptr);
    ~TfrmTotProdConsumido() override;
};

extern TfrmTotProdConsumido *frmTotProdConsumido;
