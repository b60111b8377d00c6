#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmBusca;
}

// The general search of clients and rented media. The start-up makes it and
// the logoff closes it, but nothing shows it: it has no queries of its own.
class TfrmBusca : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmBusca(QWidget *parent = nullptr);
    ~TfrmBusca() override;

    Ui::TfrmBusca *ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TfrmBusca> m_ui;
};

extern TfrmBusca *frmBusca;
