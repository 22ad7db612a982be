/*
 * Drives the close of the day from a window the cashier cannot dismiss. Two timers start it: one
 * moves the bar and refreshes the close-day lock, the other fires once and calls run(). From there
 * control goes through the shift report, count() and printAndAsk(), which either counts again or
 * closes the day. Every way out passes through finish(), whose result tells the caller whether the
 * day was closed.
 */
#include "frmCloseDayLogOff.h"

#include "cashierday.h"
#include "closeday.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "frmExtras.h"
#include "session.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace pos {

frmCloseDayLogOff::frmCloseDayLogOff(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmCloseDayLogOff");
    setWindowTitle("Please wait");
    // A fixed window without a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setStyleSheet("QDialog#frmCloseDayLogOff { background-color: #D0DAF4; }");
    setMinimumSize(740, 220);
    auto *root = new QVBoxLayout(this);
    lblWait = new QLabel("Please wait searching for logged in users or terminals");
    lblWait->setObjectName("lblWait");
    lblWait->setAlignment(Qt::AlignCenter);
    lblWait->setWordWrap(true);
    lblWait->setStyleSheet("background-color: red; font-family: sans-serif; font-size: 18pt; font-weight: bold;");
    root->addWidget(lblWait, 1);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, kCloseDayProgressSteps);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMinimumHeight(46);
    root->addWidget(ProgressBar1);

    const CloseDayTimings &t = closeDayTimings();
    tmrProgress = new QTimer(this);
    tmrProgress->setObjectName("tmrProgress");
    tmrProgress->setInterval(t.progressStep);
    connect(tmrProgress, &QTimer::timeout, this, &frmCloseDayLogOff::progress);
    tmrRunCode = new QTimer(this);
    tmrRunCode->setObjectName("tmrRunCode");
    tmrRunCode->setSingleShot(true);
    tmrRunCode->setInterval(t.runStart);
    connect(tmrRunCode, &QTimer::timeout, this, &frmCloseDayLogOff::run);
    // Neither timer fires until an event loop runs, so the work begins only after the constructor
    // has returned.
    tmrProgress->start();
    tmrRunCode->start();
}

void frmCloseDayLogOff::progress()
{
    // The bar stops when full, but later ticks still refresh the lock.
    if (ProgressBar1->value() < kCloseDayProgressSteps)
        ProgressBar1->setValue(ProgressBar1->value() + 1);
    // The other stations see the lock alive while this window runs.
    try {
        refreshCloseDayLock(registerNumber());
    } catch (const DbError &e) {
        // Only logged, because the next tick tries again.
        LogDbFailure("the close-day lock was not refreshed", e);
    }
}

void frmCloseDayLogOff::run()
{
    progress();
    // The starting cashier's own shift report (close day running: no sign-off).
    runShiftReport(this, printerSwitch_);
    count();
}

void frmCloseDayLogOff::count()
{
    const QString cashier = session().gCashierID;
    ShiftTotals totals;
    DayOperations ops;
    try {
        countCloseDay();
        totals = closeDayTotals();
        ops = operationsOf(cashier);
        // Inside the same try as the count, so a failure to store the totals also ends the run
        // before anything is printed.
        storeTotalsRow("Closeday_report", totals, ops, cashier);
    } catch (const DbError &e) {
        ShowDbFailure("The day could not be counted; nothing was moved. Run Close Day again.", e, this,
                      "Close Day...");
        finish(false);
        return;
    }
    ++counts_;
    setShiftCounters(totals, ops);
    // The totals are captured by value because count() has returned by the time this fires. With
    // this as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(closeDayTimings().printPause, this, [this, totals, ops, cashier] {
        // A failed print does not end the run: the question still follows, and answering No counts
        // and prints again.
        const PrintOutcome p = printTotalsReport(printerSwitch_, TotalsReport::CloseDay, totals, ops, cashier);
        if (!p.ok)
            Ui::msgBox(QStringLiteral("The close-day report was not printed: %1").arg(p.error), Ui::Buttons::Ok,
                       Ui::Icon::Information, "Close Day...", this);
        printAndAsk();
    });
}

void frmCloseDayLogOff::printAndAsk()
{
    if (Ui::msgBox("Did Close Day Print?", Ui::Buttons::YesNo, Ui::Icon::Question, "Printed...", this) ==
        Ui::Answer::No) {
        // Repeats the whole count, not just the print, so the new report has fresh totals.
        count();
        return;
    }
    try {
        closeTheDay();
    } catch (const DbError &e) {
        ShowDbFailure("The day was not closed; nothing was moved and the close-day lock is kept. Run Close Day "
                      "again.",
                      e, this, "Close Day...");
        finish(false);
        return;
    }
    finish(true);
}

void frmCloseDayLogOff::finish(bool closed)
{
    tmrProgress->stop();
    tmrRunCode->stop();
    closed_ = closed;
    // Must be set before done(), since reject() and closeEvent() block closing until it is.
    finishing_ = true;
    done(closed ? Accepted : Rejected);
}

// Escape arrives here and is ignored while the work is going on.
void frmCloseDayLogOff::reject()
{
    if (finishing_)
        QDialog::reject();
}

void frmCloseDayLogOff::closeEvent(QCloseEvent *event)
{
    if (finishing_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace pos
