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
    // Set by the login per sale (see ReloginAfterSale in frmPassLogin.h):
    // the counter to show again is kInvoiceEntry or kTouchInvoiceEntry.
    bool gReloginAfterSale = false;
    int gLoginReturnCounter = 0;
    // False from each load of the login until "Register F5" has shown the
    // touch buttons' loading notice once (then True).
    bool gTouchButtonsState = false;
    // The folder of the database file (empty for a database server).
    QString gDbFolder;
};
enum ReturnCounter { kNoCounter = 0, kInvoiceEntry = 1, kTouchInvoiceEntry = 2 };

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

    // Starts the sales counts (sales, returns, tax credits) afresh.
    void startSalesCounts()
    {
        gShiftTotalReturns = 0;
        gShiftTaxCredit = Money();
        gShiftQtyTaxCredit = 0;
        gShiftTotalNumSales = Money();
        gShiftQtyNumSales = 0;
    }
};

Session &session();
ShiftCounters &shift();

// This station's register number: the station setting Current/CHecked.
QString registerNumber();

} // namespace pos
