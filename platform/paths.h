#pragma once
#include <QString>

namespace pos::Paths {
// The program's folder, without a trailing slash.
QString appFolder();
// A file or folder of the program's own that a store may change (report
// sets, the country list): beside the executable, in the installed share
// folder, or in the source tree the program was built from.
// BRISQUELPOS_DATA_DIR overrides all three.
QString dataPath(const QString &relative);
// A sound or picture compiled into the program (resources/resources.qrc),
// e.g. resource("sounds/badscan.wav") is ":/sounds/badscan.wav". It is there
// whatever folder the program runs from, with or without the source tree.
QString resource(const QString &relative);
}
