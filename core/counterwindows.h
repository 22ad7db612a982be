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

// For the counters' load and unload only.
void addCounterWindow(QWidget *counter);
void removeCounterWindow(QWidget *counter);

} // namespace pos
