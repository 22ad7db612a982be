#pragma once
// Watching a cashier's sale from another station: the running text of
// the cashier's live log (LiveCashierData, as the counters and checkout
// write it), and the cashier and register lists of the monitoring and
// message screens. Everything here only reads; no widgets but the lists'
// fill.
#include "db.h"

#include <QSet>
#include <QString>
#include <memory>

class QTreeWidget;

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

// The columns "IDNumber", "Name", "Supervisor", "DateLastLogged",
// "TimeLastLogged", "SignedOn" of every cashier, in identifier order
// (the monitoring menu and the send screen). Throws DbError.
void fillCashierList(QTreeWidget *list, bool checkable);
void setUpCashierList(QTreeWidget *list);
// "Number", "Description", "Signed On" of every register, in number order;
// "Yes" when a cashier's POSNumber is that register. Throws DbError.
void fillRegisterList(QTreeWidget *list);

// The boxes of the live data window for one cashier.
struct MonitoredCashier {
    QString posNumber, description, cashierNumber, name;
};
// The cashier by identifier; found false when there is no such row.
bool monitoredCashier(const QString &cashierId, MonitoredCashier *out);
// The first cashier (in identifier order) whose POSNumber is the register.
bool cashierAtRegister(const QString &registerNumber, MonitoredCashier *out);

} // namespace pos
