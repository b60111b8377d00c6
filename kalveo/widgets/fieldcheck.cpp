/*
 * Checks a window's box values against their columns before anything is written. unfit names each
 * value by its box's caption, hands the list to db::refusal, focuses the refused box and returns
 * the refusal's message. refuseUnfit shows that message in a warning box.
 */
#include "fieldcheck.h"

#include "kalveo/db/fields.h"
#include "common/dialogs.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

namespace widgets {

QString caption(const QWidget *box)
{
    // The first label in the box's window that has the box as buddy wins, with every '&' removed
    // from its text.
    for (const QLabel *label : box->window()->findChildren<QLabel *>())
        if (label->buddy() == box)
            return label->text().remove(QLatin1Char('&'));
    return box->accessibleName();
}

QString unfit(const QList<BoxValue> &values)
{
    QList<db::Field> fields;
    fields.reserve(values.size());
    for (const BoxValue &v : values) {
        db::Field field{caption(v.box), v.table, v.column, v.value};
        // A memo's value may end with a line end the program adds.
        if (const auto *memo = qobject_cast<const QPlainTextEdit *>(v.box))
            field.typed = memo->toPlainText();
        fields.append(field);
    }
    const db::FirstRefusal refused = db::refusal(fields);
    // A negative index means every value fits, so no box takes the focus.
    if (refused.index >= 0)
        values.at(refused.index).box->setFocus();
    return refused.message;
}

bool refuseUnfit(QWidget *window, const QString &title, const QList<BoxValue> &values)
{
    const QString why = unfit(values);
    // An empty message means nothing was refused, so no warning is shown.
    if (why.isEmpty())
        return false;
    Dialogs::warning(window, title, why);
    return true;
}

} // namespace widgets
