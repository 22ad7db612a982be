#pragma once
// The result grids of the customer screens: a fixed header row, column 0
// hidden, the other columns at their widths in twips, whole rows chosen one
// at a time, nothing edited in place.
#include <QStringList>
#include <initializer_list>

class QBoxLayout;
class QPushButton;
class QTableWidget;

namespace pos {

QTableWidget *makeResultGrid(const char *name, const QStringList &headers, std::initializer_list<int> widthsTwips);

// A button of a screen's button row: named, never the default button.
QPushButton *addButton(QBoxLayout *row, const char *name, const QString &caption);

} // namespace pos
