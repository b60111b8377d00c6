// The version steps of the update run: the list of newer versions, and for
// each one its download, check and application.

#include "Principal.h"
#include "ui_Principal.h"

#include "buildinfo.h"
#include "downloader.h"
#include "package.h"
#include "settings.h"

#include "common/appdir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>

namespace {

namespace key = zandrix::settingkey;
using zandrix::UpdateError;

// The archive's name comes from the remote table and ends the URL: it must
// not point outside the update folder of the web host.
bool plainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// Where a version's archive is written, in UpdateTMP.
QString archiveFileName(int version)
{
    return QStringLiteral("versao%1.zip").arg(version);
}

// A signature is 64 bytes; anything much longer is not one.
constexpr qint64 maxSignatureBytes = 4096;

} // namespace

std::vector<TfrmPrinc::Versao> TfrmPrinc::newerVersions()
{
    // The table name is a build setting, never input.
    QSqlQuery QueryVersoes(ConexaoInternet);
    QueryVersoes.prepare(QStringLiteral("select * from ") + zandrix::buildinfo::versionTable() +
                         QStringLiteral(" where versao>? order by versao"));
    QueryVersoes.addBindValue(m_versaoInstalada);
    if (!QueryVersoes.exec())
        throw UpdateError(QStringLiteral("Erro ao consultar as versões: ") + QueryVersoes.lastError().text());
    std::vector<Versao> rows;
    const QSqlRecord record = QueryVersoes.record();
    const int colVersao = record.indexOf(QStringLiteral("versao"));
    const int colSql = record.indexOf(QStringLiteral("SQL"));
    const int colArquivos = record.indexOf(QStringLiteral("ARQUIVOS"));
    if (colVersao < 0 || colSql < 0 || colArquivos < 0)
        throw UpdateError(QStringLiteral("A tabela de versões não tem as colunas esperadas."));
    while (QueryVersoes.next()) {
        Versao v;
        v.stored = QueryVersoes.value(colVersao).toString();
        v.versao = zandrix::versionOfRow(QueryVersoes.value(colVersao));
        v.arquivo = QueryVersoes.value(colArquivos).toString();
        v.sql = zandrix::sqlBytes(QueryVersoes.value(colSql));
        rows.push_back(std::move(v));
    }
    return rows;
}

QUrl TfrmPrinc::updateUrl(const QString &name) const
{
    QUrl url(m_settings->value(key::webBaseUrl).toString());
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/Arquivos/Update/") + name, QUrl::DecodedMode);
    return url;
}

bool TfrmPrinc::downloadArchive(const QString &name, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw UpdateError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    // Never more than the disk can take, whatever the setting says.
    const qint64 free = QStorageInfo(QFileInfo(path).absolutePath()).bytesAvailable();
    qint64 limit = zandrix::positiveSetting(*m_settings, key::maxDownloadBytes, zandrix::defaults::maxDownloadBytes);
    if (free >= 0)
        limit = std::min(limit, free);
    zandrix::Downloader::Progress progress;
    progress.workBegin = [this](qint64 expected) { IdHTTP1WorkBegin(expected); };
    progress.work = [this](qint64 count) { IdHTTP1Work(count); };
    progress.workEnd = [this] { IdHTTP1WorkEnd(); };
    const bool completed = m_http->get(updateUrl(name), &file, limit, progress) && !cancelled();
    if (!file.flush())
        throw UpdateError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    return completed;
}

bool TfrmPrinc::downloadSignature(const QString &name, QByteArray *signature)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const bool completed =
        m_http->get(updateUrl(zandrix::signatureName(name)), &buffer, maxSignatureBytes) && !cancelled();
    *signature = buffer.data();
    return completed;
}

bool TfrmPrinc::applyVersion(const Versao &v)
{
    const QString folder = zandrix::withSlash(common::programFolder());
    // The server's word is not enough (a relay on the plain link can change
    // the rows): only a newer version than the one installed goes on.
    if (v.versao == 0)
        throw UpdateError(QStringLiteral("A versão \"%1\" oferecida pelo servidor foi recusada: não é um número de "
                                         "versão válido; a atualização foi interrompida.")
                              .arg(v.stored));
    if (v.versao <= m_versaoInstalada)
        throw UpdateError(QStringLiteral("A versão %1 oferecida pelo servidor foi recusada: não é posterior à versão "
                                         "%2, já instalada; a atualização foi interrompida.")
                              .arg(zandrix::versionDigits(v.versao), zandrix::versionDigits(m_versaoInstalada)));
    if (!plainFileName(v.arquivo))
        throw UpdateError(QStringLiteral("Nome de arquivo inválido na versão %1.").arg(v.versao));

    setState(State::Updating);
    m_ui->lblFazendo->setText(QStringLiteral("Fazendo download do arquivo versão ") + zandrix::versionDigits(v.versao) +
                              QStringLiteral("."));
    if (processMessages())
        return false;

    // The work folders are made and emptied before the download, which lands
    // in UpdateTMP under a name of our own: the stored name only picks the
    // URL, so it can never replace a file of the product.
    QDir(folder).mkpath(QStringLiteral("UpdateTMP"));
    QDir(folder).mkpath(QStringLiteral("Update"));
    zandrix::DeleteAllFiles(folder);
    const QString archivePath = folder + QStringLiteral("UpdateTMP/") + archiveFileName(v.versao);
    auto dropArchive = qScopeGuard([&archivePath] { QFile::remove(archivePath); });

    // Nothing of a version is applied before its archive and SQL text are
    // known to be the maker's.
    if (!downloadArchive(v.arquivo, archivePath))
        return false;
    QByteArray signature;
    if (!downloadSignature(v.arquivo, &signature))
        return false;
    zandrix::verifyVersionFile(v.versao, archivePath, v.sql, signature,
                               m_settings->value(key::signingPublicKey).toString());

    zandrix::FecharProgramas();
    m_ui->lblFazendo->setText(QStringLiteral("Atualizando Arquivos..."));
    if (processMessages())
        return false;

    // Until the version is stamped, a failure or Cancelar gives the product
    // back the program it had, before any message is shown.
    const bool movedAside = zandrix::moveProgramAside(folder);
    auto giveBack = qScopeGuard([&folder, movedAside] {
        if (movedAside)
            zandrix::putProgramBack(folder);
        else
            zandrix::restoreMissingProgram(folder);
    });
    if (cancelled())
        return false;

    zandrix::extractArchive(archivePath, folder + QStringLiteral("Update"));
    if (cancelled())
        return false;
    zandrix::runCommandFile(folder + QStringLiteral("Update/update.txt"), folder, [] { zandrix::FecharProgramas(); });
    // A version that delivers no program (data only) keeps the one there was.
    zandrix::restoreMissingProgram(folder);
    if (cancelled())
        return false;

    m_ui->lblFazendo->setText(QStringLiteral("Atualizando Banco de dados..."));
    if (processMessages())
        return false;
    zandrix::runSqlText(Banco, v.sql);
    if (processMessages())
        return false;

    // The column name is a build setting; the stamp is bound.
    QSqlQuery QueryGeral(Banco);
    QueryGeral.prepare(QStringLiteral("update config set ") + zandrix::buildinfo::stampColumn() + QStringLiteral("=?"));
    QueryGeral.addBindValue(
        zandrix::EncryptCODIGO(QString::number(v.versao), m_settings->value(key::stampKey).toString()));
    if (!QueryGeral.exec())
        throw UpdateError(QStringLiteral("Erro ao gravar a versão instalada: ") + QueryGeral.lastError().text());
    giveBack.dismiss();
    // Stamped: this is now the installed version, also for a later run of
    // this window, which must not offer it again.
    m_versaoInstalada = v.versao;
    return true; // the other guard deletes the archive
}
