/*
 * Lays out the printed order as a report with one header band and one footer band, then previews
 * it. From top to bottom, the header holds the company block with the logo, the order and product
 * blocks side by side, two pairs of memo boxes, and the services and parts sections, separated by
 * double lines. The footer holds the totals. Each value is bounded on the right by its neighbour
 * and shrinks to fit. Each lines box is measured by laying out throwaway reports until its text
 * fits whole.
 */
#include "rptOS.h"

#include "kalveo/db/formats.h"
#include "common/reportpreview.h"

namespace {
using report::Band;
using report::Font;

const Font verdana8{QStringLiteral("Verdana"), 8, false};
const Font verdana8Bold{QStringLiteral("Verdana"), 8, true};
const Font verdana10{QStringLiteral("Verdana"), 10, false};
const Font verdana12{QStringLiteral("Verdana"), 12, false};
const Font verdana20Bold{QStringLiteral("Verdana"), 20, true};
const Font arial10{QStringLiteral("Arial"), 10, false};
const Font times16Bold{QStringLiteral("Times New Roman"), 16, true};

constexpr double formWidth = 193.9;
// Values end before the next item on their line or the frame around them, so
// that a long one is drawn smaller rather than over its neighbour.
constexpr double gap = 0.5;
// logoLeft is where the company texts end and the logo begins. orderRight is the order frame's
// right edge (0 + 85.7), and productRight is the product frame's (86.3 + 107.4 = 193.7).
constexpr double logoLeft = 124.4;
constexpr double orderRight = 85.7;
constexpr double productRight = 86.3 + 107.4;

QString money(double value)
{
    // No space follows "R$"; fmt::amount supplies the number.
    return QStringLiteral("R$") + fmt::amount(value);
}

QString time(const QTime &t)
{
    // An invalid QTime, such as the exit time of an entry copy, gives an empty string.
    return t.toString(QStringLiteral("HH:mm:ss"));
}

// A value from `left` up to `right`.
void value(Band &band, const QString &name, double left, double top, double right, const QString &text,
           const Font &font)
{
    // The drawn width stops gap short of right. For example, the order number runs from 14.0 to
    // 53.7 and so gets 53.7 - 0.5 - 14.0 = 39.2.
    band.text(name, left, top, text, font, right - gap - left).shrinkToFit = true;
}

void companyBlock(Band &h, const PrintedOrder &o)
{
    h.frame({0, 0, formWidth, 32.5});
    value(h, QStringLiteral("pplblEmpresa"), 1.3, 1.1, logoLeft, o.empresa, times16Bold);
    value(h, QStringLiteral("pplblCNPJ"), 1.3, 8.5, logoLeft, o.cnpj, verdana10);
    value(h, QStringLiteral("pplblEndereco"), 1.3, 13.8, logoLeft, o.enderecoEmpresa, verdana10);
    value(h, QStringLiteral("pplblFones"), 1.3, 19.1, logoLeft, o.fones, verdana10);
    h.caption(0.8, 27.5, QStringLiteral("O.S de Venda e Serviço"), verdana10);
    // The logo box starts at logoLeft, so it ends at 124.4 + 67.2 = 191.6, inside the company
    // frame.
    h.picture(QStringLiteral("ppimgLogo"), {logoLeft, 2.4, 67.2, 27.8}, o.logo);
}

void orderBlock(Band &h, const PrintedOrder &o)
{
    h.frame({0, 34.4, orderRight, 27.5});
    h.caption(1.1, 35.5, QStringLiteral("O.S.:"), verdana8);
    value(h, QStringLiteral("pplblOS"), 14.0, 35.5, 53.7, fmt::orderNumber(o.cod), verdana8Bold);
    h.caption(53.7, 35.5, QStringLiteral("Fone.:"), verdana8);
    value(h, QStringLiteral("pplblFone"), 64.6, 35.5, orderRight, o.fone, verdana8Bold);
    h.caption(1.1, 39.4, QStringLiteral("Cliente:"), verdana8);
    value(h, QStringLiteral("pplblCliente"), 14.0, 39.4, orderRight, o.cliente, verdana8Bold);
    h.caption(1.1, 43.7, QStringLiteral("Data Entrada:"), verdana8);
    value(h, QStringLiteral("pplblDataEntrada"), 24.6, 43.7, 46.0, fmt::date(o.dataEntrada), verdana8);
    h.caption(46.0, 43.7, QStringLiteral("Hora Entrada:"), verdana8);
    value(h, QStringLiteral("pplblHoraEntrada"), 67.2, 43.7, orderRight, time(o.horaEntrada), verdana8);
    h.caption(1.1, 47.9, QStringLiteral("Data Saída:"), verdana8);
    value(h, QStringLiteral("pplblDataSaida"), 24.6, 47.9, 46.0, fmt::date(o.dataSaida), verdana8);
    h.caption(46.0, 47.9, QStringLiteral("Hora Saida:"), verdana8);
    value(h, QStringLiteral("pplblHoraSaida"), 67.2, 47.9, orderRight, time(o.horaSaida), verdana8);
    h.caption(1.1, 52.1, QStringLiteral("Nº Serie:"), verdana8);
    value(h, QStringLiteral("pplblNumeroSerie"), 16.1, 52.1, orderRight, o.serie, verdana8Bold);
    h.caption(1.1, 56.4, QStringLiteral("NF:"), verdana8);
    value(h, QStringLiteral("pplblNF"), 16.1, 56.4, orderRight, o.nf, verdana8Bold);
}

// Captions in one column, each with its value in the next.
struct CaptionedValue {
    const char *caption;
    const char *name;
    double top;
    QString text;
};

void captionedValues(Band &band, double captionLeft, double valueLeft, double right,
                     std::initializer_list<CaptionedValue> rows)
{
    for (const CaptionedValue &r : rows) {
        // Captions are read as UTF-8 so accented ones such as "Total Peças:" print whole; names
        // are read as Latin-1.
        band.caption(captionLeft, r.top, QString::fromUtf8(r.caption), verdana8);
        value(band, QString::fromLatin1(r.name), valueLeft, r.top, right, r.text, verdana8Bold);
    }
}

void productBlock(Band &h, const PrintedOrder &o)
{
    h.frame({86.3, 34.4, 107.4, 27.5});
    captionedValues(h, 87.8, 102.1, productRight,
                    {{"Produto:", "pplblProduto", 35.5, o.produto},
                     {"Marca:", "pplblMarca", 39.7, o.marca},
                     {"Modelo:", "pplblModelo", 43.9, o.modelo},
                     {"Garantia:", "pplblGarantia", 48.2, o.garantia},
                     {"Status:", "pplblStatus", 52.4, o.status}});
}

// Two framed boxes side by side, each a caption over a memo.
void boxPair(Band &h, double top, double captionTop, const QString &leftCaption, const QString &leftName,
             const QString &leftText, const QString &rightCaption, const QString &rightName, const QString &rightText)
{
    // The memos sit 5.8 below the frame top and are 15.1 tall, inside the frame's 21.7.
    const double memoTop = top + 5.8;
    h.frame({0, top, orderRight, 21.7});
    h.frame({86.3, top, 107.4, 21.7});
    h.caption(0.8, captionTop, leftCaption, arial10);
    h.memo(leftName, {0.8, memoTop, 84.1, 15.1}, leftText, arial10);
    h.caption(87.0, captionTop, rightCaption, arial10);
    h.memo(rightName, {87.0, memoTop, 105.8, 15.1}, rightText, arial10);
}

// A title, a framed bar with the column captions, and the box of lines under it.
struct LinesSection {
    double titleLeft, titleTop, barTop, columnTop, priceTop;
    QString title, column, name;
    QRectF box;
    QString one, many; // what a line is called: "serviço", "serviços"
};

// The lines drawn in `box` when `text` goes into it.
qsizetype drawnLines(const QString &text, const QRectF &box)
{
    // A report holding only this memo is laid out, and the text pieces drawn under the name
    // "probe" on its first page are counted. It uses verdana12, the font linesSection draws the
    // box with.
    report::Report probe;
    probe.header.memo(QStringLiteral("probe"), box, text, verdana12);
    return report::layout(probe).pages.constFirst().texts(QStringLiteral("probe")).size();
}

bool fitsWhole(const QStringList &lines, const QRectF &box)
{
    const QString text = lines.join(QLatin1Char('\n'));
    // The same text in a box of the same width but 1e6 tall serves as the uncut count, so equal
    // counts mean nothing was cut in the real box. An empty list draws the same in both and fits.
    return drawnLines(text, box) == drawnLines(text, QRectF(box.topLeft(), QSizeF(box.width(), 1e6)));
}

// The box's lines. When they do not all fit, the last line that does says how
// many more there are: the printed total never covers lines nobody sees.
QString boxLines(const QStringList &lines, const LinesSection &s)
{
    if (fitsWhole(lines, s.box))
        return lines.join(QLatin1Char('\n'));
    auto withNote = [&](qsizetype shown) {
        const qsizetype rest = lines.size() - shown;
        return lines.mid(0, shown) << QStringLiteral("   + %1 %2").arg(rest).arg(rest == 1 ? s.one : s.many);
    };
    qsizetype shown = 0;
    // Grows the shown lines while they and the note still fit, and never shows all of them. With
    // 10 lines in a box that fits 6, 5 lines plus "   + 5 serviços" fit while 6 plus the note do
    // not, so 5 are shown. When not even one line fits, only the note is printed.
    while (shown + 1 < lines.size() && fitsWhole(withNote(shown + 1), s.box))
        ++shown;
    return withNote(shown).join(QLatin1Char('\n'));
}

void linesSection(Band &h, const LinesSection &s, const QStringList &lines)
{
    h.caption(s.titleLeft, s.titleTop, s.title, verdana20Bold);
    h.frame({0, s.barTop, 193.7, 5.6});
    h.caption(1.9, s.columnTop, s.column, verdana8Bold);
    h.caption(71.7, s.priceTop, QStringLiteral("Preço"), verdana8Bold);
    h.memo(s.name, s.box, boxLines(lines, s), verdana12);
}

QStringList serviceLines(const PrintedOrder &o)
{
    QStringList lines;
    for (const PrintedOrder::Service &s : o.servicos)
        lines.append(QStringLiteral("   ") + s.servico + QStringLiteral("  --->  ") + money(s.maoObra));
    return lines;
}

QStringList partLines(const PrintedOrder &o)
{
    QStringList lines;
    // precoPeca is the line's total, so the price shown is what all the line's units cost
    // together.
    for (const PrintedOrder::Part &p : o.pecas)
        lines.append(QStringLiteral("   %1 - ").arg(p.quant) + p.peca + QStringLiteral(" --->  ") + money(p.precoPeca));
    return lines;
}

Band header(const PrintedOrder &o)
{
    Band h;
    h.height = 234.2;
    companyBlock(h, o);
    orderBlock(h, o);
    productBlock(h, o);
    // The \r separates the district from the street, number and complement in the address memo.
    const QString address = QStringLiteral("End:") + o.endereco + QStringLiteral(" - ") + o.numero +
                            QStringLiteral(" - ") + o.complemento + QLatin1Char('\r') + QStringLiteral("Bairro:") +
                            o.bairro;
    boxPair(h, 64.0, 65.1, QStringLiteral("Defeito Alegado"), QStringLiteral("ppMemoDefAlegado"), o.defAlegado,
            QStringLiteral("Defeito Constatado"), QStringLiteral("ppMemoDefConstatado"), o.defConstatado);
    boxPair(h, 87.6, 88.6, QStringLiteral("Endereço"), QStringLiteral("ppMemoEnd"), address,
            QStringLiteral("Ponto de Referência"), QStringLiteral("ppMemoRefer"), o.referencia);
    linesSection(h,
                 {74.6, 111.4, 122.0, 123.0, 123.3, QStringLiteral("Serviços"), QStringLiteral("Serviço"),
                  QStringLiteral("ppmemoServ"), QRectF(0, 128.3, formWidth, 37.6), QStringLiteral("serviço"),
                  QStringLiteral("serviços")},
                 serviceLines(o));
    linesSection(h,
                 {82.8, 167.5, 178.3, 179.4, 179.7, QStringLiteral("Peças"), QStringLiteral("Peça"),
                  QStringLiteral("ppmemoPecas"), QRectF(0, 184.9, 193.7, 48.9), QStringLiteral("peça"),
                  QStringLiteral("peças")},
                 partLines(o));
    // Each double line falls in the gap between two rows of frames. For example, 33.1 lies between
    // the company frame, which ends at 32.5, and the order frame at 34.4; 62.7, 86.3 and 109.8
    // work the same way.
    for (double top : {33.1, 62.7, 86.3, 109.8})
        h.doubleLine(0, top, formWidth);
    return h;
}

Band footer(const PrintedOrder &o)
{
    Band f;
    f.height = 17.7;
    f.frame({0, 0, 132.0, 17.5});
    f.frame({132.8, 0, 61.1, 17.5});
    // Only the order window's copy captions the discount in the plural.
    const bool orderWindow = o.source == PrintedOrder::Source::OrderWindow;
    // Valor Total is parts plus services less the discount, e.g. 80.0 + 120.0 - 10.0 = 190.0.
    captionedValues(f, 133.9, 157.7, formWidth,
                    {{"Total Serviços:", "pplblTotalServ", 1.3, money(o.totalServicos)},
                     {"Total Peças:", "pplblTotalPecas", 5.3, money(o.totalPecas)},
                     {orderWindow ? "Descontos:" : "Desconto:", "pplblValorDescontos", 9.0, money(o.desconto)},
                     {"Valor Total:", "pplblValorTotal", 12.7, money(o.valorTotal())}});
    return f;
}
} // namespace

report::Report rptOSLayout(const PrintedOrder &order)
{
    report::Report r;
    r.title = QStringLiteral("O.S ") + fmt::orderNumber(order.cod);
    r.page = report::paper(QPageSize::A4, QPageLayout::Portrait, 6.35);
    r.header = header(order);
    r.footer = footer(order);
    return r;
}

void rptOS(const PrintedOrder &order, QWidget *parent)
{
    report::preview(report::layout(rptOSLayout(order)), parent);
}
