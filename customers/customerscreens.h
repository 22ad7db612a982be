#pragma once
namespace pos {
// Provides the customer screens by name: "frmCustomersInvoice" (the
// counters' account panel), "frmCustomerFind" (the customer search), and
// the account panel's "frmAdjAmount" and "frmInvoicePayment", and the
// main menu's open balances "frmManagementForm", customer maintenance
// "frmCustomerMain" (and the account panel's "frmCustomerInsert") and the
// shipping methods and payment terms "frmShipPayment".
void registerCustomerScreens();
}
