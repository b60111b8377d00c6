#pragma once

#include "kalveo/db/formats.h"
#include "kalveo/db/query.h"

#include <QDate>

class QSqlQuery;

// The statements of the two log reports, with the range as bound dates (both
// ends included). Neither sets an order.
namespace registros {

db::Params periodo(const QDate &ini, const QDate &fim);

// Credits and debits with the client's name.
extern const QString credDebSql;
QSqlQuery credDeb(const QDate &ini, const QDate &fim);

// Credited and debited in the range, log rows of clients no longer there
// included; debits are logged negative and come back as they are.
struct CredDeb {
    fmt::Fixed4 creditado = 0, debitado = 0;
};
extern const QString totaisSql;
CredDeb totais(const QDate &ini, const QDate &fim);

// Stock entries with the part's bar code and name, parts marked deleted included.
extern const QString entradaPecasSql;
QSqlQuery entradaPecas(const QDate &ini, const QDate &fim);

} // namespace registros
