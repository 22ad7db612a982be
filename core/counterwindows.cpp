#include "counterwindows.h"

namespace pos {

namespace {
QList<QWidget *> &windows()
{
    static QList<QWidget *> w;
    return w;
}
} // namespace

QList<QWidget *> CounterWindows() { return windows(); }

void addCounterWindow(QWidget *counter)
{
    if (counter && !windows().contains(counter))
        windows() << counter;
}

void removeCounterWindow(QWidget *counter) { windows().removeAll(counter); }

} // namespace pos
