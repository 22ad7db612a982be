#pragma once
namespace pos {
// Provides "frmInvoiceEntry" and "frmTouchInvoiceEntry" to Screens::open.
void registerCounterScreens();
}
