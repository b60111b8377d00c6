/*
 * Reads the database server from a Setup.ini and rewrites single keys of such a file while keeping
 * its other lines. Both paths read the bytes as Latin-1, split them with splitLines and compare
 * lines after trimControl strips blanks and control characters. writeSetupIniValue writes back
 * through QSaveFile, using the file's own line ending.
 */
#include "setupini.h"
#include "textlines.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace common {

namespace {
// Blanks and control characters count as padding: a Setup.ini written on
// Windows ends its lines in CR, and hand edits leave tabs and spaces.
QString trimControl(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}
} // namespace

QString setupIniServerOf(const QString &line)
{
    const QString t = trimControl(line);
    if (!t.contains(QLatin1String("IPSERVER=")))
        return {};
    // Takes up to 25 characters from index 9, the length of "IPSERVER=", counted from the start of
    // the trimmed line.
    QString server = t.mid(9, 25);
    // A null result becomes empty, so that null keeps meaning the line names no server.
    if (server.isNull())
        server = QLatin1String("");
    return server;
}

SetupIni readSetupIni(const QString &path)
{
    SetupIni result;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(path, f.errorString());
        return result;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    // Windows-era file: single-byte text.
    for (const QString &line : splitLines(QString::fromLatin1(bytes))) {
        const QString server = setupIniServerOf(line);
        // Each later IPSERVER line overwrites an earlier one.
        if (!server.isNull())
            result.server = server;
    }
    // ok only says the file was read; server may still be empty.
    result.ok = true;
    return result;
}

void writeSetupIniValue(const QString &path, const QString &section, const QString &key, const QString &value)
{
    QByteArray bytes;
    // A missing or unreadable file starts as empty text, so the write creates it.
    if (QFile in(path); in.open(QIODevice::ReadOnly))
        bytes = in.readAll();
    const QString text = QString::fromLatin1(bytes);
    // Any CR LF in the file makes CR LF the ending of every line written.
    const QString eol = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = splitLines(text);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString entry = key + QLatin1Char('=') + value;
    // at moves past each nonblank line of the section, so a new key goes before the blank lines
    // that separate it from the next section.
    qsizetype at = -1; // the line after the section's last line
    bool inSection = false, done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        const QString t = trimControl(lines[i]);
        if (t.startsWith(QLatin1Char('['))) {
            // The next section header ends the search.
            if (inSection)
                break;
            inSection = t.compare(QLatin1Char('[') + section + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
            if (inSection)
                at = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        // The key matches case-insensitively, and only on a line holding '='.
        if (t.section(QLatin1Char('='), 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0 &&
            t.contains(QLatin1Char('='))) {
            lines[i] = entry;
            done = true;
        } else if (!t.isEmpty()) {
            at = i + 1;
        }
    }
    if (!done) {
        // No such section: it is appended, with the key below it.
        if (at < 0) {
            lines << QLatin1Char('[') + section + QLatin1Char(']');
            at = lines.size();
        }
        lines.insert(at, entry);
    }
    QSaveFile out(path);
    const QByteArray written = (lines.join(eol) + eol).toLatin1();
    // On any failure the file is left as it was, and the exception carries QSaveFile's error text.
    if (!out.open(QIODevice::WriteOnly) || out.write(written) != written.size() || !out.commit())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, out.errorString()).toStdString());
}

} // namespace common
