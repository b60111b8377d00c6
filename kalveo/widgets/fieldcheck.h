#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QWidget;

namespace widgets {

// A box of a window and the column its value goes to (or is compared with).
struct BoxValue {
    QWidget *box;
    QString table;
    QString column;
    QVariant value;
};

// The words on the screen that name `box`: the text of the label whose buddy
// it is, otherwise its accessible name.
QString caption(const QWidget *box);

// The text rule before anything is asked or written: the first value whose
// column cannot hold it (db::refusal), told in Portuguese naming its box by
// its caption; the box gets the focus. Empty when every value fits.
QString unfit(const QList<BoxValue> &values);
// The same, told in a warning box with `title`; true when a value was refused.
bool refuseUnfit(QWidget *window, const QString &title, const QList<BoxValue> &values);

} // namespace widgets
