#pragma once

// The operations of an update package: the command file, the folder keywords,
// the SQL text of a version, the version stamp, the work folders, closing the
// product's programs, unpacking and the signature check.
//
// Folders are written with "/" and end with "/"; the program folder passed in
// is common::programFolder() + "/".

#include "common/text1252.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <stdexcept>

namespace zandrix {

// A failure that ends the update where it stands: the wizard shows message()
// in its error box and goes no further. message() is fit to show to the user;
// it never holds a password or key.
class UpdateError : public std::runtime_error
{
public:
    explicit UpdateError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// --- texts of the Windows-era packages -----------------------------------
// Stamps, command files and SQL texts are Windows-1252 bytes.
using common::decodeWindows1252;
using common::encodeWindows1252;

// --- version stamp -------------------------------------------------------
// `key` is [stamp] key of zandrix.conf ("KUMBIL"); never log it.
// "2015" -> "uPVIuA==" with "KUMBIL"; the same text always gives the same stamp.
QString EncryptCODIGO(const QString &text, const QString &key);
// Throws UpdateError for a stamp that does not decode (length not a multiple
// of four, characters outside Base64).
QString DecryptCODIGO(const QString &stamp, const QString &key);
// The installed version a stamp holds (its first four characters), 0 on any
// failure (undecodable stamp, characters that are not digits, empty).
int versionFromStamp(const QString &stamp, const QString &key);
// "2015" -> "2.0.1.5", "123" -> "1.2.3.", "0" -> "0...", 20161 -> "2.0.1.6".
QString versionDigits(int version);
// Version numbers have four digits at most: a longer one would be read back
// from its stamp as another version.
inline constexpr int maxVersion = 9999;
// The number in a version row's `versao` as the server sent it, when it is a
// whole number from 1 to maxVersion; 0 for anything else (null, negative,
// fractional, too large: never cut to fit).
int versionOfRow(const QVariant &versao);

// A folder path ending with "/", as the folder operations join them.
QString withSlash(const QString &folder);

// --- command file "update.txt" ---------------------------------------------
// The five fields: command, file, parameters, folder keyword, sub-folder.
using CommandFields = std::array<QString, 5>;
// A "," moves on only when the current field holds text; text after the
// comma that closes a non-empty fifth field is ignored.
CommandFields splitCommandLine(const QString &line);

// The folder a keyword names, ending with "/", or the empty text for any other
// text (case-sensitive). `programFolder` ends with "/"; "DirApp" gives it.
QString RetornaDir(const QString &keyword, const QString &programFolder);

// Runs every line of the command file ("copy" and "run"; everything else does
// nothing); `beforeLine` is called before each line (the run passes
// FecharProgramas). Throws UpdateError when the file cannot be read. Paths of
// an empty keyword are relative to the current folder of the process.
void runCommandFile(const QString &path, const QString &programFolder, const std::function<void()> &beforeLine);

// --- SQL text of a version ---------------------------------------------------
// The bytes of the SQL column as stored: a BLOB value as it comes, a text
// value encoded back to Windows-1252 (what the terminator 0xD7 and the
// signature are defined on). Use it on the version row's `SQL` value.
QByteArray sqlBytes(const QVariant &column);
// The statements that the 0xD7 terminators close, trimmed of blanks and
// control characters at their ends; empty ones dropped; text after the last
// terminator is dropped. Bytes are Windows-1252.
QStringList splitSqlText(const QByteArray &sql);
// Runs each statement on its own on `db` (no transaction); a failing statement
// is skipped. Returns how many succeeded.
int runSqlText(QSqlDatabase db, const QByteArray &sql);

// --- work folders and running programs ------------------------------------
// Deletes the plain files (not sub-folders, not hidden files) of
// programFolder + "Update/" and then of "UpdateTMP/", and leaves the current
// folder of the process at programFolder + "UpdateTMP/". A missing folder
// throws UpdateError. Create both folders first.
void DeleteAllFiles(const QString &programFolder);
// Asks the running programs ("TfrmWatches" titled "watches", then "TfrmInicial")
// to close; returns at once.
void FecharProgramas();

// --- the product's program ---------------------------------------------------
// Moves the program (buildinfo::program()) aside to buildinfo::oldProgram(),
// replacing an older one; true when there was a program to move. Without a
// program the moved-aside copy is the last one and stays.
bool moveProgramAside(const QString &programFolder);
// Puts the moved-aside program back under its own name, replacing whatever a
// failed version left there; true when there was one.
bool putProgramBack(const QString &programFolder);
// Puts the moved-aside program back only where the program is missing (a run
// killed midway, a version that delivered none); true when it did.
bool restoreMissingProgram(const QString &programFolder);

// --- archives and signatures ------------------------------------------------
// Unpacks every entry of the ZIP at `zipPath` into `folder`, creating
// sub-folders and replacing files, keeping the owner's recorded Unix
// permission bits; group and others get at most read and run (0777 lands as
// 0755; 0644 for files and 0755 for folders that record none). Refuses
// (UpdateError naming the entry, nothing written) empty names, absolute names
// ("/x", "C:x"), ".." components and symbolic links; a backslash counts as a
// separator. A damaged archive throws UpdateError.
void extractArchive(const QString &zipPath, const QString &folder);

// The signature of a version's archive lies beside it on the web host, at the
// archive's URL + ".sig": 64 raw bytes, made by `zandrix-sign sign`.
inline QString signatureName(const QString &archiveName)
{
    return archiveName + QStringLiteral(".sig");
}

// The signed message of a version: decimal version, "\n", archive bytes, SQL
// bytes (sqlBytes of the version row's `SQL`).
QByteArray signedMessage(int version, const QByteArray &archive, const QByteArray &sql);
// Throws UpdateError (a message for the user, in Portuguese) unless `signature`
// (64 raw bytes) is a valid Ed25519 signature of signedMessage(...) under
// `publicKeyBase64` (32-byte key in Base64, [signing] public_key). An empty or
// malformed key throws too.
void verifyVersion(int version, const QByteArray &archive, const QByteArray &sql, const QByteArray &signature,
                   const QString &publicKeyBase64);
// The same check over the archive file at `archivePath`, which is mapped into
// memory rather than read into it.
void verifyVersionFile(int version, const QString &archivePath, const QByteArray &sql, const QByteArray &signature,
                       const QString &publicKeyBase64);
// The detached Ed25519 signature (64 bytes) of signedMessage(...) under a
// libsodium secret key (64 bytes). Throws UpdateError for a malformed key.
QByteArray signVersion(int version, const QByteArray &archive, const QByteArray &sql, const QByteArray &secretKey);

} // namespace zandrix
