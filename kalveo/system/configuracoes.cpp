#include "configuracoes.h"

#include "ui_configuracoes.h"

#include "kalveo/db/companypicture.h"
#include "kalveo/db/query.h"
#include "kalveo/db/rows.h"
#include "kalveo/widgets/fieldcheck.h"
#include "kalveo/widgets/picture.h"
#include "common/appdir.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/skin.h"
#include "common/textcase.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>

TfrmConfig *frmConfig = nullptr;

namespace {
const QString table = QStringLiteral("CONFIG");

// The columns each save compares with what the window showed, and writes.
QStringList dadosColumns()
{
    return {QStringLiteral("EMPRESA"), QStringLiteral("CNPJ"),   QStringLiteral("ENDERECO"), QStringLiteral("FONES"),
            QStringLiteral("BAIRRO"),  QStringLiteral("CIDADE"), QStringLiteral("UF")};
}

QStringList pictureColumns()
{
    return {QStringLiteral("FOTOINI"), QStringLiteral("TIPOIMAGE")};
}

// The pictures that the login window and the printouts show, by the letters
// their names end with.
const QString pictureFilter = QStringLiteral("Imagens JPG ou BMP (*.jpg *.JPG *.bmp *.BMP);;Todos os arquivos (*)");
} // namespace

TfrmConfig::TfrmConfig(QWidget *parent) : widgets::ToolWindow(parent), m_ui(std::make_unique<Ui::TfrmConfig>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmConfig"));
    common::forceUpperCase(m_ui->edCidade);
    common::forceUpperCase(m_ui->edUf);
    m_ui->ListBoxSkin->addItems(common::skinNames());
    m_ui->PageControl->setCurrentWidget(m_ui->tsConfig);

    common::connectGuarded(m_ui->btCapturar, &QPushButton::clicked, this, &TfrmConfig::btCapturarClick);
    common::connectGuarded(m_ui->btCadCli, &QPushButton::clicked, this, &TfrmConfig::btCadCliClick);
    common::connectGuarded(m_ui->AdvGlowButton3, &QPushButton::clicked, this, &TfrmConfig::AdvGlowButton3Click);
    // A click or an arrow key that chooses an entry tries it.
    common::connectGuarded(m_ui->ListBoxSkin, &QListWidget::itemSelectionChanged, this, &TfrmConfig::ListBoxSkinClick);
    widgets::setupToolWindow(this, 759, 266);
}

TfrmConfig::~TfrmConfig()
{
    if (frmConfig == this)
        frmConfig = nullptr;
}

void TfrmConfig::FormShow()
{
    m_dadosRead = db::readFirstRow(table, dadosColumns());
    m_pictureRead = db::readFirstRow(table, pictureColumns());
    // The boxes first: a stored picture that does not decode stops the
    // showing with the error window, and the company data are there all the same.
    showDados(m_dadosRead);
    showPicture(m_pictureRead);
}

QList<QLineEdit *> TfrmConfig::dadosBoxes() const
{
    return {m_ui->edEmpresa, m_ui->edCnpj, m_ui->edEndereco, m_ui->edFones, m_ui->edBairro, m_ui->edCidade, m_ui->edUf};
}

void TfrmConfig::showDados(const db::FirstRow &row)
{
    const QList<QLineEdit *> boxes = dadosBoxes();
    for (qsizetype i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(row.values.value(i).toString());
}

void TfrmConfig::showPicture(const db::FirstRow &row)
{
    // A type that is not shown leaves the picture as it was.
    if (const std::optional<QImage> picture = db::readCompanyPicture(row.value(QStringLiteral("FOTOINI")).toByteArray(),
                                                                     row.value(QStringLiteral("TIPOIMAGE")).toString()))
        m_ui->imgInicial->setPixmap(QPixmap::fromImage(*picture));
}

void TfrmConfig::btCapturarClick()
{
    const QString path = Dialogs::openFile(this, QStringLiteral("Abrir Imagem"), {}, pictureFilter);
    if (path.isEmpty())
        return;
    // The type is what the file's name ends with, letter case kept; the
    // picture is read as that type, as every showing will read it. A type
    // that the showings leave out would be stored and never seen.
    const QString type = path.right(3);
    const char *format = db::companyPictureFormat(type);
    if (!format) {
        Dialogs::warning(this, windowTitle(),
                         QStringLiteral("O arquivo \"%1\" não serve como imagem da empresa: a tela de abertura e as "
                                        "impressões mostram só imagens JPG ou BMP, com o nome terminado em .jpg, "
                                        ".JPG, .bmp ou .BMP. Nada foi gravado.")
                             .arg(QFileInfo(path).fileName()));
        return;
    }
    const widgets::PictureFile picture = widgets::readPictureFile(path, format);
    if (!picture.refused.isEmpty()) {
        Dialogs::warning(this, windowTitle(), picture.refused);
        return;
    }
    // A picture of a storable size keeps the file's own bytes; a larger one is
    // stored reduced, in the same format.
    const QByteArray bytes = picture.reduced && widgets::canEncodePicture(format)
                                 ? widgets::encodePicture(picture.image, format)
                                 : picture.bytes;
    if (const QString why = widgets::tooLargeToStore(bytes); !why.isEmpty()) {
        Dialogs::warning(this, windowTitle(), why);
        return;
    }
    m_ui->imgInicial->setPixmap(QPixmap::fromImage(picture.image));

    if (!Dialogs::confirm(this, QStringLiteral("Deseja Salvar imgem de abertura?")))
        return;
    const db::FirstRowSave saved = db::saveFirstRow(table, {{"FOTOINI", bytes}, {"TIPOIMAGE", type}}, m_pictureRead);
    m_pictureRead = saved.now;
    if (!saved.saved) {
        Dialogs::warning(this, windowTitle(),
                         QStringLiteral("A imagem da empresa foi trocada em outra estação depois que esta janela a "
                                        "mostrou. Nada foi gravado: a imagem gravada está na tela; escolha a imagem "
                                        "de novo se ainda quiser trocá-la."));
        m_ui->imgInicial->clear();
        showPicture(saved.now);
        return;
    }
    Dialogs::plain(this, QStringLiteral("Imagem Salva com Sucesso"));
}

void TfrmConfig::btCadCliClick()
{
    const QString page = m_ui->PageControl->tabText(m_ui->PageControl->currentIndex());
    if (page == QLatin1String("Dados"))
        saveDados();
    if (page == QLatin1String("Skin"))
        saveSkin();
}

void TfrmConfig::saveDados()
{
    const QList<widgets::BoxValue> values{
        {m_ui->edEmpresa, table, QStringLiteral("EMPRESA"), m_ui->edEmpresa->text()},
        {m_ui->edCnpj, table, QStringLiteral("CNPJ"), m_ui->edCnpj->text()},
        {m_ui->edEndereco, table, QStringLiteral("ENDERECO"), m_ui->edEndereco->text()},
        {m_ui->edFones, table, QStringLiteral("FONES"), m_ui->edFones->text()},
        {m_ui->edBairro, table, QStringLiteral("BAIRRO"), m_ui->edBairro->text()},
        {m_ui->edCidade, table, QStringLiteral("CIDADE"), m_ui->edCidade->text()},
        {m_ui->edUf, table, QStringLiteral("UF"), m_ui->edUf->text()}};
    if (widgets::refuseUnfit(this, windowTitle(), values))
        return;
    if (!Dialogs::confirm(this, QStringLiteral("Deseja Salvar as Configurações?")))
        return;
    db::Params columns;
    for (const widgets::BoxValue &v : values)
        columns << db::Param(v.column, v.value);
    const db::FirstRowSave saved = db::saveFirstRow(table, columns, m_dadosRead);
    m_dadosRead = saved.now;
    if (!saved.saved) {
        showDados(saved.now);
        Dialogs::warning(this, windowTitle(),
                         QStringLiteral("Os dados da empresa foram alterados em outra estação depois que esta janela "
                                        "os mostrou. Nada foi gravado: os dados gravados estão na tela; confira e "
                                        "refaça a alteração."));
        return;
    }
    emit companySaved();
    Dialogs::plain(this, QStringLiteral("Alterado com Sucesso"));
}

void TfrmConfig::saveSkin()
{
    const QListWidgetItem *chosen = m_ui->ListBoxSkin->currentItem();
    if (!chosen || !chosen->isSelected()) {
        Dialogs::warning(this, windowTitle(), QStringLiteral("Escolha um Skin na lista antes de confirmar."));
        m_ui->ListBoxSkin->setFocus();
        return;
    }
    if (!Dialogs::confirm(this, QStringLiteral("Deseja Salvar o Skin escolhido?")))
        return;
    // The stored skin is shown nowhere here: nothing read to compare.
    db::saveFirstRow(table, {{"SKIN", chosen->text()}}, {});
    Dialogs::plain(this, QStringLiteral("Skin Alterado com Sucesso"));
}

void TfrmConfig::ListBoxSkinClick()
{
    const QList<QListWidgetItem *> chosen = m_ui->ListBoxSkin->selectedItems();
    if (!chosen.isEmpty())
        emit skinTried(common::programFolder() + QStringLiteral("/Skin/") + chosen.first()->text());
}

void TfrmConfig::AdvGlowButton3Click()
{
    // Nothing stored: the next showing reads the boxes from the database again.
    close();
}
