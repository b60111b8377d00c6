#pragma once

#include <QApplication>

// The application object of Kalveo. An error that an event handler lets escape
// ends up here: from the main window's creation on it goes to its error window
// (FotoErro), before that to the standard error box.
class KalveoApplication : public QApplication
{
    Q_OBJECT
public:
    KalveoApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows an error that no window handled.
void reportUnhandledError(const QString &message);
