#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <vector>

class QSettings;

namespace Ui {
class TfrmPrinc;
}

namespace zandrix {
class Downloader;
}

// The update wizard: reads the installed version, asks the maker's table for
// newer ones and applies them one after the other.
class TfrmPrinc : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPrinc(QWidget *parent = nullptr);
    ~TfrmPrinc() override;

    void applyLook();
    void FormCreate();
    void FormShow();
    void spdAvancar1Click();
    void spdCancelClick();
    void spdOKClick();
    void BitBtn1Click();
    bool DarPing(const QString &host, const QString &timeout);

    void IdHTTP1WorkBegin(qint64 expected);
    void IdHTTP1Work(qint64 count);
    void IdHTTP1WorkEnd();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Versao {
        QString stored; // `versao` as the server sent it
        int versao = 0; // 0 when it is no valid version number
        QString arquivo;
        QByteArray sql;
    };

    enum class State { Welcome, Searching, UpToDate, Updating };
    void setState(State state);
    // Lets pending events run (repaint, Cancelar); true when the run must stop.
    bool processMessages();
    bool cancelled() const { return m_cancel != 0; }

    void runUpdate();
    std::vector<Versao> newerVersions();
    // False when the run ended (cancelled) before the version was applied.
    bool applyVersion(const Versao &v);
    QUrl updateUrl(const QString &name) const;
    // Both false when the run was cancelled meanwhile.
    bool downloadArchive(const QString &name, const QString &path);
    bool downloadSignature(const QString &name, QByteArray *signature);
    void finish();
    void closeConnections();

    std::unique_ptr<Ui::TfrmPrinc> m_ui;
    std::unique_ptr<QSettings> m_settings;
    zandrix::Downloader *m_http;
    QString m_produto;
    QString m_programFolder; // ends with "/"
    QString m_bancoName;
    QString m_internetName;
    QSqlDatabase Banco;
    QSqlDatabase ConexaoInternet;
    int m_versaoInstalada = 0;
    int m_cancel = 0;
    bool m_shown = false;
    bool m_running = false;
    bool m_closing = false;
};

extern TfrmPrinc *frmPrinc;
