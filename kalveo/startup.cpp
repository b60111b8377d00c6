#include "startup.h"

#include "kalveo/cash/creddeb.h"
#include "kalveo/cash/entradapecas.h"
#include "kalveo/clients/busca.h"
#include "kalveo/clients/clientes.h"
#include "kalveo/orders/BuscaCliente.h"
#include "kalveo/orders/OS.h"
#include "kalveo/orders/Pagamento.h"
#include "kalveo/reports/relmovimento.h"
#include "kalveo/reports/relregistros.h"
#include "kalveo/reports/totprodconsumido.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/shell/validar.h"
#include "kalveo/system/SQL.h"
#include "kalveo/system/atendimentoOnline.h"
#include "kalveo/system/configuracoes.h"
#include "kalveo/system/links.h"
#include "kalveo/system/skin.h"
#include "kalveo/system/sobre.h"
#include "kalveo/system/usuarios.h"
#include "common/guard.h"

#include <QCoreApplication>

#include <functional>
#include <vector>

namespace {
// How a request of the main window shows its window.
using Show = void (*)(QWidget *);

// Shown and brought to the front.
void show(QWidget *w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

// Also brought back from a minimised state.
void showNormal(QWidget *w)
{
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    show(w);
}

// The order window opens 831 wide.
void showOrderWindow(QWidget *w)
{
    w->resize(831, w->height());
    show(w);
}

// The main window's `request` shows `window`, and its menu items and buttons
// come alive.
void opens(TfrmInicial::Request request, QWidget *window, Show how)
{
    if (!frmInicial || !window)
        return;
    common::connectGuarded(frmInicial, request, window, [window, how] { how(window); });
    frmInicial->offer(request);
}

// One window of the start-up: how it is made and how it goes again.
struct Window {
    std::function<void()> create;
    std::function<void()> destroy;
    std::function<QWidget *()> instance;
};

template <typename W> Window window(W *&instance, TfrmInicial::Request request = nullptr, Show how = show)
{
    return {[&instance, request, how] {
                instance = new W;
                if (request)
                    opens(request, instance, how);
            },
            [&instance] {
                delete instance;
                instance = nullptr;
            },
            [&instance]() -> QWidget * { return instance; }};
}

// The windows made before the program knows whether it can go on, in their
// order; the first one is the main window. A window is added in its place,
// with the main window's request that shows it, if any; that line also
// enables the request's menu items and buttons.
const std::vector<Window> &firstWindows()
{
    static const std::vector<Window> list{
        window(frmInicial),
        window(frmBusca),
        window(frmErros),
        window(frmTotProdConsumido),
        window(frmAtendimentoOnline, &TfrmInicial::atendimentoOnlineRequested),
        window(frmLinks),
        window(frmClientes, &TfrmInicial::clientesRequested),
        window(frmOS, &TfrmInicial::osRequested, showOrderWindow),
        window(frmBuscaCliente),
        window(frmPagamento),
        window(frmRelMovimento, &TfrmInicial::relMovimentoRequested),
        window(frmCredDeb, &TfrmInicial::credDebRequested),
        window(frmRelCredDeb, &TfrmInicial::relCredDebRequested),
        window(frmEntradaPecas, &TfrmInicial::entradaPecasRequested, showNormal),
        window(frmRelEntradaPecas, &TfrmInicial::relEntradaPecasRequested, showNormal),
        window(frmSQL, &TfrmInicial::sqlRequested, showNormal),
        window(frmSobre, &TfrmInicial::sobreRequested, showNormal),
    };
    return list;
}

// The windows made once the connection is known to work.
const std::vector<Window> &usersAndSettings()
{
    static const std::vector<Window> list{
        window(frmUsuarios, &TfrmInicial::usuariosRequested, showNormal),
        window(frmConfig, &TfrmInicial::configRequested, showNormal),
    };
    return list;
}

const Window &skinWindow()
{
    // No menu item shows it; only the main window's menuSkinClick does.
    static const Window w = window(frmSkin, &TfrmInicial::skinRequested, showNormal);
    return w;
}

} // namespace

void connectOrderWindows(TfrmOS *os, TfrmBuscaCliente *busca)
{
    if (!os || !busca)
        return;
    // "(F6) Nova O.S" shows the search with the focus in its name box; the
    // order it opens goes into the order window's editor.
    common::connectGuarded(os, &TfrmOS::novaOSRequested, busca, [busca] {
        busca->show();
        busca->focusBusca();
    });
    common::connectGuarded(busca, &TfrmBuscaCliente::osAberta, os, &TfrmOS::openOrder);
}

namespace {
// What the main window needs of windows it does not know, once all are made;
// the windows of two folders that act on each other are connected here too.
void wireWindows()
{
    // Logoff closes these, in this order.
    frmInicial->setLogoffWindows({frmBusca, frmConfig, frmUsuarios});
    // After showing the users window the main window writes its count there.
    if (frmUsuarios)
        frmInicial->setUsuariosStatus([] { return frmUsuarios ? frmUsuarios->usuariosCount() : 0; },
                                      [](const QString &text) {
                                          if (frmUsuarios)
                                              frmUsuarios->setStatusText(text);
                                      });
    if (frmConfig) {
        // The new company name is in the title at once.
        common::connectGuarded(frmConfig, &TfrmConfig::companySaved, frmInicial, &TfrmInicial::TituloPrograma);
        // A skin clicked in the list is tried on every window, saved or not.
        common::connectGuarded(frmConfig, &TfrmConfig::skinTried, frmInicial, [](const QString &file) {
            frmInicial->SkinData().setSkinFile(file);
            frmInicial->SkinData().setActive(true);
        });
    }
    // The console stays where it is at logoff, but not unlocked.
    if (frmSQL)
        common::connectGuarded(frmInicial, &TfrmInicial::loggedOff, frmSQL, &TfrmSQL::forgetPassword);
    connectOrderWindows(frmOS, frmBuscaCliente);
    // The client search's "Novo(a) Cliente" opens the registry, and every
    // change there (each New) reaches the search's list.
    if (frmClientes && frmBuscaCliente) {
        common::connectGuarded(frmBuscaCliente, &TfrmBuscaCliente::novoClienteRequested, frmClientes,
                               [] { show(frmClientes); });
        // A hidden search reads its list when it is shown again.
        common::connectGuarded(frmClientes, &TfrmClientes::clientesChanged, frmBuscaCliente, [] {
            if (frmBuscaCliente->isVisible())
                frmBuscaCliente->reloadClientes();
        });
        frmBuscaCliente->offerNovoCliente();
    }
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

    for (const Window &w : usersAndSettings())
        create(w);
    setProgress({0, 15, 25, 35});
    create(skinWindow());
    setProgress({45, 55, 65, 75, 85, 95});
    wireWindows();
    setStatus(QStringLiteral("Programa Carregado"));
    processEvents();

    frmInicial->show();
    frmInicial->resize(1015, 690);
    frmInicial->setEnabled(false);

    setProgress({100});
    frmSplash->focusLogin();
    return true;
}

QList<QWidget *> kalveoWindows()
{
    QList<QWidget *> list;
    for (const Window *w : created())
        if (QWidget *instance = w->instance())
            list.append(instance);
    return list;
}

void destroyKalveoWindows()
{
    auto &list = created();
    while (!list.empty()) {
        list.back()->destroy();
        list.pop_back();
    }
}
