/*
 * Builds the about window, whose only content built here is a picture painted in code. drawPicture
 * paints a gear with a wrench across it and the program's name onto a 303×110 pixmap over a blue
 * gradient band. The constructor puts that pixmap into the logo label.
 */
#include "sobre.h"

#include "ui_sobre.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

TfrmSobre *frmSobre = nullptr;

namespace {
// A gear with a wrench across it, and the program's name beside.
QPixmap drawPicture()
{
    QPixmap pix(303, 110);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 303, 0);
    band.setColorAt(0, QColor(0xe9, 0xef, 0xf8));
    band.setColorAt(1, QColor(0xc4, 0xd3, 0xea));
    p.fillRect(pix.rect(), band);

    const QPointF c(55, 55);
    QPainterPath gear;
    // Eight teeth, a quarter of π radians (45°) apart.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        QPainterPath tooth;
        tooth.addRect(-7, -40, 14, 18);
        // Each tooth is rotated about the origin and then moved to the centre. Its rectangle spans
        // radius 22 to 40, so it stands 10 beyond the 30-radius disc.
        gear.addPath(QTransform().translate(c.x(), c.y()).rotateRadians(a).map(tooth));
    }
    gear.addEllipse(c, 30, 30);
    QPainterPath hole;
    hole.addEllipse(c, 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1d, 0x32, 0x57));
    // The union is simplified before the hole is cut, so the overlapping teeth and disc fill as
    // one shape around a 12-radius hole.
    p.drawPath(gear.simplified().subtracted(hole));
    p.setBrush(QColor(0xe0, 0x8a, 0x1e));
    // The wrench is drawn rotated -45° about the gear's centre. The reset keeps that rotation off
    // the text drawn after it.
    p.translate(c);
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-6, -46, 12, 92), 5, 5);
    p.resetTransform();

    QFont name(QStringLiteral("Tahoma"));
    name.setPixelSize(42);
    name.setBold(true);
    p.setFont(name);
    p.setPen(QColor(0x1d, 0x32, 0x57));
    p.drawText(QRect(112, 14, 186, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KALVEO"));
    QFont line(QStringLiteral("Tahoma"));
    line.setPixelSize(13);
    p.setFont(line);
    p.drawText(QRect(114, 64, 186, 34), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Ordens de Serviço"));
    return pix;
}
} // namespace

TfrmSobre::TfrmSobre(QWidget *parent) : widgets::ToolWindow(parent), m_ui(std::make_unique<Ui::TfrmSobre>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmSobre"));
    m_ui->imgLogoMarca->setPixmap(drawPicture());
    widgets::setupToolWindow(this, 548, 173);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
}

TfrmSobre::~TfrmSobre()
{
    if (frmSobre == this)
        frmSobre = nullptr;
}
