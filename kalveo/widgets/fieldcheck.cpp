#include "fieldcheck.h"

#include "kalveo/db/fields.h"
#include "common/dialogs.h"

#include <QLabel>
#include <QWidget>

namespace widgets {

QString caption(const QWidget *box)
{
    for (const QLabel *label : box->window()->findChildren<QLabel *>())
        if (label->buddy() == box)
            return label->text().remove(QLatin1Char('&'));
    return box->accessibleName();
}

QString unfit(const QList<BoxValue> &values)
{
    QList<db::Field> fields;
    fields.reserve(values.size());
    for (const BoxValue &v : values)
        fields.append({caption(v.box), v.table, v.column, v.value});
    const db::FirstRefusal refused = db::refusal(fields);
    if (refused.index >= 0)
        values.at(refused.index).box->setFocus();
    return refused.message;
}

bool refuseUnfit(QWidget *window, const QString &title, const QList<BoxValue> &values)
{
    const QString why = unfit(values);
    if (why.isEmpty())
        return false;
    Dialogs::warning(window, title, why);
    return true;
}

} // namespace widgets
