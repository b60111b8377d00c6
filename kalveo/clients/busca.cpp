/*
 * Builds the client and media search window: two grids over empty models with their captions, and
 * search boxes that tick their own radio buttons when clicked.
 */
#include "busca.h"

#include "ui_busca.h"

#include "kalveo/widgets/keyhooks.h"

#include <QStandardItemModel>

TfrmBusca *frmBusca = nullptr;

namespace {
// An empty list with its column captions.
QStandardItemModel *emptyList(QObject *parent, const QStringList &captions)
{
    // A model with zero rows and one column per caption, owned by the window.
    auto *model = new QStandardItemModel(0, static_cast<int>(captions.size()), parent);
    model->setHorizontalHeaderLabels(captions);
    return model;
}
} // namespace

TfrmBusca::TfrmBusca(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmBusca>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmBusca"));
    // Makes the widget a top-level window even when it has a parent.
    setWindowFlag(Qt::Window);
    m_ui->gridClientes->setModel(
        emptyList(this, {QStringLiteral("Cód."), QStringLiteral("Nome"), QStringLiteral("CPF")}));
    m_ui->gridMidias->setModel(
        emptyList(this, {QStringLiteral("Cód."), QStringLiteral("Nome"), QStringLiteral("Placa")}));

    // Clicking a search box ticks the radio button of its kind.
    const struct {
        QWidget *box;
        QRadioButton *radio;
    } pairs[] = {{m_ui->edNome, m_ui->rbNome}, {m_ui->edCpf, m_ui->rbCpf}};
    for (const auto &p : pairs)
        widgets::onEvent(p.box, QEvent::MouseButtonPress, [radio = p.radio](QEvent *) {
            radio->setChecked(true);
            // Returns false so that the press is not consumed.
            return false;
        });
}

TfrmBusca::~TfrmBusca()
{
    // Clears the global only when it still points at this window.
    if (frmBusca == this)
        frmBusca = nullptr;
}
