#include "salegridview.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

namespace pos {

SaleGridView::SaleGridView(int fillColumn, QWidget *parent) : QTableView(parent), fillColumn_(fillColumn)
{
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        if (section != fillColumn_)
            fillWidth();
    });
}

void SaleGridView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTableView::rowsInserted(parent, start, end);
    const bool atEnd = !parent.isValid() && model() && end == model()->rowCount() - 1;
    if (!atEnd)
        appendedFrom_ = kWhole;
    else if (appendedFrom_ == kNone)
        appendedFrom_ = start == rowsLaidOut_ ? start : kWhole;
}

void SaleGridView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    appendedFrom_ = kWhole;
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void SaleGridView::reset()
{
    appendedFrom_ = kWhole;
    lastLineCurrent_ = false;
    QTableView::reset();
    executeDelayedItemsLayout(); // now, with the grid painted anew: the next line paints itself alone
}

bool SaleGridView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        appendedFrom_ = kWhole;
        break;
    default:
        break;
    }
    return QTableView::event(event);
}

void SaleGridView::doItemsLayout()
{
    const int from = appendedFrom_;
    appendedFrom_ = kNone;
    rowsLaidOut_ = model() ? model()->rowCount() : 0;
    if (from < 0 || from >= rowsLaidOut_) {
        QTableView::doItemsLayout();
        return;
    }
    // Lines added at the end: the scroll bar follows, and they alone are painted.
    updateGeometries();
    const int last = rowsLaidOut_ - 1;
    const int top = rowViewportPosition(from), bottom = rowViewportPosition(last) + rowHeight(last);
    if (bottom > 0 && top < viewport()->height())
        viewport()->update(0, top, viewport()->width(), bottom - top);
}

void SaleGridView::showLastLine()
{
    // The last line is the current one: a line the cashier picked is let go.
    // The line itself is not marked, so that a new line paints that line alone.
    if (selectionModel() && (selectionModel()->hasSelection() || selectionModel()->currentIndex().isValid()))
        selectionModel()->clear();
    lastLineCurrent_ = true;
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0)
        return;
    executeDelayedItemsLayout(); // the scroll bar knows the new lines
    // From 14 lines on, the last six lines are in view at the top; the line
    // just rung is always in view, however few rows the grid shows. The
    // place is worked out first and taken in one step, so that the grid
    // moves by the rows that change and no more.
    const QHeaderView *rowsHeader = verticalHeader();
    QScrollBar *bar = verticalScrollBar();
    const bool perItem = verticalScrollMode() == ScrollPerItem;
    const int top = rows >= 14 ? rows - 6 : 0, last = rows - 1;
    int value = std::min(perItem ? top : rowsHeader->sectionPosition(top), bar->maximum());
    const int shownFrom = perItem ? rowsHeader->sectionPosition(value) : value;
    const int lastBottom = rowsHeader->sectionPosition(last) + rowsHeader->sectionSize(last);
    if (value < bar->maximum() && lastBottom - shownFrom > viewport()->height())
        value = bar->maximum(); // the last line at the bottom
    bar->setValue(value);
}

int SaleGridView::currentLine() const
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        return current.row();
    const int rows = model() ? model()->rowCount() : 0;
    return lastLineCurrent_ && rows > 0 ? rows - 1 : -1;
}

void SaleGridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fillWidth();
}

void SaleGridView::fillWidth()
{
    QHeaderView *h = horizontalHeader();
    int others = 0;
    for (int c = 0; c < h->count(); ++c)
        if (c != fillColumn_ && !h->isSectionHidden(c))
            others += h->sectionSize(c);
    const int width = std::max(h->minimumSectionSize(), viewport()->width() - others);
    if (h->sectionSize(fillColumn_) != width)
        h->resizeSection(fillColumn_, width);
}

} // namespace pos
