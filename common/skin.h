#pragma once

#include <QString>
#include <QStringList>

namespace common {

// The skin entries that the settings window offers, in its order (70 in all,
// the last two empty).
QStringList skinNames();

// The style sheet shipped under a skin's file name (each one from a small
// palette of its own); empty for a name that is no skin.
QString skinStyleSheet(const QString &name);

// A skin of the program's windows: a Qt style sheet file in the folder Skin.
// Activating it styles the whole application; a missing or empty file falls
// back to the plain style.
class SkinData
{
public:
    void setSkinFile(const QString &path)
    {
        m_file = path;
        if (m_active)
            apply();
    }
    QString skinFile() const { return m_file; }
    void setActive(bool on);
    bool active() const { return m_active; }

private:
    void apply();
    QString m_file;
    bool m_active = false;
};

} // namespace common
