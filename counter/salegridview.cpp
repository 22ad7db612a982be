#include "salegridview.h"

#include "counterstyle.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTextLayout>
#include <QWindow>

namespace pos {

namespace {

// The raster engine hands a fill of 96 rows or more to other threads,
// which costs far more than filling a bar 16 pixels wide: a bar is painted
// in bands of fewer rows.
constexpr int kBandRows = 95;

// The event that places the grid once the ring is over; it comes before
// the window's paint, which Qt posts at a lower priority.
const QEvent::Type kPlaceLastLine = QEvent::Type(QEvent::registerEventType());

// The grid's vertical scroll bar. While the pointer is neither over it nor
// pressed, it is painted as QScrollBar paints it, in two steps: the groove
// (which depends only on the bar's size, palette and state) from a picture
// made once, then the handle and the arrows over it, in bands. A new line
// moves the handle: only the rows the handle left or took are painted
// again.
class GridScrollBar : public QScrollBar {
public:
    explicit GridScrollBar(QWidget *parent = nullptr) : QScrollBar(Qt::Vertical, parent) {}

protected:
    void sliderChange(SliderChange change) override
    {
        // What is painted again: the rows of the handle as last painted and as it is now.
        if (change == SliderOrientationChange || !painted_.isValid() || !isVisible() || !isFusion(style()))
            QScrollBar::sliderChange(change);
        else if (const QRect now = handleRows(); now != painted_)
            update(painted_.united(now));
    }

    void paintEvent(QPaintEvent *event) override
    {
        painted_ = handleRows();
        if (!isFusion(style()) || underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton) {
            QScrollBar::paintEvent(event);
            return;
        }
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        opt.activeSubControls = QStyle::SC_None;
        QPainter p(this);
        p.drawPixmap(event->rect().topLeft(), groove(opt), QRect(event->rect().topLeft() * devicePixelRatio(),
                                                                  event->rect().size() * devicePixelRatio()));
        opt.subControls = QStyle::SC_ScrollBarSlider | QStyle::SC_ScrollBarSubLine | QStyle::SC_ScrollBarAddLine;
        const QRect area = event->rect();
        for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
            p.setClipRect(QRect(area.left(), top, area.width(), std::min(kBandRows, area.bottom() + 1 - top)));
            style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
        }
    }

private:
    // The rows of the handle with the lines the style draws around it.
    QRect handleRows() const
    {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QRect handle = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
        return QRect(0, handle.top() - 2, width(), handle.height() + 4).intersected(rect());
    }

    const QPixmap &groove(QStyleOptionSlider opt)
    {
        const GrooveKey key{size(), int(opt.state & (QStyle::State_Enabled | QStyle::State_Active)),
                            opt.palette.cacheKey(), devicePixelRatio()};
        if (!(key == grooveKey_)) {
            grooveKey_ = key;
            groove_ = QPixmap(size() * devicePixelRatio());
            groove_.setDevicePixelRatio(devicePixelRatio());
            groove_.fill(Qt::black); // opaque: the groove covers the whole bar
            QPainter p(&groove_); // the style sets its own clip for the groove: in one piece, once
            opt.subControls = QStyle::SC_ScrollBarGroove;
            style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
        }
        return groove_;
    }

    // What the groove's picture depends on.
    struct GrooveKey {
        QSize size;
        int state = -1;
        qint64 palette = 0;
        qreal dpr = 0;
        bool operator==(const GrooveKey &) const = default;
    };
    QRect painted_;
    GrooveKey grooveKey_;
    QPixmap groove_;
};

} // namespace

SaleGridDelegate::SaleGridDelegate(QObject *parent) : QStyledItemDelegate(parent), lines_(512) {}

SaleGridDelegate::~SaleGridDelegate() = default;

// A cell's text laid out as the style lays it out: one line in the text
// rectangle's width.
struct SaleGridDelegate::Line {
    QTextLayout layout;
    int height = 0;
    bool fits = false;
};

const SaleGridDelegate::Line *SaleGridDelegate::lineFor(const QStyleOptionViewItem &option, int width) const
{
    if (option.font != font_) {
        lines_.clear();
        font_ = option.font;
    }
    const Qt::Alignment horizontal = option.displayAlignment & Qt::AlignHorizontal_Mask;
    const LineKey key{option.text, width, int(horizontal)};
    if (const Line *line = lines_.object(key))
        return line;
    auto *line = new Line;
    line->layout.setText(option.text);
    line->layout.setFont(option.font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    textOption.setAlignment(QStyle::visualAlignment(Qt::LeftToRight, option.displayAlignment));
    line->layout.setTextOption(textOption);
    line->layout.setCacheEnabled(true);
    line->layout.beginLayout();
    QTextLine first = line->layout.createLine();
    if (first.isValid()) {
        first.setLineWidth(width);
        first.setPosition(QPointF(0, 0));
        line->height = int(first.height());
        line->fits = first.naturalTextWidth() <= width;
    }
    line->fits = line->fits && !line->layout.createLine().isValid();
    line->layout.endLayout();
    const Line *shown = line;
    lines_.insert(key, line);
    return shown;
}

void SaleGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const bool plain = isFusion(style) && opt.direction == Qt::LeftToRight &&
                       !(opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)) &&
                       !(opt.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing)) &&
                       opt.backgroundBrush.style() == Qt::NoBrush && !opt.text.contains(QLatin1Char('\n')) &&
                       !opt.text.contains(QChar::LineSeparator);
    if (!plain) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    if (opt.text.isEmpty())
        return; // nothing of an empty cell shows but the grid's background
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    const Line *line = lineFor(opt, textRect.width());
    if (!line->fits) { // elided as the style elides it
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QRect placed = QStyle::alignedRect(Qt::LeftToRight, opt.displayAlignment & Qt::AlignVertical_Mask,
                                             QSize(textRect.width(), line->height), textRect);
    // As the style draws it: clipped to the cell, in the text colour.
    const QPen pen = painter->pen();
    const bool clipped = painter->hasClipping();
    if (clipped) {
        painter->save();
        painter->setClipRect(opt.rect, Qt::IntersectClip);
    } else {
        painter->setClipRect(opt.rect);
    }
    painter->setPen(opt.palette.color(group, QPalette::Text));
    line->layout.draw(painter, QPointF(textRect.left(), placed.top()));
    if (clipped) {
        painter->restore();
    } else {
        painter->setClipping(false);
        painter->setPen(pen);
    }
}

SaleGridView::SaleGridView(int fillColumn, QWidget *parent) : QTableView(parent), fillColumn_(fillColumn)
{
    setItemDelegate(new SaleGridDelegate(this));
    setVerticalScrollBar(new GridScrollBar);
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
    if (event->type() == kPlaceLastLine) {
        if (placePending_)
            placeLastLine();
        return true;
    }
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
    // The rows stay where they are painted: a grid scrolled by rows whose last
    // row was at the bottom would otherwise take its first row to the top
    // without painting, and the scroll to the new line would then move the
    // picture by the wrong amount.
    const int offset = verticalHeader()->offset();
    updateGeometries();
    if (verticalHeader()->offset() != offset)
        verticalHeader()->setOffset(offset);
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
    if (!isVisible()) {
        placeLastLine();
        return;
    }
    if (!placePending_) {
        placePending_ = true;
        QCoreApplication::postEvent(this, new QEvent(kPlaceLastLine));
    }
}

void SaleGridView::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    // Whatever makes the window paint first (an expose, an update of
    // another control) places the grid before.
    window()->installEventFilter(this);
    if (QWindow *w = window()->windowHandle())
        w->installEventFilter(this);
}

bool SaleGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (placePending_ && (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose) &&
        (watched == window() || watched == window()->windowHandle()))
        placeLastLine();
    return QTableView::eventFilter(watched, event);
}

void SaleGridView::placeLastLine()
{
    placePending_ = false;
    const int rows = model() ? model()->rowCount() : 0;
    if (!lastLineCurrent_ || rows == 0)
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
