/*
 * Fills the skin list with twenty names, mxskin11.skn to mxskin30.skn, then an empty entry.
 */
#include "skin.h"

#include "ui_skin.h"

#include "kalveo/widgets/toolwindow.h"

TfrmSkin *frmSkin = nullptr;

TfrmSkin::TfrmSkin(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrmSkin>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmSkin"));
    for (int n = 11; n <= 30; ++n)
        m_ui->cbSkin->addItem(QStringLiteral("mxskin%1.skn").arg(n));
    m_ui->cbSkin->addItem(QString());
    // Starts with no entry selected.
    m_ui->cbSkin->setCurrentIndex(-1);
    widgets::setupToolWindow(this, 293, 216);
}

TfrmSkin::~TfrmSkin()
{
    if (frmSkin == this)
        frmSkin = nullptr;
}
