#pragma once

#include "kalveo/system/consolesql.h"

#include <QHash>
#include <QIdentityProxyModel>
#include <QPair>
#include <QTableView>
#include <QVariant>

class QSqlQuery;

namespace widgets {
class RowModel;
}

namespace console {

// The rows of the console's last query (a list grid's rows with the result's
// columns), shown and edited as texts of one rule. A cell changes in place
// only where the rows carry the key of the table they come from; the change
// is written to that row at once.
class ResultModel : public QIdentityProxyModel
{
public:
    // `window` owns the message boxes of refused writes.
    explicit ResultModel(QWidget *window);

    // Takes every row of `query`, run from `sql`.
    void load(QSqlQuery &query, const QString &sql);
    void clear();

    const Source &source() const { return m_source; }
    // The cell's value as read, or as written since.
    QVariant value(int row, int column) const;
    // Why the cell cannot be changed; empty when it can.
    QString refusal(const QModelIndex &index) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QString field(int column) const;
    bool write(const QModelIndex &index, const QString &text);
    QWidget *m_window;
    widgets::RowModel *m_rows;
    Source m_source;
    QHash<QPair<int, int>, QVariant> m_written;
};

// The grid over a ResultModel: an edit the rows cannot take is told, not
// silently ignored.
class ResultGrid : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
};

} // namespace console
