#pragma once

#include "kalveo/widgets/listgrid.h"

// A report list's rows whose amounts are rounded at four decimals before the
// cents, as the printed lists and the sums round them (1.005 kept as a double
// shows "R$ 1,01", not "R$ 1,00").
class ReportRows : public widgets::RowModel
{
public:
    using RowModel::RowModel;
    // What an amount column shows whole: thousands, as the lists' widths were
    // given for, and negative (debits are logged so).
    static inline const QString moneySample = QStringLiteral("R$ -0.000,00");
    // A report list's column; an amount column is never narrower than moneySample.
    static Column column(const char *field, const char *header, int width,
                         Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, Format format = Format::Text);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
