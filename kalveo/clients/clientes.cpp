/*
 * Runs the client registry window. The constructor binds each editor box to its CLIENTES column in
 * m_campos, builds the list grid and hooks up keys and buttons. btNovoClick puts the editor into
 * insert mode and rereads the list. gridClientesDblClick loads the selected client and keeps the
 * read copy in m_carregado. btCadCliClick checks the boxes, then either inserts a row or has
 * alterarCliente write against that copy; btExcluirClick deletes the selected row, passing the
 * values the list shows. New, a successful load and a hide not caused by the system all end a
 * running postal-code lookup, so an answer that comes late fills nothing.
 */
#include "clientes.h"

#include "ui_clientes.h"

#include "kalveo/clients/cadastro.h"
#include "kalveo/clients/camera.h"
#include "kalveo/db/rows.h"
#include "kalveo/widgets/fieldcheck.h"
#include "kalveo/widgets/keyhooks.h"
#include "kalveo/widgets/listgrid.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/http.h"
#include "common/textcase.h"

#include <QFile>
#include <QHideEvent>
#include <QKeyEvent>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

// The destructor clears this only while it still points at the window being destroyed.
TfrmClientes *frmClientes = nullptr;

// The placeholder picture lives in a static library's resources.
static void initResources()
{
    // This sits at file scope, outside any namespace, which the macro needs. The constructor calls
    // it before setupUi and before placeholderJpeg reads the picture.
    Q_INIT_RESOURCE(clients);
}

using widgets::RowModel;

namespace {
// m_modo is compared against these, and fisica and juridica are both the PESSOA value and the
// Campo::pessoa tag.
const QString incluir = QStringLiteral("INCLUIR");
const QString alterar = QStringLiteral("ALTERAR");
const QString table = QStringLiteral("CLIENTES");
const QString fisica = QStringLiteral("FISICA");
const QString juridica = QStringLiteral("JURIDICA");

// A column of the list; one of a fixed layout shows it whole in the grid's font.
RowModel::Column col(const char *field, const char *header, int width, const char *layout = "")
{
    // Designated initializers: any member not named here keeps its default.
    return {.field = QString::fromLatin1(field),
            .header = QString::fromUtf8(header),
            .width = width,
            .sample = QString::fromLatin1(layout)};
}

// A long text as stored: every line followed by its line end.
QString memoLines(const QString &text)
{
    // "a\nb" becomes "a\nb\n", and "a\n" stays as it is, so there is never a doubled end; an empty
    // text stays empty.
    return text.isEmpty() || text.endsWith(QLatin1Char('\n')) ? text : text + QLatin1Char('\n');
}

// What a memo shows: the stored lines, without the end of the last one.
QString memoShown(QString stored)
{
    // Only one line end is chopped, so "a\n\n" shows as "a\n", and memoLines turns it back into
    // the same stored text.
    if (stored.endsWith(QLatin1Char('\n')))
        stored.chop(1);
    return stored;
}

// A box's text as its column stores it: a pattern box's with its literals, a memo's lines with their ends.
QString boxText(const QWidget *box)
{
    // A pattern box answers with storedText, which keeps the pattern's literals, instead of the
    // text it shows.
    if (const auto *masked = qobject_cast<const widgets::MaskEdit *>(box))
        return masked->storedText();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(box))
        return memoLines(memo->toPlainText());
    return qobject_cast<const QLineEdit *>(box)->text();
}

// A box showing its column's text as stored, unchanged by the person.
void setBoxText(QWidget *box, const QString &text)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(box)) {
        memo->setPlainText(memoShown(text));
        return;
    }
    auto *edit = qobject_cast<QLineEdit *>(box);
    if (auto *masked = qobject_cast<widgets::MaskEdit *>(box))
        masked->setStoredText(text);
    else
        edit->setText(text);
    // Marks the box as untouched after a load; memos return earlier and are not marked.
    edit->setModified(false);
}
} // namespace

// A box of the editor and its column of CLIENTES; a column of one person type
// names it ("FISICA", "JURIDICA") and is written only for it.
struct TfrmClientes::Campo {
    QWidget *box;
    QString column;
    // When this is empty, the column is written for both person types.
    QString pessoa = {};
};

TfrmClientes::TfrmClientes(QWidget *parent) : widgets::ToolWindow(parent), m_ui(std::make_unique<Ui::TfrmClientes>())
{
    // Must come before setupUi and before placeholderJpeg at the end of the constructor.
    initResources();
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmClientes"));
    m_http = new common::HttpPost(this);

    m_ui->edCpf->setEditMask(QStringLiteral("!000\\.000\\.000-00;1;_"));
    m_ui->edCnpj->setEditMask(QStringLiteral("!00\\.000\\.000\\/0000-00;1;_"));
    m_ui->edCep->setEditMask(QStringLiteral("00000\\-999;1;_"));
    // In the order a save checks them.
    m_campos = {{m_ui->edCpf, QStringLiteral("CPF"), fisica}, {m_ui->edCnpj, QStringLiteral("CNPJ"), juridica},
                {m_ui->edRg, QStringLiteral("RG"), fisica},   {m_ui->edIe, QStringLiteral("IE"), juridica},
                {m_ui->edNome, QStringLiteral("NOME")},       {m_ui->edEnd, QStringLiteral("END")},
                {m_ui->edComp, QStringLiteral("COMPL")},      {m_ui->edBairro, QStringLiteral("BAIRRO")},
                {m_ui->edNum, QStringLiteral("NUM")},         {m_ui->edUf, QStringLiteral("UF")},
                {m_ui->edCidade, QStringLiteral("CIDADE")},   {m_ui->edCep, QStringLiteral("CEP")},
                {m_ui->edFone, QStringLiteral("FONE")},       {m_ui->edFone2, QStringLiteral("FONE2")},
                {m_ui->edEmail, QStringLiteral("EMAIL")},     {m_ui->edEmail2, QStringLiteral("EMAIL2")},
                {m_ui->MemoOBSCLI, QStringLiteral("OBS")},    {m_ui->MemoReferencia, QStringLiteral("REFERENCIA")}};
    // Search boxes and editor boxes alike turn typed text into upper case, and the two e-mail
    // boxes into lower case.
    for (QLineEdit *e :
         {m_ui->edCodigo, m_ui->edBuscaNome, m_ui->edBuscaCpf, m_ui->edBuscaCnpj, m_ui->edRg, m_ui->edIe, m_ui->edNome,
          m_ui->edEnd, m_ui->edNum, m_ui->edComp, m_ui->edBairro, m_ui->edCidade, m_ui->edUf})
        common::forceUpperCase(e);
    common::forceLowerCase(m_ui->edEmail);
    common::forceLowerCase(m_ui->edEmail2);

    // COD uses the full column form so that it can be right-aligned; the others use col, and a
    // column given a layout sample is sized to show that sample whole.
    const QList<RowModel::Column> columns{
        {QStringLiteral("COD"), QStringLiteral("Cód."), RowModel::Format::Text, Qt::AlignRight | Qt::AlignVCenter, 45},
        col("NOME", "Nome", 220),
        col("PESSOA", "Pessoa", 70),
        col("CPF", "Cpf", 100, "000.000.000-00"),
        col("RG", "Rg", 90),
        col("CNPJ", "Cnpj", 120, "00.000.000/0000-00"),
        col("IE", "IE", 90),
        col("END", "Endereço", 180),
        col("COMPL", "Complemento", 100),
        col("NUM", "Número", 60),
        col("BAIRRO", "Bairro", 120),
        col("CEP", "Cep", 70, "00000-000"),
        col("CIDADE", "Cidade", 120),
        col("UF", "UF", 30),
        col("FONE", "Fone", 70, "(00) 00000-0000"),
        col("FONE2", "Fone 2", 70, "(00) 00000-0000"),
        col("EMAIL", "E-Mail", 160),
        col("EMAIL2", "E-Mail 2", 160)};
    m_clientes = new RowModel(columns, this);
    widgets::setUpGrid(m_ui->gridClientes, m_clientes, {.indicator = 12, .movableColumns = false});
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lbTotalClientes"));
    // The count label takes the status bar's spare width, with a stretch of 1.
    m_ui->StatusBar1->addWidget(m_total, 1);

    // Locate: the first client, by name order, whose column begins with the text.
    const std::pair<QLineEdit *, QString> locates[] = {{m_ui->edCodigo, QStringLiteral("COD")},
                                                       {m_ui->edBuscaNome, QStringLiteral("NOME")},
                                                       {m_ui->edBuscaCpf, QStringLiteral("CPF")},
                                                       {m_ui->edBuscaCnpj, QStringLiteral("CNPJ")}};
    // Hooked on KeyRelease, so the box's text already holds the key that was just typed; returning
    // false leaves the key to the box.
    for (const auto &[box, field] : locates)
        widgets::onKey(box, QEvent::KeyRelease, [this, box, field](QKeyEvent *) {
            widgets::locate(m_ui->gridClientes, field, box->text());
            return false;
        });

    // Enter moves on through the editor.
    const std::pair<QWidget *, QWidget *> chain[] = {
        {m_ui->edCpf, m_ui->edRg},     {m_ui->edRg, m_ui->edNome},     {m_ui->edCnpj, m_ui->edIe},
        {m_ui->edIe, m_ui->edNome},    {m_ui->edNome, m_ui->edEnd},    {m_ui->edEnd, m_ui->edNum},
        {m_ui->edNum, m_ui->edComp},   {m_ui->edComp, m_ui->edBairro}, {m_ui->edBairro, m_ui->edCidade},
        {m_ui->edCidade, m_ui->edUf},  {m_ui->edUf, m_ui->edCep},      {m_ui->edCep, m_ui->edFone},
        {m_ui->edFone, m_ui->edFone2}, {m_ui->edFone2, m_ui->edEmail}};
    // CPF goes to RG and CNPJ goes to IE, and both pairs then go to NOME, so each person type
    // skips the hidden pair. A pattern box that is half-typed keeps the focus, and its Enter is
    // swallowed.
    for (const auto &[from, to] : chain)
        widgets::onKey(from, QEvent::KeyPress, [from, to](QKeyEvent *e) {
            if (!widgets::isEnter(e))
                return false;
            if (auto *masked = qobject_cast<widgets::MaskEdit *>(from); masked && masked->refuseHalfTyped())
                return true;
            to->setFocus(Qt::TabFocusReason);
            return true;
        });
    // Only digits and Backspace are typed into the postal code.
    widgets::onKey(m_ui->edCep, QEvent::KeyPress, [](QKeyEvent *e) {
        const QString t = e->text();
        // Returning true swallows the key. Backspace and keys with no printable text, such as
        // arrows, pass; "7" passes, while "a" or "-" is swallowed.
        if (e->key() == Qt::Key_Backspace || t.isEmpty() || !t[0].isPrint())
            return false;
        return !(t.size() == 1 && t[0] >= u'0' && t[0] <= u'9');
    });

    common::connectGuarded(m_ui->btNovo, &QPushButton::clicked, this, &TfrmClientes::btNovoClick);
    common::connectGuarded(m_ui->btEditar, &QPushButton::clicked, this, &TfrmClientes::gridClientesDblClick);
    common::connectGuarded(m_ui->gridClientes, &QTableView::doubleClicked, this, &TfrmClientes::gridClientesDblClick);
    common::connectGuarded(m_ui->btCadCli, &QPushButton::clicked, this, &TfrmClientes::btCadCliClick);
    common::connectGuarded(m_ui->btExcluir, &QPushButton::clicked, this, &TfrmClientes::btExcluirClick);
    common::connectGuarded(m_ui->btSair, &QPushButton::clicked, this, &TfrmClientes::btSairClick);
    // toggled fires both for the button that turns on and for the one that turns off; reacting
    // only to "on" calls personType once per switch, including when a load calls setChecked.
    common::connectGuarded(m_ui->rbFisica, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbFisicaClick();
    });
    common::connectGuarded(m_ui->rbJuridica, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbJuridicaClick();
    });
    common::connectGuarded(m_ui->rbWebCam, &QRadioButton::clicked, this, &TfrmClientes::rbWebCamClick);
    common::connectGuarded(m_ui->btCaptura, &QPushButton::clicked, this, &TfrmClientes::btCapturaClick);
    common::connectGuarded(m_ui->btDriver, &QPushButton::clicked, this, &TfrmClientes::btDriverClick);
    common::connectGuarded(m_ui->btConsultaCep, &QPushButton::clicked, this, &TfrmClientes::btConsultaCepClick);
    // An answer is for the code it was asked for: another code typed ends the lookup.
    common::connectGuarded(m_ui->edCep, &QLineEdit::textEdited, this, &TfrmClientes::endCepLookup);

    // FormCreate: the first capture device.
    m_driver = 0;
    // placeholderJpeg throws when the resource is missing, so the window then fails to construct.
    m_ui->FotoClienteFixo->setPixmap(QPixmap::fromImage(QImage::fromData(placeholderJpeg(), "JPG")));
    // The editor starts with the CPF/RG layout.
    personType(false);
    widgets::setupToolWindow(this, 900, 680);
}

TfrmClientes::~TfrmClientes()
{
    if (frmClientes == this)
        frmClientes = nullptr;
}

QByteArray TfrmClientes::placeholderJpeg()
{
    QFile f(QStringLiteral(":/clients/semfoto.jpg"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("A figura de cliente sem foto falta no programa.");
    return f.readAll();
}

void TfrmClientes::FormShow()
{
    // Each show starts a fresh insert and rereads the list.
    btNovoClick();
}

void TfrmClientes::hideEvent(QHideEvent *event)
{
    widgets::ToolWindow::hideEvent(event);
    // A spontaneous hide, which comes from the window system (minimizing, for example), keeps the
    // lookup running; a hide by the program, such as close, ends it.
    if (!event->spontaneous())
        endCepLookup();
}

void TfrmClientes::lerLista()
{
    QSqlQuery q = clients::listaClientes();
    // Selects the first row only when there is one; the signal is sent on every reread, whether or
    // not anything changed.
    m_clientes->load(q);
    if (m_clientes->rowCount() > 0)
        widgets::selectRow(m_ui->gridClientes, 0);
    TotalClientes();
    emit clientesChanged();
}

void TfrmClientes::btNovoClick()
{
    // Ended first, so a late answer cannot fill boxes that are about to be cleared.
    endCepLookup();
    for (QLineEdit *e : {m_ui->edCodigo, m_ui->edBuscaNome, m_ui->edBuscaCpf, m_ui->edBuscaCnpj})
        e->clear();
    // Covers every line box inside gbDados, the pattern boxes included, and marks each one as
    // untouched.
    for (QLineEdit *e : m_ui->gbDados->findChildren<QLineEdit *>()) {
        e->clear();
        e->setModified(false);
    }
    m_ui->MemoReferencia->clear();
    m_ui->MemoOBSCLI->clear();

    resetCaptureIfStopped();
    showPhoto({}, true);
    m_foto = placeholderJpeg();
    // Marked as changed, so a new client always stores the placeholder bytes unless a photo
    // replaces them.
    m_fotoMudou = true;

    m_ui->btCadCli->setText(QStringLiteral("Confirmar Inclusão"));
    m_modo = incluir;
    m_cod = 0;
    m_carregado.reset();
    lerLista();
}

void TfrmClientes::TotalClientes()
{
    m_total->setText(QStringLiteral("Clientes Cadastrados: ") + QString::number(m_clientes->rowCount()));
}

void TfrmClientes::gridClientesDblClick()
{
    const int row = widgets::currentRow(m_ui->gridClientes);
    if (row < 0) {
        Dialogs::warning(this, QStringLiteral("Cadastro"), QStringLiteral("Não há cliente na lista para editar."));
        return;
    }
    const qint64 cod = m_clientes->value(row, QStringLiteral("COD")).toLongLong();
    // This only becomes m_carregado once the client is found; otherwise btNovoClick resets
    // everything.
    auto loaded = std::make_unique<clients::Cliente>(clients::lerCliente(cod));
    const clients::Cliente &c = *loaded;
    if (!c.found) {
        Dialogs::warning(this, QStringLiteral("Cadastro"),
                         QStringLiteral("Este cliente foi excluído do banco de dados em outra estação."));
        btNovoClick();
        return;
    }
    // Ended before the boxes are filled, so a pending answer cannot overwrite the loaded address.
    endCepLookup();
    m_modo = alterar;
    m_cod = cod;
    m_carregado = std::move(loaded);
    // A PESSOA that is neither value leaves the radio buttons, and so the layout, as they were.
    if (c.pessoa() == fisica)
        m_ui->rbFisica->setChecked(true);
    else if (c.pessoa() == juridica)
        m_ui->rbJuridica->setChecked(true);
    // The pairs of both person types, whichever is shown.
    for (const Campo &campo : m_campos)
        setBoxText(campo.box, c.texts.value(campo.column));

    // A photo that does not decode leaves the stored bytes alone until a new one is taken.
    QImage foto;
    // There are three cases. No stored bytes: the placeholder is shown and marked as changed, so a
    // save writes it. Valid bytes: they are shown and are not rewritten. Bytes that do not decode:
    // the placeholder is shown while m_foto keeps the old bytes unchanged.
    const bool bad = !c.foto.isEmpty() && !foto.loadFromData(c.foto, "JPG");
    showPhoto(foto, foto.isNull());
    m_foto = c.foto.isEmpty() ? placeholderJpeg() : c.foto;
    m_fotoMudou = c.foto.isEmpty();
    m_ui->btCadCli->setText(QStringLiteral("Confirmar Alteração"));
    // Thrown last, after the editor and its state are fully set, so the load itself stands.
    if (bad)
        throw std::runtime_error("A foto gravada deste cliente não é uma imagem JPEG válida; "
                                 "ela fica como está até que uma nova foto seja gravada.");
}

void TfrmClientes::btCadCliClick()
{
    // A pattern box left half-typed stops the save before anything else is checked.
    if (widgets::refuseHalfTyped(this))
        return;
    const QString nome = m_ui->edNome->text();
    if (nome.isEmpty()) {
        Dialogs::warning(this, QStringLiteral("Cadastro"), QStringLiteral("Preencher o campo NOME!"));
        return;
    }
    const bool novo = m_modo == incluir;
    const QString title = novo ? QStringLiteral("Cadastro") : QStringLiteral("Alteração de Cadastro");
    // The pair of the other person type is not written. Each value checked against its column before anything is
    // asked.
    const QString pessoa = m_ui->rbJuridica->isChecked() ? juridica : fisica;
    db::Params columns;
    QList<widgets::BoxValue> values;
    for (const Campo &campo : m_campos) {
        if (!campo.pessoa.isEmpty() && campo.pessoa != pessoa)
            continue;
        const QString text = boxText(campo.box);
        columns << db::Param(campo.column, text);
        values.append({campo.box, table, campo.column, text});
    }
    // PESSOA is written, but it is not among the values that refuseUnfit checks.
    columns << db::Param("PESSOA", pessoa);
    if (widgets::refuseUnfit(this, title, values))
        return;

    if (novo) {
        // A non-zero result means the name is already stored.
        if (db::DadosExistem(table, QStringLiteral("NOME"), nome) != 0) {
            Dialogs::warning(this, title, QStringLiteral("NOME existente no banco de dados!"));
            return;
        }
        if (!Dialogs::question(this, QStringLiteral("Cadastro de Cliente"),
                               QStringLiteral("Deseja Confirmar a Inclusão?")))
            return;
        // An insert always writes the photo, whether the placeholder or a captured one.
        columns << db::Param("FOTOCLIENTE", m_foto);
        clients::incluirCliente(columns);
        Dialogs::plain(this, QStringLiteral("Cadastro Realizado com Sucesso"));
        btNovoClick();
        return;
    }

    // Guards against saving in ALTERAR mode with no client loaded.
    if (m_cod == 0 || !m_carregado) {
        Dialogs::warning(this, title, QStringLiteral("Nenhum cliente foi carregado para alterar."));
        return;
    }
    // The name is only checked when it changed; m_cod is passed so the client's own row does not
    // count as a duplicate.
    if (m_carregado->nome() != nome && db::DadosExistem(table, QStringLiteral("NOME"), nome, m_cod) != 0) {
        Dialogs::warning(this, title, QStringLiteral("NOME existente no banco de dados!"));
        return;
    }
    if (!Dialogs::confirm(this, QStringLiteral("Deseja Confirmar a Alteração?")))
        return;
    if (m_fotoMudou)
        columns << db::Param("FOTOCLIENTE", m_foto);
    // alterarCliente is given the copy read at load time; Excluido and Alterado mean nothing was
    // written.
    switch (clients::alterarCliente(*m_carregado, m_cod, columns)) {
    case clients::Gravacao::Excluido:
        Dialogs::warning(this, title, QStringLiteral("Este cliente foi excluído em outra estação. Nada foi gravado."));
        btNovoClick();
        return;
    case clients::Gravacao::Alterado:
        // The editor stays as typed, so that nothing typed is lost.
        Dialogs::warning(this, title,
                         QStringLiteral("Este cliente foi alterado em outra estação depois de carregado aqui. "
                                        "Nada foi gravado: carregue-o novamente e refaça a alteração."));
        return;
    case clients::Gravacao::Feito:
        break;
    }
    Dialogs::plain(this, QStringLiteral("Dados Atualizados com Sucesso"));
    btNovoClick();
}

void TfrmClientes::btExcluirClick()
{
    const int row = widgets::currentRow(m_ui->gridClientes);
    if (row < 0) {
        Dialogs::warning(this, QStringLiteral("Exclusão de Cliente"),
                         QStringLiteral("Não há cliente na lista para excluir."));
        return;
    }
    const qint64 cod = m_clientes->value(row, QStringLiteral("COD")).toLongLong();
    if (!Dialogs::confirm(this, QStringLiteral("Deseja Realmente Excluir o(a) Cliente ") +
                                    m_clientes->value(row, QStringLiteral("NOME")).toString() + QStringLiteral("?")))
        return;
    // The row's values, in camposLista order, go to excluirCliente; Alterado reports that the
    // stored row no longer matches them.
    QStringList listed;
    for (const QString &field : clients::camposLista())
        listed << m_clientes->value(row, field).toString();
    switch (clients::excluirCliente(cod, listed)) {
    case clients::Gravacao::Excluido:
        Dialogs::warning(this, QStringLiteral("Exclusão de Cliente"),
                         QStringLiteral("Este cliente já foi excluído em outra estação."));
        btNovoClick();
        return;
    case clients::Gravacao::Alterado:
        Dialogs::warning(this, QStringLiteral("Exclusão de Cliente"),
                         QStringLiteral("Este cliente foi alterado em outra estação depois que a lista foi lida. "
                                        "Nada foi excluído: a lista foi lida novamente; confira e tente outra vez."));
        // Only the list is reread; the editor keeps its contents.
        lerLista();
        return;
    case clients::Gravacao::Feito:
        break;
    }
    Dialogs::plain(this, QStringLiteral("Deletado com Sucesso"));
    btNovoClick();
}

void TfrmClientes::btSairClick()
{
    // Closing hides the window without a system cause, so hideEvent ends any running lookup.
    close();
}

void TfrmClientes::rbFisicaClick()
{
    personType(false);
}

void TfrmClientes::rbJuridicaClick()
{
    personType(true);
}

void TfrmClientes::personType(bool juridica)
{
    // Only the labels and which boxes are visible change; hidden boxes keep their text, and a save
    // skips the other type's pair.
    m_ui->lbBuscaCpf->setText(juridica ? QStringLiteral("CNPJ:") : QStringLiteral("CPF:"));
    m_ui->lbCpf->setText(juridica ? QStringLiteral("CNPJ:") : QStringLiteral("CPF:"));
    m_ui->lbRg->setText(juridica ? QStringLiteral("IE:") : QStringLiteral("RG:"));
    m_ui->edBuscaCpf->setVisible(!juridica);
    m_ui->edBuscaCnpj->setVisible(juridica);
    m_ui->edCpf->setVisible(!juridica);
    m_ui->edRg->setVisible(!juridica);
    m_ui->edCnpj->setVisible(juridica);
    m_ui->edIe->setVisible(juridica);
    // The labels name the boxes that are shown.
    m_ui->lbBuscaCpf->setBuddy(juridica ? m_ui->edBuscaCnpj : m_ui->edBuscaCpf);
    // The cast gives the conditional a single pointer type for both branches.
    m_ui->lbCpf->setBuddy(juridica ? static_cast<QWidget *>(m_ui->edCnpj) : m_ui->edCpf);
    m_ui->lbRg->setBuddy(juridica ? m_ui->edIe : m_ui->edRg);
}
