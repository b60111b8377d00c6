#pragma once

#include <QComboBox>
#include <QVariant>

class QSqlQuery;

namespace widgets {

// A lookup box: lists the live rows of one table and holds the COD of the
// chosen one as its key; 0 is nothing chosen. The key can name an entry the
// list lacks (a deleted one): the box then shows no selection.
class LookupBox : public QComboBox
{
public:
    explicit LookupBox(QWidget *parent = nullptr);

    // Fills the list from a query whose first field is COD and second the shown name.
    void load(QSqlQuery &query);
    qint64 key() const { return m_key; }
    void setKey(qint64 key);
    // A column of the chosen entry (a part's PRECO); invalid when none is chosen.
    QVariant field(const QString &name) const;
    // The chosen entry's stored name; empty when none is chosen.
    QString name() const;

private:
    QStringList m_fields;
    QList<QList<QVariant>> m_rows;
    qint64 m_key = 0;
};

} // namespace widgets
