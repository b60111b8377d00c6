#pragma once

#include "kalveo/orders/ordens.h"

#include <QList>
#include <QObject>

#include <memory>
#include <vector>

class QToolButton;
class QWidget;

namespace widgets {
class LookupBox;
}

namespace orders {

// The small panels of the order window that register a new lookup entry, or
// rename the chosen one, without leaving the order: one per catalogue.
class CadastroRapido : public QObject
{
    Q_OBJECT
public:
    // F2 and the small button register a new entry, F3 renames the chosen one.
    enum class Modo { Cadastrar, Alterar };

    // The window's controls of one panel: the lookup box it fills, the small
    // button that shows it, where the focus goes after a registration and
    // after finding the name already registered.
    struct Controles {
        Cadastro cadastro;
        widgets::LookupBox *lista;
        QToolButton *novo;
        QWidget *depois;
        QWidget *depoisSeExiste;
    };
    CadastroRapido(QWidget *window, const QList<Controles> &paineis);
    ~CadastroRapido() override;

    void hideAll();
    Modo modo(Cadastro c) const;

    struct Painel;
    struct Member;

signals:
    // An entry of `c` was registered or renamed: its list was read again and
    // the entry chosen.
    void cadastrado(orders::Cadastro c);

private:
    Member &member(Cadastro c) const;
    void build(Member &m);
    void setModo(Member &m, Modo modo);
    void showPanel(Member &m);
    void novo(Member &m);
    void alterar(Member &m);
    void cadastrar(Member &m);
    void done(Member &m, qint64 cod);

    QWidget *m_window;
    std::vector<std::unique_ptr<Member>> m_members;
};

} // namespace orders
