#pragma once
// Closing the store's day, without windows.
//
// One station closes the day for all: it takes the close-day lock (the one
// row of ClosingDay), every other station sees it at its next poll, warns
// its cashier and logs off, and the holder then counts the day, prints the
// close-day report and moves the day into history:
//
//     QString holder;
//     if (!takeCloseDayLock(registerNumber(), &holder)) ...   // held by `holder`
//     countCloseDay();                 // the documents of this count
//     ShiftTotals t = closeDayTotals();  // cashierday.h
//     ... print, confirm ...
//     closeTheDay();                   // one transaction; the lock goes last
//
// The lock names its holder (MachineKey, the register number) and the time
// it last showed it was alive (LockTime, seconds since 1970, refreshed by
// the running close day). A lock not refreshed for kStaleSeconds is stale:
// the holder stopped half-way (the program ended, the machine failed), the
// other stations ignore it and any station may take it.
#include <QString>
#include <optional>

namespace pos {

// The waits of close day and of the other stations' log-off notice, in
// milliseconds. Tests shorten them.
struct CloseDayTimings {
    int progressStep = 1350;  // the progress bar's step (25 steps)
    int runStart = 35000;     // from the close-day window's showing to the count
    int printPause = 9000;    // from the count to the close-day report's printing
    int noticeTick = 1000;    // the notice's countdown
    int noticeBother = 20000; // the notice comes back
    int noticeLogOff = 30000; // the station logs off
};
CloseDayTimings &closeDayTimings();
constexpr int kCloseDayProgressSteps = 25;
constexpr int kStaleSeconds = 120;

// Takes the lock for this register: free, stale or already this
// register's becomes held, in one conditional statement. False when
// another register holds it (its number in `holder`). Throws DbError.
bool takeCloseDayLock(const QString &registerNumber, QString *holder = nullptr);
// The running close day shows it is alive.
void refreshCloseDayLock(const QString &registerNumber);
// The register that holds a live lock, when it is not this one; nullopt
// when there is no lock, it is stale, it is this register's, or the table
// cannot be read.
std::optional<QString> closeDayHeldElsewhere(const QString &registerNumber);
// At start: a lock this register left behind is cleared.
void clearOwnCloseDayLock(const QString &registerNumber);

// The documents of a count: the day's shift copy as it is now, named in
// Closeday (what an earlier count named is replaced). Returns how many.
int countCloseDay();

// Ends the day in one transaction: the counted documents (with every
// column they have) copied into Closed_shift and deleted from Open_Shift,
// POS_OPERATIONS copied into its history and emptied, Closeday emptied,
// and last the lock released (MachineKey kept). Documents stored after the
// count stay for the next day. Throws DbError; then nothing changed and
// the lock is still held.
void closeTheDay();

} // namespace pos
