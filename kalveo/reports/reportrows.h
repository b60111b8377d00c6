#pragma once

#include "kalveo/widgets/listgrid.h"

// A report list's rows: stored dates show as "dd/mm/yyyy", times as
// "HH:MM:SS", and amounts rounded at four decimals before the cents, as the
// printed lists and the sums round them.
class ReportRows : public widgets::RowModel
{
public:
    using RowModel::RowModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
