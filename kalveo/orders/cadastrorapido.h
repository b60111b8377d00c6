#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class TfrmOS;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace widgets {
class LookupBox;
}

namespace orders {

// The small panels of the order window that register a new lookup entry, or
// rename the chosen one, without leaving the order. The caption of a panel's
// button ("Cadastrar" or "Alterar") is its mode.
class CadastroRapido
{
public:
    explicit CadastroRapido(TfrmOS *os);
    ~CadastroRapido();

    void hideAll();
    QPushButton *btCadastraPeca() const;
    QPushButton *btCadastraServico() const;

    struct Member;

private:
    void build(Member &m);
    void showPanel(Member &m);
    void novo(Member &m);
    void alterar(Member &m);
    void cadastrar(Member &m);
    void done(Member &m, qint64 cod, QWidget *next);

    TfrmOS *m_os;
    QList<std::shared_ptr<Member>> m_members;
};

} // namespace orders
