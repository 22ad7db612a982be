/*
 * Moves a cashier through signing on and off, with the database records and the in-memory session
 * changed by separate functions. The Cashier from readCashier goes to markSignedOn, which writes
 * the records and returns the saved counters; enterSession then takes both into memory. Because
 * the database step comes first and throws on failure, a caller can leave the session untouched
 * when the write fails.
 */
#include "signon.h"

#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "money.h"
#include "timefmt.h"

#include <QSqlQuery>

namespace pos::SignOn {

std::optional<Cashier> readCashier(const QString &id)
{
    QSqlQuery q = gConn().exec(R"(SELECT "IDNumber", "Name", "Level", "Supervisor" FROM "Checkers"
                                  WHERE "IDNumber" = ?)",
                               {id});
    if (!q.next())
        return std::nullopt;
    return Cashier{q.value(0).toString(), q.value(1).toString(), q.value(2).toString().trimmed(),
                   !q.value(3).isNull() && q.value(3).toBool()};
}

std::optional<ShiftCounters> markSignedOn(const Cashier &c, const QString &registerNumber, const QString &replacing)
{
    Transaction tx;
    // The same cashier signing on again is not signed off first, since the next update sets the
    // same row anyway.
    if (!replacing.isEmpty() && replacing != c.id)
        gConn().exec(R"(UPDATE "Checkers" SET "SignedOn" = FALSE, "POSNumber" = '' WHERE "IDNumber" = ?)",
                     {replacing});
    const QDateTime now = QDateTime::currentDateTime();
    gConn().exec(R"(UPDATE "Checkers" SET "DateLastLogged" = ?, "TimeLastLogged" = ?, "POSNumber" = ?,
                    "SignedOn" = TRUE WHERE "IDNumber" = ?)",
                 {dateToDb(now.date()), longTime(now.time()), registerNumber, c.id});

    std::optional<ShiftCounters> restored;
    QSqlQuery s = gConn().exec(R"(SELECT "CashierID", "Cash", "WIC", "ReturnCash", "TaxableSales",
                                  "NonTaxableSales", "TaxesCollected", "NoSale", "TotalReturns", "TaxCredit",
                                  "QtyTaxCredit", "TranCancel", "TranCanTotal", "TotalNumSales", "QtyNumSales"
                                  FROM "ShiftReportSave" WHERE "CashierID" = ?)",
                               {c.id});
    if (s.next()) {
        // The cashier's old row goes first, so the saved shift replaces it instead of standing
        // beside it.
        gConn().exec(R"(DELETE FROM "ShiftReport" WHERE "CashierID" = ?)", {c.id});
        // These names run parallel to the SELECT columns above, so both lists must change
        // together. Only index 9 differs in name: TaxCredit is stored as TotalTaxCredit.
        static const char *kTo[] = {"CashierID",    "Cash",           "WIC",          "ReturnCash",
                                    "TaxableSales", "NonTaxableSales", "TaxesCollected", "NoSale",
                                    "TotalReturns", "TotalTaxCredit", "QtyTaxCredit", "TranCancel",
                                    "TranCanTotal", "TotalNumSales",  "QtyNumSales"};
        Row row;
        for (int i = 0; i < 15; ++i)
            row.emplace_back(kTo[i], s.value(i));
        gConn().insert("ShiftReport", row);

        // The argument is a column index of the SELECT. Null reads as 0, and other values are
        // narrowed to a signed 16-bit number.
        auto count = [&](int i) { return s.value(i).isNull() ? 0 : int(qint16(s.value(i).toInt())); };
        ShiftCounters k;
        k.gShiftNoSale = count(7);
        k.gShiftTotalReturns = count(8);
        k.gShiftTaxCredit = Money::fromDb(s.value(9));
        k.gShiftQtyTaxCredit = count(10);
        k.gShiftTranCancelQty = count(11);
        k.gShiftTranCancelTotal = Money::fromDb(s.value(12));
        k.gShiftTotalNumSales = Money::fromDb(s.value(13));
        k.gShiftQtyNumSales = count(14);
        restored = k;
    }
    tx.commit();
    return restored;
}

void markSignedOff(const QString &id)
{
    if (id.isEmpty())
        return;
    gConn().exec(R"(UPDATE "Checkers" SET "SignedOn" = FALSE, "POSNumber" = '' WHERE "IDNumber" = ?)", {id});
}

// Without restored counters, shift() keeps the values it already has.
void enterSession(const Cashier &c, const std::optional<ShiftCounters> &restored)
{
    Session &s = session();
    s.gCashierID = c.id;
    s.cashierName = c.name;
    s.level = c.level;
    s.gSupervisor = c.supervisor;
    s.gShowSignOnMessage = true;
    if (restored)
        shift() = *restored;
}

// Clears memory only: Checkers is not written, and the shift counters stay as they are.
void leaveSession()
{
    Session &s = session();
    s.gCashierID.clear();
    s.cashierName.clear();
    s.level.clear();
    s.gSupervisor = false;
    s.gShowSignOnMessage = false;
}

namespace {
std::function<void(QWidget *)> &afterSignOnStep()
{
    static std::function<void(QWidget *)> f;
    return f;
}
} // namespace

void setAfterSignOn(std::function<void(QWidget *)> step) { afterSignOnStep() = std::move(step); }

void afterSignOn(QWidget *window)
{
    if (afterSignOnStep())
        afterSignOnStep()(window);
}

} // namespace pos::SignOn

namespace pos {

// With nobody signed on, markSignedOff returns early and the result is true. The session itself is
// not cleared here; leaveSession does that.
bool SignOffCashier(QWidget *parent)
{
    try {
        SignOn::markSignedOff(session().gCashierID);
        return true;
    } catch (const DbError &e) {
        ShowDbFailure("The sign-off could not be saved; the cashier is still signed on.", e, parent, "Failed...",
                      Ui::Icon::Critical);
        return false;
    }
}

} // namespace pos
