#pragma once
namespace pos {
// Provides the reporting screens by name (the report menu, and the
// journal and tobacco export) and puts the report catalogue into a store
// database that has none when the station connects to it.
void registerReportingScreens();
}
