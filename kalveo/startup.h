#pragma once

#include <QList>

class QWidget;
class TfrmOS;
class TfrmBuscaCliente;

// Creates Kalveo's windows in their fixed order behind the splash. False when
// the program must end at once (no Setup.ini, no database server); otherwise
// the splash waits for a login over the disabled main window.
bool startKalveo();

// The windows made, in the order they were made, the splash first.
QList<QWidget *> kalveoWindows();

// Deletes the windows again (tests start the program more than once).
void destroyKalveoWindows();

// The order window and the client search act on each other through these
// connections (tests make the two windows by hand and connect them here).
void connectOrderWindows(TfrmOS *os, TfrmBuscaCliente *busca);
