// Lists printed as a column table, and the same rows as CSV.
#include "reportsupport.h"

#include "common/dialogs.h"
#include "common/reportpaint.h"
#include "common/reportpreview.h"
#include "common/reporttable.h"

#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using namespace reporttest;

// Grouping with two fixed decimals. The formats rows show it prints 1234.5 as "R$ 1.234,50", with
// a dot for thousands and a comma for decimals.
const QString money = QStringLiteral("R$ #,##0.00");

// The four fields match the ones listValue answers. columnsAtTheirLeftEdges checks each value and
// caption at margin plus its column's left.
report::ColumnTable movementColumns()
{
    return report::ColumnTable({{QStringLiteral("Nº O.S"), QStringLiteral("COD"), QStringLiteral("00000000"), 2.6},
                                {QStringLiteral("Cliente"), QStringLiteral("NOME"), {}, 18.5},
                                {QStringLiteral("Valor Total"), QStringLiteral("ValorTotal"), money, 217.5},
                                {QStringLiteral("Data"), QStringLiteral("DATA"), QStringLiteral("dd/MM/yyyy"), 253.2}},
                               landscapeWidth);
}

// Row i of a list: order 1000 + i of client "CLIENTE i", i * 100.5 reais, 1 March 2024 plus i days.
QVariant listValue(qsizetype row, const QString &field)
{
    // Narrowed to int for the sums below and for QDate::addDays.
    const int i = static_cast<int>(row);
    // Any field not named here, DATA included, falls through to the date. Row 2, for example,
    // gives 1002, "CLIENTE 2", 201.0 and 3 March 2024.
    if (field == QLatin1String("COD"))
        return 1000 + i;
    if (field == QLatin1String("NOME"))
        return QStringLiteral("CLIENTE %1").arg(i);
    if (field == QLatin1String("ValorTotal"))
        return i * 100.5;
    return QDate(2024, 3, 1).addDays(i);
}

// listReport's title and footer, the caption strip at the foot of the header
// and `rows` rows of the column table.
report::Report tableReport(const report::ColumnTable &table, qsizetype rows, const report::Values &values)
{
    // listReport(0) supplies the report with no rows of its own, so every row comes from the
    // column table.
    report::Report r = listReport(0);
    // listReport's header items are dropped, so the strip added next is all the header holds.
    r.header.items.clear();
    // 26.5 is the strip's top below the margin; columnsAtTheirLeftEdges expects the first frame at
    // margin + 26.5.
    table.captionStrip(r.header, 26.5);
    table.feed(r, rows, values);
    return r;
}

// Converts millimetres to pixels at 25.4 mm per inch, so 10 mm at 300 dpi lands on pixel 118. A
// gray level below 128 counts as dark.
bool dark(const QImage &image, double xMm, double yMm, int dpi)
{
    const QPoint at(qRound(xMm * dpi / 25.4), qRound(yMm * dpi / 25.4));
    return qGray(image.pixel(at)) < 128;
}
} // namespace

class TestReportTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formats_data();
    void formats();
    void columnsAtTheirLeftEdges();
    void rulesDrawnBetweenColumns();
    void valuesThatDoNotFit();
    void csvBytes();
    void csvOfferedForRows_data();
    void csvOfferedForRows();
    void csvIntoMissingFolder();
};

void TestReportTable::init()
{
    // Turns on scripted mode before each test, the mode in which queueSaveFile, queueAnswer and
    // takeShown stand in for the user below.
    Dialogs::setScripted(true);
    report::setScripted(true);
}

void TestReportTable::cleanup()
{
    // Each test must take any dialog it caused, as csvIntoMissingFolder does, so a leftover dialog
    // fails the test here.
    QVERIFY(Dialogs::takeShown().isEmpty());
}

// Each row gives a value, a format, the text formatValue prints and the cell sheetCell writes.
// Cells drop "R$ " and the grouping, so 1234.5 becomes "1234,50". Rounding goes half away from
// zero, so -0.125 becomes "-0,13", and -0.001 loses its minus.
void TestReportTable::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("cell");
    // Pads to eight digits; a longer number keeps all of its digits, as 123456789 shows.
    const QString digits8 = QStringLiteral("00000000");
    QTest::newRow("amount") << QVariant(1234.5) << money << QStringLiteral("R$ 1.234,50") << QStringLiteral("1234,50");
    QTest::newRow("millions") << QVariant(1234567.891) << money << QStringLiteral("R$ 1.234.567,89")
                              << QStringLiteral("1234567,89");
    QTest::newRow("zero") << QVariant(0.0) << money << QStringLiteral("R$ 0,00") << QStringLiteral("0,00");
    QTest::newRow("negative") << QVariant(-5.0) << money << QStringLiteral("R$ -5,00") << QStringLiteral("-5,00");
    QTest::newRow("nothing left of a negative")
        << QVariant(-0.001) << money << QStringLiteral("R$ 0,00") << QStringLiteral("0,00");
    QTest::newRow("kept at four decimals")
        << QVariant(1.005) << money << QStringLiteral("R$ 1,01") << QStringLiteral("1,01");
    QTest::newRow("half away from zero") << QVariant(-0.125) << money << QStringLiteral("R$ -0,13")
                                         << QStringLiteral("-0,13");
    QTest::newRow("decimal column as text")
        << QVariant(QStringLiteral("1234.5000")) << money << QStringLiteral("R$ 1.234,50") << QStringLiteral("1234,50");
    QTest::newRow("whole number amount") << QVariant(7) << money << QStringLiteral("R$ 7,00") << QStringLiteral("7,00");
    QTest::newRow("optional decimals") << QVariant(2.5) << QStringLiteral("#,##0.##") << QStringLiteral("2,5")
                                       << QStringLiteral("2,5");
    QTest::newRow("order number") << QVariant(42) << digits8 << QStringLiteral("00000042")
                                  << QStringLiteral("00000042");
    QTest::newRow("order number too long")
        << QVariant(qlonglong(123456789)) << digits8 << QStringLiteral("123456789") << QStringLiteral("123456789");
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << QStringLiteral("dd/MM/yyyy") << QStringLiteral("05/03/2024")
                          << QStringLiteral("05/03/2024");
    QTest::newRow("date, no format") << QVariant(QDate(2024, 3, 5)) << QString() << QStringLiteral("05/03/2024")
                                     << QStringLiteral("05/03/2024");
    QTest::newRow("time") << QVariant(QTime(9, 7, 3)) << QString() << QStringLiteral("09:07:03")
                          << QStringLiteral("09:07:03");
    // A null value of a numeric or date type prints and exports as empty text, even under a
    // format.
    QTest::newRow("null amount") << QVariant(QMetaType::fromType<double>()) << money << QString() << QString();
    QTest::newRow("null date") << QVariant(QMetaType::fromType<QDate>()) << QString() << QString() << QString();
    QTest::newRow("text") << QVariant(QStringLiteral("JOSÉ; \"ZÉ\"")) << QString() << QStringLiteral("JOSÉ; \"ZÉ\"")
                          << QStringLiteral("JOSÉ; \"ZÉ\"");
    // Text that starts like a formula or with a minus gets a leading apostrophe in the sheet cell
    // only; the printed text is unchanged.
    QTest::newRow("text like a formula") << QVariant(QStringLiteral("=SOMA(A1:A9)")) << QString()
                                         << QStringLiteral("=SOMA(A1:A9)") << QStringLiteral("'=SOMA(A1:A9)");
    QTest::newRow("text starting with a minus")
        << QVariant(QStringLiteral("-JOÃO")) << QString() << QStringLiteral("-JOÃO") << QStringLiteral("'-JOÃO");
    // Text under a number format is passed through as it is.
    QTest::newRow("text in an amount column")
        << QVariant(QStringLiteral("N/D")) << money << QStringLiteral("N/D") << QStringLiteral("N/D");
}

// The same value and format go to both functions, so print and CSV are checked together.
void TestReportTable::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, printed);
    QFETCH(QString, cell);
    QCOMPARE(report::formatValue(value, format), printed);
    QCOMPARE(report::sheetCell(value, format), cell);
}

// The caption strip on every page, then one framed line per row with a rule
// before each column but the first, each value at its column's left edge.
void TestReportTable::columnsAtTheirLeftEdges()
{
    const report::ColumnTable table = movementColumns();
    const report::Document doc = report::layout(tableReport(table, 40, listValue));
    // 40 rows do not fit on one landscape page, so they spill onto a second.
    QCOMPARE(doc.pages.size(), 2);
    // Row lines start right under the header.
    const double top = margin + headerHeight;
    // Counts across both pages, so the second page's expected values go on from the first page's
    // last row.
    qsizetype row = 0;
    for (const report::Page &page : doc.pages) {
        QList<QRectF> frames, rules;
        for (const report::Placed &item : page.items) {
            if (item.kind == report::Kind::Frame)
                frames.append(item.mm);
            else if (item.kind == report::Kind::VerticalLine)
                rules.append(item.mm);
        }
        // Each row places one COD text, so their number is the row count of this page.
        const qsizetype rows = page.texts(QStringLiteral("COD")).size();
        // Each row has one frame, plus the caption strip's frame, which comes first.
        QCOMPARE(frames.size(), rows + 1);
        QCOMPARE(frames.first(), QRectF(margin, margin + 26.5, landscapeWidth, table.style().captionHeight));
        // Each row has three rules, one before each column except the first.
        QCOMPARE(rules.size(), rows * 3);
        for (qsizetype k = 0; k < rows; ++k, ++row) {
            const QRectF line(margin, top + k * rowHeight, landscapeWidth, rowHeight);
            QCOMPARE(frames.at(k + 1), line);
            // Rules come row by row and column by column. The rule before column c in row k sits
            // at index k*3 + c - 1, so row 1, column 2 is index 4. Each rule has zero width and
            // the row's height.
            for (qsizetype c = 1; c < 4; ++c)
                QCOMPARE(rules.at(k * 3 + c - 1), QRectF(margin + table.ruleLeft(c), line.top(), 0, rowHeight));
            // The code is padded to eight digits, so row 5 expects "00001005". The amount goes
            // through the same formatValue the table uses.
            const QStringList expected{
                QStringLiteral("%1").arg(1000 + row, 8, 10, QLatin1Char('0')), QStringLiteral("CLIENTE %1").arg(row),
                report::formatValue(row * 100.5, money),
                QDate(2024, 3, 1).addDays(static_cast<int>(row)).toString(QStringLiteral("dd/MM/yyyy"))};
            for (qsizetype c = 0; c < 4; ++c) {
                const report::Column &column = table.columns().at(c);
                const report::Placed *value = nullptr;
                // A value belongs to a row when it lies strictly inside that row's frame
                // vertically. The last match wins.
                for (const report::Placed &item : page.items)
                    if (item.name == column.field && item.mm.top() > line.top() && item.mm.bottom() < line.bottom())
                        value = &item;
                QVERIFY2(value, qPrintable(column.field));
                QCOMPARE(value->text, expected.at(c));
                QCOMPARE(value->mm.left(), margin + column.left);
            }
        }
        // The captions repeat on every page inside the strip frame, at the same left edge as their
        // column's values.
        for (const report::Column &column : table.columns()) {
            const report::Placed *caption = nullptr;
            for (const report::Placed &item : page.items)
                if (item.kind == report::Kind::Text && item.text == column.caption)
                    caption = &item;
            QVERIFY2(caption, qPrintable(column.caption));
            QCOMPARE(caption->mm.left(), margin + column.left);
            QVERIFY(caption->mm.top() > frames.first().top() && caption->mm.bottom() < frames.first().bottom());
        }
    }
    // All 40 rows were found across the pages, none lost or repeated.
    QCOMPARE(row, 40);
}

// On the paper: the rules cross each row's line, not the caption strip.
void TestReportTable::rulesDrawnBetweenColumns()
{
    const report::ColumnTable table = movementColumns();
    const report::Paged doc(tableReport(table, 3, listValue));
    // Page 0 is drawn at 300 dpi, the resolution dark is given below.
    const QImage page = report::renderPage(doc, 0, 300);
    // Vertical middle of the caption strip, where no rule may show.
    const double stripMiddle = margin + 26.5 + table.style().captionHeight / 2;
    // Middle of the second row: the rows' top plus one and a half row heights.
    const double rowMiddle = margin + headerHeight + rowHeight * 1.5;
    for (qsizetype c = 1; c < table.columns().size(); ++c) {
        const double x = margin + table.ruleLeft(c);
        QVERIFY2(dark(page, x, rowMiddle, 300), qPrintable(table.columns().at(c).caption));
        QVERIFY2(!dark(page, x, stripMiddle, 300), qPrintable(table.columns().at(c).caption));
    }
    // The row frame's left and right sides are dark at the outer edges of the table.
    QVERIFY(dark(page, margin, rowMiddle, 300));
    QVERIFY(dark(page, margin + landscapeWidth, rowMiddle, 300));
}

// A formatted amount that its column cannot hold is drawn smaller and kept
// whole; a name is cut at the column's edge.
void TestReportTable::valuesThatDoNotFit()
{
    // Narrow columns: the name column ends at the first rule, and the amount has only the span up
    // to the third column.
    const report::ColumnTable table({{QStringLiteral("Cliente"), QStringLiteral("NOME"), {}, 2},
                                     {QStringLiteral("Valor"), QStringLiteral("VALOR"), money, 30},
                                     {QStringLiteral("Fim"), QStringLiteral("FIM"), {}, 48}},
                                    landscapeWidth);
    const QString name = QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA");
    // FIM gets a null value, so only the first two columns carry text.
    const report::Page page = report::layout(tableReport(table, 1, [&](qsizetype, const QString &field) -> QVariant {
                                  if (field == QLatin1String("NOME"))
                                      return name;
                                  return field == QLatin1String("VALOR") ? QVariant(123456.78) : QVariant();
                              })).pages.first();
    const report::Placed *amount = page.find(QStringLiteral("VALOR"));
    QVERIFY(amount);
    QCOMPARE(amount->text, QStringLiteral("R$ 123.456,78"));
    // The amount keeps all its characters in a smaller font than the row font, and its right end
    // stays before the next rule.
    QVERIFY(amount->font.pointSizeF() < table.style().rowFont.points);
    QVERIFY(amount->mm.left() + report::textWidthMm(amount->font, amount->text) < margin + table.ruleLeft(2));
    const report::Placed *cut = page.find(QStringLiteral("NOME"));
    QVERIFY(cut);
    // The name is cut short but keeps its start. Its font stays at the row size, and its right end
    // stays before the first rule.
    QVERIFY(cut->text.size() < name.size() && name.startsWith(cut->text));
    QCOMPARE(cut->font.pointSizeF(), table.style().rowFont.points);
    QVERIFY(cut->mm.left() + report::textWidthMm(cut->font, cut->text) < margin + table.ruleLeft(1));
}

// "Exportar CSV": the rows as a Brazilian spreadsheet opens them.
void TestReportTable::csvBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movimento.csv"));
    // Queues the path that the scripted save dialog will answer.
    report::queueSaveFile(path);
    // The hook runs on the preview window and presses the export button before the test goes on.
    report::setPreviewHook([](report::PreviewWindow &w) { click(w, QStringLiteral("Exportar CSV")); });
    // Row 1 has a semicolon and quotes, so the field is quoted with its quotes doubled. Row 2
    // starts like a formula and has a null date, which leaves the last field empty. Row 3 keeps
    // its line break inside quotes.
    const QList<QVariantList> rows{
        {42, QStringLiteral("JOSÉ; \"ZÉ\" DA SILVA"), 1234.5, QDate(2024, 3, 5)},
        {7, QStringLiteral("=HYPERLINK(\"x\")"), -5.0, QVariant(QMetaType::fromType<QDate>())},
        {8, QStringLiteral("DUAS\nLINHAS"), 0.0, QDate(2024, 12, 31)},
    };
    const QStringList fields{QStringLiteral("COD"), QStringLiteral("NOME"), QStringLiteral("ValorTotal"),
                             QStringLiteral("DATA")};
    // Values are looked up by the field's position in fields, so COD is column 0.
    report::preview(tableReport(movementColumns(), rows.size(), [&](qsizetype row, const QString &field) {
        return rows.at(row).at(fields.indexOf(field));
    }));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // After three leading bytes comes the caption line. Fields are separated by semicolons and
    // lines end in CRLF. Codes are padded as in print, and amounts appear as sheetCell writes
    // them, without "R$ " or grouping.
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                        "Nº O.S;Cliente;Valor Total;Data\r\n"
                                        "00000042;\"JOSÉ; \"\"ZÉ\"\" DA SILVA\";1234,50;05/03/2024\r\n"
                                        "00000007;\"'=HYPERLINK(\"\"x\"\")\";-5,00;\r\n"
                                        "00000008;\"DUAS\nLINHAS\";0,00;31/12/2024\r\n"));
}

// The button is expected only for a column table that has at least one row.
void TestReportTable::csvOfferedForRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("table");
    QTest::addColumn<bool>("offered");
    QTest::newRow("a list with rows") << 3 << true << true;
    QTest::newRow("a list without rows") << 0 << true << false;
    QTest::newRow("a form") << 3 << false << false;
}

void TestReportTable::csvOfferedForRows()
{
    QFETCH(int, rows);
    QFETCH(bool, table);
    QFETCH(bool, offered);
    bool shown = false;
    // shown records whether the button exists at all, not whether it was pressed.
    report::setPreviewHook([&](report::PreviewWindow &w) { shown = button(w, QStringLiteral("Exportar CSV")); });
    // Without a table, the plain listReport with the same row count stands as the form.
    report::preview(table ? tableReport(movementColumns(), rows, listValue) : listReport(rows));
    QCOMPARE(shown, offered);
}

void TestReportTable::csvIntoMissingFolder()
{
    QTemporaryDir dir;
    // The subfolder "falta" is never created, so the export cannot write the file.
    const QString path = dir.filePath(QStringLiteral("falta/movimento.csv"));
    report::queueSaveFile(path);
    report::setPreviewHook([](report::PreviewWindow &w) { click(w, QStringLiteral("Exportar CSV")); });
    report::preview(tableReport(movementColumns(), 3, listValue));
    // Exactly one warning, captioned like the button and naming the path. Taking it here keeps
    // cleanup's empty check passing.
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, Dialogs::Kind::Warning);
    QCOMPARE(shown.first().caption, QStringLiteral("Exportar CSV"));
    QVERIFY(shown.first().text.contains(path));
}

QTEST_MAIN(TestReportTable)
#include "test_reporttable.moc"
