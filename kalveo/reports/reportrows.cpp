#include "reportrows.h"

#include "kalveo/db/formats.h"

#include <QDate>
#include <QTime>

QVariant ReportRows::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid()) {
        const Column &c = columns().at(index.column());
        const QVariant v = value(index.row(), c.field);
        if (c.format == Format::Money)
            return fmt::moneyFixed4(fmt::fixed4(v));
        if (c.format == Format::Text && v.typeId() == QMetaType::QDate)
            return fmt::date(v.toDate());
        if (c.format == Format::Text && v.typeId() == QMetaType::QTime)
            return fmt::sqlTime(v.toTime());
    }
    return RowModel::data(index, role);
}
