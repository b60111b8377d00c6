/*
 * Builds report list columns and changes how amount columns are displayed. A money cell's display
 * text is made by passing its value through the four-decimal fixed type and then formatting it as
 * money. Every other role and column is left to RowModel.
 */
#include "reportrows.h"

#include "kalveo/db/formats.h"

ReportRows::Column ReportRows::column(const char *field, const char *header, int width, Qt::Alignment align,
                                      Format format)
{
    // Field names are ASCII column names, while headers may carry accents, hence Latin-1 for one
    // and UTF-8 for the other. Only money columns get `moneySample` as their width sample.
    return {.field = QString::fromLatin1(field),
            .header = QString::fromUtf8(header),
            .format = format,
            .align = align,
            .width = width,
            .sample = format == Format::Money ? moneySample : QString()};
}

QVariant ReportRows::data(const QModelIndex &index, int role) const
{
    // Only the display role of a money column is replaced; sorting or editing roles still see the
    // raw value from RowModel.
    if (role == Qt::DisplayRole && index.isValid()) {
        const Column &c = columns().at(index.column());
        if (c.format == Format::Money)
            return fmt::moneyFixed4(fmt::fixed4(value(index.row(), c.field)));
    }
    return RowModel::data(index, role);
}
