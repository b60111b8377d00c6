#include "migrations.h"

#include "kalveo/db/query.h"
#include "kalveo/db/serverlock.h"

namespace db {

namespace {
void run(const QSqlDatabase &database, const char *sql)
{
    exec(database, QLatin1String(sql));
}

// Widens a text column; never narrows one that is already wider.
void widen(const QSqlDatabase &database, const char *table, const char *column, const char *type, int width)
{
    const QVariant current = scalar(database,
                                    QStringLiteral("select CHARACTER_MAXIMUM_LENGTH from information_schema.COLUMNS "
                                                   "where TABLE_SCHEMA = database() and TABLE_NAME = :T "
                                                   "and COLUMN_NAME = :C"),
                                    {{"T", QLatin1String(table).toString().toLower()}, {"C", QLatin1String(column)}});
    if (current.isValid() && current.toLongLong() < width)
        exec(database, QStringLiteral("alter table %1 modify %2 %3(%4)")
                           .arg(QLatin1String(table), QLatin1String(column), QLatin1String(type))
                           .arg(width));
}
} // namespace

const std::vector<Migration> &migrations()
{
    static const std::vector<Migration> steps{
        {1, "senhas guardadas como hash", [](const QSqlDatabase &d) { widen(d, "SENHAS", "SENHA", "varchar", 128); }},
        // The open-order list reads the open orders in number order with their
        // client and status keys from this index alone, instead of scanning
        // every order into a temporary table and sorting it.
        {2, "indice das O.S abertas na ordem da lista",
         [](const QSqlDatabase &d) {
             run(d, "create index if not exists IX_OS_ABERTO_COD on OS (ABERTO, COD, CODCLI, CODSTATUS)");
         }},
        // The movement report selects open or closed orders by entry date.
        {3, "indice de OS por situacao e data",
         [](const QSqlDatabase &d) { run(d, "create index if not exists IX_OS_ABERTO_DATA on OS (ABERTO, DATA)"); }},
        // The client registry's list, in its own order and with every column it
        // shows, from this index alone: the table's rows carry the photos, and
        // sorting 50,000 of them took longer than reading them.
        {4, "indice da lista de clientes",
         [](const QSqlDatabase &d) {
             run(d, "create index if not exists IX_CLIENTES_LISTA on CLIENTES (NOME, COD, DEL, PESSOA, CPF, RG, "
                    "CNPJ, IE, `END`, COMPL, NUM, BAIRRO, CEP, CIDADE, UF, FONE, FONE2, EMAIL, EMAIL2)");
         }},
    };
    return steps;
}

int schemaVersion(const QSqlDatabase &database)
{
    const QVariant exists = scalar(database, QStringLiteral("select count(*) from information_schema.TABLES "
                                                            "where TABLE_SCHEMA = database() "
                                                            "and TABLE_NAME = 'schema_versao'"));
    if (exists.toInt() == 0)
        return 0;
    return scalar(database, QStringLiteral("select coalesce(max(VERSAO), 0) from SCHEMA_VERSAO")).toInt();
}

void migrate(const QSqlDatabase &database, const std::vector<Migration> &steps)
{
    ServerLock lock(database, QStringLiteral("kalveo_migrations"), 60,
                    QStringLiteral("O banco de dados está sendo atualizado por outra estação; tente novamente."));
    run(database, "create table if not exists SCHEMA_VERSAO ("
                  "VERSAO INT NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(100), APLICADA DATETIME NOT NULL"
                  ") ENGINE=InnoDB DEFAULT CHARSET=latin1");
    const int current = schemaVersion(database);
    for (const Migration &step : steps) {
        if (step.version <= current)
            continue;
        Transaction t(database);
        step.apply(database);
        exec(database, QStringLiteral("insert into SCHEMA_VERSAO (VERSAO, DESCRICAO, APLICADA) values (:V, :D, now())"),
             {{"V", step.version}, {"D", QString::fromUtf8(step.description)}});
        t.commit();
    }
}

} // namespace db
