// Writes every skin file into the folder given on the command line.
#include "common/skin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    for (const QString &name : common::skinNames()) {
        if (name.isEmpty())
            continue;
        QFile f(QDir(dir).filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        f.write(common::skinStyleSheet(name).toUtf8());
    }
    return 0;
}
