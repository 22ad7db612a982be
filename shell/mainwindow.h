#pragma once
// The main window as the subsystems above the shell see it: a parent for
// their windows, its menu and File entries around their work, its log-off
// and the program's end, and the hooks through which checkout does the
// main window's polls. Nothing above the shell includes the window's class.
#include <QString>
#include <functional>

class QWidget;

namespace pos {

// The main window, to parent a window on; nullptr until the first sign-on
// loads it.
QWidget *MainWindow();
// The main window maximised (the main menu fills it), when it is loaded.
void ShowMainWindowMaximized();
// Enables or disables the main menu (the counters, around their own work).
void SetMainMenuEnabled(bool on);
// File > Exit and File > Database path, while a counter is in use.
void SetMainWindowFileEntries(bool exitOn, bool databasePathOn);
void SetMainWindowExitEnabled(bool on);
// The main window's log-off (the cashier signed off, the window locked,
// the login shown); false when no main window is loaded.
bool LogOffMainWindow();
// Ends the program the way the login's Exit does: through the main window's
// unload when it is loaded, else every screen closed and the connection shut.
// False when the program goes on (the unload could not sign the cashier off).
bool EndProgram();

// The handlers of the 8000 ms close-day poll and the 1000 ms immediate
// message poll (checkout). Until set, the polls do nothing.
void SetCloseDayPoll(std::function<void()> handler);
void SetImmediateMessagePoll(std::function<void()> handler);
// Shows a message to the cashier (checkout's message window); until set, a
// message box with the caption as its title.
void SetMessageWindow(std::function<void(const QString &caption, const QString &text)> show);

} // namespace pos
