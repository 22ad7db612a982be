#pragma once
// The stored levels of every form name (SecurityLevels), as the security
// level editor reads and writes them.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>
#include <vector>

namespace pos::SecurityLevelTable {

using Levels = std::array<bool, 4>; // levels 1 to 4
using Entry = std::pair<QString, Levels>;

// The editor's rows in screen order (the 69 list rows, the keyboard and
// touch counter actions, "Employee Management") and the label each shows.
const QStringList &formNames();
QString labelFor(const QString &formName);

// The stored rows by form name; a null column reads as not allowed.
QHash<QString, Levels> load();
// The names whose four levels are all cleared (none may be saved so).
QStringList withoutLevel(const std::vector<Entry> &entries);
// Writes every entry in one transaction: a name without a row gets one.
// Throws DbError (and writes nothing) when a statement fails.
void save(const std::vector<Entry> &entries);

} // namespace pos::SecurityLevelTable
