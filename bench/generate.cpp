/*
 * Fills an empty shop database with repeatable benchmark data: lookup tables, parts, services,
 * clients with JPEG photos, orders, order lines, balance moves and stock entries, then reads back
 * the keys and counts a benchmark needs into a Shop. Every table is written through BatchInsert,
 * which buffers rows and sends multi-row prepared INSERT statements. Each step turns offsets into
 * keys by adding min(COD) of a table filled earlier, so parts and services come before lines and
 * clients before orders. One QRandomGenerator seeded from size.seed is passed through every step
 * in a fixed order, so adding or removing a draw anywhere changes every row generated after it.
 */
#include "generate.h"

#include "kalveo/db/query.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>
#include <QTime>

#include <cstring>
#include <stdexcept>

namespace benchdata {

namespace {

// Rows gathered into statements of `perStatement` rows each:
// "insert into T (A, B) values (?, ?), (?, ?), ...", every value bound.
class BatchInsert
{
public:
    // perStatement is the number of rows in a full statement, and the buffer never holds more than
    // that many, because add flushes as soon as it is reached.
    BatchInsert(QSqlDatabase database, const QString &table, const QStringList &columns, int perStatement)
        : m_db(std::move(database)), m_table(table), m_columns(columns), m_perStatement(perStatement)
    {
        m_rows.reserve(perStatement);
    }
    // Holds a prepared query and rows not yet sent, so a copy would send the same rows twice.
    BatchInsert(const BatchInsert &) = delete;
    BatchInsert &operator=(const BatchInsert &) = delete;

    // Rows must be sent in column order; the caller must call finish for the last, partial batch,
    // since nothing else sends it.
    void add(QVariantList row)
    {
        if (row.size() != m_columns.size())
            throw std::logic_error("a row with the wrong number of values");
        m_rows << std::move(row);
        if (m_rows.size() == m_perStatement)
            flush();
    }

    void finish() { flush(); }

private:
    // For three columns and two rows this gives "insert into T (A, B, C) values (?, ?, ?), (?, ?,
    // ?)". Table and column names go in as written, which is why a reserved column name has to
    // arrive already quoted, as `END` does.
    QString statement(int rows) const
    {
        QString one = QStringLiteral("(?");
        for (int i = 1; i < m_columns.size(); ++i)
            one += QStringLiteral(", ?");
        one += QLatin1Char(')');
        QStringList all;
        all.reserve(rows);
        for (int i = 0; i < rows; ++i)
            all << one;
        return QStringLiteral("insert into %1 (%2) values %3")
            .arg(m_table, m_columns.join(QStringLiteral(", ")), all.join(QStringLiteral(", ")));
    }

    // A full batch reuses one statement that is prepared on the first full flush; a shorter final
    // batch gets a statement prepared for exactly its own number of rows. An empty buffer does
    // nothing, so finish after an exact multiple of perStatement sends nothing.
    void flush()
    {
        if (m_rows.isEmpty())
            return;
        const bool full = m_rows.size() == m_perStatement;
        QSqlQuery partial(m_db);
        if (full && !m_prepared) {
            m_full = QSqlQuery(m_db);
            if (!m_full.prepare(statement(m_perStatement)))
                db::raise(m_full.lastError(), m_db);
            m_prepared = true;
        }
        if (!full && !partial.prepare(statement(int(m_rows.size()))))
            db::raise(partial.lastError(), m_db);
        QSqlQuery &q = full ? m_full : partial;
        // Values are bound by position across all rows: with two columns, row 0 takes places 0 and
        // 1 and row 1 takes 2 and 3.
        int i = 0;
        for (const QVariantList &row : std::as_const(m_rows))
            for (const QVariant &v : row)
                q.bindValue(i++, v);
        if (!q.exec())
            db::raise(q.lastError(), m_db);
        // The buffer is cleared only after exec succeeds; when db::raise throws, the rows stay
        // buffered.
        m_rows.clear();
    }

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_perStatement;
    QList<QVariantList> m_rows;
    // Prepared lazily, and m_prepared records that this has happened, so every full batch after
    // the first only binds and executes.
    QSqlQuery m_full;
    bool m_prepared = false;
};

// Splits on bare commas without trimming, so the lists must not have spaces after their commas.
QStringList words(const char *list)
{
    return QString::fromUtf8(list).split(QLatin1Char(','));
}

// The list is built once, on the first call, and the same instance is returned afterwards.
const QStringList &firstNames()
{
    static const QStringList names =
        words("MARIA,JOSÉ,ANA,JOÃO,ANTÔNIO,FRANCISCA,CARLOS,PAULO,PEDRO,LUCAS,LUIZ,MARCOS,LUÍS,GABRIEL,RAFAEL,"
              "DANIEL,MARCELO,BRUNO,EDUARDO,FELIPE,RAIMUNDO,RODRIGO,MANOEL,MATEUS,ANDRÉ,FERNANDO,FÁBIO,LEONARDO,"
              "GUSTAVO,GUILHERME,ADRIANA,JULIANA,MÁRCIA,FERNANDA,PATRÍCIA,ALINE,SANDRA,CAMILA,AMANDA,BRUNA,JÉSSICA,"
              "LETÍCIA,JÚLIA,LUCIANA,VANESSA,MARIANA,GABRIELA,VERA,VITÓRIA,LARISSA,CLÁUDIA,BEATRIZ,RITA,SÔNIA,RENATA,"
              "ELIANE,JOSEFA,SIMONE,NATÁLIA,CRISTIANE,CARLA,DÉBORA,ROSÂNGELA,JAQUELINE,ROSANA,TERESA,ÂNGELA");
    return names;
}

const QStringList &surnames()
{
    static const QStringList names =
        words("SILVA,SANTOS,OLIVEIRA,SOUZA,RODRIGUES,FERREIRA,ALVES,PEREIRA,LIMA,GOMES,COSTA,RIBEIRO,MARTINS,"
              "CARVALHO,ALMEIDA,LOPES,SOARES,FERNANDES,VIEIRA,BARBOSA,ROCHA,DIAS,NASCIMENTO,ANDRADE,MOREIRA,NUNES,"
              "MARQUES,MACHADO,MENDES,FREITAS,CARDOSO,RAMOS,GONÇALVES,SANTANA,TEIXEIRA,ARAÚJO,PINTO,CORREIA,CAMPOS,"
              "MONTEIRO,MOURA,CAVALCANTI,BEZERRA,BATISTA,FONSECA,MIRANDA,CASTRO,REIS,PRADO,AZEVEDO");
    return names;
}

const QStringList &streets()
{
    static const QStringList names = words("RUA DAS FLORES,AV. BRASIL,RUA SÃO JOÃO,RUA DA CONSOLAÇÃO,AV. PAULISTA,"
                                           "RUA XV DE NOVEMBRO,RUA SETE DE SETEMBRO,AV. GETÚLIO VARGAS,"
                                           "RUA TIRADENTES,RUA DOM PEDRO II,TRAVESSA DO COMÉRCIO,RUA DO ROSÁRIO");
    return names;
}

const QStringList &districts()
{
    static const QStringList names =
        words("CENTRO,JARDIM AMÉRICA,VILA NOVA,BOA VISTA,SANTA CRUZ,SÃO JOSÉ,PLANALTO,INDUSTRIAL,BELA VISTA");
    return names;
}

// Draws a uniform index; the list must not be empty.
QString pick(QRandomGenerator &rng, const QStringList &list)
{
    return list.at(int(rng.bounded(quint32(list.size()))));
}

// A CPF with its two check digits, "000.000.000-00"; different numbers give different CPFs.
QString cpf(quint32 number)
{
    int d[11];
    for (int i = 8; i >= 0; --i, number /= 10)
        d[i] = int(number % 10);
    for (int k = 9; k <= 10; ++k) {
        int sum = 0;
        for (int i = 0; i < k; ++i)
            sum += d[i] * (k + 1 - i);
        const int r = sum % 11;
        d[k] = r < 2 ? 0 : 11 - r;
    }
    QString s;
    for (int i = 0; i < 11; ++i) {
        if (i == 3 || i == 6)
            s += QLatin1Char('.');
        if (i == 9)
            s += QLatin1Char('-');
        s += QChar(u'0' + d[i]);
    }
    return s;
}

// A mobile number "(DD) 9NNNN-NNNN"; different numbers below 10^8 give different phones.
QString phone(int ddd, quint32 number)
{
    const QString n = QStringLiteral("%1").arg(number % 100000000u, 8, 10, QLatin1Char('0'));
    return QStringLiteral("(%1) 9%2-%3").arg(ddd).arg(n.left(4), n.mid(4));
}

// Random phrases are added until the text reaches minLength, so it can run over by up to one
// phrase; trimming drops the trailing space. A minLength of 0 gives an empty string.
QString text(QRandomGenerator &rng, const QStringList &phrases, int minLength)
{
    QString s;
    while (s.size() < minLength)
        s += pick(rng, phrases) + QLatin1Char(' ');
    return s.trimmed();
}

const QStringList &notes()
{
    static const QStringList phrases =
        words("CLIENTE ANTIGO,PREFERE CONTATO POR TELEFONE,PAGA EM DINHEIRO,JÁ TROUXE OUTROS APARELHOS,"
              "LIGAR APÓS AS 18H,INDICADO POR VIZINHO,PEDIU ORÇAMENTO ANTES,ATENDER COM PRIORIDADE,"
              "CASA DE ESQUINA,PORTÃO AZUL,PRÓXIMO AO MERCADO,EM FRENTE À PADARIA,FUNDOS,SEGUNDO ANDAR");
    return phrases;
}

const QStringList &defects()
{
    static const QStringList phrases =
        words("NÃO LIGA,SEM IMAGEM,SEM SOM,TELA TRINCADA,DESLIGA SOZINHO,ESQUENTA MUITO,RUÍDO NO ALTO-FALANTE,"
              "CONTROLE NÃO FUNCIONA,FONTE QUEIMADA,CAPACITOR ESTUFADO,CONECTOR DANIFICADO,LISTRAS NA TELA");
    return phrases;
}

// A single-column table gets one row per name, in list order.
void lookups(const QSqlDatabase &database, const QString &table, const QString &column, const QStringList &names)
{
    BatchInsert rows(database, table, {column}, 500);
    for (const QString &n : names)
        rows.add({n});
    rows.finish();
}

// numbered("MARCA", 2) gives "MARCA 001" and "MARCA 002"; numbers above 999 simply grow wider.
QStringList numbered(const QString &prefix, int n)
{
    QStringList names;
    for (int i = 1; i <= n; ++i)
        names << QStringLiteral("%1 %2").arg(prefix).arg(i, 3, 10, QLatin1Char('0'));
    return names;
}

const QStringList &cities()
{
    static const QStringList names = words("SÃO PAULO,CAMPINAS,SANTO ANDRÉ,SÃO BERNARDO DO CAMPO,GUARULHOS,OSASCO,"
                                           "RIBEIRÃO PRETO,SOROCABA,JUNDIAÍ,SÃO JOSÉ DOS CAMPOS,PIRACICABA,BAURU");
    return names;
}

// The first name of the late client; no other client's name begins with it.
const QString lateFirstName = QStringLiteral("ZULMIRA");

// Spreads index j of total evenly back from today: with 1095 days and 100000 items, j = 0 lands
// 1095 days back and j = 99999 gives -1095/100000, which truncates to 0, today. Because the dates
// follow the current date, they differ from run to run.
QDate daysBack(const ShopSize &size, qint64 j, qint64 total)
{
    return QDate::currentDate().addDays(-(total - j) * size.days / qMax<qint64>(1, total));
}

// Client rows are bound to the late client by position: the row at lateIndex gets lateFirstName,
// and a later query finds it again by that offset.
void clients(const QSqlDatabase &database, QRandomGenerator &rng, const ShopSize &size, int lateIndex,
             const QList<QByteArray> &pool, Shop &shop)
{
    // About 3 MB per statement, well below the server's packet limit.
    const int perStatement = qBound(1, 3 * 1024 * 1024 / qMax(1, size.photoBytes), 500);
    BatchInsert rows(database, QStringLiteral("CLIENTES"),
                     {QStringLiteral("PESSOA"), QStringLiteral("CPF"), QStringLiteral("RG"), QStringLiteral("NOME"),
                      QStringLiteral("`END`"), QStringLiteral("NUM"), QStringLiteral("BAIRRO"), QStringLiteral("CEP"),
                      QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("FONE"), QStringLiteral("FONE2"),
                      QStringLiteral("REFERENCIA"), QStringLiteral("OBS"), QStringLiteral("EMAIL"),
                      QStringLiteral("FOTOCLIENTE"), QStringLiteral("MONETARIO")},
                     perStatement);
    for (int i = 0; i < size.clients; ++i) {
        const QString first = i == lateIndex ? lateFirstName : pick(rng, firstNames());
        const QString nome =
            first + QLatin1Char(' ') + pick(rng, surnames()) + QLatin1Char(' ') + pick(rng, surnames());
        // The percentage draw is made only when the pool has photos, so an empty pool also changes
        // every draw that follows.
        const bool withPhoto = !pool.isEmpty() && int(rng.bounded(100)) < size.photoPercent;
        shop.photos += withPhoto ? 1 : 0;
        // The values of a braced list are evaluated left to right, so the draws happen in column
        // order. 7919 and 104723 share no factor with 10^9 or 10^8, so distinct indices give
        // distinct CPF bases and phone digits; RG and EMAIL carry i itself. FONE2 and MONETARIO
        // are each set for about one client in four; MONETARIO lies between -500.00 and 499.99. A
        // client without a photo gets an empty byte array.
        rows.add({QStringLiteral("FISICA"), cpf(quint32((qint64(i) * 7919 + 104729) % 1000000000)),
                  QString::number(10000000 + i), nome, pick(rng, streets()), QString::number(rng.bounded(1, 3000)),
                  pick(rng, districts()),
                  QStringLiteral("%1-%2").arg(rng.bounded(10000, 99999)).arg(rng.bounded(100, 999)),
                  pick(rng, cities()), QStringLiteral("SP"),
                  phone(11 + i % 89, quint32((qint64(i) * 104723 + 3141592) % 100000000)),
                  rng.bounded(4) == 0 ? phone(11, rng.bounded(100000000u)) : QString(), text(rng, notes(), 80),
                  text(rng, notes(), 200), QStringLiteral("cliente%1@example.com").arg(i),
                  withPhoto ? QVariant(pool.at(int(rng.bounded(quint32(pool.size()))))) : QVariant(QByteArray()),
                  rng.bounded(4) == 0 ? double(rng.bounded(-50000, 50000)) / 100 : 0.0});
    }
    rows.finish();
}

// Order j of `total` is open when the open ones, spread evenly, reach it; the last one always is.
bool isOpen(qint64 j, qint64 total, qint64 open)
{
    return (j + 1) * open / total > j * open / total;
}

// Client keys are firstCli plus an offset, which matches real keys only if CLIENTES codes run
// consecutively from min(COD).
void orders(const QSqlDatabase &database, QRandomGenerator &rng, const ShopSize &size, qint64 lateCod, qint64 firstCli)
{
    const int total = size.openOrders + size.closedOrders;
    BatchInsert rows(database, QStringLiteral("OS"),
                     {QStringLiteral("CODCLI"),        QStringLiteral("CODPROD"),       QStringLiteral("CODMARCA"),
                      QStringLiteral("CODMODELO"),     QStringLiteral("CODSTATUS"),     QStringLiteral("CODGARANTIA"),
                      QStringLiteral("CODREVENDEDOR"), QStringLiteral("DATA"),          QStringLiteral("HORA"),
                      QStringLiteral("DEFALEGADO"),    QStringLiteral("DEFCONSTATADO"), QStringLiteral("NF"),
                      QStringLiteral("SERIE"),         QStringLiteral("DATACOMPRA"),    QStringLiteral("DESCONTO"),
                      QStringLiteral("ABERTO"),        QStringLiteral("VALORPECA"),     QStringLiteral("VALORSERV"),
                      QStringLiteral("VALORPAGO"),     QStringLiteral("PAGO"),          QStringLiteral("DATASAIDA"),
                      QStringLiteral("HORASAIDA"),     QStringLiteral("MODOPAG"),       QStringLiteral("FORMA"),
                      QStringLiteral("DATAPAG"),       QStringLiteral("USUARIO")},
                     500);
    // Clients of ordinary orders stay clear of the late client's end of the list.
    const quint32 ordinary = quint32(qMax(1, size.clients - 100));
    const QStringList formas = words("DINHEIRO,CHEQUE,CARTÃO");
    for (int j = 0; j < total; ++j) {
        const bool open = isOpen(j, total, size.openOrders);
        const bool last = j == total - 1;
        const QDate data = daysBack(size, j, total);
        // Hours run 8 to 17 and minutes follow j modulo 60.
        const QTime hora(8 + j % 10, j % 60);
        // Closed orders get random amounts in cents; open ones get zero here and nulls in the
        // payment columns, and VALORPAGO equals parts plus services less the discount.
        const double pecas = open ? 0.0 : double(rng.bounded(0, 50000)) / 100;
        const double servicos = open ? 0.0 : double(rng.bounded(0, 30000)) / 100;
        const double desconto = open ? 0.0 : double(rng.bounded(0, 2000)) / 100;
        // Drawn for every order, although only closed orders store it.
        const QDate saida = data.addDays(rng.bounded(1, 20));
        // The product, brand, model, status, warranty and reseller codes are literal ranges (1 to
        // 30, 1 to 40, 1 to 200, 1 to 5, 1 to 5, 1 to 20) that match the row counts of the
        // lookups, so they presume those tables number their rows from 1. Closed orders always
        // carry status 5.
        rows.add({last ? lateCod : firstCli + rng.bounded(ordinary),
                  rng.bounded(1, 31),
                  rng.bounded(1, 41),
                  rng.bounded(1, 201),
                  open ? rng.bounded(1, 6) : 5,
                  rng.bounded(1, 6),
                  rng.bounded(1, 21),
                  data,
                  hora,
                  text(rng, defects(), 20),
                  open ? QString() : text(rng, defects(), 20),
                  QString::number(rng.bounded(1000, 999999)),
                  QStringLiteral("SN%1").arg(rng.bounded(100000000u), 9, 10, QLatin1Char('0')),
                  data.addDays(-rng.bounded(30, 900)),
                  desconto,
                  open ? QStringLiteral("S") : QStringLiteral("N"),
                  open ? QVariant() : pecas,
                  open ? QVariant() : servicos,
                  open ? QVariant() : pecas + servicos - desconto,
                  open ? QVariant() : QStringLiteral("S"),
                  open ? QVariant() : saida,
                  open ? QVariant() : hora,
                  open ? QVariant() : QStringLiteral("À VISTA"),
                  open ? QVariant() : pick(rng, formas),
                  open ? QVariant() : QDateTime(saida, hora),
                  open ? QVariant() : QStringLiteral("ADMIN")});
    }
    rows.finish();
}

// Part and service codes are built the same way as client keys, as min(COD) plus an offset.
void lines(const QSqlDatabase &database, QRandomGenerator &rng, const ShopSize &size, qint64 bigOrder)
{
    const qint64 firstPart = db::scalar(database, QStringLiteral("select min(COD) from PECAS")).toLongLong();
    const qint64 firstService = db::scalar(database, QStringLiteral("select min(COD) from SERVICOS")).toLongLong();
    const qint64 firstOS = db::scalar(database, QStringLiteral("select min(COD) from OS")).toLongLong();
    const quint32 orderCount = quint32(size.openOrders + size.closedOrders);
    BatchInsert pecas(
        database, QStringLiteral("DETPECAS"),
        {QStringLiteral("CODOS"), QStringLiteral("CODPECA"), QStringLiteral("QUANT"), QStringLiteral("PRECOPECA")},
        1000);
    BatchInsert servicos(database, QStringLiteral("DETSERVICOS"), {QStringLiteral("CODOS"), QStringLiteral("CODSERV")},
                         1000);
    // The line price is quantity times a unit price between 5.00 and 499.99.
    auto part = [&](qint64 os, qint64 cod) {
        const int quant = rng.bounded(1, 4);
        pecas.add({os, cod, quant, quant * double(rng.bounded(500, 50000)) / 100});
    };
    // Any order but the large one.
    auto someOrder = [&] {
        qint64 os = bigOrder;
        while (os == bigOrder)
            os = firstOS + rng.bounded(orderCount);
        return os;
    };
    // The big order goes through parts in turn, so its lines name distinct parts until size.parts
    // is used up.
    for (int i = 0; i < size.bigOrderPartLines; ++i)
        part(bigOrder, firstPart + i % size.parts);
    for (int i = 0; i < size.bigOrderServiceLines; ++i)
        servicos.add({bigOrder, firstService + i % size.services});
    // Starting from the big order's counts makes the total number of lines equal partLines and
    // serviceLines.
    for (int i = size.bigOrderPartLines; i < size.partLines; ++i)
        part(someOrder(), firstPart + rng.bounded(size.parts));
    for (int i = size.bigOrderServiceLines; i < size.serviceLines; ++i)
        servicos.add({someOrder(), firstService + rng.bounded(size.services)});
    // Each batch flushes on its own as it fills; finishing both sends the partial remainders.
    pecas.finish();
    servicos.finish();
}

// Credits and debits on the clients' balances, and parts entered into stock,
// spread over the same days as the orders.
void movements(const QSqlDatabase &database, QRandomGenerator &rng, const ShopSize &size, qint64 firstCli)
{
    BatchInsert cd(database, QStringLiteral("MOVIMENTOCREDDEB"),
                   {QStringLiteral("CODCLI"), QStringLiteral("TIPO"), QStringLiteral("FORMA"),
                    QStringLiteral("VALORPAGO"), QStringLiteral("VALORREST"), QStringLiteral("DATAPAG"),
                    QStringLiteral("HORAPAG"), QStringLiteral("USUARIO")},
                   1000);
    const QStringList formas = words("DINHEIRO,CHEQUE,CARTÃO");
    for (int i = 0; i < size.credDebMoves; ++i) {
        // About two moves in three are credits; debits store a negative VALORPAGO, while VALORREST
        // is drawn on its own.
        const bool credit = rng.bounded(3) != 0;
        const double valor = double(rng.bounded(100, 50000)) / 100;
        cd.add({firstCli + rng.bounded(quint32(size.clients)),
                credit ? QStringLiteral("CRÉDITO") : QStringLiteral("DÉBITO"), pick(rng, formas),
                credit ? valor : -valor, double(rng.bounded(-50000, 50000)) / 100,
                daysBack(size, i, size.credDebMoves), QTime(8 + i % 10, i % 60), QStringLiteral("ADMIN")});
    }
    cd.finish();

    const qint64 firstPart = db::scalar(database, QStringLiteral("select min(COD) from PECAS")).toLongLong();
    BatchInsert entradas(database, QStringLiteral("ENTRADAPECAS"),
                         {QStringLiteral("CODPECA"), QStringLiteral("QUANT"), QStringLiteral("HORA"),
                          QStringLiteral("DATA"), QStringLiteral("USUARIO")},
                         1000);
    // QUANT and HORA go in as strings; i = 5 gives the time "13:05".
    for (int i = 0; i < size.stockEntries; ++i)
        entradas.add({firstPart + rng.bounded(quint32(size.parts)), QString::number(rng.bounded(1, 50)),
                      QStringLiteral("%1:%2").arg(8 + i % 10, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')),
                      daysBack(size, i, size.stockEntries), QStringLiteral("ADMIN")});
    entradas.finish();
}

} // namespace

// The checks keep the rest of the function sound: with at least 100 clients, lateIndex =
// clients-25 falls inside the last 100 that ordinary orders avoid, two open orders give someOrder
// another order to draw, and the line totals cover the big order's lines.
Shop generate(const QSqlDatabase &database, const ShopSize &size)
{
    if (size.clients < 100 || size.openOrders < 2 || size.parts < 1 || size.services < 1 ||
        size.partLines < size.bigOrderPartLines || size.serviceLines < size.bigOrderServiceLines)
        throw std::invalid_argument("a shop needs at least 100 clients, 2 open orders, a part, a service "
                                    "and the large order's lines");
    QElapsedTimer timer;
    timer.start();
    QRandomGenerator rng(size.seed);
    // The photos come from their own generator, so building the pool consumes no draws from rng;
    // this throws when no photo fits the size range.
    const QList<QByteArray> pool = photos(size);

    lookups(database, QStringLiteral("PRODUTOS"), QStringLiteral("PRODUTO"),
            words("TELEVISOR,MICRO-ONDAS,GELADEIRA,LAVADORA,NOTEBOOK,CELULAR,TABLET,MONITOR,IMPRESSORA,"
                  "VENTILADOR,LIQUIDIFICADOR,APARELHO DE SOM,HOME THEATER,VIDEOGAME,AR-CONDICIONADO,FORNO ELÉTRICO,"
                  "ASPIRADOR,CAFETEIRA,FERRO DE PASSAR,SECADOR,BATEDEIRA,PROJETOR,RÁDIO,DVD PLAYER,RECEPTOR,"
                  "ESTABILIZADOR,NOBREAK,ROTEADOR,CÂMERA,CAIXA DE SOM"));
    lookups(database, QStringLiteral("MARCAS"), QStringLiteral("MARCA"), numbered(QStringLiteral("MARCA"), 40));
    lookups(database, QStringLiteral("MODELOS"), QStringLiteral("MODELO"), numbered(QStringLiteral("MODELO"), 200));
    lookups(database, QStringLiteral("REVENDEDORES"), QStringLiteral("REVENDEDOR"),
            numbered(QStringLiteral("REVENDEDOR"), 20));
    lookups(database, QStringLiteral("GARANTIA"), QStringLiteral("GARANTIA"),
            words("SEM GARANTIA,30 DIAS,90 DIAS,6 MESES,1 ANO"));
    // STATUS 1 ("ABERTA") comes with the schema.
    lookups(database, QStringLiteral("STATUS"), QStringLiteral("STATUS"),
            words("EM ANÁLISE,AGUARDANDO PEÇA,AGUARDANDO CLIENTE,PRONTA"));
    {
        BatchInsert rows(database, QStringLiteral("PECAS"),
                         {QStringLiteral("PECA"), QStringLiteral("PRECO"), QStringLiteral("PRECOCOMPRA"),
                          QStringLiteral("QUANT"), QStringLiteral("COD_BARRAS")},
                         500);
        for (int i = 1; i <= size.parts; ++i) {
            const double preco = double(rng.bounded(500, 50000)) / 100;
            // The part-type list is built again for every part. Part 7 has the barcode
            // "7890000000007", and its purchase price is half the sale price.
            rows.add({QStringLiteral("%1 %2")
                          .arg(pick(rng, words("TELA,FONTE,PLACA,CAPACITOR,BATERIA,CONECTOR,"
                                               "CABO,ALTO-FALANTE,MOTOR,SENSOR,FUSÍVEL,BOTÃO")))
                          .arg(i, 3, 10, QLatin1Char('0')),
                      preco, preco / 2, rng.bounded(0, 500), QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'))});
        }
        rows.finish();
    }
    {
        BatchInsert rows(database, QStringLiteral("SERVICOS"),
                         {QStringLiteral("SERVICO"), QStringLiteral("DESCRICAO"), QStringLiteral("MAOOBRA"),
                          QStringLiteral("MAOOBRACUSTO")},
                         500);
        for (int i = 1; i <= size.services; ++i) {
            const double preco = double(rng.bounded(2000, 40000)) / 100;
            // The labour cost is a third of the price.
            rows.add({QStringLiteral("SERVIÇO %1").arg(i, 3, 10, QLatin1Char('0')), text(rng, defects(), 60), preco,
                      preco / 3});
        }
        rows.finish();
    }

    // Twenty-five clients from the end, inside the last hundred that ordinary orders never draw.
    const int lateIndex = size.clients - 25;
    Shop shop;
    clients(database, rng, size, lateIndex, pool, shop);
    const qint64 firstCli = db::scalar(database, QStringLiteral("select min(COD) from CLIENTES")).toLongLong();
    {
        // Reading back by offset in COD order finds the row inserted at lateIndex, as long as COD
        // follows insertion order.
        QSqlQuery q = db::exec(
            database, QStringLiteral("select COD, NOME, CPF, FONE from CLIENTES order by COD limit 1 offset :N"),
            {{"N", lateIndex}});
        if (!q.next())
            throw std::runtime_error("the late client is missing");
        shop.late = {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    }
    orders(database, rng, size, shop.late.cod, firstCli);
    // The last order generated is always open and belongs to the late client, so when COD follows
    // insertion order this is that client's order.
    shop.lastOpenOrder =
        db::scalar(database, QStringLiteral("select max(COD) from OS where ABERTO = 'S'")).toLongLong();
    // The open order at the middle offset; with 2000 open orders it is the 1001st.
    shop.bigOrder =
        db::scalar(database, QStringLiteral("select COD from OS where ABERTO = 'S' order by COD limit 1 offset :N"),
                   {{"N", size.openOrders / 2}})
            .toLongLong();
    lines(database, rng, size, shop.bigOrder);
    movements(database, rng, size, firstCli);

    // The counts are read back from the database rather than copied from size, and only clients
    // whose DEL is 'N' count; the generator never sets DEL.
    shop.clients = db::scalar(database, QStringLiteral("select count(*) from CLIENTES where DEL = 'N'")).toInt();
    shop.openOrders = db::scalar(database, QStringLiteral("select count(*) from OS where ABERTO = 'S'")).toInt();
    shop.clientBlobBytes =
        db::scalar(database,
                   QStringLiteral("select sum(coalesce(length(FOTOCLIENTE), 0) + coalesce(length(REFERENCIA), 0) "
                                  "+ coalesce(length(OBS), 0) + coalesce(length(DIGITAL), 0)) from CLIENTES"))
            .toLongLong();
    // Fresh statistics, as a shop's server would have them after a while.
    for (const char *table : {"CLIENTES", "OS", "DETPECAS", "DETSERVICOS", "PECAS", "SERVICOS", "STATUS",
                              "MOVIMENTOCREDDEB", "ENTRADAPECAS"})
        db::exec(database, QStringLiteral("analyze table %1").arg(QLatin1String(table)));
    // The time includes building the photo pool.
    shop.seconds = double(timer.elapsed()) / 1000;
    return shop;
}

// A default-constructed ShopSize is "shop". "small" changes only the counts and keeps the seed,
// the photo sizes, the days and the big order's 200 and 50 lines, which still fit inside its 4000
// and 2000 lines.
ShopSize ShopSize::named(const QString &name)
{
    ShopSize s;
    if (name == QLatin1String("shop"))
        return s;
    if (name != QLatin1String("small"))
        throw std::invalid_argument("the shop sizes are \"small\" and \"shop\"");
    s.name = name;
    s.clients = 1000;
    s.openOrders = 200;
    s.closedOrders = 1800;
    s.parts = 300;
    s.services = 50;
    s.partLines = 4000;
    s.serviceLines = 2000;
    s.credDebMoves = 400;
    s.stockEntries = 200;
    return s;
}

// An unset or empty variable selects "shop", and any other unknown name throws through named.
ShopSize sizeFromEnvironment()
{
    const QString name = qEnvironmentVariable("KALVEO_BENCH_SIZE");
    return ShopSize::named(name.isEmpty() ? QStringLiteral("shop") : name);
}

// Clients, photos and open orders come from what was read back; every other figure is taken from
// size.
QString Shop::summary(const ShopSize &size) const
{
    return QStringLiteral("shop \"%1\" generated in %2 s: %3 clients (%4 with a photo), %5 open and %6 closed "
                          "orders over %7 days, %8 parts, %9 services, %10 part and %11 service lines (one order of "
                          "%12 + %13), %14 credit/debit moves, %15 stock entries")
        .arg(size.name)
        .arg(seconds, 0, 'f', 1)
        .arg(clients)
        .arg(photos)
        .arg(openOrders)
        .arg(size.closedOrders)
        .arg(size.days)
        .arg(size.parts)
        .arg(size.services)
        .arg(size.partLines)
        .arg(size.serviceLines)
        .arg(size.bigOrderPartLines)
        .arg(size.bigOrderServiceLines)
        .arg(size.credDebMoves)
        .arg(size.stockEntries);
}

// Candidates whose JPEG size falls outside the range are dropped. Up to 96 attempts are made,
// stopping once 24 photos are kept, so the pool can end up smaller than 24.
QList<QByteArray> photos(const ShopSize &size)
{
    // A face-like picture over a noisy background: the noise sets how far the
    // JPEG compresses, so a range of it gives a range of file sizes.
    QRandomGenerator rng(size.seed ^ 0x9e3779b9u);
    QList<QByteArray> out;
    const int wanted = 24;
    for (int attempt = 0; attempt < 4 * wanted && out.size() < wanted; ++attempt) {
        // The noise amplitude ramps up within each round of 24 attempts: attempt 0 gives 2,
        // attempt 12 gives 32, attempt 23 gives 59, and attempt 24 starts again at 2 with new
        // colours.
        const int noise = 2 + (attempt % wanted) * 60 / wanted;
        QImage image(240, 320, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(int(rng.bounded(360)), 40, 200));
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromHsv(int(rng.bounded(30)), 90, 150 + int(rng.bounded(80))));
            p.drawEllipse(QRect(60, 50, 120, 150));
            p.setBrush(QColor::fromHsv(int(rng.bounded(360)), 120, 120));
            p.drawRoundedRect(QRect(30, 210, 180, 110), 40, 40);
        }
        for (int y = 0; y < image.height(); ++y) {
            // Format_RGB32 stores one QRgb per pixel, which is what makes this cast of the scan
            // line valid.
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // The same offset, between -noise and noise, is added to all three channels, and
                // each result is clamped to 0 to 255.
                const int d = int(rng.bounded(2 * noise + 1)) - noise;
                const QRgb c = line[x];
                line[x] = qRgb(qBound(0, qRed(c) + d, 255), qBound(0, qGreen(c) + d, 255), qBound(0, qBlue(c) + d, 255));
            }
        }
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(70);
        // Writing fails when the JPEG image plugin is unavailable, and that stops generation
        // instead of leaving the pool empty.
        if (!writer.write(image))
            throw std::runtime_error("no JPEG writer (the Qt image format plugins)");
        if (jpeg.size() >= size.photoMinBytes && jpeg.size() <= size.photoBytes)
            out << jpeg;
    }
    if (out.isEmpty())
        throw std::runtime_error("no photo came out between the sizes asked");
    return out;
}

} // namespace benchdata
