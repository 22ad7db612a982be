/*
 * Keeps the openers in one function-local table keyed by screen name, so providing a name again
 * replaces its opener and an empty opener opens nothing.
 */
#include "screens.h"

#include <QHash>

namespace pos::Screens {

namespace {
QHash<QString, Opener> &all()
{
    static QHash<QString, Opener> s;
    return s;
}
}

void provide(const QString &screen, Opener opener) { all().insert(screen, std::move(opener)); }

bool has(const QString &screen) { return all().contains(screen); }

bool open(const QString &screen, QWidget *caller)
{
    auto it = all().find(screen);
    if (it == all().end() || !*it)
        return false;
    (*it)(caller);
    return true;
}

} // namespace pos::Screens
