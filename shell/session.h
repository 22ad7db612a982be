#pragma once
// The program-wide values of the signed-on cashier's session and shift.
// Every subsystem reads them from here; the login writes the session.
#include "money.h"

#include <QString>

namespace pos {

struct Session {
    QString gCashierID;       // Checkers.IDNumber of the signed-on cashier ("" when nobody)
    QString cashierName;      // Checkers.Name
    QString level;            // Checkers.Level ("1".."8")
    bool gSupervisor = false; // Checkers.Supervisor
    bool signedOn() const { return !gCashierID.isEmpty(); }

    bool gShowSignOnMessage = false;
    bool gReloginAfterSale = false;
    int gLoginReturnCounter = 0;
    bool gTouchButtonsState = false;
};

// The cashier's shift counters, restored at sign-on from the saved shift.
struct ShiftCounters {
    int gShiftNoSale = 0;
    int gShiftTotalReturns = 0;
    Money gShiftTaxCredit;
    int gShiftQtyTaxCredit = 0;
    int gShiftTranCancelQty = 0;
    Money gShiftTranCancelTotal;
    Money gShiftTotalNumSales;
    int gShiftQtyNumSales = 0;
};

Session &session();
ShiftCounters &shift();

// This station's register number: the station setting Current/CHecked.
QString registerNumber();

} // namespace pos
