/*
 * Runs the links register window: a grid of live LINKS rows and a form of name, link and a Host/IP
 * choice. Novo clears the form, drops the edited row and re-reads the list. Editar or a
 * double-click copies the grid's row into m_editing and the form, and sets the confirm caption to
 * Alterar. Confirmar then inserts or changes by that caption. Each save runs refused and the
 * duplicate tests before calling the links functions. When those find the row changed at another
 * station, changedElsewhere warns and starts over as Novo.
 */
#include "links.h"

#include "ui_links.h"

#include "kalveo/db/rows.h"
#include "kalveo/widgets/fieldcheck.h"
#include "kalveo/widgets/listgrid.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/textcase.h"

// The open window, if any; the destructor clears it only while it still points at this instance.
TfrmLinks *frmLinks = nullptr;

namespace {
using widgets::RowModel;
const QString cadastro = QStringLiteral("Cadastro");
const QString modoIncluir = QStringLiteral("Incluir");
const QString modoAlterar = QStringLiteral("Alterar");
// Table name given to the field checks and to DadosExistem; the statements themselves live in
// linkstable.cpp.
const QString table = QStringLiteral("LINKS");
} // namespace

TfrmLinks::TfrmLinks(QWidget *parent) : widgets::ToolWindow(parent), m_ui(std::make_unique<Ui::TfrmLinks>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmLinks"));
    // Names are kept in upper case and links in lower case as they are typed, so the exact-text
    // duplicate tests compare like with like.
    common::forceUpperCase(m_ui->edNome);
    common::forceLowerCase(m_ui->edLink);

    // COD is loaded but hidden, so current() and the saves can find each row by its key.
    m_links = new RowModel({{.field = QStringLiteral("COD"), .hidden = true},
                            {.field = QStringLiteral("NOME"), .header = QStringLiteral("Nome"), .width = 200},
                            {.field = QStringLiteral("HOST"), .header = QStringLiteral("Host / IP")}},
                           this);
    widgets::setUpGrid(m_ui->gridLinks, m_links);

    common::connectGuarded(m_ui->btNovo, &QPushButton::clicked, this, &TfrmLinks::btNovoClick);
    common::connectGuarded(m_ui->btEditar, &QPushButton::clicked, this, &TfrmLinks::btEditarClick);
    common::connectGuarded(m_ui->btExcluir, &QPushButton::clicked, this, &TfrmLinks::btExcluirClick);
    common::connectGuarded(m_ui->btSair, &QPushButton::clicked, this, &TfrmLinks::btSairClick);
    common::connectGuarded(m_ui->btConfirmar, &QPushButton::clicked, this, &TfrmLinks::btConfirmarClick);
    common::connectGuarded(m_ui->gridLinks, &QTableView::doubleClicked, this, &TfrmLinks::gridLinksDblClick);

    widgets::setupToolWindow(this, 475, 443);
}

TfrmLinks::~TfrmLinks()
{
    if (frmLinks == this)
        frmLinks = nullptr;
}

void TfrmLinks::FormShow()
{
    // Each showing starts in inclusion mode with a freshly read list.
    btNovoClick();
}

void TfrmLinks::openList()
{
    // The list is ordered by NOME, so row 0 is the first name alphabetically.
    QSqlQuery q = links::list();
    m_links->load(q);
    // An empty list selects nothing, and current() then returns a Link with cod 0.
    if (m_links->rowCount() > 0)
        widgets::selectRow(m_ui->gridLinks, 0);
}

links::Link TfrmLinks::current() const
{
    const int row = widgets::currentRow(m_ui->gridLinks);
    if (row < 0)
        return {};
    // Fields in the order of links::Link: cod, nome, tipo, host.
    return {
        m_links->value(row, QStringLiteral("COD")).toLongLong(), m_links->value(row, QStringLiteral("NOME")).toString(),
        m_links->value(row, QStringLiteral("TIPO")).toString(), m_links->value(row, QStringLiteral("HOST")).toString()};
}

QString TfrmLinks::tipo() const
{
    // Neither button checked also gives "IP", but refused stops both saves before tipo is read in
    // that case.
    return m_ui->rbHost->isChecked() ? QStringLiteral("HOST") : QStringLiteral("IP");
}

void TfrmLinks::btNovoClick()
{
    m_ui->btConfirmar->setText(modoIncluir);
    // With cod 0, btConfirmarClick inserts even if the caption were still Alterar.
    m_editing = {};
    openList();
    m_ui->edNome->clear();
    m_ui->edLink->clear();
}

void TfrmLinks::btEditarClick()
{
    const links::Link link = current();
    // With nothing listed there is nothing to change.
    if (link.cod == 0)
        return;
    m_editing = link;
    m_ui->btConfirmar->setText(modoAlterar);
    // A stored type other than HOST or IP leaves the radio buttons as they were.
    if (link.tipo == QLatin1String("HOST"))
        m_ui->rbHost->setChecked(true);
    else if (link.tipo == QLatin1String("IP"))
        m_ui->rbIP->setChecked(true);
    m_ui->edNome->setText(link.nome);
    m_ui->edLink->setText(link.host);
}

void TfrmLinks::gridLinksDblClick()
{
    btEditarClick();
}

void TfrmLinks::btSairClick()
{
    close();
}

void TfrmLinks::btConfirmarClick()
{
    // Both the caption and a loaded row are needed to change; otherwise the form is inserted as a
    // new link.
    if (m_ui->btConfirmar->text() == modoAlterar && m_editing.cod != 0)
        alterar();
    else
        incluir();
}

bool TfrmLinks::refused()
{
    // Checks run in this order and stop at the first refusal; the two text checks trim, so a name
    // of only spaces is refused.
    if (!m_ui->rbHost->isChecked() && !m_ui->rbIP->isChecked()) {
        Dialogs::warning(this, cadastro, QStringLiteral("Escolha um Tipo de Link!"));
        return true;
    }
    if (m_ui->edNome->text().trimmed().isEmpty()) {
        Dialogs::warning(this, cadastro, QStringLiteral("Campo NOME não pode ser Vazio!"));
        m_ui->edNome->setFocus();
        return true;
    }
    if (m_ui->edLink->text().trimmed().isEmpty()) {
        Dialogs::warning(this, cadastro, QStringLiteral("Campo HOST/IP não pode ser Vazio!"));
        m_ui->edLink->setFocus();
        return true;
    }
    // Before the existence tests, which could not even compare such a text.
    return widgets::refuseUnfit(this, cadastro,
                                {{m_ui->edNome, table, QStringLiteral("NOME"), m_ui->edNome->text()},
                                 {m_ui->edLink, table, QStringLiteral("HOST"), m_ui->edLink->text()}});
}

void TfrmLinks::incluir()
{
    if (refused())
        return;
    const QString nome = m_ui->edNome->text();
    const QString host = m_ui->edLink->text();
    // The three-argument form tests the whole table; any non-zero result means the name is already
    // taken.
    if (db::DadosExistem(table, QStringLiteral("NOME"), nome) != 0) {
        Dialogs::warning(this, cadastro, QStringLiteral("NOME existente no banco de dados!"));
        return;
    }
    if (db::DadosExistem(table, QStringLiteral("HOST"), host) != 0) {
        Dialogs::warning(this, cadastro, QStringLiteral("LINK existente no banco de dados!"));
        return;
    }
    // The question is asked only after every check has passed.
    if (!Dialogs::question(this, cadastro, QStringLiteral("Deseja Confirmar a Inclusão?")))
        return;
    // The new COD is not used; btNovoClick below re-reads the list, which then shows the new row.
    links::incluir(tipo(), nome, host);
    Dialogs::information(this, cadastro, QStringLiteral("Cadastro Realizado com Sucesso!"));
    btNovoClick();
}

void TfrmLinks::alterar()
{
    // Here the question comes first, before refused and the duplicate tests.
    if (!Dialogs::question(this, cadastro, QStringLiteral("Deseja Confirmar a Alteração?")))
        return;
    if (refused())
        return;
    const QString nome = m_ui->edNome->text();
    const QString host = m_ui->edLink->text();
    const QString alteracao = QStringLiteral("Alteração de Cadastro");
    // The row itself never counts: changing only the case of its name is no collision.
    if (m_editing.nome != nome && db::DadosExistem(table, QStringLiteral("NOME"), nome, m_editing.cod) != 0) {
        Dialogs::warning(this, alteracao, QStringLiteral("NOME existente no banco de dados!"));
        return;
    }
    if (m_editing.host != host && db::DadosExistem(table, QStringLiteral("HOST"), host, m_editing.cod) != 0) {
        Dialogs::warning(this, alteracao, QStringLiteral("HOST/IP existente no banco de dados!"));
        return;
    }
    // False means the row no longer matched m_editing under its lock, and nothing was written.
    if (!links::alterar(m_editing, tipo(), nome, host)) {
        changedElsewhere();
        return;
    }
    Dialogs::information(this, cadastro, QStringLiteral("Cadastro Alterado com Sucesso!"));
    btNovoClick();
}

void TfrmLinks::btExcluirClick()
{
    const links::Link link = current();
    // Same rule as Editar: an empty list gives cod 0 and nothing happens.
    if (link.cod == 0)
        return;
    if (!Dialogs::confirm(this, QStringLiteral("Deseja Realmente Excluir o Link ") + link.nome + QStringLiteral("?")))
        return;
    // excluir marks the row deleted only if it still shows the name, type and host that were
    // listed.
    if (!links::excluir(link)) {
        changedElsewhere();
        return;
    }
    openList();
    Dialogs::plain(this, QStringLiteral("Deletado com Sucesso"));
    btNovoClick();
}

// btNovoClick also clears m_editing, so a later Confirmar cannot retry the same stale row.
void TfrmLinks::changedElsewhere()
{
    Dialogs::warning(this, cadastro,
                     QStringLiteral("Este link foi alterado ou excluído em outra estação depois que a lista foi lida. "
                                    "Nada foi gravado; a lista foi lida novamente."));
    btNovoClick();
}
