/*
 * Sets up the table views of the cash windows over their query models. setupGrid sizes the fixed
 * indicator header, titles and sizes columns 1 onwards, and hides the key in column 0 and any
 * columns after the listed ones. locate, currentCod and selectCod move through the rows by text or
 * by key. setupToolWindow and centreOnActiveWindow size and place a window, and ToolWindow runs
 * both the centring and FormShow on each showing the program asks for.
 */
#include "listgrid.h"

#include "kalveo/db/formats.h"
#include "common/guard.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>

namespace cash {

namespace {
// Draws a column's values through fmt::amount, right-aligned; a null value shows as an empty cell.
class AmountDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return value.isNull() ? QString() : fmt::amount(value.toDouble());
    }
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};
} // namespace

void setupGrid(QTableView *grid, int indicator, std::initializer_list<GridColumn> columns)
{
    QAbstractItemModel *model = grid->model();
    QHeaderView *rows = grid->verticalHeader();
    rows->setFixedWidth(indicator);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Each row gets the font's height plus 6 pixels, so the height follows the font.
    rows->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setHighlightSections(false);
    int section = 0;
    for (const GridColumn &c : columns) {
        // The key travels in column 0 and stays hidden.
        ++section;
        model->setHeaderData(section, Qt::Horizontal, QString::fromUtf8(c.title));
        grid->setColumnWidth(section, c.width);
        if (c.amount)
            grid->setItemDelegateForColumn(section, new AmountDelegate(grid));
    }
    grid->setColumnHidden(0, true);
    // With three GridColumns over a five-column model, column 0 and column 4 are hidden and
    // columns 1 to 3 are titled.
    for (int i = section + 1; i < model->columnCount(); ++i)
        grid->setColumnHidden(i, true);
}

void locate(QTableView *grid, int column, const QString &text)
{
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // The first matching row in model order wins; an empty text matches the first row.
        if (model->index(row, column).data().toString().startsWith(text, Qt::CaseInsensitive)) {
            grid->selectRow(row);
            grid->scrollTo(model->index(row, column));
            return;
        }
    }
}

qint64 currentCod(const QTableView *grid)
{
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return 0;
    // Reads column 0 of the current row whatever column the current cell is in.
    return grid->model()->index(current.row(), 0).data().toLongLong();
}

void selectCod(QTableView *grid, qint64 cod)
{
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toLongLong() == cod) {
            grid->selectRow(row);
            grid->scrollTo(model->index(row, 1));
            return;
        }
    }
    // When the key is not found, the first row is selected, if there is one.
    if (model->rowCount() > 0)
        grid->selectRow(0);
}

void setupToolWindow(QWidget *window, int width, int height)
{
    window->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    window->setMinimumSize(width, height);
    // The fixed size is the larger of the size hint and the given size in each direction: with a
    // hint of 400x380 and 433x367 given, the window is 433x380.
    window->setFixedSize(window->sizeHint().expandedTo(QSize(width, height)));
}

void centreOnActiveWindow(QWidget *window)
{
    QRect area;
    // The window itself is skipped as a reference, and the screen's free area is used instead.
    if (QWidget *active = QApplication::activeWindow(); active && active != window)
        area = active->geometry();
    else if (QScreen *s = window->screen())
        area = s->availableGeometry();
    QRect r = window->geometry();
    r.moveCenter(area.center());
    window->move(r.topLeft());
}

void ToolWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    common::guarded([&] {
        // Spontaneous shows come from the window system, such as a restore after minimising, and
        // leave the position and the form's state alone.
        if (event->spontaneous())
            return;
        centreOnActiveWindow(this);
        FormShow();
    });
}

} // namespace cash
