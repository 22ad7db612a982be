#pragma once
namespace pos {
// Provides the station setup screens by name (Screens::kRegisters,
// kLocationInfo, kTax, kDBBackup, kCashierCombo); the program's wiring
// calls it.
void registerDevicesScreens();
} // namespace pos
