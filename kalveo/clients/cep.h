#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The postal-code (CEP) lookup: the check and layout of a code, the request
// the web service takes and the reading of its XML reply.
namespace clients {

struct CepCheck {
    QString formatted; // what the box shows afterwards: five digits, "-", three digits
    QString error;     // empty when the code is valid
    QString digits;    // the eight digits sent to the service
};
// Drops ".", "/", "-" and the outer blanks; the layout keeps the first eight
// characters padded with "0"; the check wants eight digits within the ranges
// of the Brazilian states.
CepCheck checkCep(const QString &text);

// The path on the service's host and the request's body and headers.
QString cepPath();
QByteArray cepBody(const QString &digits);
QList<QPair<QByteArray, QByteArray>> cepHeaders();

// The address boxes in the order they are filled, and the text of each one.
enum class CepBox { End, Bairro, Cidade, Uf };
struct CepField {
    CepBox box;
    QString text;
};
// The boxes that the reply fills, in order, up to the first element that is
// missing or empty; `complete` tells whether all four came. A reply that is
// not XML fills none. Its bytes are ISO-8859-1 whatever it declares.
struct CepReply {
    QList<CepField> fields;
    bool complete = false;
};
CepReply readCepReply(const QByteArray &body);

} // namespace clients
