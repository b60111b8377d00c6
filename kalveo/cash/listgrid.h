#pragma once

#include <QSqlQueryModel>
#include <QString>
#include <QWidget>

#include <initializer_list>

class QTableView;
class QWidget;

// What the list windows of the cash folder share: grids over a query model
// with a narrow indicator column, the locate of the search boxes, the chosen
// row's key, and how such a window sits on the screen.
namespace cash {

// A list's model: its row header is the unlabelled indicator column, so it
// shows no row numbers (they would not fit its width anyway).
class ListModel : public QSqlQueryModel
{
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return {};
        return QSqlQueryModel::headerData(section, orientation, role);
    }
};

struct GridColumn {
    const char *title;
    int width;
    bool amount = false; // shown as "##,###,##0.00", right-aligned
};

// Titles, widths and formats of the model's columns, in order; a model column
// past the list (the key) is hidden. `indicator` is the width of the unlabelled
// row header.
void setupGrid(QTableView *grid, int indicator, std::initializer_list<GridColumn> columns);

// Moves the current row to the first row, in list order, whose `column` begins
// with `text` without regard to case; when none does, the current row stays.
void locate(QTableView *grid, int column, const QString &text);

// The key (column 0) of the current row; 0 when there is none.
qint64 currentCod(const QTableView *grid);
// Makes the row whose key is `cod` current; the first row when it is gone.
void selectCod(QTableView *grid, qint64 cod);

// A tool window on top of the others, at least the given size (larger only
// where the fonts need it), centred on the window that is active when shown.
void setupToolWindow(QWidget *window, int width, int height);
void centreOnActiveWindow(QWidget *window);

// A window of this folder: each showing centres it and runs FormShow.
class ToolWindow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void showEvent(QShowEvent *event) override;
    virtual void FormShow() = 0;
};

} // namespace cash
