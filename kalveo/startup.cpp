#include "startup.h"

#include "kalveo/cash/creddeb.h"
#include "kalveo/cash/entradapecas.h"
#include "kalveo/orders/Pagamento.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/shell/validar.h"
#include "kalveo/orders/BuscaCliente.h"
#include "kalveo/orders/OS.h"

#include <QCoreApplication>

#include <functional>
#include <vector>

namespace {
// One window of the start-up: how it is made and how it goes again.
struct Window {
    std::function<void()> create;
    std::function<void()> destroy;
};

template <typename W> Window window(W *&instance)
{
    return {[&instance] { instance = new W; },
            [&instance] {
                delete instance;
                instance = nullptr;
            }};
}

// The windows made before the program knows whether it can go on, in their
// order; the first one is the main window. The full order: TfrmInicial,
// TfrmBusca, TfrmErros, TfrmTotProdConsumido, TfrmAtendimentoOnline, TfrmLinks,
// TfrmClientes, TfrmOS, TfrmBuscaCliente, TfrmPagamento, TfrmRelMovimento,
// TfrmCredDeb, TfrmRelCredDeb, TfrmEntradaPecas, TfrmRelEntradaPecas, TfrmSQL,
// TfrmSobre; then, once the connection works, TfrmUsuarios, TfrmConfig, TfrmSkin.
const std::vector<Window> &firstWindows()
{
    static const std::vector<Window> list{
        window(frmInicial),   window(frmErros),   window(frmOS),           window(frmBuscaCliente),
        window(frmPagamento), window(frmCredDeb), window(frmEntradaPecas),
    };
    return list;
}

// The windows made once the connection is known to work.
const std::vector<Window> &laterWindows()
{
    static const std::vector<Window> list{};
    return list;
}

// What was made, newest last, so that it goes in reverse.
std::vector<const Window *> &created()
{
    static std::vector<const Window *> list;
    return list;
}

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
void create(const Window &w)
{
    try {
        w.create();
        created().push_back(&w);
    } catch (const std::exception &e) {
        reportUnhandledError(e);
    }
}

const Window &splash()
{
    static const Window w = window(frmSplash);
    return w;
}
} // namespace

bool startKalveo()
{
    create(splash());
    if (!frmSplash)
        return false;
    frmSplash->show();
    frmSplash->setEntrarEnabled(false);
    processEvents();
    setStatus(QStringLiteral("Carregando Programa..."));
    processEvents();
    // Without a working connection (no Setup.ini, unreadable settings, server
    // down, account refused) the splash has told why; nothing more is made.
    if (!frmSplash->ready())
        return false;

    for (const Window &w : firstWindows())
        create(w);
    if (!frmSplash->ready() || !frmInicial)
        return false;

    for (const Window &w : laterWindows())
        create(w);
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
    auto &list = created();
    while (!list.empty()) {
        list.back()->destroy();
        list.pop_back();
    }
}
