#include "setupini.h"
#include "textlines.h"

#include <QFile>

namespace common {

namespace {
// Blanks and control characters count as padding, as the old trim did.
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
    QString server = t.mid(9, 25);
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
        if (!server.isNull())
            result.server = server;
    }
    result.ok = true;
    return result;
}

} // namespace common
