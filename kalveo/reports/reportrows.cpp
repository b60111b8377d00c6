#include "reportrows.h"

#include "kalveo/db/formats.h"

QVariant ReportRows::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid()) {
        const Column &c = columns().at(index.column());
        if (c.format == Format::Money)
            return fmt::moneyFixed4(fmt::fixed4(value(index.row(), c.field)));
    }
    return RowModel::data(index, role);
}
