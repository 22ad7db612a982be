#pragma once
namespace pos {
// Provides the reporting screens by name: the report menu "frmStart", the
// tobacco export "frmSmokeless" and the journal "frmElectronicJournal"
// (modeless from the main menu; modal from any other caller, or when opened
// with the argument true), and puts the report catalogue into a store
// database that has none when the station connects to it.
void registerReportingScreens();
}
