#pragma once
namespace pos {
// Provides the back office's screens to Screens::open: "frmMain" (shown
// without waiting when opened with kShowModeless, else modally) and
// "frmInsert" (the product insert screen alone, modally); the chooser
// "frmDeptCat" and the browse screens "frmDeptsMain", "frmCategoryMain",
// "frmItemMessagesMain", "frmCashierMain", "frmVendorsMain" (modally;
// their callers ask the access check).
void registerBackofficeScreens();
}
