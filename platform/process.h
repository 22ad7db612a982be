#pragma once
// Starting programs: the program's own restart (after a change of the
// database path, or a forced log-off) and other programs by path.
#include <QString>
#include <QStringList>
#include <functional>

namespace pos::Process {
// Starts this program's executable again with the arguments and ends this
// instance at once (without the main window's sign-off steps).
void restartProgram(const QStringList &arguments = {});
// Starts a program by path, detached. False when it could not be started.
bool startProgram(const QString &path, const QStringList &arguments = {});

// Tests: called in place of the restart (no new instance, no exit).
using RestartHandler = std::function<void(const QStringList &arguments)>;
void setRestartHandler(RestartHandler h);
// The flag the restarted instance gets so that it starts without the splash.
inline const QString kSkipSplash = QStringLiteral("--skip-splash");
}
