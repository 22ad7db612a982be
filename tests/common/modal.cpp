#include "modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>
#include <map>
#include <memory>

namespace pos::test {

namespace {

struct Awaited {
    QTimer *timer = nullptr;
    QElapsedTimer clock;
    int timeoutMs = 0;
    std::source_location where;
};

// Armed and not yet answered, by the order they were armed in.
std::map<quint64, std::shared_ptr<Awaited>> gAwaited;
quint64 gNext = 0;
int gScopes = 0;

// A station's window manager gives the focus back to the window a modal
// one belongs to (its transient parent) when it goes; offscreen nothing
// does. A window still blocked by another modal one is never given it.
class GiveBackOnHide : public QObject {
public:
    static constexpr const char *kName = "giveBackOnHide";
    explicit GiveBackOnHide(QWidget *modal) : QObject(modal)
    {
        setObjectName(kName);
        modal->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != parent() || e->type() != QEvent::Hide)
            return false;
        QWidget *owner = ownerOf(static_cast<QWidget *>(o));
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != owner)
            owner = modal;
        if (owner && owner->isVisible())
            QApplication::setActiveWindow(owner);
        return false;
    }

private:
    static QWidget *ownerOf(QWidget *w)
    {
        if (const QWindow *transient = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr)
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->windowHandle() == transient)
                    return top;
        return w->parentWidget() ? w->parentWidget()->window() : nullptr;
    }
};

void fail(const Awaited &a, const QString &why)
{
    QTest::qFail(qPrintable(QStringLiteral("no modal window appeared within %1 ms%2").arg(a.timeoutMs).arg(why)),
                 a.where.file_name(), int(a.where.line()));
}

} // namespace

void onModal(std::function<void(QWidget *)> act, int timeoutMs, std::source_location where)
{
    if (gScopes == 0) {
        QTest::qFail("onModal needs a pos::test::Fixture alive, whose end checks that the window came",
                     where.file_name(), int(where.line()));
        return;
    }
    const quint64 id = gNext++;
    auto a = std::make_shared<Awaited>();
    a->timer = new QTimer;
    a->timeoutMs = timeoutMs;
    a->where = where;
    a->clock.start();
    gAwaited[id] = a;
    QPointer<QWidget> before = QApplication::activeModalWidget();
    a->timer->setInterval(10);
    QObject::connect(a->timer, &QTimer::timeout, [id, before, act = std::move(act)]() {
        auto it = gAwaited.find(id);
        if (it == gAwaited.end())
            return;
        const std::shared_ptr<Awaited> awaited = it->second;
        QWidget *m = QApplication::activeModalWidget();
        const bool came = m && m != before.data() && m->isVisible();
        if (!came && awaited->clock.elapsed() <= awaited->timeoutMs)
            return;
        gAwaited.erase(it);
        awaited->timer->stop();
        awaited->timer->deleteLater();
        if (came) {
            // A station's window manager gives a new modal window the
            // focus; offscreen nothing does, and its shortcuts would not fire.
            QApplication::setActiveWindow(m);
            if (!m->findChild<QObject *>(GiveBackOnHide::kName, Qt::FindDirectChildrenOnly))
                new GiveBackOnHide(m);
            act(m); // may spin event loops and arm further windows
        }
        else
            fail(*awaited, QString());
    });
    a->timer->start();
}

QWidget *keyboardTarget()
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    QWidget *focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus : window;
}

namespace detail {

ModalScope::ModalScope() : from_(gNext) { ++gScopes; }

ModalScope::~ModalScope()
{
    --gScopes;
    for (auto it = gAwaited.lower_bound(from_); it != gAwaited.end();) {
        const std::shared_ptr<Awaited> a = it->second;
        it = gAwaited.erase(it);
        delete a->timer;
        if (QTest::currentTestFailed())
            qWarning("%s:%d: the modal window awaited here did not come before the test failed",
                     a->where.file_name(), int(a->where.line()));
        else
            fail(*a, QStringLiteral(": the test ended after %1 ms without one").arg(a->clock.elapsed()));
    }
}

} // namespace detail

} // namespace pos::test
