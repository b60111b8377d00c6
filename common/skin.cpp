/*
 * Lists the skin file names and builds a style sheet for each from a palette derived from its
 * position in that list. skinNames and skinStyleSheet must agree on that order, since a name's
 * index picks its colours. SkinData is separate: it reads whatever file its path names each time
 * it applies and sets it on the whole application.
 */
#include "skin.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QFileInfo>

namespace common {

QStringList skinNames()
{
    // Index 0 gets the fixed palette; every other index gets one derived from its position.
    QStringList names{QStringLiteral("iTunes.skn"), QStringLiteral("mxp1.skn"), QStringLiteral("mxp2.skn"),
                      QStringLiteral("mxp3.skn"), QStringLiteral("mxp05.skn")};
    for (int i = 8; i <= 70; ++i)
        names << QStringLiteral("mxskin%1.skn").arg(i);
    // Two empty entries end the list; skinStyleSheet returns nothing for them.
    names << QString() << QString();
    return names;
}

namespace {
struct Palette {
    QColor window, panel, button, text, accent;
};

// Every skin is one palette: a hue walked around the colour wheel, light and
// dark variants alternating, so that neighbouring entries look different.
Palette paletteFor(int index)
{
    if (index == 0) // iTunes: brushed silver with a blue accent
        return {QColor(0xE6, 0xE8, 0xEB), QColor(0xC8, 0xCC, 0xD2), QColor(0xF4, 0xF5, 0xF7), QColor(0x20, 0x20, 0x20),
                QColor(0x3A, 0x78, 0xC8)};
    // Steps of 47 degrees spread neighbouring hues: index 3 gets hue 141 and index 4 gets hue 188.
    const int hue = (index * 47) % 360;
    // Every third index is dark, with light text.
    const bool dark = index % 3 == 0;
    if (dark)
        return {QColor::fromHsv(hue, 60, 60), QColor::fromHsv(hue, 80, 40), QColor::fromHsv(hue, 70, 90),
                QColor(0xF0, 0xF0, 0xF0), QColor::fromHsv(hue, 160, 220)};
    return {QColor::fromHsv(hue, 25, 245), QColor::fromHsv(hue, 60, 215), QColor::fromHsv(hue, 15, 252),
            QColor(0x18, 0x18, 0x18), QColor::fromHsv(hue, 190, 170)};
}
} // namespace

QString skinStyleSheet(const QString &name)
{
    const int index = skinNames().indexOf(name);
    if (name.isEmpty() || index < 0)
        return {};
    const Palette p = paletteFor(index);
    auto c = [](const QColor &col) { return col.name(); };
    // Placeholders: %1 name, %2 window, %3 panel, %4 button, %5 text (also the hover border), %6
    // accent.
    return QStringLiteral("/* Kalveo skin %1 */\n"
                          "QWidget { background-color: %2; color: %5; }\n"
                          "QMenuBar, QStatusBar, QGroupBox, QTabWidget::pane { background-color: %3; }\n"
                          "QPushButton, QToolButton { background-color: %4; border: 1px solid %6; border-radius: 3px; "
                          "padding: 3px 8px; }\n"
                          "QPushButton:hover, QToolButton:hover { border-color: %5; }\n"
                          "QWidget:disabled, QPushButton:disabled, QToolButton:disabled { color: gray; }\n"
                          "QMenu::item:disabled { color: gray; }\n"
                          "QLineEdit, QTextEdit, QPlainTextEdit, QTableView, QListView, QComboBox, QSpinBox "
                          "{ background-color: white; color: black; border: 1px solid %6; }\n"
                          "QHeaderView::section { background-color: %3; color: %5; }\n"
                          "QProgressBar::chunk { background-color: %6; }\n"
                          "QMenu::item:selected, QMenuBar::item:selected { background-color: %6; color: white; }\n")
        .arg(name, c(p.window), c(p.panel), c(p.button), c(p.text), c(p.accent));
}

void SkinData::setActive(bool on)
{
    m_active = on;
    apply();
}

void SkinData::apply()
{
    // Without an application object there is nothing to style.
    if (!qApp)
        return;
    QString sheet;
    if (m_active) {
        QFile f(m_file);
        // An inactive skin or a missing or unreadable file leaves sheet empty, and setting it
        // clears any earlier skin.
        if (QFileInfo(m_file).isFile() && f.open(QIODevice::ReadOnly))
            sheet = QString::fromUtf8(f.readAll());
    }
    qApp->setStyleSheet(sheet);
}

} // namespace common
