/*
 * Checks and lays out a postal code, builds the form request sent to the lookup service and reads
 * that service's XML reply into address boxes. checkCep always fills the layout, then sets either
 * an error or, only on success, the digits to send. cepPath, cepBody and cepHeaders together make
 * up the POST. readCepReply reads the root's direct children into a map and then yields the four
 * boxes in a fixed order, stopping at the first one that is empty.
 */
#include "cep.h"

#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <iterator>

namespace clients {

namespace {
// The postal-code ranges of the states, first five digits, both ends included.
struct Range {
    int from, to;
};
// The order does not matter, since checkCep tests every entry with none_of; AM, DF, GO and RO each
// have two ranges.
constexpr Range ranges[] = {
    {1000, 19999},  // SP
    {20000, 28999}, // RJ
    {29000, 29999}, // ES
    {30000, 39999}, // MG
    {40000, 48999}, // BA
    {49000, 49999}, // SE
    {50000, 56999}, // PE
    {57000, 57999}, // AL
    {58000, 58999}, // PB
    {59000, 59999}, // RN
    {60000, 63999}, // CE
    {64000, 64999}, // PI
    {65000, 65999}, // MA
    {66000, 68899}, // PA
    {68900, 68999}, // AP
    {69000, 69299}, // AM
    {69300, 69399}, // RR
    {69400, 69899}, // AM
    {69900, 69999}, // AC
    {70000, 72799}, // DF
    {72800, 72999}, // GO
    {73000, 73699}, // DF
    {73700, 76799}, // GO
    {76800, 76999}, // RO
    {77000, 77999}, // TO
    {78000, 78899}, // MT
    {78900, 78999}, // RO
    {79000, 79999}, // MS
    {80000, 87999}, // PR
    {88000, 89999}, // SC
    {90000, 99999}, // RS
};

// The separators are removed wherever they stand, and only then are the ends trimmed, so
// "01.310-100" becomes "01310100"; a blank inside the code stays and fails allDigits.
QString clean(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
    return out.trimmed();
}

bool allDigits(const QString &s)
{
    // Only ASCII 0 to 9 count, so other Unicode digits fail; an empty string passes, but checkCep
    // rejects it before this is reached.
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
} // namespace

CepCheck checkCep(const QString &text)
{
    CepCheck c;
    const QString code = clean(text);
    // The layout is made before any check, so even an invalid code is reshown: "1234" pads to
    // "12340000" and shows as "12340-000".
    const QString eight = code.left(8).leftJustified(8, QLatin1Char('0'));
    c.formatted = eight.left(5) + QLatin1Char('-') + eight.mid(5, 3);
    if (code.isEmpty()) {
        c.error = QStringLiteral("CEP não pode ser vazio.");
        return c;
    }
    if (code.size() != 8 || !allDigits(code)) {
        c.error = QStringLiteral("CEP deve ter 8 digitos. (Apenas numeros)");
        return c;
    }
    // toInt drops leading zeros: "01310100" gives 1310, inside SP's 1000 to 19999, while
    // "00999000" gives 999, below every range.
    const int prefix = code.left(5).toInt();
    if (std::none_of(std::begin(ranges), std::end(ranges),
                     [prefix](const Range &r) { return prefix >= r.from && prefix <= r.to; })) {
        c.error = QStringLiteral("CEP inválido !");
        return c;
    }
    c.digits = code;
    return c;
}

QString cepPath()
{
    return QStringLiteral("/web_cep.php?");
}

QByteArray cepBody(const QString &digits)
{
    // Each form line followed by "&", as the service has always been sent it.
    const QList<QPair<QByteArray, QByteArray>> lines{{"&cep", QUrl::toPercentEncoding(digits)}, {"&formato", "xml"}};
    QByteArray body;
    // For digits "01310100" this builds "&cep=01310100&&formato=xml&".
    for (const auto &[name, value] : lines)
        body += name + '=' + value + '&';
    return body;
}

QList<QPair<QByteArray, QByteArray>> cepHeaders()
{
    return {{"User-Agent", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2"},
            {"Content-Type", "application/x-www-form-urlencoded"},
            {"Accept", "text/html, */*"}};
}

CepReply readCepReply(const QByteArray &body)
{
    CepReply reply;
    // Read as ISO-8859-1: a string input makes the reader ignore the declared encoding.
    QXmlStreamReader xml(QString::fromLatin1(body));
    // The first start element is the root; when there is none (an empty or non-XML body), no
    // fields are filled and complete stays false.
    if (!xml.readNextStartElement())
        return reply;
    QHash<QString, QString> children;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        // Reading the whole text of each child, nested elements included, keeps those nested
        // elements from being taken for further children; when a name repeats, the first one wins.
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (!children.contains(name))
            children.insert(name, text);
    }
    if (xml.hasError())
        return reply;
    const auto value = [&](const char *name) { return children.value(QLatin1String(name)); };
    const struct {
        CepBox box;
        QStringList parts;
    } steps[] = {{CepBox::End, {value("tipo_logradouro"), value("logradouro")}},
                 {CepBox::Bairro, {value("bairro")}},
                 {CepBox::Cidade, {value("cidade")}},
                 {CepBox::Uf, {value("uf")}}};
    for (const auto &s : steps) {
        // When bairro is empty, only End is filled; End needs both of its parts, for example "Rua"
        // and "Augusta" joined as "Rua Augusta".
        if (std::any_of(s.parts.begin(), s.parts.end(), [](const QString &p) { return p.isEmpty(); }))
            return reply;
        reply.fields.append({s.box, s.parts.join(QLatin1Char(' '))});
    }
    reply.complete = true;
    return reply;
}

} // namespace clients
