#pragma once

#include "kalveo/system/consolesql.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <QVariant>

class QSqlQuery;

namespace console {

// The rows of the console's last query, every column of the result shown
// under its name. A cell changes in place only where the rows carry the key
// of the table they come from; the change is written to that row at once.
class ResultModel : public QAbstractTableModel
{
public:
    // `window` owns the message boxes of refused writes.
    explicit ResultModel(QWidget *window);

    // Takes every row of `query`, run from `sql`.
    void load(QSqlQuery &query, const QString &sql);
    void clear();

    const Source &source() const { return m_source; }
    QVariant value(int row, int column) const;
    // Why the cell cannot be changed; empty when it can.
    QString refusal(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool write(const QModelIndex &index, const QString &text);
    QWidget *m_window;
    QStringList m_fields;
    QList<QList<QVariant>> m_rows;
    Source m_source;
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
