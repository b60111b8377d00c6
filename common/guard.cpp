#include "guard.h"

#include <QDebug>

namespace common {

namespace {
ErrorSink &sink()
{
    static ErrorSink s;
    return s;
}
} // namespace

void setErrorSink(ErrorSink s)
{
    sink() = std::move(s);
}

void reportError(const std::exception &e) noexcept
{
    try {
        if (sink())
            sink()(e);
        else
            qWarning("%s", e.what());
    } catch (...) {
        // The sink itself failed: nothing sensible is left to tell.
        qWarning("error while reporting: %s", e.what());
    }
}

void reportError(const QString &message) noexcept
{
    try {
        reportError(std::runtime_error(message.toStdString()));
    } catch (...) {
    }
}

} // namespace common
