/*
 * Finds the loaded counters by casting the program's window list to the workspace interface, and
 * enables or disables them as a group. It also holds the one shared CounterContext.
 */
#include "counterworkspace.h"

#include "counterwindows.h"
#include "programstate.h"

#include <QWidget>

namespace pos {

namespace {
// Assigns over the static object, so references already handed out stay valid.
const ResetStep kResetContext("counter context", [] { counterContext() = CounterContext(); });
} // namespace

CounterContext &counterContext()
{
    static CounterContext c;
    return c;
}

// QWidget and CounterWorkspace are unrelated bases, so only a dynamic cast crosses between them;
// null gives null.
CounterWorkspace *asWorkspace(QWidget *caller) { return dynamic_cast<CounterWorkspace *>(caller); }

QList<CounterWorkspace *> loadedCounters()
{
    QList<CounterWorkspace *> loaded;
    for (QWidget *w : CounterWindows())
        if (CounterWorkspace *c = asWorkspace(w))
            loaded << c;
    return loaded;
}

QList<CounterWorkspace *> visibleCounters()
{
    QList<CounterWorkspace *> shown;
    for (CounterWorkspace *c : loadedCounters())
        if (c->counterWindow() && c->counterWindow()->isVisible())
            shown << c;
    return shown;
}

void EnableVisibleCounters()
{
    for (CounterWorkspace *c : visibleCounters()) {
        // Enabled first, because a disabled widget cannot take the focus.
        c->counterWindow()->setEnabled(true);
        ReturnToCounter(c->counterWindow());
    }
}

void DisableCounters()
{
    for (CounterWorkspace *c : loadedCounters())
        c->counterWindow()->setEnabled(false);
}

} // namespace pos
