#pragma once

#include <QApplication>

#include <exception>

// The application object of Kalveo. An error that an event handler lets escape
// ends up here: from the main window's creation on it goes to its error window
// (FotoErro), before that to the standard error box.
class KalveoApplication : public QApplication
{
    Q_OBJECT
public:
    KalveoApplication(int &argc, char **argv);
    ~KalveoApplication() override;
    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows an error that no window handled: in the error window once the main
// window exists, before that in the standard error box.
void reportUnhandledError(const QString &message);
void reportUnhandledError(const std::exception &e);
