#pragma once
namespace pos {
// Provides the checkout screens by name: "frmTenderIt" (the counters'
// quick tenders open it) and "frmChange" (the change due, see frmChange.h).
void registerCheckoutScreens();
}
