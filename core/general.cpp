#include "general.h"

#include "paths.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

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
    // Window managers draw the title in the title bar font, often bold:
    // measuring it bold is never too narrow.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(window->windowTitle());
    QStyle *style = window->style();
    const int bar = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    // The icon and three buttons are about as wide as the bar is high; the
    // text keeps half a bar of space on each side.
    return text + 5 * bar + 2 * frame;
}

namespace {
const char *const kTitleFitter = "titleFitter";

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
        const int need = TitleWidth(window_);
        if (window_->width() >= need)
            return;
        if (window_->maximumWidth() < need)
            window_->setMaximumWidth(need); // a fixed-size window grows too
        // A window on its way to the screen and not placed yet is only
        // widened: a dialog centres itself on its opener once shown. A
        // placed or shown window grows on both sides, inside the screen.
        if (showing && !window_->testAttribute(Qt::WA_Moved)) {
            window_->resize(need, window_->height());
            return;
        }
        // Its whole title comes first: it may be wider than the screen.
        const QPoint centre = window_->frameGeometry().center();
        window_->resize(need, window_->height());
        placeInside(window_, centre, screenArea(window_), false);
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

} // namespace pos
