#pragma once
// Small window and file routines that screens of every subsystem use.
#include <QString>

class QWidget;

namespace pos {
// True when the path names an existing file (or, with allowFolders, a folder).
bool FileExists(const QString &path, bool allowFolders = false);
// Places a window that is about to open: centred on its opener's window
// (on the screen when there is no opener shown) and inside the screen's
// free area, its frame included; a window larger than that area is made
// smaller to fit. Every window that places itself does it through here.
void PlaceOver(QWidget *window, const QWidget *opener);
// Centres a window on the screen it is on, inside it (PlaceOver).
void CenterFormOnScreen(QWidget *form);
// Centres a window on its screen (as CenterFormOnScreen), or a control in
// its parent, in one move.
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
// call again). A window shown for the first time keeps its centre. As it
// is shown, a window wider than the screen is made narrower as far as it
// can be (its title first), its grids' columns are made as wide as their
// headers' texts at least, and the window wide enough to show them all,
// as far as the screen lets it (on a narrower screen the columns give up
// their room beyond their headers).
void FitTitle(QWidget *window);
// The program's version: "major.minor.revision".
QString ProgramVersion();
}
