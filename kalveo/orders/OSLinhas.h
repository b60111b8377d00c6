#pragma once

#include "kalveo/orders/osaberta.h"

#include <QObject>

class QTableView;
class QWidget;
namespace widgets {
class AmountEdit;
class LookupBox;
class RowModel;
class WholeEdit;
} // namespace widgets

namespace orders {

class CadastroRapido;

// The part and service lines of the loaded order, with the stock movement of
// the parts, and the totals panel. Lines are written at once; an order that
// another station closed or deleted meanwhile is reported through osRecusada.
class LinhasOS : public QObject
{
    Q_OBJECT
public:
    // The order window's controls that the lines drive.
    struct Controles {
        QTableView *gridPecas;
        QTableView *gridServicos;
        widgets::LookupBox *pecas;
        widgets::LookupBox *servicos;
        widgets::WholeEdit *quantPecas;
        widgets::AmountEdit *somaPecas;
        widgets::AmountEdit *somaServicos;
        widgets::AmountEdit *somaPecaServ;
        widgets::AmountEdit *descontos;
        widgets::AmountEdit *total;
    };
    // A panel in rename mode blocks adding its kind of line.
    LinhasOS(QWidget *window, const Controles &c, const CadastroRapido &cadastro);

    // The lines and totals of this order (0: none; the totals are emptied).
    void carregar(qint64 codOS);
    void setDesconto(double v);

    double totalPecas() const;
    double totalServicos() const;
    double desconto() const;
    double valorFinal() const;
    int partLineCount() const;
    int serviceLineCount() const;

    // The lines of a kind read again with their total.
    void relerPecas();
    void relerServicos();

    void edQuantPecasKeyPress();
    void menuDeletePecasClick();
    void addService();
    void menuDeleteServicosClick();

signals:
    // The order was closed or deleted at another station: nothing was written.
    void osRecusada(orders::Resultado r, const QString &caption);

private:
    bool recusada(Resultado r, const QString &caption);
    void recomputeTotal();
    void addDeleteMenu(QTableView *grid, const QString &menuName, const QString &itemName, void (LinhasOS::*handler)());

    QWidget *m_window;
    Controles m_c;
    const CadastroRapido &m_cadastro;
    widgets::RowModel *m_pecas = nullptr;
    widgets::RowModel *m_servicos = nullptr;
    qint64 m_codOS = 0;
};

} // namespace orders
