#pragma once
// The records of signing a cashier on and off, without any window; and
// the sign-off that tells the person when it cannot be saved.
#include "session.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace pos::SignOn {

struct Cashier {
    QString id;    // Checkers.IDNumber
    QString name;  // Checkers.Name
    QString level; // Checkers.Level
    bool supervisor = false;
};
std::optional<Cashier> readCashier(const QString &id);

// Marks the cashier signed on at this register (date, time, POSNumber,
// SignedOn) and restores the saved shift into ShiftReport, all in one
// transaction. A different cashier who was signed on at this station
// before (replacing) is signed off in the same transaction. Returns the
// restored shift counters, or nullopt when the cashier has no saved shift
// (ShiftReport and the counters then stay as they are). Throws DbError when
// a write fails; then nothing is written.
std::optional<ShiftCounters> markSignedOn(const Cashier &c, const QString &registerNumber,
                                          const QString &replacing = {});

// Marks the cashier signed off (SignedOn False, POSNumber empty). Nothing
// is written for an unknown or empty identifier. Throws DbError when the
// write fails: the cashier is then still marked signed on.
void markSignedOff(const QString &id);

// The session values of a completed sign-on.
void enterSession(const Cashier &c, const std::optional<ShiftCounters> &restored);
// Nobody signed on any more (log off).
void leaveSession();

// What runs once a cashier is signed on, before the counter opens (the
// checkout puts on hold the sales a crash left open on this register).
void setAfterSignOn(std::function<void(QWidget *window)> step);
void afterSignOn(QWidget *window);

} // namespace pos::SignOn

namespace pos {
// Signs the session's cashier off in Checkers (the sign-off of the main
// window's unload, for callers that end a shift without ending the program).
// When the write fails the person is told, and false is returned: the
// cashier is still marked signed on.
bool SignOffCashier(QWidget *parent = nullptr);
} // namespace pos
