#pragma once
// The sales counters that are loaded: one list for the whole program.
//
// A counter enters it when it loads and leaves it when it unloads (the
// counters' common base class does both, in its constructor and its
// destructor), so the list is always the counters that exist, shown or
// hidden. The shell reads it as windows; the counter library gives the
// same list as workspaces (loadedCounters(), counterworkspace.h) to the
// subsystems above it.
//
// It has no reset step of its own: it empties itself as the counters are
// unloaded, which their single-instance slots do at a reset.
#include <QList>

class QWidget;

namespace pos {

// The loaded counters' windows, in the order they were loaded.
QList<QWidget *> CounterWindows();

// The counter the cashier is at: the shown counter that is the active
// window or owns it (a dialog of that counter in front), else the first
// shown counter; nullptr when none is shown.
QWidget *CounterInUse();
// Gives the keyboard back to a shown counter: in front, the active window,
// the focus in its code box (txtPLU). Nothing when it is no counter, when
// it is hidden, or disabled while a window of its own is open.
void ReturnToCounter(QWidget *counter);

// For the counters' load and unload only.
void addCounterWindow(QWidget *counter);
void removeCounterWindow(QWidget *counter);

} // namespace pos
