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
// The life of a run:
//   startRun()           the three tables and the marks, in one
//                        transaction: the run takes (marks billed) only
//                        the invoices still unbilled, so two stations
//                        running statements at once never bill one
//                        invoice twice; a run this station left unsettled
//                        is removed first
//   statementReport()    "StatementForm.rpt" for the run, to print
//   settleRun()          once the statements printed, or did not: a run
//                        that did not print goes, and its invoices are
//                        unbilled again for a rerun
//   closeBillingPeriod() each customer's last statement date and balance
// writeRun(), markRunBilled() and removeRun() are its steps.
//
// An unbilled invoice is a finished sale (finishedsale.h) of the customer
// charged to the house account (HouseAccount not 0) whose StatementRun is
// false: a held sale or one still rung is never billed; payments on
// account and adjustments are never billed. The cut-off date is stored
// and printed; it does not select invoices.
#include "money.h"
#include "report.h"

#include <QDate>
#include <QList>
#include <QString>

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
// Writes the run for the customers, in their order; returns the run
// number. Throws DbError (nothing is stored then).
qint64 writeRun(const RunOptions &options, const QList<qint64> &customers, const QDate &runDate = QDate::currentDate());
// The run's invoices that are still unbilled become billed, by one
// conditional statement; the run's lines of invoices another run billed
// meanwhile go. Returns the invoices the run took.
int markRunBilled(qint64 runId);
// The run and its rows go; its invoices are unbilled again (those that no
// other run billed).
void removeRun(qint64 runId);
// Removes the run this station left unsettled, if any, then writes and
// marks a new one (one transaction) and remembers it as this station's
// open run until settleRun(). Returns the run number; throws DbError.
qint64 startRun(const RunOptions &options, const QList<qint64> &customers,
                const QDate &runDate = QDate::currentDate());
// The statements of the run printed (the run stays) or did not (it goes).
void settleRun(qint64 runId, bool printed);
// For each customer of the run that still has an open balance: its last
// statement date becomes the run's date and its last statement balance
// its balance now (also on a first statement); the run's row of that
// customer says the same. One transaction; returns the accounts updated.
int closeBillingPeriod(qint64 runId);

// "StatementForm.rpt" with the run's statements, one customer a page;
// false with the report's error when the file cannot be opened.
bool statementReport(qint64 runId, Report &report, QString *error);
// The statements the customers would get now (their unbilled invoices),
// storing nothing.
bool previewStatements(const QList<qint64> &customers, const RunOptions &options, Report &report, QString *error);

} // namespace pos
