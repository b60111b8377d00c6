#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QTableView>
#include <QWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include "fixture.h"
#include "support/testdb.h"

#include <atomic>
#include <functional>
#include <thread>

// Finds the controls of a window by the words on its screen, as a user does.
namespace screen {

// The control that the label reading `text` names (its buddy), or whose
// accessible name is `text`.
template <typename T = QWidget> T *field(QWidget *window, const QString &text)
{
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->text() == text && l->buddy())
            if (T *w = qobject_cast<T *>(l->buddy()))
                return w;
    for (T *w : window->findChildren<T *>())
        if (w->accessibleName() == text)
            return w;
    qFatal("no control labelled %s", qPrintable(text));
}

// The same inside the group box titled `group`, where a window repeats a label.
template <typename T = QWidget> T *field(QWidget *window, const QString &group, const QString &text)
{
    for (QGroupBox *g : window->findChildren<QGroupBox *>())
        if (g->title() == group)
            return field<T>(g, text);
    qFatal("no group %s", qPrintable(group));
}

// The button (push, radio or tick box) whose caption reads `text`.
inline QAbstractButton *button(QWidget *window, const QString &text)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->text() == text || b->accessibleName() == text)
            return b;
    qFatal("no button %s", qPrintable(text));
}

// Clicks where the caption is, as a user does: radio buttons and tick boxes
// answer only on their mark and caption, at the left.
inline void click(QAbstractButton *b)
{
    const QSize caption = b->sizeHint().boundedTo(b->size());
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(caption.width() / 2, caption.height() / 2));
}

inline void click(QWidget *window, const QString &text)
{
    click(button(window, text));
}

// Shows a window through the main window's menu item reading `item`, active.
template <typename W> W *openFromMenu(QWidget *main, const QString &item, W *&window)
{
    for (QAction *a : main->findChildren<QAction *>())
        if (a->text() == item && a->isEnabled())
            a->trigger();
    if (!window || !window->isVisible())
        qFatal("the window did not come up");
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qFatal("the window did not become active");
    return window;
}

// Input the way the window system delivers it: to the control's window,
// where a modal window's hold applies (QTest on a widget goes around it).
inline void windowClick(QWidget *control)
{
    QWidget *window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, control->rect().center()));
}

inline void windowKey(QWidget *window, Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
}

// Plain ASCII only, one key per character.
inline void windowType(QWidget *window, const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
}

// Replaces a box's text by typing, as a user who selects all first (an empty
// text leaves the box empty).
inline void retype(QWidget *box, const QString &text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, text);
}

// The texts of one column of a grid, in list order.
inline QStringList column(const QTableView *grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, col).data().toString();
    return out;
}

// The shown columns whose rows on screen need more room than the column has
// (their texts cut), as "header: needed > width".
inline QStringList cutColumns(const QTableView *grid)
{
    QStringList out;
    const QAbstractItemView *view = grid; // the measure of the values
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c) && view->sizeHintForColumn(c) > grid->columnWidth(c))
            out << QStringLiteral("%1: %2 > %3")
                       .arg(grid->model()->headerData(c, Qt::Horizontal).toString())
                       .arg(view->sizeHintForColumn(c))
                       .arg(grid->columnWidth(c));
    return out;
}

// The grid's column headers, in order.
inline QStringList headers(const QTableView *grid)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// A double click on a cell, as a person makes it: the first click chooses it.
inline void doubleClick(QTableView *grid, const QModelIndex &index)
{
    const QPoint at = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// The text of `col` in the grid's current row.
inline QString current(const QTableView *grid, int col)
{
    const QModelIndex i = grid->currentIndex();
    return i.isValid() ? grid->model()->index(i.row(), col).data().toString() : QString();
}

// The colour a box is painted with, beside its text.
inline QColor background(QWidget *box)
{
    return box->grab().toImage().pixelColor(6, box->height() / 2);
}

// Runs `round` on a thread of its own, over a connection of its own to
// `database`, until `main` has run on the calling thread; returns the rounds.
template <typename Main>
int race(const QString &database, const std::function<void(QSqlDatabase &)> &round, Main &&main)
{
    std::atomic<bool> stop{false};
    int rounds = 0;
    std::thread t([&] {
        const QString name = QStringLiteral("racer");
        {
            QSqlDatabase d = testdb::connect(name, database);
            while (!stop.load()) {
                round(d);
                ++rounds;
            }
        }
        QSqlDatabase::removeDatabase(name);
    });
    main();
    stop = true;
    t.join();
    return rounds;
}

} // namespace screen
