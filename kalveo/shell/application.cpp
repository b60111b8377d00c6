#include "application.h"

#include "kalveo/db/dberror.h"
#include "kalveo/shell/inicial.h"
#include "common/dialogs.h"

#include <exception>

KalveoApplication::KalveoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kalveo"));
}

bool KalveoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError &e) {
        // Before the main window exists an unreachable server has told its box
        // already and the start-up is ending.
        if (frmInicial || !e.serverUnreachable())
            reportUnhandledError(e.text());
    } catch (const std::exception &e) {
        reportUnhandledError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportUnhandledError(QStringLiteral("Erro desconhecido"));
    }
    return false;
}

void reportUnhandledError(const QString &message)
{
    if (frmInicial)
        frmInicial->FotoErro(message);
    else
        Dialogs::error(nullptr, message);
}
