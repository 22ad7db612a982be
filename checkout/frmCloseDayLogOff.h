#pragma once
// The close-day window ("Please wait"): shown by Special Operations once
// this station holds the close-day lock. It keeps the lock alive while its
// progress bar runs, and when the other stations have had their time to
// log off (CloseDayTimings::runStart) it closes the day:
//   1. the starting cashier's shift report (printed only);
//   2. the count of the day's documents and its Closeday_report row;
//   3. after a pause, the close-day report ("Closeday.rpt");
//   4. "Did Close Day Print?": No counts and prints again, Yes moves the
//      day into history (closeday.h) and the window closes.
// Every wait is a timer; the cashier cannot close the window.
#include "cSetDfltPrinter.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;

namespace pos {

class frmCloseDayLogOff : public QDialog {
    Q_OBJECT
public:
    explicit frmCloseDayLogOff(QWidget *parent = nullptr);

    QLabel *lblWait;
    QProgressBar *ProgressBar1;
    QTimer *tmrProgress, *tmrRunCode;

    // True once the day was closed (history written, lock released).
    bool dayClosed() const { return closed_; }
    // How many close-day reports were counted.
    int counts() const { return counts_; }

    void reject() override; // Escape does nothing

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void progress();
    void run();
    void count();
    void printAndAsk();
    void finish(bool closed);
    cSetDfltPrinter printerSwitch_;
    bool closed_ = false, finishing_ = false;
    int counts_ = 0;
};

} // namespace pos
