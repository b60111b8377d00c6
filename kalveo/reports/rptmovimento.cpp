/*
 * Lays out the printed movement list as a landscape A4 report. The header band holds the logo, the
 * title, the range and the column captions. The body is fed row by row from the `values` reader
 * through a ColumnTable. The footer band holds the five sums. Positions are in millimetres from
 * the band's left edge, within `width`, the page width less both margins.
 */
#include "rptmovimento.h"

namespace {
constexpr double margin = 6.35;
// Landscape A4 is 297 mm wide, so the printable width is 297 - 2 × 6.35 = 284.3 mm.
constexpr double width = 297 - 2 * margin;
constexpr double headerHeight = 32.5;
constexpr double footerHeight = 14.6;
// The horizontal space left between one caption/value pair of the footer and the next.
constexpr double gap = 3;

const report::Font title{QStringLiteral("Arial"), 14, true};
const report::Font dates{QStringLiteral("Arial"), 10, true};
const report::Font footCaption{QStringLiteral("Verdana"), 8, true};
const report::Font footValue{QStringLiteral("Verdana"), 8, false};

const QString money = QStringLiteral("R$ #,##0.00");

report::ColumnTable table()
{
    // Each entry gives a caption, a field, a format and a left position in millimetres. The fields
    // must match the columns read by the window's list. `COD` is padded to eight digits, and empty
    // formats print the text as it is.
    return report::ColumnTable({{QStringLiteral("Nº O.S"), QStringLiteral("COD"), QStringLiteral("00000000"), 2.6},
                                {QStringLiteral("Cliente"), QStringLiteral("NOME"), {}, 18.5},
                                {QStringLiteral("Produto"), QStringLiteral("PRODUTO"), {}, 67.7},
                                {QStringLiteral("Marca"), QStringLiteral("MARCA"), {}, 107.7},
                                {QStringLiteral("Modelo"), QStringLiteral("MODELO"), {}, 137.8},
                                {QStringLiteral("Valor Peças"), QStringLiteral("VALORPECA"), money, 165.1},
                                {QStringLiteral("Valor Serv."), QStringLiteral("VALORSERV"), money, 184.4},
                                {QStringLiteral("Desconto"), QStringLiteral("DESCONTO"), money, 201.9},
                                {QStringLiteral("Valor Total"), QStringLiteral("ValorTotal"), money, 217.5},
                                {QStringLiteral("Valor Pago"), QStringLiteral("VALORPAGO"), money, 235.5},
                                {QStringLiteral("Funcionário"), QStringLiteral("USUARIO"), {}, 253.2}},
                               width);
}

// Each caption followed by its value, left to right; a pair that would pass
// the right margin starts a second line.
void footer(report::Band &band, const QStringList &values)
{
    // Index `i` of `captions` and `names` must match `values[i]`, which the window fills in this
    // order: services, parts, discounts, total, paid.
    static const char *const captions[] = {"Soma Valor Serviços:", "Soma Valor Produtos:", "Soma Valor Descontos:",
                                           "Soma Valor Total:", "Soma Valor Pago:"};
    static const char *const names[] = {"ppSomaValorServ", "ppSomaValorProd", "ppSomaValorDesconto", "ppSomaValorTotal",
                                        "ppSomaValorPago"};
    const QFont captionFont = report::fontFor(footCaption);
    const QFont valueFont = report::fontFor(footValue);
    double left = 0;
    double top = 2;
    for (int i = 0; i < 5; ++i) {
        const QString caption = QString::fromUtf8(captions[i]);
        // `value(i)` gives an empty string when fewer than five sums are passed, so the caption
        // still prints.
        const QString value = values.value(i);
        const double captionWidth = report::textWidthMm(captionFont, caption);
        const double pair = captionWidth + 1 + report::textWidthMm(valueFont, value);
        // For example, with `left` at 250 and a pair 40 mm wide, 290 > 284.3, so the pair moves to
        // `left` 0 and `top` 7. The first pair on a line never moves, even if it is wider than the
        // page.
        if (left > 0 && left + pair > width) {
            left = 0;
            top += 5;
        }
        band.caption(left, top, caption, footCaption);
        band.text(QString::fromLatin1(names[i]), left + captionWidth + 1, top, value, footValue);
        // The next pair starts after this pair's caption, the 1 mm space, its value and the `gap`.
        left += pair + gap;
    }
}
} // namespace

report::Report rptMovimentoLayout(const MovimentoImpresso &m, qsizetype rows, report::Values values)
{
    report::Report r;
    r.title = QStringLiteral("Relatório Movimentação");
    r.page = report::paper(QPageSize::A4, QPageLayout::Landscape, margin);

    r.header.height = headerHeight;
    r.header.picture(QStringLiteral("ppimgLogo"), {0, 0, 64.6, 23.5}, m.logo);
    r.header.caption(70, 2, QStringLiteral("Relatório Movimentação"), title);
    r.header.text(QStringLiteral("ppDataIni"), 70, 11, m.dataIni.toString(QStringLiteral("dd/MM/yyyy")), dates);
    r.header.text(QStringLiteral("ppDataFim"), 100, 11, m.dataFim.toString(QStringLiteral("dd/MM/yyyy")), dates);
    const report::ColumnTable t = table();
    // The caption strip sits at the bottom of the header, just above the first body row.
    t.captionStrip(r.header, headerHeight - t.style().captionHeight);

    // The table takes ownership of `values` and adds the body rows to the report.
    t.feed(r, rows, std::move(values));

    r.footer.height = footerHeight;
    footer(r.footer, m.somas);
    return r;
}
