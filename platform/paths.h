#pragma once
#include <QString>

namespace pos::Paths {
// The program's folder, without a trailing slash.
QString appFolder();
// A file or folder of the program's own (report sets, sounds, pictures,
// the country list): beside the executable, in the installed share folder,
// or in the source tree the program was built from. BRISQUELPOS_DATA_DIR
// overrides all three.
QString dataPath(const QString &relative);
}
