#pragma once
// Statement runs of the house accounts, without a window.
//
// A run is one printing of statements for the customers with an open
// balance (Balance above 0): all of them, or the ones checked on the
// statements screen. It is kept in Runs (one row), RunCustomers (one row
// per customer) and RunCustInvoices (one row per invoice billed, or one
// row holding only the run and the customer when there is nothing to
// bill). The two detail tables hold the run and customer identifiers as
// text; every query binds them.
//
// A stored run is a billed run: its rows are the statements as they were
// printed, and its invoices are marked billed (StatementRun). Until the
// statements have printed and the person has said so, nothing is stored:
//   collectRun()         reads the customers and their unbilled invoices
//                        into memory (a StatementRun); nothing is written
//   statementReport()    "StatementForm.rpt" of those rows, to print
//   storeRun()           once the statements printed: the three tables
//                        and the marks, in one transaction. The run bills
//                        the invoices it printed, all of them or, when
//                        another run billed any of them meanwhile, none
//                        (RunTaken): no invoice is ever on two runs
//   closeBillingPeriod() each customer's last statement date and balance
// A program that stops before storeRun() has committed leaves nothing
// behind, whatever the point it stops at: there is no run to remove.
//
// Older versions wrote the run and marked its invoices before printing,
// and named the run in this station's setting Statements/OpenRun until the
// answer; removeRunLeftOpen() removes a run one of them left named there.
//
// An unbilled invoice is a finished sale (finishedsale.h) of the customer
// charged to the house account (HouseAccount not 0) whose StatementRun is
// false: a held sale or one still rung is never billed; payments on
// account and adjustments are never billed. The cut-off date is stored
// and printed; it does not select invoices.
#include "db.h"
#include "money.h"
#include "report.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace pos {

struct StatementCustomer {
    qint64 id = 0;
    QString number, firstName, lastName, company;
    QString lastStatementBalance, creditLimit, balance; // plain numbers ("" when empty)
};
// The customers with an open balance, by their key.
QList<StatementCustomer> openBalanceCustomers();

struct RunOptions {
    QDate cutOff;
    QString lineOne, lineTwo;
    bool limit = false; // only the chosen customers (their names and addresses go on the invoice rows)
};

// A run as it prints, in memory: the values as they are stored.
struct StatementLine {
    QVariant invoice; // InvoiceID
    QVariant date, tax, total, method;
};
struct StatementAccount {
    qint64 id = 0;
    bool found = false; // its Customers row was there
    bool open = false;  // with an open balance: its previous statement and payment are kept
    QVariant number, company, firstName, middleName, lastName, street, city, state, zip, balance;
    QVariant lastStatementDate, lastStatementBalance, lastPaymentDate, lastPaymentAmount;
    std::vector<StatementLine> lines; // its unbilled invoices, by number
};
struct StatementRun {
    RunOptions options;
    QDate runDate;
    std::vector<StatementAccount> accounts; // in the order chosen (each customer once)
    int invoiceCount() const;
};

// The run for the customers, in their order: each customer as it stands
// and its unbilled invoices. Reads only; throws DbError.
StatementRun collectRun(const RunOptions &options, const QList<qint64> &customers,
                        const QDate &runDate = QDate::currentDate());

// Another run billed some of the run's invoices after it was read, so the
// run stored nothing.
class RunTaken : public DbError {
public:
    explicit RunTaken(int invoices);
    int invoices() const { return invoices_; }

private:
    int invoices_;
};
// Stores the run as it was read, with its invoices marked billed, in one
// transaction; returns the run number. Throws RunTaken when any of its
// invoices was billed meanwhile, DbError on a failure; nothing is stored
// then.
qint64 storeRun(const StatementRun &run);

// For the tests of a program stopped in the middle: called inside
// storeRun()'s transaction after each of its writes, with the number of
// writes done.
void setStoreRunStepHook(std::function<void(int writesDone)> hook);

// The run and its rows go; its invoices are unbilled again (those that no
// other run billed).
void removeRun(qint64 runId);
// The run an older version of the program left named in this station's
// Statements/OpenRun (written and marked, never answered) goes, and the
// setting is emptied. Returns the run removed, or 0. Throws DbError (the
// setting stays then).
qint64 removeRunLeftOpen();

// For each customer of the run that still has an open balance: its last
// statement date becomes the run's date and its last statement balance
// its balance now (also on a first statement); the run's row of that
// customer says the same. One transaction; returns the accounts updated.
int closeBillingPeriod(qint64 runId);

// "StatementForm.rpt" with the run's statements, one customer a page;
// false with the report's error when the file cannot be opened. Of rows
// in memory, or of a stored run (which prints the same).
bool statementReport(const StatementRun &run, Report &report, QString *error);
bool statementReport(qint64 runId, Report &report, QString *error);
// The statements the customers would get now (their unbilled invoices),
// storing nothing. Throws DbError when they cannot be read.
bool previewStatements(const QList<qint64> &customers, const RunOptions &options, Report &report, QString *error);

} // namespace pos
