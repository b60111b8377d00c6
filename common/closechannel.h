#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace common {

// A program asks another one to close its main window through a local socket
// named after that window's class ("TfrmInicial"). The socket lives in the
// user's runtime folder and only accepts peers of the same user.
QString closeChannelPath(const QString &windowClass);

class CloseListener : public QObject
{
    Q_OBJECT
public:
    // `windowTitle` is compared with the title a request names, if it names one.
    CloseListener(const QString &windowClass, QObject *parent = nullptr);
    void setWindowTitle(const QString &title) { m_title = title; }
    bool isListening() const;

signals:
    void closeRequested();

private:
    void onConnection();
    QLocalServer *m_server;
    QString m_title;
};

// Posts a close request to the program listening for `windowClass`, optionally
// only when its window has `windowTitle`; returns without waiting for it to end.
// False when no program listens.
bool postClose(const QString &windowClass, const QString &windowTitle = {});

} // namespace common
