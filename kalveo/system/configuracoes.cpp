#include "configuracoes.h"

#include "ui_configuracoes.h"

#include "kalveo/db/companypicture.h"
#include "kalveo/db/query.h"
#include "kalveo/db/rows.h"
#include "kalveo/widgets/fieldcheck.h"
#include "common/appdir.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/skin.h"
#include "common/textcase.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QSqlQuery>

#include <stdexcept>

TfrmConfig *frmConfig = nullptr;

namespace {
const QString table = QStringLiteral("CONFIG");

// Every picture format that the program can load, as the dialog offers them.
QString pictureFilter()
{
    QStringList patterns;
    for (const QByteArray &suffix : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix);
    return QStringLiteral("Imagens (%1);;Todos os arquivos (*)").arg(patterns.join(QLatin1Char(' ')));
}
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
    QSqlQuery q =
        db::exec(QStringLiteral("select FOTOINI, TIPOIMAGE, EMPRESA, CNPJ, ENDERECO, FONES, BAIRRO, CIDADE, UF "
                                "from config order by COD limit 1"));
    const bool row = q.next();
    // The picture first: one that does not decode stops here, and the boxes
    // keep their earlier texts.
    if (row)
        if (const std::optional<QImage> picture =
                db::readCompanyPicture(q.value(0).toByteArray(), q.value(1).toString()))
            m_ui->imgInicial->setPixmap(QPixmap::fromImage(*picture));
    const QList<QLineEdit *> boxes{m_ui->edEmpresa, m_ui->edCnpj,   m_ui->edEndereco, m_ui->edFones,
                                   m_ui->edBairro,  m_ui->edCidade, m_ui->edUf};
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(row ? q.value(i + 2).toString() : QString());
}

void TfrmConfig::btCapturarClick()
{
    const QString path = Dialogs::openFile(this, QStringLiteral("Abrir Imagem"), {}, pictureFilter());
    if (path.isEmpty())
        return;
    // The file's own bytes are what is stored: the picture in its own format.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("O arquivo \"%1\" não pôde ser aberto: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw std::runtime_error(
            QStringLiteral("O arquivo \"%1\" não é uma imagem que o programa possa ler.").arg(path).toStdString());
    m_ui->imgInicial->setPixmap(QPixmap::fromImage(picture));

    if (!Dialogs::confirm(this, QStringLiteral("Deseja Salvar imgem de abertura?")))
        return;
    // The type is what the file's name ends with, letter case kept ("peg" for .jpeg).
    db::saveFirstRow(table, {{"FOTOINI", bytes}, {"TIPOIMAGE", path.right(3)}});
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
    db::saveFirstRow(table, columns);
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
    db::saveFirstRow(table, {{"SKIN", chosen->text()}});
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
