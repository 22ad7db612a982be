#pragma once
namespace pos {
// Connects the subsystems' hand-over points (start-up to login, login to
// the counters, the main window's sign-off ...). Called once at start.
void wireSubsystems();
}
