#pragma once

#include "kalveo/db/query.h"

#include <functional>

#include <QByteArray>
#include <QHash>
#include <QString>

class QSqlQuery;

// The statements of the client registry, by the client's COD.
namespace clients {

// The list of live clients by name: only what the grid shows, never the
// photo or the long texts.
QSqlQuery listaClientes();

// One client as the editor loads it, long texts and photo included.
struct Cliente {
    bool found = false;
    QString pessoa;
    QString nome;
    QString referencia, obs; // as read: line ends "\n"
    QByteArray foto;         // empty: no photo
    QHash<QString, QString> texts; // the columns of the editor's boxes, by column name
};
Cliente lerCliente(qint64 cod);

enum class Gravacao {
    Feito,
    Excluido, // marked deleted (or gone) at another station meanwhile
};

qint64 incluirCliente(const db::Params &columns);
// Writes `columns` on the client, only while it is live: one transaction
// under the row's lock.
Gravacao alterarCliente(qint64 cod, const db::Params &columns);
Gravacao excluirCliente(qint64 cod);

} // namespace clients
