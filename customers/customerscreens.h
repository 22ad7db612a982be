#pragma once
namespace pos {
// Provides the customer screens by name: "frmCustomersInvoice" (the
// counters' account panel) and "frmCustomerFind" (the customer search).
void registerCustomerScreens();
}
