/*
 * Upper-cases login and user box text with QString::toUpper alone.
 */
#include "logincase.h"

namespace common {

QString upperCaseForLogin(const QString &text)
{
    return text.toUpper();
}

} // namespace common
