#pragma once

#include "kalveo/db/query.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class QSqlQuery;

// The statements of the client registry, by the client's COD.
namespace clients {

// The list of live clients by name: only what the grid shows, never the
// photo or the long texts.
QSqlQuery listaClientes();
// The fields of that list, in its order.
QStringList camposLista();

// One client as the editor loads it, long texts and photo included.
struct Cliente {
    bool found = false; // live: there and not marked deleted
    // The listed columns and the long texts (REFERENCIA, OBS, their line ends
    // "\n" as read), by column name.
    QHash<QString, QString> texts;
    QByteArray foto; // empty: no photo
    QString pessoa() const { return texts.value(QStringLiteral("PESSOA")); }
    QString nome() const { return texts.value(QStringLiteral("NOME")); }
};
Cliente lerCliente(qint64 cod);

enum class Gravacao {
    Feito,
    Excluido, // marked deleted (or gone) at another station meanwhile
    Alterado, // changed at another station since it was read here
};

qint64 incluirCliente(const db::Params &columns);
// Writes `columns` on the client, only while it is live and still as the
// editor loaded it: one transaction under the row's lock.
Gravacao alterarCliente(const Cliente &loaded, qint64 cod, const db::Params &columns);
// Marks the client deleted, only while it is live and its listed fields
// still hold what the list showed (`listed`, in the order of camposLista()).
Gravacao excluirCliente(qint64 cod, const QStringList &listed);

} // namespace clients
