#pragma once
// The result grids of the customer screens: a fixed header row, column 0
// hidden, the other columns at their widths in twips, whole rows chosen one
// at a time, nothing edited in place.
#include <QStringList>
#include <initializer_list>

class QTableWidget;

namespace pos {

QTableWidget *makeResultGrid(const char *name, const QStringList &headers, std::initializer_list<int> widthsTwips);

} // namespace pos
