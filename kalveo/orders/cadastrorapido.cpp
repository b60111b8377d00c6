/*
 * Builds one floating panel per catalogue in the fixed table below and ties each to that
 * catalogue's lookup box on the order window. The small button shows a panel as it was left. F2 in
 * the lookup box opens it empty to register, and F3 opens it filled from the chosen entry to
 * rename. The panel's button checks the texts fit their columns, then inserts, chooses an existing
 * entry, or updates the chosen one, and finally reloads the lookup box. Each Member holds one
 * panel's mode and widgets; it sits behind a unique_ptr so the references its connected lambdas
 * keep stay valid as the vector grows.
 */
#include "cadastrorapido.h"

#include "kalveo/widgets/amountedit.h"
#include "kalveo/widgets/keyhooks.h"
#include "kalveo/widgets/lookupbox.h"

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
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace orders {

namespace {
// The register button's two captions: setModo switches between them, so the button always reads as
// the mode it will run.
const QString modoCadastrar = QStringLiteral("Cadastrar");
const QString modoAlterar = QStringLiteral("Alterar");

// A field beyond the name: the prices of a part, the description and prices of a service.
struct Extra {
    // Object name given to the box built for this field.
    const char *edit;
    const char *label;
    // Column of the catalogue's table the box is written to by cadastrar and read from by alterar.
    const char *column;
    // True builds an AmountEdit whose value goes in as a number; false builds an upper-cased text
    // box whose text goes in as is.
    bool amount;
};
// The panel's small close button. Its cross is drawn over the whole face:
// a letter would be clipped by a skin's padding in so small a button.
class CloseButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    // The ordinary face is painted first, then the cross in the button-text colour of the current
    // enabled state. Inset by 5 px on the 18 by 18 button, rect() 0..18 becomes 5..13, an 8 by 8
    // cross.
    void paintEvent(QPaintEvent *event) override
    {
        QToolButton::paintEvent(event);
        common::guarded([this] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
            painter.setPen(QPen(palette().color(group, QPalette::ButtonText), 2, Qt::SolidLine, Qt::RoundCap));
            const QRectF r = QRectF(rect()).adjusted(5, 5, -5, -5);
            painter.drawLine(r.topLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomLeft());
        });
    }
};
} // namespace

// What a panel shows and where it writes.
struct CadastroRapido::Painel {
    // Matched against Controles::cadastro to find the window's controls for this panel.
    Cadastro cadastro;
    const char *panel, *caption, *label, *edit, *button, *close;
    // A minimum: build resizes the frame to the larger of this and its size hint in each
    // direction.
    QSize size{265, 121}; // the panels with a name only
    // Where showPanel moves the frame, in the window's coordinates, every time it is shown.
    QPoint place;
    // Table and column the name is checked against and written to.
    const char *table, *column;
    // already warns when registering a name that exists; taken and takenCaption warn when renaming
    // to a name another entry holds.
    const char *already, *taken, *takenCaption;
    QList<Extra> extras{};
    // Enter in the name box clicks the button; off for parts and services, whose last extra box
    // handles Enter instead.
    bool nameOnEnter = true;
    // F2 and F3 then only show the panel and set the mode, leaving the boxes untouched; set for
    // guarantees only.
    bool keepsTextOnF2F3 = false;
    // Brings the frame above its sibling widgets when shown; off for guarantees only.
    bool raise = true;
    // The focus entering the lookup box ends a rename begun with F3 there.
    bool focusEndsRename = false;
};

namespace {
const QList<CadastroRapido::Painel> &paineis()
{
    // Built once and never changed, so Member::p can refer into it for the program's life. The
    // constructor requires a Controles for every entry here.
    static const QList<CadastroRapido::Painel> list{
        {.cadastro = Cadastro::Produtos,
         .panel = "PanelProdutos",
         .caption = "Dados do Produto",
         .label = "Produto:",
         .edit = "edProduto",
         .button = "btCadastraProduto",
         .close = "btFecharPanelProdutos",
         .place = {75, 77},
         .table = "PRODUTOS",
         .column = "PRODUTO",
         .already = "Produto já Cadastrado no Banco de Dados",
         .taken = "Produto existente no banco de dados!",
         .takenCaption = "Alteração de Produto"},
        {.cadastro = Cadastro::Marcas,
         .panel = "PanelMarcas",
         .caption = "Dados da Marca",
         .label = "Marca:",
         .edit = "edMarca",
         .button = "btCadastraMarca",
         .close = "btFecharPanelMarca",
         .place = {75, 105},
         .table = "MARCAS",
         .column = "MARCA",
         .already = "Marca já Cadastrada no Banco de Dados",
         .taken = "Marca existente no banco de dados!",
         .takenCaption = "Alteração de Marca"},
        {.cadastro = Cadastro::Modelos,
         .panel = "PanelModelos",
         .caption = "Dados do Modelo",
         .label = "Modelo::",
         .edit = "edModelo",
         .button = "btCadastraModelo",
         .close = "btFecharPanelModelo",
         .place = {75, 133},
         .table = "MODELOS",
         .column = "MODELO",
         .already = "Modelo já Cadastrado no Banco de Dados",
         .taken = "Modelo existente no banco de dados!",
         .takenCaption = "Alteração de Modelo"},
        {.cadastro = Cadastro::Revendedores,
         .panel = "PanelRevendedor",
         .caption = "Dados do Revendedor",
         .label = "Revend.:",
         .edit = "edRevendedor",
         .button = "btCadastraRevendedor",
         .close = "btFecharPanelRevendedor",
         .place = {75, 225},
         .table = "REVENDEDORES",
         .column = "REVENDEDOR",
         .already = "Revendedor já Cadastrado no Banco de Dados",
         .taken = "Revendedor existente no banco de dados!",
         .takenCaption = "Alteração de Revendedor"},
        {.cadastro = Cadastro::Status,
         .panel = "PanelStatus",
         .caption = "Dados do Status",
         .label = "Status:",
         .edit = "edStatus",
         .button = "btCadastraStatus",
         .close = "btFechaPanelStatus",
         .place = {446, 217},
         .table = "STATUS",
         .column = "STATUS",
         .already = "Status já Cadastrado no Banco de Dados",
         .taken = "Status existente no banco de dados!",
         .takenCaption = "Alteração de Status"},
        {.cadastro = Cadastro::Garantia,
         .panel = "PanelGarantias",
         .caption = "Dados da Garantia",
         .label = "Garantia:",
         .edit = "edGarantias",
         .button = "btCadastrarGarantia",
         .close = "btFecharPanelGarantia",
         .place = {207, 202},
         .table = "GARANTIA",
         .column = "GARANTIA",
         .already = "Garantia já Cadastrada no Banco de Dados",
         .taken = "Garantia existente no banco de dados!",
         .takenCaption = "Alteração de Garantia",
         .keepsTextOnF2F3 = true,
         .raise = false},
        {.cadastro = Cadastro::Pecas,
         .panel = "PanelPecas",
         .caption = "Dados da Peça",
         .label = "Peça:",
         .edit = "edPeca",
         .button = "btCadastraPeca",
         .close = "btFecharPanelPecas",
         .size = {294, 154},
         .place = {37, 266},
         .table = "PECAS",
         .column = "PECA",
         .already = "Peça já Cadastrada no Banco de Dados",
         .taken = "Peça existente no banco de dados!",
         .takenCaption = "Alteração de Peça",
         .extras = {{"edPrecoPeca", "Preço:", "PRECO", true},
                    {"edPrecoCompraPeca", "Preço Compra:", "PRECOCOMPRA", true}},
         .nameOnEnter = false,
         .focusEndsRename = true},
        {.cadastro = Cadastro::Servicos,
         .panel = "PanelServicos",
         .caption = "Dados do Serviço",
         .label = "Serviço:",
         .edit = "edServico",
         .button = "btCadastraServico",
         .close = "btFecharPanelServicos",
         .size = {301, 161},
         .place = {457, 266},
         .table = "SERVICOS",
         .column = "SERVICO",
         .already = "Serviço já Cadastrado no Banco de Dados",
         .taken = "Serviço existente no banco de dados!",
         .takenCaption = "Alteração de Serviço",
         .extras = {{"edDescServico", "Descrição:", "DESCRICAO", false},
                    {"edPrecoServico", "Preço:", "MAOOBRA", true},
                    {"edPrecoCustoServico", "Preço Custo:", "MAOOBRACUSTO", true}},
         .nameOnEnter = false,
         .focusEndsRename = true}};
    return list;
}
} // namespace

// One panel's live state. fields holds the extra boxes in the order of p.extras, so index i pairs
// a box with its Extra in alterar and cadastrar.
struct CadastroRapido::Member {
    const Painel &p;
    Controles c;
    Modo modo = Modo::Cadastrar;
    QFrame *frame = nullptr;
    QLineEdit *name = nullptr;
    QPushButton *ok = nullptr;
    QList<QLineEdit *> fields{};
};

// For each panel takes the first Controles with the same catalogue and throws invalid_argument
// when a panel has none; Controles for catalogues without a panel are ignored.
CadastroRapido::CadastroRapido(QWidget *window, const QList<Controles> &controles) : QObject(window), m_window(window)
{
    for (const Painel &p : paineis()) {
        const auto c = std::find_if(controles.begin(), controles.end(),
                                    [&p](const Controles &c) { return c.cadastro == p.cadastro; });
        if (c == controles.end())
            throw std::invalid_argument("painel de cadastro sem controles");
        // Pushed before build so the reference build captures in its lambdas is the Member's final
        // address.
        m_members.push_back(std::make_unique<Member>(Member{.p = p, .c = *c}));
        build(*m_members.back());
    }
}

// Defined here, where Member is a complete type, as the unique_ptr members require.
CadastroRapido::~CadastroRapido() = default;

// Linear search over the panels; throws for a catalogue that has none.
CadastroRapido::Member &CadastroRapido::member(Cadastro c) const
{
    for (const auto &m : m_members)
        if (m->p.cadastro == c)
            return *m;
    throw std::invalid_argument("painel de cadastro desconhecido");
}

void CadastroRapido::build(Member &m)
{
    const Painel &p = m.p;
    // Parented to the window rather than laid out in it, so the panel floats over the order form
    // at the place given by move.
    m.frame = new QFrame(m_window);
    m.frame->setObjectName(QLatin1String(p.panel));
    m.frame->setFrameShape(QFrame::Panel);
    m.frame->setFrameShadow(QFrame::Raised);
    // Paints the frame's own background so the window's widgets do not show through it.
    m.frame->setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(m.frame);
    outer->setContentsMargins(3, 3, 3, 3);
    auto *group = new QGroupBox(QString::fromUtf8(p.caption), m.frame);
    outer->addWidget(group);
    auto *grid = new QGridLayout(group);

    auto *close = new CloseButton(group);
    close->setObjectName(QLatin1String(p.close));
    close->setToolTip(QStringLiteral("Fechar Janela"));
    close->setAccessibleName(QStringLiteral("Fechar Janela"));
    close->setFixedSize(18, 18);
    // The close button takes row 0, column 2; the name takes row 1, the extras the rows after, and
    // the button the last.
    grid->addWidget(close, 0, 2, Qt::AlignTop | Qt::AlignRight);

    auto row = [&](int r, const char *labelText, QLineEdit *edit) {
        auto *label = new QLabel(QString::fromUtf8(labelText), group);
        label->setBuddy(edit);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
    };
    m.name = new QLineEdit(group);
    m.name->setObjectName(QLatin1String(p.edit));
    common::forceUpperCase(m.name);
    row(1, p.label, m.name);
    // Next free row: for parts the name is row 1, the prices rows 2 and 3, the button row 4.
    int r = 2;
    for (const Extra &e : p.extras) {
        QLineEdit *edit = e.amount ? new widgets::AmountEdit(group) : new QLineEdit(group);
        edit->setObjectName(QLatin1String(e.edit));
        if (!e.amount)
            common::forceUpperCase(edit);
        row(r++, e.label, edit);
        m.fields << edit;
    }
    m.ok = new QPushButton(modoCadastrar, group);
    m.ok->setObjectName(QLatin1String(p.button));
    grid->addWidget(m.ok, r, 1, Qt::AlignRight);

    m.frame->setMinimumSize(p.size);
    m.frame->resize(p.size.expandedTo(m.frame->sizeHint()));
    m.frame->hide();

    // The small button shows the panel without setting a mode or clearing the boxes, so it reopens
    // in whatever mode F2 or F3 last set.
    common::connectGuarded(m.c.novo, &QToolButton::clicked, this, [this, &m] { showPanel(m); });
    common::connectGuarded(close, &QToolButton::clicked, this, [&m] { m.frame->hide(); });
    common::connectGuarded(m.ok, &QPushButton::clicked, this, [this, &m] { cadastrar(m); });
    // On key release in the lookup box; returning true consumes F2 and F3, and every other key
    // passes through.
    widgets::onKey(m.c.lista, QEvent::KeyRelease, [this, &m](QKeyEvent *e) {
        if (e->key() == Qt::Key_F2)
            novo(m);
        else if (e->key() == Qt::Key_F3)
            alterar(m);
        else
            return false;
        return true;
    });
    if (p.focusEndsRename)
        widgets::onEvent(m.c.lista, QEvent::FocusIn, [this, &m](QEvent *) {
            setModo(m, Modo::Cadastrar);
            return false;
        });
    // Hooks key presses of a box: Enter runs the action and is consumed, any other key goes
    // through.
    auto enterDoes = [](QLineEdit *edit, std::function<void()> action) {
        widgets::onKey(edit, QEvent::KeyPress, [action = std::move(action)](QKeyEvent *e) {
            if (!widgets::isEnter(e))
                return false;
            action();
            return true;
        });
    };
    if (p.nameOnEnter)
        enterDoes(m.name, [&m] { m.ok->click(); });
    // Enter in a part's last price moves to the button; in a service's, registers it.
    if (p.cadastro == Cadastro::Pecas)
        enterDoes(m.fields.last(), [&m] { m.ok->setFocus(); });
    if (p.cadastro == Cadastro::Servicos)
        enterDoes(m.fields.last(), [&m] { m.ok->click(); });
}

CadastroRapido::Modo CadastroRapido::modo(Cadastro c) const
{
    return member(c).modo;
}

void CadastroRapido::setModo(Member &m, Modo modo)
{
    m.modo = modo;
    // The caption is the only visible sign of the mode.
    m.ok->setText(modo == Modo::Alterar ? modoAlterar : modoCadastrar);
}

void CadastroRapido::hideAll()
{
    for (auto &m : m_members)
        m->frame->hide();
}

void CadastroRapido::showPanel(Member &m)
{
    // Returning to the fixed place undoes any move since the last showing; focus then goes to the
    // name box.
    m.frame->move(m.p.place);
    m.frame->show();
    if (m.p.raise)
        m.frame->raise();
    m.name->setFocus();
}

// Shows the panel and sets the register mode, then clears the name and every extra box unless the
// panel keeps its text.
void CadastroRapido::novo(Member &m)
{
    showPanel(m);
    setModo(m, Modo::Cadastrar);
    if (m.p.keepsTextOnF2F3)
        return;
    m.name->clear();
    for (QLineEdit *f : m.fields)
        f->clear();
}

// Fills the name from the lookup box's shown text and each extra from the chosen row's column of
// the same name; lerCadastro selects those columns for parts and services. Amount boxes get the
// number, text boxes the string.
void CadastroRapido::alterar(Member &m)
{
    showPanel(m);
    setModo(m, Modo::Alterar);
    if (m.p.keepsTextOnF2F3)
        return;
    m.name->setText(m.c.lista->currentText());
    for (int i = 0; i < m.p.extras.size(); ++i) {
        const QVariant v = m.c.lista->field(QLatin1String(m.p.extras[i].column));
        if (auto *amount = qobject_cast<widgets::AmountEdit *>(m.fields[i]))
            amount->setValue(v.toDouble());
        else
            m.fields[i]->setText(v.toString());
    }
}

// Gathers the name and extras as column and value pairs, refuses if any does not fit, then inserts
// or renames, and on success hands the key to done.
void CadastroRapido::cadastrar(Member &m)
{
    const QString table = QLatin1String(m.p.table);
    const QString column = QLatin1String(m.p.column);
    const QString text = m.name->text();
    QList<widgets::BoxValue> boxes{{m.name, table, column, text}};
    for (int i = 0; i < m.p.extras.size(); ++i) {
        const Extra &e = m.p.extras[i];
        auto *amount = qobject_cast<widgets::AmountEdit *>(m.fields[i]);
        const QVariant v = amount ? QVariant(amount->value()) : QVariant(m.fields[i]->text());
        boxes.append({m.fields[i], table, QLatin1String(e.column), v});
    }
    // Before the existence test, which could not even compare such a text.
    if (widgets::refuseUnfit(m_window, QStringLiteral("Cadastro Rapido"), boxes))
        return;
    db::Params values;
    for (const widgets::BoxValue &b : std::as_const(boxes))
        values.append({b.column, b.value});

    // With no entry chosen there is nothing to rename: the name is registered as new.
    const bool rename = m.modo == Modo::Alterar && m.c.lista->key() != 0;
    qint64 cod = 0;
    if (!rename) {
        // Key of a row already holding this name, 0 when none. When found, that entry is chosen
        // instead and the panel closes without writing; the extra boxes are not cleared.
        cod = db::DadosExistem(table, column, text);
        if (cod != 0) {
            Dialogs::warning(m_window, QStringLiteral("Cadastro Rapido"), QString::fromUtf8(m.p.already));
            m.c.lista->setKey(cod);
            m.name->clear();
            m.frame->hide();
            m.c.depoisSeExiste->setFocus();
            return;
        }
        // The key the insert returned is the one done chooses in the reloaded list.
        cod = db::insert(table, values);
    } else {
        // Renaming to the same name skips the query; "CABO" kept as "CABO" with a new price only
        // updates the prices.
        cod = m.c.lista->key();
        // The entry itself never counts: a rename that only changes accents is no collision.
        if (m.c.lista->name() != text && db::DadosExistem(table, column, text, cod) != 0) {
            Dialogs::warning(m_window, QString::fromUtf8(m.p.takenCaption), QString::fromUtf8(m.p.taken));
            return;
        }
        // Writes every gathered column, the extras included, to the chosen row.
        db::updateByCod(table, cod, values);
    }
    done(m, cod);
}

// Reloads the lookup box so a new or renamed entry appears, chooses it, closes the panel and moves
// focus on before emitting cadastrado. Extra boxes keep their text until novo clears them.
void CadastroRapido::done(Member &m, qint64 cod)
{
    QSqlQuery q = lerCadastro(m.p.cadastro);
    m.c.lista->load(q);
    m.c.lista->setKey(cod);
    m.name->clear();
    m.frame->hide();
    m.c.depois->setFocus();
    emit cadastrado(m.p.cadastro);
    // A service is added by Enter in its box: none is chosen after registering one.
    if (m.p.cadastro == Cadastro::Servicos)
        m.c.lista->setKey(0);
}

} // namespace orders
