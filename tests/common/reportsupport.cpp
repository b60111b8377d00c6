/*
 * Builds reports for the report tests and finds the preview's buttons. listReport makes the header
 * with its title and caption strip, the footer with a total line and `rows` framed detail bands.
 * longReport takes listReport's header and footer with no details and adds longRow bands, either
 * all at once or as a count and a function that the layout calls for each row. button and click
 * look up a button by its accessible name.
 */
#include "reportsupport.h"

#include <QPushButton>
#include <QtTest>

namespace reporttest {

report::Report listReport(int rows)
{
    report::Report r;
    r.title = QStringLiteral("Relatório Movimentação");
    // landscapeWidth is 297 - 2 * 6.35 = 284.3, the width between the margins, used for the frames
    // below.
    r.page = report::paper(QPageSize::A4, QPageLayout::Landscape, margin);
    r.header.height = headerHeight;
    r.header.text(QStringLiteral("titulo"), 80, 2, QStringLiteral("Relatório Movimentação"), titleFont);
    r.header.frame({0, 26.5, landscapeWidth, 6});
    r.header.text(QStringLiteral("coluna"), 2.6, 27.5, QStringLiteral("Nº O.S"), rowFont);
    r.footer.height = footerHeight;
    r.footer.text(QStringLiteral("rodape"), 0, 2, QStringLiteral("Soma Valor Total: R$ 1.234,50"), rowFont);
    for (int i = 0; i < rows; ++i) {
        report::Band row;
        row.height = rowHeight;
        row.frame({0, 0, landscapeWidth, rowHeight});
        row.text(QStringLiteral("linha"), 2.6, 0.8, QStringLiteral("Linha %1").arg(i + 1), rowFont);
        // The alignment is set on what text() returns for this cell, in the same statement.
        row.text(QStringLiteral("valor"), 200, 0.8, QStringLiteral("R$ %1,00").arg(i + 1), rowFont, 30).align =
            Qt::AlignRight;
        r.details.append(row);
    }
    return r;
}

report::Band longRow(qsizetype i)
{
    // The text counts from 1, so index 0 reads "Linha 1".
    const int n = static_cast<int>(i) + 1;
    report::Band row;
    row.height = rowHeight;
    row.frame({0, 0, landscapeWidth, rowHeight});
    row.text(QStringLiteral("linha"), 2.6, 0.8, QStringLiteral("Linha %1").arg(n), rowFont);
    // Rows whose n is a multiple of 3, such as 3 and 6, get the longer name, so some cells
    // overflow and others do not.
    row.text(
        QStringLiteral("cliente"), 20, 0.8,
        QStringLiteral("JOSÉ DA CONCEIÇÃO Nº %1%2").arg(n).arg(n % 3 ? QString() : QStringLiteral(" E FILHOS LTDA")),
        rowFont, 45);
    // n % 60 cycles the product text through 0 to 59; this cell is drawn smaller rather than cut.
    row.text(QStringLiteral("produto"), 70, 0.8, QStringLiteral("TELEVISOR LCD %1 POLEGADAS").arg(n % 60), rowFont, 30)
        .shrinkToFit = true;
    // Odd rows read ABERTA and even rows FECHADA.
    row.text(QStringLiteral("situacao"), 110, 0.8, n % 2 ? QStringLiteral("ABERTA") : QStringLiteral("FECHADA"),
             rowFont, 30)
        .align = Qt::AlignHCenter;
    row.text(QStringLiteral("valor"), 200, 0.8, QStringLiteral("R$ %1.234,50").arg(n), rowFont, 30).align =
        Qt::AlignRight;
    return row;
}

report::Report longReport(qsizetype rows, bool fromSource)
{
    // listReport(0) gives the header and footer with no detail bands.
    report::Report r = listReport(0);
    if (fromSource) {
        // With a source, no band is held. The layout asks longRow for the band of each index from
        // 0 to rows - 1.
        r.rows.count = rows;
        r.rows.band = longRow;
    } else {
        for (qsizetype i = 0; i < rows; ++i)
            r.details.append(longRow(i));
    }
    return r;
}

QPushButton *button(QWidget &window, const QString &caption)
{
    // Matches accessibleName, not the visible text; the first match in findChildren's order wins.
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->accessibleName() == caption)
            return b;
    return nullptr;
}

void click(QWidget &window, const QString &caption)
{
    QPushButton *b = button(window, caption);
    // QVERIFY2 records the failure and returns from click alone, so a missing button is never
    // clicked; the calling test keeps running.
    QVERIFY2(b, qPrintable(caption));
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace reporttest
