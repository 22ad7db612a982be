#include "general.h"

#include "paths.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QWidget>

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

static QRect screenArea(QWidget *w)
{
    QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void CenterFormOnScreen(QWidget *form)
{
    if (!form)
        return;
    QRect a = screenArea(form);
    form->move(a.x() + (a.width() - form->width()) / 2, a.y() + (a.height() - form->height()) / 2);
}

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
            fit();
        return false;
    }

private:
    void fit()
    {
        const int need = TitleWidth(window_);
        if (window_->width() >= need)
            return;
        if (window_->maximumWidth() < need)
            window_->setMaximumWidth(need); // a fixed-size window grows too
        // A dialog not placed yet centres itself once shown; a placed or
        // visible window grows on both sides.
        if (!window_->isVisible() && !window_->testAttribute(Qt::WA_Moved)) {
            window_->resize(need, window_->height());
            return;
        }
        QRect g = window_->geometry();
        g.moveLeft(g.left() - (need - g.width()) / 2);
        g.setWidth(need);
        window_->setGeometry(g);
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
