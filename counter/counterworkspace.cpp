#include "counterworkspace.h"

#include "programstate.h"

#include <QWidget>

namespace pos {

namespace {
QList<CounterWorkspace *> &counters()
{
    static QList<CounterWorkspace *> c;
    return c;
}
const ResetStep kResetContext("counter context", [] { counterContext() = CounterContext(); });
} // namespace

CounterContext &counterContext()
{
    static CounterContext c;
    return c;
}

CounterWorkspace *asWorkspace(QWidget *caller) { return dynamic_cast<CounterWorkspace *>(caller); }

QList<CounterWorkspace *> loadedCounters() { return counters(); }

QList<CounterWorkspace *> visibleCounters()
{
    QList<CounterWorkspace *> shown;
    for (CounterWorkspace *c : counters())
        if (c->counterWindow() && c->counterWindow()->isVisible())
            shown << c;
    return shown;
}

void EnableVisibleCounters()
{
    for (CounterWorkspace *c : visibleCounters()) {
        QWidget *w = c->counterWindow();
        w->setEnabled(true);
        w->raise();
        w->activateWindow();
        c->focusCode();
    }
}

void DisableCounters()
{
    for (CounterWorkspace *c : loadedCounters())
        c->counterWindow()->setEnabled(false);
}

void registerCounter(CounterWorkspace *counter)
{
    if (!counters().contains(counter))
        counters() << counter;
}

void unregisterCounter(CounterWorkspace *counter) { counters().removeAll(counter); }

} // namespace pos
