/*
 * Decides which columns of a console query's result may be edited, and writes one edited cell
 * back. tokens and firstTable find the table after the statement's first top-level FROM. describe
 * uses the MySQL client library's field data to check each result column against that table, the
 * current database and the key column COD, and gives a Source with a reason when nothing can
 * change. writeCell reads the typed text by the column's real type and writes it under a row lock
 * only while the row still holds the shown value. display is the text form that read takes back.
 */
#include "consolesql.h"

#include "kalveo/db/fields.h"
#include "kalveo/db/formats.h"
#include "kalveo/db/query.h"
#include "kalveo/db/session.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <mysql.h>

#include <climits>
#include <optional>

namespace console {

namespace {

// Word covers keywords and bare names alike; Quoted is a backtick name with its quotes removed;
// Literal is the body of a single- or double-quoted string.
struct Token {
    enum Kind { Word, Quoted, Punct, Literal } kind;
    QString text;
};

// The statement's words, quoted names and marks; comments left out, string
// literals kept only as such.
QList<Token> tokens(const QString &sql)
{
    QList<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto at = [&](qsizetype k) { return k < n ? sql[k] : QChar(); };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('#') ||
                   (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-') && (i + 2 >= n || at(i + 2).isSpace()))) {
            // '#' and '-- ' comments run to the end of the line; two dashes followed by anything
            // but a space or the end, as in a--1, stay marks.
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            QString text;
            ++i;
            while (i < n) {
                // A backslash takes the next character as it is, except between backticks, and a
                // doubled quote is one quote: 'it''s' gives it's and `a``b` gives a`b. A string
                // never closed runs to the end and is still kept.
                if (c != QLatin1Char('`') && sql[i] == QLatin1Char('\\')) {
                    text += at(i + 1);
                    i += 2;
                } else if (sql[i] == c && at(i + 1) == c) {
                    text += c;
                    i += 2;
                } else if (sql[i] == c) {
                    ++i;
                    break;
                } else {
                    text += sql[i++];
                }
            }
            // Double-quoted text counts as a string here, not a name, so a double-quoted table
            // after FROM is not taken as a table.
            out.append({c == QLatin1Char('`') ? Token::Quoted : Token::Literal, text});
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            const qsizetype start = i;
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_') || sql[i] == QLatin1Char('$')))
                ++i;
            out.append({Token::Word, sql.mid(start, i - start)});
        } else {
            // Every other character, dots and parentheses included, is a mark of its own;
            // firstTable reads database.table and nesting from these.
            out.append({Token::Punct, QString(c)});
            ++i;
        }
    }
    return out;
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isName(const Token &t)
{
    return t.kind == Token::Word || t.kind == Token::Quoted;
}

// Words that may follow a table where an alias could stand.
bool followsTable(const Token &t)
{
    // Without this list, in from CLIENTES where ... the word WHERE would be taken as the alias.
    static const QStringList words{
        QStringLiteral("WHERE"),   QStringLiteral("JOIN"),          QStringLiteral("INNER"),
        QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),         QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"), QStringLiteral("STRAIGHT_JOIN"), QStringLiteral("ORDER"),
        QStringLiteral("GROUP"),   QStringLiteral("HAVING"),        QStringLiteral("LIMIT"),
        QStringLiteral("UNION"),   QStringLiteral("EXCEPT"),        QStringLiteral("INTERSECT"),
        QStringLiteral("FOR"),     QStringLiteral("LOCK"),          QStringLiteral("ON"),
        QStringLiteral("USING"),   QStringLiteral("PARTITION"),     QStringLiteral("USE"),
        QStringLiteral("IGNORE"),  QStringLiteral("FORCE"),         QStringLiteral("WINDOW"),
        QStringLiteral("INTO"),    QStringLiteral("PROCEDURE"),     QStringLiteral("OFFSET"),
        QStringLiteral("FETCH")};
    return t.kind == Token::Word && words.contains(t.text, Qt::CaseInsensitive);
}

MYSQL_RES *resultOf(const QSqlQuery &query)
{
    const QSqlResult *r = query.result();
    if (!r)
        return nullptr;
    // The driver's result handle, named after the library's struct or its typedef.
    const QVariant h = r->handle();
    // The type name is compared lowered and must name a pointer, because constData is then read as
    // a MYSQL_RES pointer; with any other handle the result is null and the rows stay read-only.
    const QByteArray type = QByteArray(h.typeName()).toLower();
    if (!h.isValid() || !type.contains("mysql_res") || !type.endsWith('*'))
        return nullptr;
    return *static_cast<MYSQL_RES *const *>(h.constData());
}

QString text(const char *s, unsigned int length)
{
    return s ? QString::fromUtf8(s, length) : QString();
}

QString quoted(QString name)
{
    // Backticks inside the name are doubled: a`b becomes `a``b`.
    return QLatin1Char('`') + name.replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}

// What the grid shows read back by the column's real type; nothing when the
// text is no such value. An empty text is NULL, except in a text column.
std::optional<QVariant> read(const QString &text, const QString &type, int width)
{
    static const QStringList whole{QStringLiteral("tinyint"), QStringLiteral("smallint"), QStringLiteral("mediumint"),
                                   QStringLiteral("int"),     QStringLiteral("bigint"),   QStringLiteral("year")};
    static const QStringList real{QStringLiteral("double"), QStringLiteral("float"), QStringLiteral("decimal")};
    static const QStringList bytes{QStringLiteral("tinyblob"), QStringLiteral("blob"),   QStringLiteral("mediumblob"),
                                   QStringLiteral("longblob"), QStringLiteral("binary"), QStringLiteral("varbinary")};
    // Text columns are tested before the empty check, so clearing such a cell stores an empty
    // text, not NULL; the text is fitted to the column's width when the schema gives one.
    const bool isText = type.contains(QLatin1String("char")) || type.endsWith(QLatin1String("text")) ||
                        type == QLatin1String("enum") || type == QLatin1String("set");
    if (isText)
        return QVariant(width > 0 ? db::fit(text, width) : text);
    if (bytes.contains(type))
        return QVariant(db::memoBytes(text));
    if (text.trimmed().isEmpty())
        return QVariant();
    if (whole.contains(type)) {
        bool ok = false;
        // Spaces around the number are ignored; 12a or 1,5 is no whole number, and the write is
        // refused.
        const qlonglong v = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    if (real.contains(type)) {
        const std::optional<double> v = fmt::readAmount(text);
        return v ? std::optional<QVariant>(*v) : std::nullopt;
    }
    const QString t = text.trimmed();
    if (type == QLatin1String("date")) {
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? std::optional<QVariant>(d) : std::nullopt;
    }
    if (type == QLatin1String("datetime") || type == QLatin1String("timestamp")) {
        // Seconds may be left out, as in 14:30 after the date; display writes them back with
        // seconds.
        QDateTime d = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!d.isValid())
            d = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm"));
        return d.isValid() ? std::optional<QVariant>(d) : std::nullopt;
    }
    if (type == QLatin1String("time")) {
        QTime d = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        if (!d.isValid())
            d = QTime::fromString(t, QStringLiteral("HH:mm"));
        return d.isValid() ? std::optional<QVariant>(d) : std::nullopt;
    }
    return QVariant(text);
}

CellWrite refused(const QString &message)
{
    return {Written::Refused, message, {}};
}

} // namespace

FromTable firstTable(const QString &sql)
{
    const QList<Token> t = tokens(sql);
    int depth = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Parentheses count depth, so a FROM inside a subquery or a function call is passed over;
        // only the first FROM outside them is examined.
        if (t[i].kind == Token::Punct) {
            depth += t[i].text == QLatin1String("(") ? 1 : t[i].text == QLatin1String(")") ? -1 : 0;
            continue;
        }
        if (depth != 0 || t[i].kind != Token::Word || !same(t[i].text, QStringLiteral("FROM")))
            continue;
        qsizetype k = i + 1;
        // A FROM followed by a parenthesis, a string or a keyword, as with a derived table, gives
        // an empty result, and no later FROM is tried.
        if (k >= t.size() || !isName(t[k]) || followsTable(t[k]))
            return {};
        FromTable from;
        from.name = t[k].text;
        // loja.CLIENTES c splits into database loja, table CLIENTES and alias c.
        if (k + 2 < t.size() && t[k + 1].kind == Token::Punct && t[k + 1].text == QLatin1String(".") &&
            isName(t[k + 2])) {
            from.database = from.name;
            from.name = t[k + 2].text;
            k += 2;
        }
        // Without an alias, the library reports the table's own name as each field's table, so
        // describe can compare with this in either case.
        from.alias = from.name;
        ++k;
        if (k < t.size() && t[k].kind == Token::Word && same(t[k].text, QStringLiteral("AS")))
            ++k;
        if (k < t.size() && isName(t[k]) && !followsTable(t[k]))
            from.alias = t[k].text;
        return from;
    }
    return {};
}

bool Source::editable(int column) const
{
    // A column with an empty name is one that describe did not keep: calculated, from another
    // table, or a repeat of an earlier name.
    return readOnly.isEmpty() && column != keyColumn && column >= 0 && column < columns.size() &&
           !columns[column].isEmpty();
}

QString Source::refusal(int column, const QString &header) const
{
    // Reasons go from the widest to the narrowest: the whole result, then the key, then the single
    // column.
    if (!readOnly.isEmpty())
        return readOnly;
    if (column == keyColumn)
        return QStringLiteral("A coluna \"%1\" é a chave que identifica a linha: não pode ser alterada.").arg(header);
    if (!editable(column))
        return QStringLiteral("A coluna \"%1\" não mostra uma coluna da tabela %2 (é calculada ou repete o nome de "
                              "outra): não pode ser alterada.")
            .arg(header, table);
    return {};
}

Source describe(const QSqlQuery &query, const QString &sql)
{
    Source s;
    const int count = query.record().count();
    s.columns = QStringList(count, QString());
    const FromTable from = firstTable(sql);
    MYSQL_RES *res = resultOf(query);
    if (from.name.isEmpty() || !res) {
        s.readOnly = QStringLiteral("Estas linhas não vêm de uma tabela: não podem ser alteradas aqui.");
        return s;
    }
    s.table = from.name;
    const QString current = Session::instance().db().databaseName();
    // A named database must be the session's own, because writeCell looks columns up in database()
    // and updates the bare table name.
    if (!from.database.isEmpty() && !same(from.database, current)) {
        s.readOnly = QStringLiteral("Estas linhas são de outro banco de dados (%1): não podem ser alteradas aqui.")
                         .arg(from.database);
        return s;
    }
    // The grid reads a row's values by field name: of two fields of one name
    // only the first can be read back, so only the first can be written.
    const QSqlRecord record = query.record();
    auto firstOfName = [&](int i) {
        for (int k = 0; k < i; ++k)
            if (same(record.fieldName(k), record.fieldName(i)))
                return false;
        return true;
    };
    QString other;
    for (int i = 0; i < count && i < static_cast<int>(mysql_num_fields(res)); ++i) {
        const MYSQL_FIELD *f = mysql_fetch_field_direct(res, static_cast<unsigned int>(i));
        // An empty original table marks an expression, such as count(*) or a literal.
        const QString orgTable = text(f->org_table, f->org_table_length);
        if (orgTable.isEmpty())
            continue; // calculated
        // The field must come from the first table, under the same alias, in the current database.
        // In from CLIENTES a join CLIENTES b, a column of b has the right table but alias b, and
        // it makes the rows read-only.
        const bool fromFirst = same(orgTable, from.name) && same(text(f->table, f->table_length), from.alias) &&
                               same(text(f->db, f->db_length), current);
        if (!fromFirst) {
            other = text(f->table, f->table_length);
            continue;
        }
        if (!firstOfName(i))
            continue;
        s.columns[i] = text(f->org_name, f->org_name_length);
        // The key is the first kept column whose name in the table is COD, whatever the result
        // calls it, as in COD as CODIGO.
        if (s.keyColumn < 0 && same(s.columns[i], QStringLiteral("COD")))
            s.keyColumn = i;
    }
    // One column from any other table makes every row read-only, even when columns of the first
    // table were kept.
    if (!other.isEmpty())
        s.readOnly = QStringLiteral("Estas linhas juntam colunas de %1 e de %2: não podem ser alteradas aqui, "
                                    "pois não se sabe a que linha cada valor pertence.")
                         .arg(from.name, other);
    else if (s.keyColumn < 0)
        s.readOnly = QStringLiteral("Estas linhas não trazem a chave COD da tabela %1: não podem ser alteradas aqui.")
                         .arg(from.name);
    return s;
}

CellWrite writeCell(const QString &table, const QString &column, const QVariant &cod, const QVariant &shown,
                    const QString &typed)
{
    // Looks the column up in the current database by the name describe took from the table, giving
    // its spelling there, its type and its character width.
    QSqlQuery info = db::exec(QStringLiteral("select COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH "
                                             "from information_schema.COLUMNS where TABLE_SCHEMA = database() "
                                             "and TABLE_NAME = :T and COLUMN_NAME = :C"),
                              {{"T", table}, {"C", column}});
    if (!info.next())
        return refused(QStringLiteral("A tabela %1 não tem a coluna \"%2\": nada foi gravado.").arg(table, column));
    const QString name = info.value(0).toString();
    const QString type = info.value(1).toString().toLower();
    // A null width means no character limit; a width above INT_MAX, such as a longtext reports, is
    // held at INT_MAX.
    const int width =
        info.value(2).isNull() ? -1 : static_cast<int>(std::min<qlonglong>(info.value(2).toLongLong(), INT_MAX));
    const std::optional<QVariant> value = read(typed, type, width);
    if (!value)
        return refused(
            QStringLiteral("\"%1\" não é um valor para a coluna %2 (%3): nada foi gravado.").arg(typed, name, type));
    // The value read then goes to db::refusal for this table and column, and any reason it gives
    // refuses the write.
    if (const QString why = db::refusal(db::Field{name, table, name, *value}); !why.isEmpty())
        return refused(why);

    const QString where = QStringLiteral(" from %1 where COD = :COD").arg(quoted(table));
    db::Transaction t;
    // <=> compares with the shown value even when either side is NULL, and for update locks the
    // row, so the check and the update see the same row.
    const QVariant unchanged =
        db::scalar(QStringLiteral("select %1 <=> :OLD").arg(quoted(name)) + where + QStringLiteral(" for update"),
                   {{"OLD", shown}, {"COD", cod}});
    // With no row for that COD there is no value at all, which differs from the 0 that <=> gives.
    if (!unchanged.isValid())
        return {Written::RowChanged,
                QStringLiteral("A linha de COD %1 não existe mais na tabela %2: nada foi gravado.")
                    .arg(cod.toString(), table),
                {}};
    const auto stored = [&] {
        return db::scalar(QStringLiteral("select %1").arg(quoted(name)) + where, {{"COD", cod}});
    };
    // Example: the grid showed 10 and another station stored 12; 12 <=> 10 is 0, so nothing is
    // written and the grid receives 12.
    if (!unchanged.toBool())
        return {Written::RowChanged,
                QStringLiteral("A coluna %1 da linha de COD %2 foi alterada em outra estação depois da consulta: "
                               "nada foi gravado. A grade mostra agora o valor gravado.")
                    .arg(name, cod.toString()),
                stored()};
    db::exec(QStringLiteral("update %1 set %2 = :V where COD = :COD").arg(quoted(table), quoted(name)),
             {{"V", *value}, {"COD", cod}});
    // The value is read back after the update and before commit, so the grid shows what the column
    // holds, which can differ from the typed text once the server converts it.
    CellWrite w{Written::Done, {}, stored()};
    t.commit();
    return w;
}

QString display(const QVariant &value)
{
    // NULL shows as an empty cell, which read takes back as NULL except in text and byte columns.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return fmt::date(value.toDate());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to 15 significant digits, with a comma as the decimal mark: 2.5 shows as 2,5.
        return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        return b.contains('\0') ? QStringLiteral("(BLOB)") : db::memoText(value);
    }
    default:
        return value.toString();
    }
}

} // namespace console
