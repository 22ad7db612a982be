/*
 * Warns a signed-on cashier that another register is closing the day, then signs this station off
 * when the time runs out. poll() creates or reuses the single notice. Its timers start in the
 * constructor, so the count runs from creation and goes on while OK has the notice hidden. tick()
 * drives the visible count and tmrLogOff times the same period on its own; both end in LogOff().
 */
#include "frmLogOff.h"

#include "closeday.h"
#include "counterwindows.h"
#include "mainwindow.h"
#include "session.h"
#include "signoff.h"
#include "singlewindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

namespace {
SingleWindow<frmLogOff> shown("close-day log-off notice", OnReset::Delete);
}

frmLogOff::frmLogOff(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmLogOff");
    setWindowTitle("Log Off");
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *root = new QVBoxLayout(this);
    auto label = [root](const char *name, const QString &text, int points) {
        auto *l = new QLabel(text);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setPointSize(points);
        f.setBold(points > 12);
        l->setFont(f);
        root->addWidget(l);
        return l;
    };
    lblCloseDay = label("lblCloseDay", "CLOSE DAY IN PROGRESS", 20);
    lblFinish = label("lblFinish", "Finish Sale and Close Shift", 14);
    lblClickOk = label("lblClickOk", "Click  OK to continue ", 12);
    lblLog = label("lblLog", "Login off in", 14);
    auto *row = new QHBoxLayout;
    cmdLogOff = new QPushButton("&Log Off");
    cmdLogOff->setObjectName("cmdLogOff");
    cmdOK = new QPushButton("&OK");
    cmdOK->setObjectName("cmdOK");
    for (QPushButton *b : {cmdLogOff, cmdOK}) {
        b->setAutoDefault(false);
        b->setMinimumSize(140, 50);
        row->addWidget(b);
    }
    root->addLayout(row);
    connect(cmdLogOff, &QPushButton::clicked, this, &frmLogOff::LogOff);
    connect(cmdOK, &QPushButton::clicked, this, &frmLogOff::OK);

    const CloseDayTimings &t = closeDayTimings();
    remaining_ = t.noticeLogOff;
    auto timer = [this](const char *name, int ms, bool single) {
        auto *tm = new QTimer(this);
        tm->setObjectName(name);
        tm->setInterval(ms);
        tm->setSingleShot(single);
        tm->start();
        return tm;
    };
    tmrIn = timer("tmrIn", t.noticeTick, false);
    tmrBotherCashier = timer("tmrBotherCashier", t.noticeBother, true);
    tmrLogOff = timer("tmrLogOff", t.noticeLogOff, true);
    connect(tmrIn, &QTimer::timeout, this, &frmLogOff::tick);
    connect(tmrBotherCashier, &QTimer::timeout, this, [this] {
        showAgain();
        if (!tmrLogOff->isActive() && !okPressed_)
            tmrLogOff->start();
    });
    connect(tmrLogOff, &QTimer::timeout, this, &frmLogOff::LogOff);
}

frmLogOff *frmLogOff::instance() { return shown.get(); }

void frmLogOff::poll()
{
    if (!session().signedOn() || !closeDayHeldElsewhere(registerNumber()))
        return;
    // Over the counter in use, which has the keyboard again when OK hides it.
    QWidget *counter = CounterInUse();
    QWidget *owner = counter ? counter : MainWindow();
    frmLogOff *notice = shown.load([owner] { return new frmLogOff(owner); });
    // A poll while the notice is up leaves it as it is.
    if (notice->isVisible())
        return;
    // The flags are passed again because setParent() with a parent alone clears them and would
    // turn the notice into a plain child widget.
    if (notice->parentWidget() != owner)
        notice->setParent(owner, notice->windowFlags());
    notice->showAgain();
}

void frmLogOff::showAgain()
{
    show();
    raise();
    activateWindow();
}

void frmLogOff::tick()
{
    // "Login off in 30" at the first tick, down to "Login off in 1".
    const int step = std::max(1, tmrIn->interval());
    // Rounded up to whole steps: with 29500 ms left and a step of 1000, (29500 + 999) / 1000 gives
    // 30. The minimum step of 1 prevents a division by zero.
    const int left = (remaining_ + step - 1) / step;
    lblLog->setText(QStringLiteral("Login off in %1").arg(left));
    remaining_ -= step;
    if (remaining_ <= 0)
        LogOff();
}

void frmLogOff::OK()
{
    // tmrIn is left running, so tick() still reaches LogOff() at zero. Using hide() instead of
    // close() keeps the object and its timers alive.
    tmrLogOff->stop();
    okPressed_ = true;
    hide();
    ReturnToCounter(parentWidget());
}

void frmLogOff::reject() { OK(); }

void frmLogOff::LogOff()
{
    // The button, tick() and tmrLogOff can each get here, the last two at nearly the same moment;
    // the flag lets one call through.
    if (loggingOff_)
        return;
    loggingOff_ = true;
    for (QTimer *t : {tmrIn, tmrBotherCashier, tmrLogOff})
        t->stop();
    // Hidden first, because closing a visible QDialog calls reject(), which here runs OK(). The
    // close() below then deletes the notice.
    hide();
    SignOffStation(this);
    close();
}

} // namespace pos
