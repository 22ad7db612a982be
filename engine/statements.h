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
//   writeRun()           the three tables, in one transaction; the
//                        invoices are not marked yet
//   statementReport()    "StatementForm.rpt" for the run, to print
//   markRunBilled()      once the statements printed: the run's invoices
//                        are billed, so the next run leaves them out
//   removeRun()          when they did not print: the run goes, nothing
//                        was billed, and a rerun bills the same invoices
//   closeBillingPeriod() each customer's last statement date and balance
//
// An unbilled invoice is a sale of the customer charged to the house
// account (HouseAccount not 0) whose StatementRun is false; payments on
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
// The run's invoices become billed.
void markRunBilled(qint64 runId);
// The run and its rows go; its invoices stay unbilled.
void removeRun(qint64 runId);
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
