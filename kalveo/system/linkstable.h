#pragma once

#include <QSqlQuery>
#include <QString>

// The statements of the links editor, on table LINKS.
namespace links {

// A row as the list showed it.
struct Link {
    qint64 cod = 0;
    QString nome;
    QString tipo;
    QString host;
};

// The live links by name.
QSqlQuery list();
qint64 incluir(const QString &tipo, const QString &nome, const QString &host);
// Both act on the row only while it is still as `shown` (live, same name,
// type and host), checked under its lock: another station may have changed or
// deleted it since the list was read. False, with nothing written, otherwise.
bool alterar(const Link &shown, const QString &tipo, const QString &nome, const QString &host);
bool excluir(const Link &shown);

} // namespace links
