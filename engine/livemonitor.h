#pragma once
// Watching a cashier's sale from another station: the running text of
// the cashier's live log (LiveCashierData, as the counters and checkout
// write it), and the cashier and register lists of the monitoring and
// message screens. Everything here only reads.
#include "db.h"

#include <QSet>
#include <QString>
#include <memory>
#include <vector>

namespace pos {

// The text of one cashier's sale in progress, kept from refresh to
// refresh. An ordinary sale's log only grows: each refresh reads the rows
// added since the last one. A new sale header starts a new log; a cancel
// or a hold replaces it with its notice; a recalled sale's log is rebuilt
// from all its rows at every refresh.
class LiveLogView {
public:
    LiveLogView();
    ~LiveLogView();
    enum class Pace { Steady, AfterTender };
    // One refresh from the cashier's rows. AfterTender when the sale's last
    // row is its tender (the caller pauses before the next refresh).
    // Throws DbError; what was shown stays as it was.
    Pace refresh(const QString &cashierId);

    const QString &log() const { return log_; }
    const QString &customer() const { return customer_; } // the tendering customer's name
    int rowsRead() const { return rowsRead_; }            // rows read by the last refresh

private:
    struct LiveRow;
    void appendItem(const LiveRow &row);
    void appendTender(const LiveRow &row);

    QString log_, customer_;
    QSet<qint64> shownInvoices_, shownRows_, tenderShown_;
    // Where the reading of the current log stands.
    qint64 firstRowId_ = -1, lastReadId_ = 0;
    std::unique_ptr<LiveRow> lastRow_;
    int rowsRead_ = 0;
};

// A cashier of the monitoring menu and the send screen: the columns
// "IDNumber", "Name", "Supervisor" ("True"/"False"), "DateLastLogged" (the
// short date), "TimeLastLogged", "SignedOn" ("Yes"/"No").
struct CashierListRow {
    QString id, name, supervisor, dateLastLogged, timeLastLogged, signedOn;
};
// Every cashier, in identifier order. Throws DbError.
std::vector<CashierListRow> cashierList();
// A register: "Number", "Description", "Signed On" ("Yes" when a
// cashier's POSNumber is that register).
struct RegisterListRow {
    QString number, description, signedOn;
};
// Every register, in number order. Throws DbError.
std::vector<RegisterListRow> registerList();

// The boxes of the live data window for one cashier.
struct MonitoredCashier {
    QString posNumber, description, cashierNumber, name;
};
// The cashier by identifier; found false when there is no such row.
bool monitoredCashier(const QString &cashierId, MonitoredCashier *out);
// The first cashier (in identifier order) whose POSNumber is the register.
bool cashierAtRegister(const QString &registerNumber, MonitoredCashier *out);

} // namespace pos
