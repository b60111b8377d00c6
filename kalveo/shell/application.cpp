#include "application.h"

#include "kalveo/db/dberror.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/widgets/keyhooks.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/translation.h"

#include <exception>

KalveoApplication::KalveoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kalveo"));
    common::installQtTranslation(*this);
    // Handlers catch their errors at their own edge and hand them here.
    common::setErrorSink([](const std::exception &e) { reportUnhandledError(e); });
    widgets::enterPressesButtons(this);
}

KalveoApplication::~KalveoApplication()
{
    common::setErrorSink({});
}

// Only the last net: an error reaching here has already unwound through Qt's code.
bool KalveoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        reportUnhandledError(e);
    } catch (...) {
        reportUnhandledError(QStringLiteral("Erro desconhecido"));
    }
    return false;
}

void reportUnhandledError(const std::exception &e)
{
    const auto *dbError = dynamic_cast<const db::DbError *>(&e);
    // Before the main window exists an unreachable server has told its own box
    // and the start-up is ending.
    if (!frmInicial && dbError && dbError->serverUnreachable())
        return;
    reportUnhandledError(dbError ? dbError->text() : QString::fromUtf8(e.what()));
}

void reportUnhandledError(const QString &message)
{
    if (frmInicial)
        frmInicial->FotoErro(message);
    else
        Dialogs::error(nullptr, message);
}
