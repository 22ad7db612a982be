/*
 * Keeps one program-wide table from screen name to opener; plain openers are wrapped into the
 * general form, so both ways of opening run through tryOpen().
 */
#include "screens.h"

#include "dialogs.h"

#include <QHash>

namespace pos::Screens {

namespace {
QHash<QString, Opener> &all()
{
    static QHash<QString, Opener> s;
    return s;
}
} // namespace

void provideWith(const QString &screen, Opener opener) { all().insert(screen, std::move(opener)); }

void provide(const QString &screen, PlainOpener opener)
{
    // Stored empty rather than wrapped: a lambda around an empty opener would itself count as set,
    // and has() would answer true.
    if (!opener) {
        all().insert(screen, {});
        return;
    }
    all().insert(screen, [o = std::move(opener)](QWidget *caller, const std::any &) { o(caller); });
}

bool has(const QString &screen)
{
    auto it = all().constFind(screen);
    return it != all().constEnd() && *it;
}

bool tryOpen(const QString &screen, QWidget *caller, const std::any &argument)
{
    auto it = all().constFind(screen);
    if (it == all().constEnd() || !*it)
        return false;
    // Inserting into the table can move or replace the entry, which would destroy the function
    // while it runs.
    const Opener opener = *it; // the opener may provide screens anew
    opener(caller, argument);
    return true;
}

bool open(const QString &screen, QWidget *caller, const std::any &argument)
{
    if (tryOpen(screen, caller, argument))
        return true;
    Ui::msgBox(kNotAvailable, Ui::Buttons::Ok, Ui::Icon::Information, Ui::kProgramTitle, caller);
    return false;
}

} // namespace pos::Screens
