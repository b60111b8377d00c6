#include "translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace common {

bool installQtTranslation(QCoreApplication &app)
{
    // Owned by the application: it must live as long as any text is looked up.
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_pt_BR"), folder)) {
        delete translator;
        return false;
    }
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return QCoreApplication::installTranslator(translator);
}

} // namespace common
