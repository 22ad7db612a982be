/*
 * Builds the customer screens' result tables and row buttons; makeResultGrid returns a table
 * without a parent, which the caller must place or delete.
 */
#include "resultgrid.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace pos {

QTableWidget *makeResultGrid(const char *name, const QStringList &headers, std::initializer_list<int> widthsTwips)
{
    auto *grid = new QTableWidget(0, int(headers.size()));
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->setColumnHidden(0, true);
    // Widths begin at column 1, since column 0 is hidden. Twips become pixels at 96 to the inch:
    // 1500 * 96 / 1440 = 100, fractions cut off.
    int c = 1;
    for (int twips : widthsTwips)
        grid->setColumnWidth(c++, twips * 96 / 1440);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    return grid;
}

QPushButton *addButton(QBoxLayout *row, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

} // namespace pos
