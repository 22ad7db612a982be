#pragma once
// The program's start: the shared connection, the database location
// screen when the station has no usable database, the splash, the store's
// identity, and the hand-over to the login.
#include "stationsettings.h"

#include <QStringList>
#include <functional>

namespace pos {

// The station's database setting (DBPATH/PATH) and its password.
using StationSettings::kDbPasswordKey;
using StationSettings::kDbPathKey;
using StationSettings::kDbSection;

enum class StartResult { Running, Quit };

// Runs the start-up steps. Running: the event loop goes on (the splash or
// the login is up); Quit: the program ends now.
StartResult Main(const QStringList &arguments);

namespace Startup {
// Opens the login screen; the shell's login sets it. The splash calls it
// when it ends, and Main calls it at once after a restart with --skip-splash.
void setLoginOpener(std::function<void()> opener);
void openLogin();
// Runs after the connection is open, before the login (the store identity).
void setAfterConnect(std::function<void()> step);
// Adds a step after those set before.
void addAfterConnect(std::function<void()> step);
void runAfterConnect();
// Opens gConn from the station's settings; false (with the reason, never
// the password) when the path is empty or the database cannot be opened.
bool connectFromSettings(QString *why = nullptr);
// The sign-off that a change of database path from the menu runs before
// the restart; the main window sets it.
void setLogOffForRestart(std::function<void()> logOff);
void logOffForRestart();
}

} // namespace pos
