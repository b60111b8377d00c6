#include "fixture.h"

#include "support/pdftext.h"
#include "kalveo/db/session.h"
#include "kalveo/orders/printedorder.h"
#include "kalveo/orders/rptOS.h"
#include "kalveo/shell/application.h"
#include "common/dialogs.h"
#include "common/reportpreview.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {
constexpr double margin = 6.35;
// The footer band sits at the foot of the A4 page.
constexpr double footerTop = 297.0 - margin - 17.7;
const QString verdana = QStringLiteral("DejaVu Sans");

struct Line {
    QString name;
    double price;
};
} // namespace

class TestRptOS : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void values_data();
    void values();
    void captions_data();
    void captions();
    void boxes_data();
    void boxes();
    void exitCopyStampedWithNow();
    void clientWithoutAddress();
    void totals_data();
    void totals();
    void copies_data();
    void copies();
    void linesCutAtBoxBottom_data();
    void linesCutAtBoxBottom();
    void longValuesStayInTheirPlace_data();
    void longValuesStayInTheirPlace();
    void textsDoNotOverlap();
    void logo_data();
    void logo();
    void withoutCompanyRow();
    void orderNotThere();
    void pdfShowsThePage();

private:
    // An order of client JOSÉ DA SILVA for a TELEVISOR, saved 05/03/2024 09:07:03.
    int seedOrder(const QList<Line> &services = {{QStringLiteral("TROCA DE TELA"), 120}},
                  const QList<Line> &parts = {{QStringLiteral("BATERIA"), 45}}, double discount = 5);
    // Runs an INSERT into `table` and gives the new row's COD.
    int insert(const char *table, const QString &columns, const QVariantList &binds);
    // The one-page document that the last print showed; false when there is not exactly that.
    static bool shownPage(report::Page &page);
    static bool print(int cod, const QString &tipo, report::Page &page);

    std::unique_ptr<KalveoFixture> f;
};

void TestRptOS::init()
{
    f = std::make_unique<KalveoFixture>();
    f->openBanco();
}

void TestRptOS::cleanup()
{
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

int TestRptOS::insert(const char *table, const QString &columns, const QVariantList &binds)
{
    QStringList marks;
    for (qsizetype i = 0; i < binds.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QString name = QString::fromLatin1(table);
    f->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(name, columns, marks.join(QLatin1Char(','))), binds);
    return f->scalar(QStringLiteral("SELECT MAX(COD) FROM ") + name).toInt();
}

int TestRptOS::seedOrder(const QList<Line> &services, const QList<Line> &parts, double discount)
{
    f->exec(QStringLiteral("UPDATE CONFIG SET EMPRESA=?, CNPJ=?, ENDERECO=?, FONES=?, BAIRRO=?, CIDADE=?, UF=?"),
            {QStringLiteral("OFICINA DO ZÉ"), QStringLiteral("12.345.678/0001-90"),
             QStringLiteral("RUA DAS FLORES, 10"), QStringLiteral("(11) 3333-4444"), QStringLiteral("CENTRO"),
             QStringLiteral("SÃO PAULO"), QStringLiteral("SP")});
    const int cli = insert("CLIENTES", QStringLiteral("NOME, FONE, `END`, NUM, COMPL, BAIRRO, REFERENCIA"),
                           {QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("5555-6666"), QStringLiteral("RUA B"),
                            QStringLiteral("20"), QStringLiteral("AP 3"), QStringLiteral("VILA NOVA"),
                            QStringLiteral("PERTO DA PRAÇA")});
    const int prod = insert("PRODUTOS", QStringLiteral("PRODUTO"), {QStringLiteral("TELEVISOR")});
    const int marca = insert("MARCAS", QStringLiteral("MARCA"), {QStringLiteral("SEMP")});
    const int modelo = insert("MODELOS", QStringLiteral("MODELO"), {QStringLiteral("TL-32")});
    const int garantia = insert("GARANTIA", QStringLiteral("GARANTIA"), {QStringLiteral("90 DIAS")});
    const int os = insert("OS",
                          QStringLiteral("CODCLI, CODPROD, CODMARCA, CODMODELO, CODSTATUS, CODGARANTIA, DATA, HORA,"
                                         " DEFALEGADO, DEFCONSTATADO, NF, SERIE, DESCONTO"),
                          {cli, prod, marca, modelo, 1, garantia, QStringLiteral("2024-03-05"),
                           QStringLiteral("09:07:03"), QStringLiteral("NÃO LIGA"), QStringLiteral("FONTE QUEIMADA"),
                           QStringLiteral("4567"), QStringLiteral("SN123"), discount});
    for (const Line &s : services) {
        const int serv = insert("SERVICOS", QStringLiteral("SERVICO, MAOOBRA"), {s.name, s.price});
        insert("DETSERVICOS", QStringLiteral("CODOS, CODSERV"), {os, serv});
    }
    for (const Line &p : parts) {
        const int peca = insert("PECAS", QStringLiteral("PECA, PRECO"), {p.name, p.price / 3});
        insert("DETPECAS", QStringLiteral("CODOS, CODPECA, QUANT, PRECOPECA"), {os, peca, 3, p.price});
    }
    return os;
}

bool TestRptOS::shownPage(report::Page &page)
{
    const QList<report::Document> shown = report::takeShown();
    if (shown.size() != 1 || shown.first().pages.size() != 1)
        return false;
    page = shown.first().pages.first();
    return true;
}

bool TestRptOS::print(int cod, const QString &tipo, report::Page &page)
{
    return ImprimirOS(cod, tipo) && shownPage(page);
}

void TestRptOS::values_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPointF>("at"); // mm from the paper's corner
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");
    auto row = [](const char *name, double left, double top, const QString &family, double points, bool bold,
                  const QString &text) {
        QTest::newRow(name) << QString::fromLatin1(name) << QPointF(margin + left, top) << family << points << bold
                            << text;
    };
    auto head = [&](const char *name, double left, double top, const QString &family, double points, bool bold,
                    const QString &text) { row(name, left, margin + top, family, points, bold, text); };
    head("pplblEmpresa", 1.3, 1.1, QStringLiteral("Liberation Serif"), 16, true, QStringLiteral("OFICINA DO ZÉ"));
    head("pplblCNPJ", 1.3, 8.5, verdana, 10, false, QStringLiteral("12.345.678/0001-90"));
    head("pplblEndereco", 1.3, 13.8, verdana, 10, false,
         QStringLiteral("RUA DAS FLORES, 10 - CENTRO - SÃO PAULO - SP"));
    head("pplblFones", 1.3, 19.1, verdana, 10, false, QStringLiteral("(11) 3333-4444"));
    head("pplblOS", 14.0, 35.5, verdana, 8, true, QStringLiteral("00000001"));
    head("pplblFone", 64.6, 35.5, verdana, 8, true, QStringLiteral("5555-6666"));
    head("pplblCliente", 14.0, 39.4, verdana, 8, true, QStringLiteral("JOSÉ DA SILVA"));
    head("pplblDataEntrada", 24.6, 43.7, verdana, 8, false, QStringLiteral("05/03/2024"));
    head("pplblHoraEntrada", 67.2, 43.7, verdana, 8, false, QStringLiteral("09:07:03"));
    head("pplblDataSaida", 24.6, 47.9, verdana, 8, false, QString());
    head("pplblHoraSaida", 67.2, 47.9, verdana, 8, false, QString());
    head("pplblNumeroSerie", 16.1, 52.1, verdana, 8, true, QStringLiteral("SN123"));
    head("pplblNF", 16.1, 56.4, verdana, 8, true, QStringLiteral("4567"));
    head("pplblProduto", 102.1, 35.5, verdana, 8, true, QStringLiteral("TELEVISOR"));
    head("pplblMarca", 102.1, 39.7, verdana, 8, true, QStringLiteral("SEMP"));
    head("pplblModelo", 102.1, 43.9, verdana, 8, true, QStringLiteral("TL-32"));
    head("pplblGarantia", 102.1, 48.2, verdana, 8, true, QStringLiteral("90 DIAS"));
    head("pplblStatus", 102.1, 52.4, verdana, 8, true, QStringLiteral("ABERTA"));
    auto foot = [&](const char *name, double top, const QString &text) {
        row(name, 157.7, footerTop + top, verdana, 8, true, text);
    };
    foot("pplblTotalServ", 1.3, QStringLiteral("R$120,00"));
    foot("pplblTotalPecas", 5.3, QStringLiteral("R$45,00"));
    foot("pplblValorDescontos", 9.0, QStringLiteral("R$5,00"));
    foot("pplblValorTotal", 12.7, QStringLiteral("R$160,00"));
}

void TestRptOS::values()
{
    QFETCH(QString, name);
    QFETCH(QPointF, at);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(QString, text);
    report::Page page;
    QVERIFY(print(seedOrder(), QStringLiteral("ENTRADA"), page));
    const report::Placed *item = page.find(name);
    QVERIFY(item);
    QCOMPARE(item->text, text);
    QVERIFY2(std::abs(item->mm.left() - at.x()) < 1e-9 && std::abs(item->mm.top() - at.y()) < 1e-9,
             qPrintable(QStringLiteral("at %1, %2").arg(item->mm.left()).arg(item->mm.top())));
    QCOMPARE(QFontInfo(item->font).family(), family);
    QCOMPARE(item->font.pointSizeF(), points);
    QCOMPARE(item->font.bold(), bold);
}

void TestRptOS::captions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    const QString arial = QStringLiteral("Liberation Sans");
    auto head = [](const QString &text, double left, double top, const QString &family, double points, bool bold) {
        QTest::newRow(text.toUtf8().constData())
            << text << QPointF(margin + left, margin + top) << family << points << bold;
    };
    head(QStringLiteral("O.S de Venda e Serviço"), 0.8, 27.5, verdana, 10, false);
    head(QStringLiteral("O.S.:"), 1.1, 35.5, verdana, 8, false);
    head(QStringLiteral("Fone.:"), 53.7, 35.5, verdana, 8, false);
    head(QStringLiteral("Cliente:"), 1.1, 39.4, verdana, 8, false);
    head(QStringLiteral("Data Entrada:"), 1.1, 43.7, verdana, 8, false);
    head(QStringLiteral("Hora Entrada:"), 46.0, 43.7, verdana, 8, false);
    head(QStringLiteral("Data Saída:"), 1.1, 47.9, verdana, 8, false);
    head(QStringLiteral("Hora Saida:"), 46.0, 47.9, verdana, 8, false);
    head(QStringLiteral("Nº Serie:"), 1.1, 52.1, verdana, 8, false);
    head(QStringLiteral("NF:"), 1.1, 56.4, verdana, 8, false);
    head(QStringLiteral("Produto:"), 87.8, 35.5, verdana, 8, false);
    head(QStringLiteral("Marca:"), 87.8, 39.7, verdana, 8, false);
    head(QStringLiteral("Modelo:"), 87.8, 43.9, verdana, 8, false);
    head(QStringLiteral("Garantia:"), 87.8, 48.2, verdana, 8, false);
    head(QStringLiteral("Status:"), 87.8, 52.4, verdana, 8, false);
    head(QStringLiteral("Defeito Alegado"), 0.8, 65.1, arial, 10, false);
    head(QStringLiteral("Defeito Constatado"), 87.0, 65.1, arial, 10, false);
    head(QStringLiteral("Endereço"), 0.8, 88.6, arial, 10, false);
    head(QStringLiteral("Ponto de Referência"), 87.0, 88.6, arial, 10, false);
    head(QStringLiteral("Serviços"), 74.6, 111.4, verdana, 20, true);
    head(QStringLiteral("Serviço"), 1.9, 123.0, verdana, 8, true);
    head(QStringLiteral("Peças"), 82.8, 167.5, verdana, 20, true);
    head(QStringLiteral("Peça"), 1.9, 179.4, verdana, 8, true);
    auto foot = [](const QString &text, double top) {
        QTest::newRow(text.toUtf8().constData())
            << text << QPointF(margin + 133.9, footerTop + top) << verdana << 8.0 << false;
    };
    foot(QStringLiteral("Total Serviços:"), 1.3);
    foot(QStringLiteral("Total Peças:"), 5.3);
    foot(QStringLiteral("Descontos:"), 9.0);
    foot(QStringLiteral("Valor Total:"), 12.7);
}

void TestRptOS::captions()
{
    QFETCH(QString, text);
    QFETCH(QPointF, at);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    report::Page page;
    QVERIFY(print(seedOrder(), QStringLiteral("ENTRADA"), page));
    int found = 0;
    for (const report::Placed &item : page.items) {
        if (item.kind != report::Kind::Text || item.text != text || !item.name.isEmpty())
            continue;
        ++found;
        QVERIFY(std::abs(item.mm.left() - at.x()) < 1e-9 && std::abs(item.mm.top() - at.y()) < 1e-9);
        QCOMPARE(QFontInfo(item.font).family(), family);
        QCOMPARE(item.font.pointSizeF(), points);
        QCOMPARE(item.font.bold(), bold);
    }
    QCOMPARE(found, 1);
}

void TestRptOS::boxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QStringList>("lines");
    auto row = [](const char *name, double left, double top, const QStringList &lines) {
        QTest::newRow(name) << QString::fromLatin1(name) << QPointF(margin + left, margin + top) << lines;
    };
    row("ppMemoDefAlegado", 0.8, 69.8, {QStringLiteral("NÃO LIGA")});
    row("ppMemoDefConstatado", 87.0, 69.8, {QStringLiteral("FONTE QUEIMADA")});
    row("ppMemoEnd", 0.8, 93.4, {QStringLiteral("End:RUA B - 20 - AP 3"), QStringLiteral("Bairro:VILA NOVA")});
    row("ppMemoRefer", 87.0, 93.4, {QStringLiteral("PERTO DA PRAÇA")});
    row("ppmemoServ", 0, 128.3, {QStringLiteral("   TROCA DE TELA  --->  R$120,00")});
    row("ppmemoPecas", 0, 184.9, {QStringLiteral("   3 - BATERIA --->  R$45,00")});
}

void TestRptOS::boxes()
{
    QFETCH(QString, name);
    QFETCH(QPointF, at);
    QFETCH(QStringList, lines);
    report::Page page;
    QVERIFY(print(seedOrder(), QStringLiteral("ENTRADA"), page));
    QCOMPARE(page.texts(name), lines);
    QCOMPARE(page.find(name)->mm.topLeft(), at);
}

void TestRptOS::exitCopyStampedWithNow()
{
    const int cod = seedOrder();
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-999);
    report::Page page;
    QVERIFY(print(cod, QStringLiteral("SAIDA"), page));
    const QDateTime after = QDateTime::currentDateTime();
    const QDateTime stamped = QDateTime::fromString(page.find(QStringLiteral("pplblDataSaida"))->text +
                                                        page.find(QStringLiteral("pplblHoraSaida"))->text,
                                                    QStringLiteral("dd/MM/yyyyHH:mm:ss"));
    QVERIFY(stamped.isValid());
    QVERIFY(stamped >= before && stamped <= after);
    // The entry date stays the stored one.
    QCOMPARE(page.find(QStringLiteral("pplblDataEntrada"))->text, QStringLiteral("05/03/2024"));
}

void TestRptOS::clientWithoutAddress()
{
    const int cod = seedOrder();
    f->exec(QStringLiteral("UPDATE CLIENTES SET `END`=NULL, NUM=NULL, COMPL=NULL, BAIRRO=NULL, REFERENCIA=NULL"));
    report::Page page;
    QVERIFY(print(cod, QStringLiteral("ENTRADA"), page));
    QCOMPARE(page.texts(QStringLiteral("ppMemoEnd")),
             (QStringList{QStringLiteral("End: -  - "), QStringLiteral("Bairro:")}));
    QVERIFY(page.texts(QStringLiteral("ppMemoRefer")).isEmpty());
}

void TestRptOS::totals_data()
{
    QTest::addColumn<QList<Line>>("services");
    QTest::addColumn<QList<Line>>("parts");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QStringList>("expected"); // services, parts, discount, total
    QTest::newRow("thousands") << QList<Line>{{QStringLiteral("REPARO"), 1000}}
                               << QList<Line>{{QStringLiteral("PLACA"), 234.5}} << 0.0
                               << QStringList{QStringLiteral("R$1.000,00"), QStringLiteral("R$234,50"),
                                              QStringLiteral("R$0,00"), QStringLiteral("R$1.234,50")};
    QTest::newRow("no services") << QList<Line>{} << QList<Line>{{QStringLiteral("PLACA"), 1234.5}} << 0.0
                                 << QStringList{QStringLiteral("R$0,00"), QStringLiteral("R$1.234,50"),
                                                QStringLiteral("R$0,00"), QStringLiteral("R$1.234,50")};
    QTest::newRow("discount over the sum") << QList<Line>{{QStringLiteral("LIMPEZA"), 10}} << QList<Line>{} << 15.0
                                           << QStringList{QStringLiteral("R$10,00"), QStringLiteral("R$0,00"),
                                                          QStringLiteral("R$15,00"), QStringLiteral("R$-5,00")};
}

void TestRptOS::totals()
{
    QFETCH(QList<Line>, services);
    QFETCH(QList<Line>, parts);
    QFETCH(double, discount);
    QFETCH(QStringList, expected);
    report::Page page;
    QVERIFY(print(seedOrder(services, parts, discount), QStringLiteral("ENTRADA"), page));
    QStringList printed;
    for (const char *name : {"pplblTotalServ", "pplblTotalPecas", "pplblValorDescontos", "pplblValorTotal"})
        printed.append(page.find(QString::fromLatin1(name))->text);
    QCOMPARE(printed, expected);
    QCOMPARE(page.texts(QStringLiteral("ppmemoServ")).size(), services.size());
}

void TestRptOS::copies_data()
{
    QTest::addColumn<bool>("reprint");
    QTest::addColumn<QString>("produto");
    QTest::addColumn<QStringList>("services");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QStringList>("totals");
    QTest::addColumn<QString>("discountCaption");
    QTest::addColumn<QStringList>("exit");
    QTest::newRow("order window") << false << QString() << QStringList{QStringLiteral("   REPARO  --->  R$100,00")}
                                  << QStringList{QStringLiteral("   3 - PLACA --->  R$60,00")}
                                  << QStringList{QStringLiteral("R$100,00"), QStringLiteral("R$60,00")}
                                  << QStringLiteral("Descontos:") << QStringList{QString(), QString()};
    QTest::newRow("movement report") << true << QStringLiteral("TELEVISOR")
                                     << QStringList{QStringLiteral("   REPARO  --->  R$100,00"),
                                                    QStringLiteral("   AJUSTE  --->  R$50,00")}
                                     << QStringList{QStringLiteral("   3 - PLACA --->  R$60,00"),
                                                    QStringLiteral("   3 - CABO --->  R$9,00")}
                                     << QStringList{QStringLiteral("R$140,00"), QStringLiteral("R$69,00")}
                                     << QStringLiteral("Desconto:")
                                     << QStringList{QStringLiteral("09/03/2024"), QStringLiteral("17:30:05")};
}

void TestRptOS::copies()
{
    QFETCH(bool, reprint);
    QFETCH(QString, produto);
    QFETCH(QStringList, services);
    QFETCH(QStringList, parts);
    QFETCH(QStringList, totals);
    QFETCH(QString, discountCaption);
    QFETCH(QStringList, exit);
    const int cod = seedOrder({{QStringLiteral("REPARO"), 100}, {QStringLiteral("AJUSTE"), 50}},
                              {{QStringLiteral("PLACA"), 60}, {QStringLiteral("CABO"), 9}});
    // Catalogue entries marked deleted after the order was closed with its sums.
    f->exec(QStringLiteral("UPDATE SERVICOS SET DEL='S' WHERE SERVICO='AJUSTE'"));
    f->exec(QStringLiteral("UPDATE PECAS SET DEL='S' WHERE PECA='CABO'"));
    f->exec(QStringLiteral("UPDATE PRODUTOS SET DEL='S'"));
    f->exec(QStringLiteral("UPDATE OS SET VALORSERV=140, VALORPECA=69, ABERTO='N', DATASAIDA='2024-03-09',"
                           " HORASAIDA='17:30:05'"));
    if (reprint)
        QVERIFY(ImprimirOSFechada(cod, QDate(2024, 3, 9), QTime(17, 30, 5)));
    else
        QVERIFY(ImprimirOS(cod, QStringLiteral("ENTRADA")));
    report::Page page;
    QVERIFY(shownPage(page));
    QCOMPARE(page.find(QStringLiteral("pplblProduto"))->text, produto);
    QCOMPARE(page.texts(QStringLiteral("ppmemoServ")), services);
    QCOMPARE(page.texts(QStringLiteral("ppmemoPecas")), parts);
    QCOMPARE((QStringList{page.find(QStringLiteral("pplblTotalServ"))->text,
                          page.find(QStringLiteral("pplblTotalPecas"))->text}),
             totals);
    QCOMPARE((QStringList{page.find(QStringLiteral("pplblDataSaida"))->text,
                          page.find(QStringLiteral("pplblHoraSaida"))->text}),
             exit);
    QCOMPARE(page.texts(QString()).contains(discountCaption), true);
}

void TestRptOS::linesCutAtBoxBottom_data()
{
    QTest::addColumn<int>("services");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("servicesShown");
    QTest::addColumn<QString>("servicesNote");
    QTest::addColumn<int>("partsShown");
    QTest::addColumn<QString>("partsNote");
    // 37.6 mm hold seven lines of 12 points, 48.9 mm nine.
    QTest::newRow("all fit") << 7 << 9 << 7 << QString() << 9 << QString();
    QTest::newRow("one service too many") << 8 << 1 << 6 << QStringLiteral("   + 2 serviços") << 1 << QString();
    QTest::newRow("twenty services") << 20 << 0 << 6 << QStringLiteral("   + 14 serviços") << 0 << QString();
    QTest::newRow("twelve parts") << 1 << 12 << 1 << QString() << 8 << QStringLiteral("   + 4 peças");
}

// Lines beyond a box are not drawn: the last line drawn says how many more
// there are, while the totals count them all.
void TestRptOS::linesCutAtBoxBottom()
{
    QFETCH(int, services);
    QFETCH(int, parts);
    QFETCH(int, servicesShown);
    QFETCH(QString, servicesNote);
    QFETCH(int, partsShown);
    QFETCH(QString, partsNote);
    QList<Line> serviceRows, partRows;
    QStringList serviceLines, partLines;
    for (int i = 1; i <= services; ++i) {
        serviceRows.append({QStringLiteral("SERVIÇO %1").arg(i), 45});
        serviceLines.append(QStringLiteral("   SERVIÇO %1  --->  R$45,00").arg(i));
    }
    for (int i = 1; i <= parts; ++i) {
        partRows.append({QStringLiteral("PEÇA %1").arg(i), 30});
        partLines.append(QStringLiteral("   3 - PEÇA %1 --->  R$30,00").arg(i));
    }
    report::Page page;
    QVERIFY(print(seedOrder(serviceRows, partRows, 0), QStringLiteral("ENTRADA"), page));
    QStringList expectedServices = serviceLines.mid(0, servicesShown);
    if (!servicesNote.isEmpty())
        expectedServices << servicesNote;
    QStringList expectedParts = partLines.mid(0, partsShown);
    if (!partsNote.isEmpty())
        expectedParts << partsNote;
    QCOMPARE(page.texts(QStringLiteral("ppmemoServ")), expectedServices);
    QCOMPARE(page.texts(QStringLiteral("ppmemoPecas")), expectedParts);
    for (const report::Placed &item : page.items) {
        if (item.name == QStringLiteral("ppmemoServ"))
            QVERIFY(item.mm.bottom() <= margin + 128.3 + 37.6 + 1e-9);
        if (item.name == QStringLiteral("ppmemoPecas"))
            QVERIFY(item.mm.bottom() <= margin + 184.9 + 48.9 + 1e-9);
    }
    QCOMPARE(page.find(QStringLiteral("pplblTotalServ"))->text, QStringLiteral("R$%1,00").arg(45 * services));
    QCOMPARE(page.find(QStringLiteral("pplblTotalPecas"))->text, QStringLiteral("R$%1,00").arg(30 * parts));
}

void TestRptOS::longValuesStayInTheirPlace_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("right");
    QTest::addColumn<bool>("whole");
    QTest::newRow("phone drawn smaller") << QStringLiteral("FONE") << QStringLiteral("(11) 98765-4321")
                                         << QStringLiteral("pplblFone") << 85.7 << true;
    QTest::newRow("very long name cut at the frame")
        << QStringLiteral("NOME")
        << QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALBUQUERQUE E SOUZA FERREIRA")
        << QStringLiteral("pplblCliente") << 85.7 << false;
}

void TestRptOS::longValuesStayInTheirPlace()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, name);
    QFETCH(double, right);
    QFETCH(bool, whole);
    const int cod = seedOrder();
    f->exec(QStringLiteral("UPDATE CLIENTES SET %1=?").arg(column), {value});
    report::Page page;
    QVERIFY(print(cod, QStringLiteral("ENTRADA"), page));
    const report::Placed *item = page.find(name);
    QCOMPARE(item->text == value, whole);
    QVERIFY(value.startsWith(item->text));
    QVERIFY(item->font.pointSizeF() < 8);
    QVERIFY(item->mm.left() + report::textWidthMm(item->font, item->text) <= margin + right);
}

void TestRptOS::textsDoNotOverlap()
{
    const int cod = seedOrder({{QStringLiteral("TROCA DE TELA"), 120}}, {{QStringLiteral("BATERIA"), 45}}, 1234567.89);
    f->exec(QStringLiteral("UPDATE CLIENTES SET FONE=?"), {QStringLiteral("(11) 98765-4321")});
    report::Page page;
    QVERIFY(print(cod, QStringLiteral("SAIDA"), page));
    QList<QPair<QString, QRectF>> inked;
    for (const report::Placed &item : page.items)
        if (item.kind == report::Kind::Text && !item.text.isEmpty())
            inked.append({item.text,
                          QRectF(item.mm.topLeft(), QSizeF(report::textWidthMm(item.font, item.text), item.mm.height()))
                              .adjusted(0.05, 0.05, -0.05, -0.05)});
    for (qsizetype i = 0; i < inked.size(); ++i)
        for (qsizetype j = i + 1; j < inked.size(); ++j)
            QVERIFY2(!inked.at(i).second.intersects(inked.at(j).second),
                     qPrintable(inked.at(i).first + QStringLiteral(" overlaps ") + inked.at(j).first));
}

void TestRptOS::logo_data()
{
    QTest::addColumn<bool>("withPicture");
    QTest::newRow("company picture") << true;
    QTest::newRow("none") << false;
}

void TestRptOS::logo()
{
    QFETCH(bool, withPicture);
    QImage picture;
    if (withPicture) {
        picture = QImage(40, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        Session::instance().setCompanyPicture(picture);
    }
    report::Page page;
    QVERIFY(print(seedOrder(), QStringLiteral("ENTRADA"), page));
    const report::Placed *logo = page.find(QStringLiteral("ppimgLogo"));
    QVERIFY(logo);
    QCOMPARE(logo->kind, report::Kind::Picture);
    QCOMPARE(logo->mm, QRectF(margin + 124.4, margin + 2.4, 67.2, 27.8));
    QCOMPARE(logo->picture, picture);
}

void TestRptOS::withoutCompanyRow()
{
    const int cod = seedOrder();
    f->exec(QStringLiteral("DELETE FROM CONFIG"));
    report::Page page;
    QVERIFY(print(cod, QStringLiteral("ENTRADA"), page));
    for (const char *name : {"pplblEmpresa", "pplblCNPJ", "pplblEndereco", "pplblFones"})
        QCOMPARE(page.find(QString::fromLatin1(name))->text, QString());
}

void TestRptOS::orderNotThere()
{
    QVERIFY(!ImprimirOS(4242, QStringLiteral("ENTRADA")));
    QVERIFY(report::takeShown().isEmpty());
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, Dialogs::Kind::Information);
    QVERIFY(shown.first().text.contains(QStringLiteral("00004242")));
}

void TestRptOS::pdfShowsThePage()
{
    const int cod = seedOrder({{QStringLiteral("REPARO"), 1000}}, {{QStringLiteral("PLACA"), 234.5}}, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("os.pdf"));
    report::queueSaveFile(path);
    report::setPreviewHook([](report::PreviewWindow &w) {
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->accessibleName() == QStringLiteral("Exportar PDF"))
                b->click();
    });
    QVERIFY(ImprimirOS(cod, QStringLiteral("SAIDA")));
    const QList<report::Document> shown = report::takeShown();
    QCOMPARE(shown.size(), 1);
    const report::Document &doc = shown.first();
    const pdftext::Pdf pdf = pdftext::read(path);
    QCOMPARE(pdf.pages.size(), 1);
    QVERIFY(std::abs(pdf.pages.first().width() - 210) < 0.5 && std::abs(pdf.pages.first().height() - 297) < 0.5);
    const QStringList wrong = pdftext::mismatches(pdf, doc);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    const pdftext::Word *total = pdf.firstIn(0, QRectF(margin + 157, footerTop + 12, 30, 4));
    QVERIFY(total);
    QCOMPARE(total->text, QStringLiteral("R$1.234,50"));
}

KALVEO_TEST_MAIN(TestRptOS)
#include "test_rptos.moc"
