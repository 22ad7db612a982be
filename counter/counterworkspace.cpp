#include "counterworkspace.h"

#include <QHash>
#include <QWidget>

namespace pos {

namespace {
QHash<QString, CounterWorkspace *> &counters()
{
    static QHash<QString, CounterWorkspace *> c;
    return c;
}
}

CounterContext &counterContext()
{
    static CounterContext c;
    return c;
}

CounterWorkspace *activeCounter() { return counters().value(counterContext().gCounterMode); }

CounterWorkspace *asWorkspace(QWidget *caller) { return dynamic_cast<CounterWorkspace *>(caller); }

void registerCounter(const QString &mode, CounterWorkspace *counter) { counters().insert(mode, counter); }

void unregisterCounter(CounterWorkspace *counter)
{
    for (auto it = counters().begin(); it != counters().end();)
        it = it.value() == counter ? counters().erase(it) : std::next(it);
}

} // namespace pos
