#include "lookupbox.h"

#include "common/guard.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>

namespace widgets {

LookupBox::LookupBox(QWidget *parent) : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(12);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Any choice the user makes (list, arrow keys, typed search) becomes the key.
    common::connectGuarded(this, &QComboBox::currentIndexChanged, this,
                           [this](int i) { m_key = i < 0 ? 0 : itemData(i).toLongLong(); });
}

void LookupBox::load(QSqlQuery &query)
{
    const QSignalBlocker block(this);
    clear();
    m_rows.clear();
    m_fields.clear();
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        m_fields << rec.fieldName(i).toUpper();
    auto *items = qobject_cast<QStandardItemModel *>(model());
    QList<QStandardItem *> rows;
    while (query.next()) {
        QList<QVariant> row;
        for (int i = 0; i < rec.count(); ++i)
            row << query.value(i);
        if (items) {
            // As addItem makes them, put in all at once below.
            auto *item = new QStandardItem(row.value(1).toString());
            item->setData(row.value(0), Qt::UserRole);
            rows << item;
        } else {
            addItem(row.value(1).toString(), row.value(0));
        }
        m_rows << std::move(row);
    }
    // One insertion for the whole list: one a row made the box and its view
    // answer every row's insertion on its own.
    if (items && !rows.isEmpty())
        items->invisibleRootItem()->appendRows(rows);
    setKey(m_key);
}

void LookupBox::setKey(qint64 key)
{
    m_key = key;
    const QSignalBlocker block(this);
    setCurrentIndex(key == 0 ? -1 : findData(key));
}

QVariant LookupBox::field(const QString &name) const
{
    const int i = currentIndex();
    if (i < 0 || i >= m_rows.size() || m_key == 0)
        return {};
    return m_rows[i].value(m_fields.indexOf(name.toUpper()));
}

QString LookupBox::name() const
{
    return field(m_fields.value(1)).toString();
}

} // namespace widgets
