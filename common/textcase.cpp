/*
 * Makes line edits rewrite their text into upper or lower case on each change, through a validator
 * owned by the edit.
 */
#include "textcase.h"

#include "common/lettercase.h"

#include <QLineEdit>
#include <QValidator>

namespace common {

namespace {
class CaseValidator : public QValidator
{
public:
    CaseValidator(bool upper, QObject *parent) : QValidator(parent), m_upper(upper) {}
    State validate(QString &input, int &) const override
    {
        // Rewrites the input in place and always accepts, so nothing typed is rejected.
        input = m_upper ? upperCase(input) : lowerCase(input);
        return Acceptable;
    }

private:
    bool m_upper;
};
} // namespace

void forceUpperCase(QLineEdit *edit)
{
    edit->setValidator(new CaseValidator(true, edit));
}

void forceLowerCase(QLineEdit *edit)
{
    edit->setValidator(new CaseValidator(false, edit));
}

} // namespace common
