#include "textcase.h"

#include "common/logincase.h"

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
        input = m_upper ? upperCaseForLogin(input) : input.toLower();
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
