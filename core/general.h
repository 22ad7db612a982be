#pragma once
// Small window and file routines that screens of every subsystem use.
#include <QString>

class QWidget;

namespace pos {
// True when the path names an existing file (or, with allowFolders, a folder).
bool FileExists(const QString &path, bool allowFolders = false);
// Centres a window on the screen it is on.
void CenterFormOnScreen(QWidget *form);
// Centres a window on its screen, or a control in its parent, in one move.
void CenterObject(QWidget *object);
// The program's folder without a trailing slash.
QString AppFolder();
// Keeps a window above all others (true) or not (false), without moving,
// sizing or activating it.
void SetTopMost(QWidget *window, bool topMost);
}
