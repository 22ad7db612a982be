/*
 * Logs a notice, then hands it to the single callback kept in shown(); setting another replaces
 * it, and an empty one leaves the log only.
 */
#include "statusnotice.h"

#include <QDebug>

namespace pos {

namespace {
std::function<void(const QString &)> &shown()
{
    static std::function<void(const QString &)> f;
    return f;
}
} // namespace

void setStatusNotice(std::function<void(const QString &)> notice) { shown() = std::move(notice); }

void statusNotice(const QString &text)
{
    qInfo().noquote() << "notice:" << text;
    if (shown())
        shown()(text);
}

} // namespace pos
