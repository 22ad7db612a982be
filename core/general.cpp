#include "general.h"

#include "paths.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

#ifndef POS_VERSION
#define POS_VERSION "0.1.0"
#endif

namespace pos {

bool FileExists(const QString &path, bool allowFolders)
{
    if (path.isEmpty())
        return false;
    QFileInfo fi(path);
    return fi.isFile() || (allowFolders && fi.isDir());
}

namespace {
QRect screenArea(const QWidget *w)
{
    QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The frame the window system puts around a window: known once it is
// shown; before, about a title bar above it and a border around it.
QMargins frameOf(const QWidget *w)
{
    if (w->isVisible() && w->frameGeometry() != w->geometry()) {
        const QRect f = w->frameGeometry(), g = w->geometry();
        return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
    }
    QStyle *style = w->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, w);
    const int bar = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
    return {border, bar + border, border, border};
}

// Moves the window so that its frame, centred on the point, lies inside
// the area as far as it fits; shrink: made smaller first where it would
// not fit.
void placeInside(QWidget *window, QPoint centre, const QRect &area, bool shrink)
{
    const QMargins frame = frameOf(window);
    if (shrink) {
        const QSize fits = window->size().boundedTo(area.size().shrunkBy(frame)).expandedTo(window->minimumSize());
        if (fits != window->size())
            window->resize(fits);
    }
    const QSize outer = window->size().grownBy(frame);
    QPoint at = centre - QPoint(outer.width() / 2, outer.height() / 2);
    if (outer.width() <= area.width())
        at.setX(std::clamp(at.x(), area.left(), area.right() + 1 - outer.width()));
    if (outer.height() <= area.height())
        at.setY(std::clamp(at.y(), area.top(), area.bottom() + 1 - outer.height()));
    window->move(at); // a window's position is its frame's
}
} // namespace

void PlaceOver(QWidget *window, const QWidget *opener)
{
    if (!window)
        return;
    const QWidget *over = opener ? opener->window() : nullptr;
    if (over == window || (over && !over->isVisible()))
        over = nullptr;
    // A window that has not been shown takes the size its layout asks for.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QRect area = screenArea(over ? over : window);
    placeInside(window, over ? over->frameGeometry().center() : area.center(), area, true);
}

void CenterFormOnScreen(QWidget *form) { PlaceOver(form, nullptr); }

void CenterObject(QWidget *object)
{
    if (!object)
        return;
    if (object->isWindow() || !object->parentWidget()) {
        CenterFormOnScreen(object);
        return;
    }
    QWidget *p = object->parentWidget();
    object->move((p->width() - object->width()) / 2, (p->height() - object->height()) / 2);
}

QString AppFolder() { return Paths::appFolder(); }

void SetTopMost(QWidget *window, bool topMost)
{
    if (!window)
        return;
    bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    if (visible)
        window->show(); // changing a window flag hides the window
}

int TitleWidth(const QWidget *window)
{
    if (!window)
        return 0;
    // Window managers draw the title in a font of their own, mostly bold
    // and often larger than the program's: measured bold at 11 points at
    // least (the largest the desktops of a station use), it is never too
    // narrow.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() > 0 && font.pointSizeF() < 11)
        font.setPointSizeF(11);
    const QFontMetrics metrics(font);
    const int text = metrics.horizontalAdvance(window->windowTitle());
    QStyle *style = window->style();
    const int bar = std::max(style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 2 * metrics.height());
    const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    // The icon and three buttons are about as wide as the bar is high; the
    // text keeps half a bar of space on each side.
    return text + 5 * bar + 2 * frame;
}

namespace {
const char *const kTitleFitter = "titleFitter";

// The header whose sections are a grid's columns (nullptr when none is shown).
QHeaderView *columnsOf(QAbstractItemView *grid)
{
    QHeaderView *h = nullptr;
    if (auto *table = qobject_cast<QTableView *>(grid))
        h = table->horizontalHeader();
    else if (auto *tree = qobject_cast<QTreeView *>(grid))
        h = tree->header();
    return h && !h->isHidden() ? h : nullptr;
}

// A column that takes whatever width the grid has left.
bool stretched(const QHeaderView *h, int logical)
{
    if (h->sectionResizeMode(logical) == QHeaderView::Stretch)
        return true;
    if (!h->stretchLastSection())
        return false;
    for (int v = h->count() - 1; v >= 0; --v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            return h->logicalIndex(v) == logical;
    return false;
}

// Every shown column at least as wide as its header's text; the width
// the grid needs to show them all (a stretched column: its text only).
int fitHeaders(QAbstractItemView *grid, QHeaderView *h)
{
    int need = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    if (auto *table = qobject_cast<QTableView *>(grid); table && !table->verticalHeader()->isHidden())
        need += table->verticalHeader()->sizeHint().width();
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        const int text = h->sectionSizeHint(c);
        if (stretched(h, c)) {
            need += text;
            continue;
        }
        if (h->sectionSize(c) < text)
            h->resizeSection(c, text);
        need += h->sectionSize(c);
    }
    return need;
}

// The grids' columns narrowed, each down to its header's text at most,
// by what the screen lacks.
void narrowColumns(QHeaderView *h, int lacking)
{
    int spare = 0;
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c) && !stretched(h, c))
            spare += std::max(0, h->sectionSize(c) - h->sectionSizeHint(c));
    if (spare <= 0)
        return;
    lacking = std::min(lacking, spare);
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c) && !stretched(h, c)) {
            const int own = std::max(0, h->sectionSize(c) - h->sectionSizeHint(c));
            h->resizeSection(c, h->sectionSize(c) - int(qint64(own) * lacking / spare));
        }
}

class TitleFitter : public QObject {
public:
    explicit TitleFitter(QWidget *window) : QObject(window), window_(window)
    {
        setObjectName(kTitleFitter);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == window_ && (e->type() == QEvent::Show ||
                             (e->type() == QEvent::WindowTitleChange && window_->isVisible())))
            fit(e->type() == QEvent::Show);
        return false;
    }

private:
    void fit(bool showing)
    {
        const QPoint centre = window_->frameGeometry().center();
        const int before = window_->width();
        const int room = screenArea(window_).width() - frameOf(window_).left() - frameOf(window_).right();
        if (showing && window_->width() > room)
            window_->resize(room, window_->height()); // no wider than the screen, as far as it can shrink
        widen(TitleWidth(window_));
        if (showing)
            fitColumns(room);
        if (window_->width() == before)
            return;
        // A window on its way to the screen and not placed yet is only
        // widened: a dialog centres itself on its opener once shown. A
        // placed or shown window grows on both sides, inside the screen;
        // its whole title comes first, though it be wider than the screen.
        if (!showing || window_->testAttribute(Qt::WA_Moved))
            placeInside(window_, centre, screenArea(window_), false);
    }

    void widen(int need)
    {
        if (window_->width() >= need)
            return;
        if (window_->maximumWidth() < need)
            window_->setMaximumWidth(need); // a fixed-size window grows too
        window_->resize(need, window_->height());
        if (window_->layout())
            window_->layout()->activate();
    }

    // Wide enough for every column of its grids as far as the screen lets
    // it; where the screen is too narrow, the columns give up what they
    // have beyond their header's text.
    void fitColumns(int room)
    {
        // The layout hands a grid its share of each widening: a few rounds.
        for (int round = 0; round < 10; ++round) {
            int lacking = 0;
            for (QAbstractItemView *grid : window_->findChildren<QAbstractItemView *>())
                if (QHeaderView *h = grid->isVisibleTo(window_) ? columnsOf(grid) : nullptr)
                    lacking = std::max(lacking, fitHeaders(grid, h) - grid->width());
            if (lacking <= 0)
                return;
            const int want = std::min(window_->width() + lacking, std::max(room, window_->width()));
            if (want <= window_->width()) {
                for (QAbstractItemView *grid : window_->findChildren<QAbstractItemView *>())
                    if (QHeaderView *h = grid->isVisibleTo(window_) ? columnsOf(grid) : nullptr)
                        narrowColumns(h, fitHeaders(grid, h) - grid->width());
                return;
            }
            widen(want);
        }
    }

    QWidget *window_;
};
} // namespace

void FitTitle(QWidget *window)
{
    if (!window || window->findChild<QObject *>(kTitleFitter, Qt::FindDirectChildrenOnly))
        return;
    new TitleFitter(window);
}

QString ProgramVersion()
{
    QStringList parts = QString(POS_VERSION).split('.');
    while (parts.size() < 3)
        parts << "0";
    return parts.mid(0, 3).join('.');
}

} // namespace pos
