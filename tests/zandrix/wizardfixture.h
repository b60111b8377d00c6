#pragma once

#include "support/httpserver.h"
#include "support/files.h"

#include "Principal.h"

#include "common/dialogs.h"

#include <QObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest>

#include <memory>

namespace wizard {

extern const QString stampKey;
extern const QString updateCaption;
extern const QString m1, m2, m3, m4, m5;

// The product's program: notes each start in started.log beside itself.
QByteArray productScript(const QByteArray &tag);

enum class Failure { None, OtherKey, OtherSql, NoSignature, NoArchive };

// What a version carries: the entries of its archive and its SQL text.
struct Package {
    QList<testfiles::ZipEntry> entries;
    QByteArray sql;
};
// The program (tagged with the version), a data file "dados<v>.txt" and SQL
// that makes table t<v> holding v; update.txt copies both files.
Package standardPackage(int version);
// "copy,<file>,-,DirApp" for each file, CR LF after each line.
QByteArray copyLines(const QList<QByteArray> &files);

} // namespace wizard

Q_DECLARE_METATYPE(wizard::Failure)
Q_DECLARE_METATYPE(Dialogs::Kind)

// The updater's window on a program folder of its own, the test server's
// databases "brinsel" (local) and a remote one with the version table, and an
// HTTP server for the archives. Each test case starts from version 1000
// installed, no version published, the original program in place.
class WizardTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

protected:
    void writeConf(quint16 localPort, quint16 remotePort);
    void setConf(const QString &key, const QVariant &value);
    void setInstalled(int version);
    int installedStamp();
    bool localTableExists(const QString &table);
    void remoteExec(const QString &sql);
    // Publishes a version: its archive and signature on the web server, its row in the remote table.
    void publish(int version, wizard::Failure failure = wizard::Failure::None);
    // The same with everything chosen: the row's `versao` as stored, the
    // archive's name, its content, and the version the signature is made for.
    void publishPackage(const QVariant &versao, const QString &name, const wizard::Package &package, int signedVersion,
                        wizard::Failure failure = wizard::Failure::None);
    void openWindow();
    // Answers Yes to the question, clicks Avançar and returns the boxes shown.
    QList<Dialogs::Shown> runAnsweringYes();
    template <typename T> T *child(const char *name) { return m_window->findChild<T *>(QLatin1String(name)); }
    void click(const char *button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    QString programFile(const QString &name) const { return m_folder->filePath(name); }
    QByteArray program() const { return testfiles::readFile(programFile(QStringLiteral("Brinsel.exe"))); }
    void checkNothingApplied();
    // Puts the program folder on a fresh file system of `bytes` (tmpfs) with
    // the same files; false where this process may not mount one.
    bool moveToSmallDisk(qint64 bytes);

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QTemporaryDir> m_packages; // the archives the web server sends
    std::unique_ptr<TfrmPrinc> m_window;
    TestHttpServer m_http;
    QString m_remoteDb;
    const QByteArray m_originalProgram = wizard::productScript("original");

private:
    void writeProgramFolder();
    QByteArray sign(int version, const QByteArray &archive, const QByteArray &sql, bool otherKey = false) const;

    QByteArray m_publicKey;
    QByteArray m_secretKey;
    bool m_mounted = false;
};
