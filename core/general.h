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
// The width a window needs for the frame to show its whole title: the title
// in the title bar's font, plus the window icon and the frame's buttons.
int TitleWidth(const QWidget *window);
// Keeps a window at least TitleWidth wide: whenever it is shown and
// whenever its title changes (callers that set the title later need not
// call again). A window shown for the first time keeps its centre.
void FitTitle(QWidget *window);
// The program's version: "major.minor.revision".
QString ProgramVersion();
}
