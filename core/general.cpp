#include "general.h"

#include "paths.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

} // namespace pos
