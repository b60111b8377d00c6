/*
 * Runs the users window over SENHAS. m_modo switches between inclusion and change. Inclusion hides
 * the current-password field. Editar or a double-click loads the selected user, shows that field
 * and switches to change. Saves run refused and the duplicate tests; passwords are stored through
 * db::hashPassword. A change first checks the typed current password against the stored one.
 * senhas::change then rewrites the row only if the row and that password are unchanged under lock.
 * Deletion reports one of three outcomes from senhas::remove.
 */
#include "usuarios.h"

#include "ui_usuarios.h"

#include "kalveo/db/passwords.h"
#include "kalveo/db/query.h"
#include "kalveo/db/rows.h"
#include "kalveo/system/senhas.h"
#include "kalveo/widgets/fieldcheck.h"
#include "kalveo/widgets/listgrid.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/textcase.h"

#include <QLabel>
#include <QSqlQuery>

// The open window, if any; the destructor clears it only while it still points at this instance.
TfrmUsuarios *frmUsuarios = nullptr;

namespace {
const QString inclusao = QStringLiteral("INCLUSAO");
const QString alteracao = QStringLiteral("ALTERACAO");
const QString table = QStringLiteral("SENHAS");
const QString captionCadastro = QStringLiteral("Cadastro");
const QString captionAlteracao = QStringLiteral("Alteração de Cadastro");
// Longest login accepted. An 11-character login is refused before any database test.
constexpr int loginWidth = 10;
} // namespace

TfrmUsuarios::TfrmUsuarios(QWidget *parent)
    : widgets::ToolWindow(parent), m_ui(std::make_unique<Ui::TfrmUsuarios>()), m_modo(inclusao)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmUsuarios"));
    // What is stored here must be what the login window can type.
    for (QLineEdit *e : {m_ui->edNome, m_ui->edLogin, m_ui->edSenha, m_ui->edSenhaAtual})
        common::forceUpperCase(e);

    // COD is kept in the model so currentUser can read each row's key.
    m_usuarios = new widgets::RowModel(
        {{QStringLiteral("COD"), {}, widgets::RowModel::Format::Text, Qt::AlignLeft | Qt::AlignVCenter, 0, true},
         {QStringLiteral("NOME"), QStringLiteral("Nome"), widgets::RowModel::Format::Text,
          Qt::AlignLeft | Qt::AlignVCenter, 190},
         {QStringLiteral("LOGIN"), QStringLiteral("Login"), widgets::RowModel::Format::Text,
          Qt::AlignLeft | Qt::AlignVCenter, 142}},
        this);
    widgets::setUpGrid(m_ui->gridUsuarios, m_usuarios, {.indicator = 20, .movableColumns = false});

    // Stretch 1 lets this panel take the free width of the status bar.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar1Panel0"));
    m_status->setMinimumWidth(50);
    m_ui->StatusBar1->addWidget(m_status, 1);

    m_ui->lbSenhaAtual->hide();
    m_ui->edSenhaAtual->hide();

    common::connectGuarded(m_ui->btNovo, &QPushButton::clicked, this, &TfrmUsuarios::btNovoClick);
    // Cancelar works like Novo: fields cleared, back to inclusion, list re-read.
    common::connectGuarded(m_ui->btCancelar, &QPushButton::clicked, this, &TfrmUsuarios::btNovoClick);
    // Editar shares the double-click handler, including its message when the list is empty.
    common::connectGuarded(m_ui->btEditar, &QPushButton::clicked, this, &TfrmUsuarios::gridUsuariosDblClick);
    common::connectGuarded(m_ui->gridUsuarios, &QTableView::doubleClicked, this, &TfrmUsuarios::gridUsuariosDblClick);
    common::connectGuarded(m_ui->btConfirma, &QPushButton::clicked, this, &TfrmUsuarios::btConfirmaClick);
    common::connectGuarded(m_ui->btExcluir, &QPushButton::clicked, this, &TfrmUsuarios::btExcluirClick);
    common::connectGuarded(m_ui->btSair, &QPushButton::clicked, this, &TfrmUsuarios::btSairClick);
    widgets::setupToolWindow(this, 369, 488);
}

TfrmUsuarios::~TfrmUsuarios()
{
    if (frmUsuarios == this)
        frmUsuarios = nullptr;
}

int TfrmUsuarios::usuariosCount() const
{
    return m_usuarios->rowCount();
}

void TfrmUsuarios::setStatusText(const QString &text)
{
    m_status->setText(text);
}

void TfrmUsuarios::openList(qint64 keep)
{
    // Only live rows, in COD order.
    QSqlQuery q = db::exec(QStringLiteral("select COD, NOME, LOGIN from senhas where DEL = 'N' order by COD"));
    m_usuarios->load(q);
    // keep is the COD that callers want selected again after the reload.
    if (m_usuarios->rowCount() > 0)
        widgets::selectCod(m_ui->gridUsuarios, keep);
}

void TfrmUsuarios::inclusionMode()
{
    // Changes the mode and labels only; the fields keep their text.
    m_ui->lbSenhaAtual->hide();
    m_ui->edSenhaAtual->hide();
    m_ui->lbSenha->setText(QStringLiteral("Senha:"));
    m_modo = inclusao;
    m_ui->btConfirma->setText(QStringLiteral("Confirmar Inclusão"));
}

void TfrmUsuarios::FormShow()
{
    // Login and password keep what they held when the window was last closed.
    inclusionMode();
    openList();
    m_ui->edNome->clear();
}

void TfrmUsuarios::btNovoClick()
{
    inclusionMode();
    // All four fields are cleared, the current password included.
    for (QLineEdit *e : {m_ui->edNome, m_ui->edLogin, m_ui->edSenha, m_ui->edSenhaAtual})
        e->clear();
    openList();
}

std::optional<senhas::Listed> TfrmUsuarios::currentUser() const
{
    // A negative row means nothing is selected.
    const int row = widgets::currentRow(m_ui->gridUsuarios);
    if (row < 0)
        return std::nullopt;
    return senhas::Listed{m_usuarios->value(row, QStringLiteral("COD")).toLongLong(),
                          m_usuarios->value(row, QStringLiteral("NOME")).toString(),
                          m_usuarios->value(row, QStringLiteral("LOGIN")).toString()};
}

void TfrmUsuarios::gridUsuariosDblClick()
{
    const std::optional<senhas::Listed> user = currentUser();
    if (!user) {
        Dialogs::plain(this, QStringLiteral("Nenhum usuário na lista."));
        return;
    }
    m_ui->lbSenhaAtual->show();
    m_ui->edSenhaAtual->show();
    m_ui->lbSenha->setText(QStringLiteral("Nova Senha:"));
    // Only the name and login are filled in; both password fields stay as typed, for the user to
    // enter.
    m_modo = alteracao;
    m_ui->btConfirma->setText(QStringLiteral("Confirmar Alteração"));
    m_ui->edNome->setText(user->nome);
    m_ui->edLogin->setText(user->login);
}

// The refusals every save shares; true when one was told.
bool TfrmUsuarios::refused(const QString &caption)
{
    // These tests do not trim, so spaces count as filled. The current password is not required
    // here; alterar checks it against the stored one later.
    if (m_ui->edNome->text().isEmpty() || m_ui->edLogin->text().isEmpty() || m_ui->edSenha->text().isEmpty()) {
        Dialogs::plain(this, QStringLiteral("Preencha Todos os Campos!"));
        return true;
    }
    // Cut to the column it could become another user's login.
    if (m_ui->edLogin->text().size() > loginWidth) {
        Dialogs::warning(this, caption, QStringLiteral("O LOGIN pode ter no máximo %1 caracteres!").arg(loginWidth));
        m_ui->edLogin->setFocus();
        return true;
    }
    // Checked before the duplicate tests, which use the same texts.
    return widgets::refuseUnfit(this, caption,
                                {{m_ui->edNome, table, QStringLiteral("NOME"), m_ui->edNome->text()},
                                 {m_ui->edLogin, table, QStringLiteral("LOGIN"), m_ui->edLogin->text()}});
}

void TfrmUsuarios::btConfirmaClick()
{
    // Any mode other than ALTERACAO inserts.
    if (m_modo == alteracao)
        alterar();
    else
        incluir();
}

void TfrmUsuarios::incluir()
{
    if (refused(captionCadastro))
        return;
    const QString nome = m_ui->edNome->text();
    const QString login = m_ui->edLogin->text();
    // A non-zero result means the value is taken anywhere in the table.
    if (db::DadosExistem(table, QStringLiteral("NOME"), nome)) {
        Dialogs::warning(this, captionCadastro, QStringLiteral("NOME existente no banco de dados!"));
        return;
    }
    if (db::DadosExistem(table, QStringLiteral("LOGIN"), login)) {
        Dialogs::warning(this, captionCadastro, QStringLiteral("LOGIN existente no banco de dados!"));
        return;
    }
    // Confirmation is asked only after every check has passed.
    if (!Dialogs::confirm(this, QStringLiteral("Deseja Confirmar a Inclusão?")))
        return;
    // Only the hash is stored; the returned COD is not used.
    senhas::add(nome, login, db::hashPassword(m_ui->edSenha->text()));
    openList();
    Dialogs::plain(this, QStringLiteral("Cadastro Incluso com Sucesso"));
    btNovoClick();
}

void TfrmUsuarios::alterar()
{
    if (refused(captionAlteracao))
        return;
    // The row selected now, whatever was selected at Editar.
    const std::optional<senhas::Listed> user = currentUser();
    if (!user) {
        Dialogs::plain(this, QStringLiteral("Nenhum usuário na lista."));
        return;
    }
    const QString nome = m_ui->edNome->text();
    const QString login = m_ui->edLogin->text();
    // An unchanged value needs no test; the user's own row never collides with it.
    if (user->nome != nome && db::DadosExistem(table, QStringLiteral("NOME"), nome, user->cod)) {
        Dialogs::warning(this, captionAlteracao, QStringLiteral("NOME existente no banco de dados!"));
        return;
    }
    if (user->login != login && db::DadosExistem(table, QStringLiteral("LOGIN"), login, user->cod)) {
        Dialogs::warning(this, captionAlteracao, QStringLiteral("LOGIN existente no banco de dados!"));
        return;
    }
    // Nothing is returned when the user was deleted at another station since the list was read.
    const std::optional<QString> stored = senhas::storedPassword(user->cod);
    if (!stored) {
        changedElsewhere(captionAlteracao);
        return;
    }
    // As the login checks it: the hash, or the plain text of an older release.
    if (!db::passwordMatches(*stored, m_ui->edSenhaAtual->text())) {
        Dialogs::plain(this, QStringLiteral("Senha Atual Inválida!"));
        return;
    }
    if (!Dialogs::confirm(this, QStringLiteral("Deseja Confirmar a Alteração?")))
        return;
    // Hashed only after the person confirms.
    const QString hash = db::hashPassword(m_ui->edSenha->text());
    // The stored password read above is passed as passwordRead. A password changed elsewhere in
    // between therefore yields Changed, and nothing is written.
    if (senhas::change(*user, *stored, nome, login, hash) != senhas::Outcome::Done) {
        changedElsewhere(captionAlteracao);
        return;
    }
    openList(user->cod);
    inclusionMode();
    Dialogs::plain(this, QStringLiteral("Dados Alterados com Sucesso"));
    // btNovoClick clears every field, so the typed passwords do not stay in the window.
    btNovoClick();
}

void TfrmUsuarios::changedElsewhere(const QString &caption)
{
    // The selection is read before the reload, so the same COD can be asked for again.
    const std::optional<senhas::Listed> user = currentUser();
    openList(user ? user->cod : 0);
    Dialogs::warning(this, caption,
                     QStringLiteral("Este usuário foi alterado ou excluído em outra estação.\r"
                                    "A lista foi lida novamente; confira os dados e tente outra vez."));
}

void TfrmUsuarios::btExcluirClick()
{
    const std::optional<senhas::Listed> user = currentUser();
    if (!user) {
        Dialogs::plain(this, QStringLiteral("Nenhum usuário na lista."));
        return;
    }
    if (!Dialogs::confirm(this, QStringLiteral("Deseja Realmente Excluir?")))
        return;
    const QString caption = QStringLiteral("Exclusão de Usuário");
    // remove counts the live users under lock. Last means this is the only one left, and it is
    // kept.
    switch (senhas::remove(*user)) {
    case senhas::Outcome::Changed:
        changedElsewhere(caption);
        return;
    case senhas::Outcome::Last:
        openList(user->cod); // the others may have gone at another station
        Dialogs::warning(this, caption,
                         QStringLiteral("O último usuário do sistema não pode ser excluído:\r"
                                        "sem ele ninguém poderia entrar no programa."));
        return;
    case senhas::Outcome::Done:
        break;
    }
    // Reloaded without a COD to keep, since the selected user is gone.
    openList();
    Dialogs::plain(this, QStringLiteral("Dados Excluidos com Sucesso"));
}

void TfrmUsuarios::btSairClick()
{
    close();
}
