#pragma once
namespace pos {
// Provides the checkout screens by name: "frmTenderIt" (the counters'
// quick tenders open it) and "frmChange" (the change due, see frmChange.h).
// "frmExtras" (the counters' Menu), the held-sale screens, the WIC serial,
// and the main window's close-day poll.
void registerCheckoutScreens();
// At start, once the database is open: a close-day lock this register left
// behind is cleared.
void clearOwnCloseDayLockAtStart();
}
