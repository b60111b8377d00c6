/*
 * Changes case one code point at a time. The changed form is kept only when it is a single
 * character that inWindows1252 accepts; otherwise the typed character stays. For example, a letter
 * whose upper form is two letters is kept as typed.
 */
#include "lettercase.h"

#include "common/text1252.h"

#include <QList>

namespace common {

namespace {
QString changeCase(const QString &text, bool upper)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const QString typed = QString::fromUcs4(&c, 1);
        const QString changed = upper ? typed.toUpper() : typed.toLower();
        const QList<uint> changedChars = changed.toUcs4();
        out += changedChars.size() == 1 && inWindows1252(changedChars.front()) ? changed : typed;
    }
    return out;
}
} // namespace

QString upperCase(const QString &text)
{
    return changeCase(text, true);
}

QString lowerCase(const QString &text)
{
    return changeCase(text, false);
}

} // namespace common
