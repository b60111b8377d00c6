#include "cadastrorapido.h"

#include "kalveo/orders/OS.h"
#include "kalveo/widgets/keyhooks.h"
#include "kalveo/widgets/amountedit.h"
#include "kalveo/widgets/lookupbox.h"
#include "ui_OS.h"

#include "kalveo/db/query.h"
#include "kalveo/db/rows.h"
#include "kalveo/widgets/fieldcheck.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/textcase.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {

namespace {
const QString modoCadastrar = QStringLiteral("Cadastrar");
const QString modoAlterar = QStringLiteral("Alterar");

// A field beyond the name: the prices of a part, the description and prices of a service.
struct Extra {
    const char *edit;
    const char *label;
    const char *column;
    bool amount;
};
} // namespace

struct CadastroRapido::Member {
    widgets::LookupBox *combo;
    QToolButton *small;
    const char *panel, *caption, *label, *edit, *button, *close;
    QSize size;
    QPoint place;
    const char *table, *column;
    const char *already, *taken, *takenCaption;
    QWidget *next;
    QWidget *nextWhenExisting;
    QList<Extra> extras;
    bool nameOnEnter = true;
    bool keepsTextOnF2F3 = false;
    bool raise = true;
    bool services = false;
    bool parts = false;

    QFrame *frame = nullptr;
    QLineEdit *name = nullptr;
    QPushButton *ok = nullptr;
    QList<QLineEdit *> fields{};
};

CadastroRapido::CadastroRapido(TfrmOS *os) : m_os(os)
{
    Ui::TfrmOS *ui = os->ui();
    const QList<Extra> parts{{"edPrecoPeca", "Preço:", "PRECO", true},
                             {"edPrecoCompraPeca", "Preço Compra:", "PRECOCOMPRA", true}};
    const QList<Extra> services{{"edDescServico", "Descrição:", "DESCRICAO", false},
                                {"edPrecoServico", "Preço:", "MAOOBRA", true},
                                {"edPrecoCustoServico", "Preço Custo:", "MAOOBRACUSTO", true}};
    auto add = [this](Member m) { m_members << std::make_shared<Member>(std::move(m)); };
    add({ui->cbProdutos,
         ui->btNovoProduto,
         "PanelProdutos",
         "Dados do Produto",
         "Produto:",
         "edProduto",
         "btCadastraProduto",
         "btFecharPanelProdutos",
         {265, 121},
         {75, 77},
         "PRODUTOS",
         "PRODUTO",
         "Produto já Cadastrado no Banco de Dados",
         "Produto existente no banco de dados!",
         "Alteração de Produto",
         ui->cbMarcas,
         ui->cbMarcas,
         {}});
    add({ui->cbMarcas,
         ui->btNovaMarca,
         "PanelMarcas",
         "Dados da Marca",
         "Marca:",
         "edMarca",
         "btCadastraMarca",
         "btFecharPanelMarca",
         {265, 121},
         {75, 105},
         "MARCAS",
         "MARCA",
         "Marca já Cadastrada no Banco de Dados",
         "Marca existente no banco de dados!",
         "Alteração de Marca",
         ui->cbModelos,
         ui->cbModelos,
         {}});
    add({ui->cbModelos,
         ui->btNovoModelo,
         "PanelModelos",
         "Dados do Modelo",
         "Modelo::",
         "edModelo",
         "btCadastraModelo",
         "btFecharPanelModelo",
         {265, 121},
         {75, 133},
         "MODELOS",
         "MODELO",
         "Modelo já Cadastrado no Banco de Dados",
         "Modelo existente no banco de dados!",
         "Alteração de Modelo",
         ui->edSerie,
         ui->edSerie,
         {}});
    add({ui->cbRevendedores,
         ui->btNovoRevendedor,
         "PanelRevendedor",
         "Dados do Revendedor",
         "Revend.:",
         "edRevendedor",
         "btCadastraRevendedor",
         "btFecharPanelRevendedor",
         {265, 121},
         {75, 225},
         "REVENDEDORES",
         "REVENDEDOR",
         "Revendedor já Cadastrado no Banco de Dados",
         "Revendedor existente no banco de dados!",
         "Alteração de Revendedor",
         ui->MemoDefAlegado,
         ui->MemoDefAlegado,
         {}});
    add({ui->cbStatus,
         ui->btNovoStatus,
         "PanelStatus",
         "Dados do Status",
         "Status:",
         "edStatus",
         "btCadastraStatus",
         "btFechaPanelStatus",
         {265, 121},
         {446, 217},
         "STATUS",
         "STATUS",
         "Status já Cadastrado no Banco de Dados",
         "Status existente no banco de dados!",
         "Alteração de Status",
         ui->cbPecas,
         ui->cbPecas,
         {}});
    Member garantia{ui->cbGarantia,
                    ui->btNovaGarantia,
                    "PanelGarantias",
                    "Dados da Garantia",
                    "Garantia:",
                    "edGarantias",
                    "btCadastrarGarantia",
                    "btFecharPanelGarantia",
                    {265, 121},
                    {207, 202},
                    "GARANTIA",
                    "GARANTIA",
                    "Garantia já Cadastrada no Banco de Dados",
                    "Garantia existente no banco de dados!",
                    "Alteração de Garantia",
                    ui->cbRevendedores,
                    ui->cbRevendedores,
                    {}};
    garantia.keepsTextOnF2F3 = true;
    garantia.raise = false;
    add(garantia);
    Member peca{ui->cbPecas,
                ui->btNovaPeca,
                "PanelPecas",
                "Dados da Peça",
                "Peça:",
                "edPeca",
                "btCadastraPeca",
                "btFecharPanelPecas",
                {294, 154},
                {37, 266},
                "PECAS",
                "PECA",
                "Peça já Cadastrada no Banco de Dados",
                "Peça existente no banco de dados!",
                "Alteração de Peça",
                ui->edQuantPecas,
                ui->cbPecas,
                parts};
    peca.nameOnEnter = false;
    peca.parts = true;
    add(peca);
    Member servico{ui->cbServicos,
                   ui->btNovoServico,
                   "PanelServicos",
                   "Dados do Serviço",
                   "Serviço:",
                   "edServico",
                   "btCadastraServico",
                   "btFecharPanelServicos",
                   {301, 161},
                   {457, 266},
                   "SERVICOS",
                   "SERVICO",
                   "Serviço já Cadastrado no Banco de Dados",
                   "Serviço existente no banco de dados!",
                   "Alteração de Serviço",
                   ui->cbServicos,
                   ui->cbServicos,
                   services};
    servico.nameOnEnter = false;
    servico.services = true;
    add(servico);
    for (auto &m : m_members)
        build(*m);
}

CadastroRapido::~CadastroRapido() = default;

void CadastroRapido::build(Member &m)
{
    m.frame = new QFrame(m_os);
    m.frame->setObjectName(QLatin1String(m.panel));
    m.frame->setFrameShape(QFrame::Panel);
    m.frame->setFrameShadow(QFrame::Raised);
    m.frame->setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(m.frame);
    outer->setContentsMargins(3, 3, 3, 3);
    auto *group = new QGroupBox(QString::fromUtf8(m.caption), m.frame);
    outer->addWidget(group);
    auto *grid = new QGridLayout(group);

    auto *close = new QToolButton(group);
    close->setObjectName(QLatin1String(m.close));
    close->setText(QStringLiteral("X"));
    close->setToolTip(QStringLiteral("Fechar Janela"));
    close->setAccessibleName(QStringLiteral("Fechar Janela"));
    close->setFixedSize(18, 18);
    grid->addWidget(close, 0, 2, Qt::AlignTop | Qt::AlignRight);

    auto row = [&](int r, const char *labelText, QLineEdit *edit) {
        auto *label = new QLabel(QString::fromUtf8(labelText), group);
        label->setBuddy(edit);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
    };
    m.name = new QLineEdit(group);
    m.name->setObjectName(QLatin1String(m.edit));
    common::forceUpperCase(m.name);
    row(1, m.label, m.name);
    int r = 2;
    for (const Extra &e : m.extras) {
        QLineEdit *edit = e.amount ? new widgets::AmountEdit(group) : new QLineEdit(group);
        edit->setObjectName(QLatin1String(e.edit));
        if (!e.amount)
            common::forceUpperCase(edit);
        row(r++, e.label, edit);
        m.fields << edit;
    }
    m.ok = new QPushButton(modoCadastrar, group);
    m.ok->setObjectName(QLatin1String(m.button));
    grid->addWidget(m.ok, r, 1, Qt::AlignRight);

    m.frame->setMinimumSize(m.size);
    m.frame->resize(m.size.expandedTo(m.frame->sizeHint()));
    m.frame->hide();

    common::connectGuarded(m.small, &QToolButton::clicked, m_os, [this, &m] { showPanel(m); });
    common::connectGuarded(close, &QToolButton::clicked, m_os, [&m] { m.frame->hide(); });
    common::connectGuarded(m.ok, &QPushButton::clicked, m_os, [this, &m] { cadastrar(m); });
    widgets::onKey(m.combo, QEvent::KeyRelease, [this, &m](QKeyEvent *e) {
        if (e->key() == Qt::Key_F2)
            novo(m);
        else if (e->key() == Qt::Key_F3)
            alterar(m);
        else
            return false;
        return true;
    });
    auto enterDoes = [](QLineEdit *edit, std::function<void()> action) {
        widgets::onKey(edit, QEvent::KeyPress, [action = std::move(action)](QKeyEvent *e) {
            if (!widgets::isEnter(e))
                return false;
            action();
            return true;
        });
    };
    if (m.nameOnEnter)
        enterDoes(m.name, [&m] { m.ok->click(); });
    if (m.parts)
        enterDoes(m.fields.last(), [&m] { m.ok->setFocus(); });
    if (m.services)
        enterDoes(m.fields.last(), [&m] { m.ok->click(); });
}

QPushButton *CadastroRapido::btCadastraPeca() const
{
    return m_members[6]->ok;
}

QPushButton *CadastroRapido::btCadastraServico() const
{
    return m_members[7]->ok;
}

void CadastroRapido::hideAll()
{
    for (auto &m : m_members)
        m->frame->hide();
}

void CadastroRapido::showPanel(Member &m)
{
    m.frame->move(m.place);
    m.frame->show();
    if (m.raise)
        m.frame->raise();
    m.name->setFocus();
}

void CadastroRapido::novo(Member &m)
{
    showPanel(m);
    m.ok->setText(modoCadastrar);
    if (m.keepsTextOnF2F3)
        return;
    m.name->clear();
    for (QLineEdit *f : m.fields)
        f->clear();
}

void CadastroRapido::alterar(Member &m)
{
    showPanel(m);
    m.ok->setText(modoAlterar);
    if (m.keepsTextOnF2F3)
        return;
    m.name->setText(m.combo->currentText());
    for (int i = 0; i < m.extras.size(); ++i) {
        const QVariant v = m.combo->field(QLatin1String(m.extras[i].column));
        if (auto *amount = qobject_cast<widgets::AmountEdit *>(m.fields[i]))
            amount->setValue(v.toDouble());
        else
            m.fields[i]->setText(v.toString());
    }
}

void CadastroRapido::cadastrar(Member &m)
{
    const QString table = QLatin1String(m.table);
    const QString column = QLatin1String(m.column);
    const QString text = m.name->text();
    QList<widgets::BoxValue> boxes{{m.name, table, column, text}};
    for (int i = 0; i < m.extras.size(); ++i) {
        const Extra &e = m.extras[i];
        auto *amount = qobject_cast<widgets::AmountEdit *>(m.fields[i]);
        const QVariant v = amount ? QVariant(amount->value()) : QVariant(m.fields[i]->text());
        boxes.append({m.fields[i], table, QLatin1String(e.column), v});
    }
    // Before the existence test, which could not even compare such a text.
    if (widgets::refuseUnfit(m_os, QStringLiteral("Cadastro Rapido"), boxes))
        return;
    db::Params values;
    for (const widgets::BoxValue &b : std::as_const(boxes))
        values.append({b.column, b.value});

    // With no entry chosen there is nothing to rename: the name is registered as new.
    const bool rename = m.ok->text() == modoAlterar && m.combo->key() != 0;
    qint64 cod = 0;
    if (!rename) {
        cod = db::DadosExistem(table, column, text);
        if (cod != 0) {
            Dialogs::warning(m_os, QStringLiteral("Cadastro Rapido"), QString::fromUtf8(m.already));
            m.combo->setKey(cod);
            m.name->clear();
            m.frame->hide();
            m.nextWhenExisting->setFocus();
            return;
        }
        cod = db::insert(table, values);
    } else {
        cod = m.combo->key();
        // The entry itself never counts: a rename that only changes accents is no collision.
        if (m.combo->name() != text && db::DadosExistem(table, column, text, cod) != 0) {
            Dialogs::warning(m_os, QString::fromUtf8(m.takenCaption), QString::fromUtf8(m.taken));
            return;
        }
        db::updateByCod(table, cod, values);
    }
    done(m, cod, m.next);
}

void CadastroRapido::done(Member &m, qint64 cod, QWidget *next)
{
    m_os->loadLookup(m.combo);
    m.combo->setKey(cod);
    m.name->clear();
    m.frame->hide();
    next->setFocus();
    if (m.parts) {
        m_os->reloadPartLines();
        m_os->SomaPecas();
    }
    if (m.services) {
        m_os->reloadServiceLines();
        m_os->SomaServicos();
        m.combo->setKey(0);
    }
}

} // namespace orders
