#include "startup.h"

#include "kalveo/shell/application.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/shell/validar.h"

#include <QCoreApplication>

namespace {
void processEvents()
{
    QCoreApplication::processEvents();
}

void setStatus(const QString &text)
{
    frmSplash->setLoadingText(text);
}

void setProgress(std::initializer_list<int> steps)
{
    for (int value : steps)
        frmSplash->setProgress(value);
}

// Errors raised while a window is created, before the main window can report
// them, go to the standard error box and the start-up goes on.
template <typename Create> void create(Create &&createWindow)
{
    try {
        createWindow();
    } catch (const std::exception &e) {
        reportUnhandledError(e);
    }
}
} // namespace

bool startKalveo()
{
    frmSplash = new TfrmSplash;
    frmSplash->show();
    frmSplash->setEntrarEnabled(false);
    processEvents();
    setStatus(QStringLiteral("Carregando Programa..."));
    processEvents();

    create([] { frmInicial = new TfrmInicial; });
    create([] { frmErros = new TfrmErros; });

    if (!frmSplash->ready() || !frmInicial)
        return false;

    setProgress({0, 15, 25, 35});
    setProgress({45, 55, 65, 75, 85, 95});
    setStatus(QStringLiteral("Programa Carregado"));
    processEvents();

    frmInicial->show();
    frmInicial->resize(1015, 690);
    frmInicial->setEnabled(false);

    setProgress({100});
    frmSplash->focusLogin();
    return true;
}

void destroyKalveoWindows()
{
    delete frmErros;
    frmErros = nullptr;
    delete frmInicial;
    frmInicial = nullptr;
    delete frmSplash;
    frmSplash = nullptr;
}
