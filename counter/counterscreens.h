#pragma once
// The counters as the rest of the program knows them: by name through the
// screen registry, or by kind here.
#include "counterworkspace.h"

namespace pos {

class CounterBase;

// Provides "frmInvoiceEntry" and "frmTouchInvoiceEntry" to Screens::open.
void registerCounterScreens();
// Loads the counter of that kind when needed and shows it.
CounterBase *OpenCounter(CounterKind kind);
// Unloads both counters.
void UnloadCounters();

} // namespace pos
