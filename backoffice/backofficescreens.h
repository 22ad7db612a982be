#pragma once
namespace pos {
// Provides the back office's screens to Screens::open: "frmMain" (shown
// without waiting when opened with kShowModeless, else modally) and
// "frmInsert" (the product insert screen alone, modally).
void registerBackofficeScreens();
}
