/*
 * Keeps the list of counter windows and finds or brings forward one of them. The list holds plain
 * pointers, so a window must be removed before it is destroyed.
 */
#include "counterwindows.h"

#include <QApplication>
#include <QWidget>

namespace pos {

namespace {
QList<QWidget *> &windows()
{
    static QList<QWidget *> w;
    return w;
}
} // namespace

QList<QWidget *> CounterWindows() { return windows(); }

QWidget *CounterInUse()
{
    // A dialog opened over a counter leads to it through its parents; failing that, the first
    // visible counter in the order of adding is taken.
    for (QWidget *w = QApplication::activeWindow(); w; w = w->parentWidget())
        if (windows().contains(w->window()) && w->window()->isVisible())
            return w->window();
    for (QWidget *c : windows())
        if (c->isVisible())
            return c;
    return nullptr;
}

void ReturnToCounter(QWidget *counter)
{
    if (!windows().contains(counter) || !counter->isVisible() || !counter->isEnabled())
        return;
    counter->raise();
    counter->activateWindow();
    if (auto *code = counter->findChild<QWidget *>("txtPLU"))
        code->setFocus();
}

void addCounterWindow(QWidget *counter)
{
    if (counter && !windows().contains(counter))
        windows() << counter;
}

void removeCounterWindow(QWidget *counter) { windows().removeAll(counter); }

} // namespace pos
