#include "statements.h"

#include "db.h"
#include "finishedsale.h"
#include "stationsettings.h"
#include "timefmt.h"

#include <set>

namespace pos {

namespace {

QString plain(const QVariant &v) { return v.isNull() ? QString() : Money::fromDb(v).toPlain(); }

// The customer's unbilled invoices as statement lines of the run. With the
// customer's name and bill-to address in a limited run.
const char *kBillInvoices = R"(
    INSERT INTO "RunCustInvoices" ("IDRun", "IDCustomer", "InvoiceNumber", "InvoiceDate", "SalesTax", "InvoiceTotal",
                                   "MethodOfPayment", "CompanyName", "FirstName", "StreetBill", "CityBill",
                                   "StateBill", "ZipCodeBill")
    SELECT ?, ?, i."InvoiceID", i."OrderDate", i."OrderTax", i."HouseAccount", i."Type", %1
    FROM "Invoices" i LEFT JOIN "Customers" c ON c."CustomerID" = i."CustomerID" AND c."Balance" > 0
    WHERE i."CustomerID" = ? AND i."StatementRun" = FALSE AND i."HouseAccount" <> 0 AND %2
    ORDER BY i."InvoiceID")";
const char *kLimitedColumns = R"(c."CompanyName",
    COALESCE(c."FirstName", '') || ' ' || COALESCE(c."MiddleName", '') || ' ' || COALESCE(c."LastName", ''),
    c."StreetBill", c."CityBill", c."StateBill", c."ZipCodeBill")";
const char *kNoColumns = "NULL, NULL, NULL, NULL, NULL, NULL";

// The query of the statement report: one row per statement line, the
// customer's first line carrying its heading (First), every customer but
// the first starting a page (NewPage).
QString statementSql(const QString &lines)
{
    return QStringLiteral(R"(
        WITH l AS (%1)
        SELECT l."IDCustomer",
               CASE WHEN ROW_NUMBER() OVER (PARTITION BY l."IDCustomer" ORDER BY l."InvoiceNumber") = 1
                    THEN 1 END AS "First",
               CASE WHEN DENSE_RANK() OVER (ORDER BY l."CustomerKey") > 1 THEN 1 END AS "NewPage",
               c."CustomerNumber", c."CompanyName", c."FirstName", c."LastName", c."StreetBill", c."CityBill",
               c."StateBill", c."ZipCodeBill", c."Balance",
               l."LastStatementDate", l."LastStatementAmount", l."LastPaymentDate", l."LastPaymentAmount",
               l."InvoiceNumber", l."InvoiceDate", l."SalesTax", l."InvoiceTotal", l."MethodOfPayment"
        FROM l LEFT JOIN "Customers" c ON c."CustomerID" = l."CustomerKey"
        ORDER BY l."CustomerKey", l."InvoiceNumber")")
        .arg(lines);
}

// The statement lines of a run.
QString runStatementSql()
{
    return statementSql(QStringLiteral(R"(
        SELECT CAST(ri."IDCustomer" AS INTEGER) AS "CustomerKey", ri."IDCustomer", rc."LastStatementDate",
               rc."LastStatementAmount", rc."LastPaymentDate", rc."LastPaymentAmount", ri."InvoiceNumber",
               ri."InvoiceDate", ri."SalesTax", ri."InvoiceTotal", ri."MethodOfPayment"
        FROM "RunCustInvoices" ri LEFT JOIN "RunCustomers" rc
             ON rc."IDRun" = ri."IDRun" AND rc."IDCustomer" = ri."IDCustomer"
        WHERE ri."IDRun" = ?)"));
}


bool openStatementForm(Report &report, const RunOptions &o, QString *error)
{
    if (!report.open("StatementForm.rpt")) {
        if (error)
            *error = report.error();
        return false;
    }
    report.setField("LineOne", o.lineOne);
    report.setField("LineTwo", o.lineTwo);
    report.setField("Cutoff", shortDate(o.cutOff));
    return true;
}

} // namespace

QList<StatementCustomer> openBalanceCustomers()
{
    QList<StatementCustomer> out;
    QSqlQuery q = gConn().exec(R"(SELECT "CustomerID", "CustomerNumber", "FirstName", "LastName", "CompanyName",
                                  "LastStatementBalance", "CreditLimit", "Balance"
                                  FROM "Customers" WHERE "Balance" > 0 ORDER BY "CustomerID")");
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString(), plain(q.value(5)), plain(q.value(6)), plain(q.value(7))});
    return out;
}

qint64 writeRun(const RunOptions &o, const QList<qint64> &customers, const QDate &runDate)
{
    Transaction tx;
    const qint64 runId = gConn().insert("Runs",
                                        {{"RunDate", dateToDb(runDate)},
                                         {"CutOffDate", o.cutOff.isValid() ? QVariant(dateToDb(o.cutOff)) : QVariant()},
                                         {"LineOne", o.lineOne},
                                         {"LineTwo", o.lineTwo},
                                         {"Limit", o.limit},
                                         {"CustomersProcessed", 0}},
                                        "IDRun");
    const QString run = QString::number(runId);
    const QString bill =
        QString::fromLatin1(kBillInvoices).arg(o.limit ? kLimitedColumns : kNoColumns, finishedSaleSql("i"));
    for (qint64 id : customers) {
        const QString customer = QString::number(id);
        const int billed = gConn().execCount(bill, {run, customer, id});
        if (billed == 0)
            gConn().exec(R"(INSERT INTO "RunCustInvoices" ("IDRun", "IDCustomer") VALUES (?, ?))", {run, customer});
        // The customer as it stood: its previous statement and last payment.
        if (gConn().execCount(R"(INSERT INTO "RunCustomers" ("IDRun", "IDCustomer", "LastStatementDate",
                                 "LastPaymentDate", "LastPaymentAmount", "LastStatementAmount", "TotalInvoices")
                                 SELECT ?, ?, "LastStatementDate", "LastPaymentDate", "LastPaymentAmount",
                                        "LastStatementBalance", CAST(? AS INTEGER)
                                 FROM "Customers" WHERE "CustomerID" = ? AND "Balance" > 0)",
                              {run, customer, billed, id})
            == 0)
            gConn().exec(R"(INSERT INTO "RunCustomers" ("IDRun", "IDCustomer", "TotalInvoices") VALUES (?, ?, ?))",
                         {run, customer, billed});
    }
    gConn().exec(R"(UPDATE "Runs" SET "CustomersProcessed" = ? WHERE "IDRun" = ?)", {int(customers.size()), runId});
    // A server plans the report's query by what it knows of the tables:
    // it learns of the run's rows before the report reads them.
    if (gConn().dialect() == Dialect::PostgreSQL)
        gConn().exec(R"(ANALYZE "RunCustomers", "RunCustInvoices")");
    tx.commit();
    return runId;
}

int markRunBilled(qint64 runId)
{
    const QString run = QString::number(runId);
    Transaction tx;
    // One conditional statement takes the run's invoices that are still
    // unbilled: of two runs marking the same invoice, one gets it.
    QSqlQuery taken = gConn().exec(R"(UPDATE "Invoices" SET "StatementRun" = TRUE
                                      WHERE "StatementRun" = FALSE AND "InvoiceID" IN
                                            (SELECT "InvoiceNumber" FROM "RunCustInvoices"
                                             WHERE "IDRun" = ? AND "InvoiceNumber" IS NOT NULL)
                                      RETURNING "InvoiceID")",
                                   {run});
    std::set<qint64> mine;
    while (taken.next())
        mine.insert(taken.value(0).toLongLong());
    taken.finish();
    // The run bills only what it took: a line of an invoice another run
    // billed goes, and each customer's count follows.
    QList<qint64> others;
    QSqlQuery lines = gConn().exec(R"(SELECT "InvoiceNumber" FROM "RunCustInvoices"
                                      WHERE "IDRun" = ? AND "InvoiceNumber" IS NOT NULL)",
                                   {run});
    while (lines.next())
        if (!mine.count(lines.value(0).toLongLong()))
            others << lines.value(0).toLongLong();
    lines.finish();
    if (!others.isEmpty()) {
        for (qint64 invoice : others)
            gConn().exec(R"(DELETE FROM "RunCustInvoices" WHERE "IDRun" = ? AND "InvoiceNumber" = ?)", {run, invoice});
        gConn().exec(R"(UPDATE "RunCustomers" SET "TotalInvoices" =
                            (SELECT COUNT(*) FROM "RunCustInvoices" ri WHERE ri."IDRun" = "RunCustomers"."IDRun"
                             AND ri."IDCustomer" = "RunCustomers"."IDCustomer" AND ri."InvoiceNumber" IS NOT NULL)
                        WHERE "IDRun" = ?)",
                     {run});
        gConn().exec(R"(INSERT INTO "RunCustInvoices" ("IDRun", "IDCustomer")
                        SELECT rc."IDRun", rc."IDCustomer" FROM "RunCustomers" rc
                        WHERE rc."IDRun" = ? AND NOT EXISTS (SELECT 1 FROM "RunCustInvoices" ri
                              WHERE ri."IDRun" = rc."IDRun" AND ri."IDCustomer" = rc."IDCustomer"))",
                     {run});
    }
    tx.commit();
    return int(mine.size());
}

void removeRun(qint64 runId)
{
    const QString run = QString::number(runId);
    Transaction tx;
    // Its invoices are unbilled again, unless another run billed them.
    gConn().exec(R"(UPDATE "Invoices" SET "StatementRun" = FALSE
                    WHERE "StatementRun" = TRUE
                    AND "InvoiceID" IN (SELECT "InvoiceNumber" FROM "RunCustInvoices" WHERE "IDRun" = ?)
                    AND "InvoiceID" NOT IN (SELECT "InvoiceNumber" FROM "RunCustInvoices"
                                            WHERE "IDRun" <> ? AND "InvoiceNumber" IS NOT NULL))",
                 {run, run});
    gConn().exec(R"(DELETE FROM "RunCustInvoices" WHERE "IDRun" = ?)", {run});
    gConn().exec(R"(DELETE FROM "RunCustomers" WHERE "IDRun" = ?)", {run});
    gConn().exec(R"(DELETE FROM "Runs" WHERE "IDRun" = ?)", {runId});
    tx.commit();
}

qint64 startRun(const RunOptions &options, const QList<qint64> &customers, const QDate &runDate)
{
    // A run this station left unsettled (it stopped before the statements
    // were confirmed) goes first, so its invoices are billed on this one.
    if (const qint64 left = StationSettings::value(StationSettings::kOpenStatementRun).toLongLong(); left > 0)
        removeRun(left);
    Transaction tx;
    const qint64 runId = writeRun(options, customers, runDate);
    markRunBilled(runId);
    tx.commit();
    StationSettings::set(StationSettings::kOpenStatementRun, QString::number(runId));
    return runId;
}

void settleRun(qint64 runId, bool printed)
{
    if (!printed)
        removeRun(runId);
    StationSettings::set(StationSettings::kOpenStatementRun, QString());
}

int closeBillingPeriod(qint64 runId)
{
    const QString run = QString::number(runId);
    Transaction tx;
    const QVariant runDate = gConn().scalar(R"(SELECT "RunDate" FROM "Runs" WHERE "IDRun" = ?)", {runId});
    QList<QString> customers;
    QSqlQuery q = gConn().exec(R"(SELECT "IDCustomer" FROM "RunCustomers" WHERE "IDRun" = ?
                                  ORDER BY CAST("IDCustomer" AS INTEGER))",
                               {run});
    while (q.next())
        customers << q.value(0).toString();
    int updated = 0;
    for (const QString &customer : customers) {
        const qint64 id = customer.toLongLong();
        if (gConn().execCount(R"(UPDATE "Customers" SET "LastStatementDate" = ?, "LastStatementBalance" = "Balance"
                                 WHERE "CustomerID" = ? AND "Balance" > 0)",
                              {runDate, id})
            != 1)
            continue;
        gConn().exec(R"(UPDATE "RunCustomers" SET "LastStatementDate" = ?,
                        "LastStatementAmount" = (SELECT "Balance" FROM "Customers" WHERE "CustomerID" = ?)
                        WHERE "IDRun" = ? AND "IDCustomer" = ?)",
                     {runDate, id, run, customer});
        ++updated;
    }
    tx.commit();
    return updated;
}

bool statementReport(qint64 runId, Report &report, QString *error)
{
    RunOptions o;
    const QSqlRecord r = gConn().firstRow(R"(SELECT "CutOffDate", "LineOne", "LineTwo" FROM "Runs" WHERE "IDRun" = ?)",
                                          {runId});
    if (!r.isEmpty()) {
        o.cutOff = dateFromDb(r.value(0));
        o.lineOne = r.value(1).toString();
        o.lineTwo = r.value(2).toString();
    }
    if (!openStatementForm(report, o, error))
        return false;
    report.setQuery("statements", runStatementSql(), {QString::number(runId)});
    return true;
}

bool previewStatements(const QList<qint64> &customers, const RunOptions &o, Report &report, QString *error)
{
    if (!openStatementForm(report, o, error))
        return false;
    // The customers' unbilled invoices as they would go on a run; a
    // customer without any gets a line of its own.
    QStringList marks;
    QVariantList values;
    for (qint64 id : customers) {
        marks << QStringLiteral("?");
        values << id;
    }
    if (marks.isEmpty())
        marks << QStringLiteral("NULL");
    const QString in = marks.join(',');
    const QString lines = QStringLiteral(R"(
        SELECT c."CustomerID" AS "CustomerKey", CAST(c."CustomerID" AS TEXT) AS "IDCustomer",
               c."LastStatementDate", c."LastStatementBalance" AS "LastStatementAmount", c."LastPaymentDate",
               c."LastPaymentAmount", i."InvoiceID" AS "InvoiceNumber", i."OrderDate" AS "InvoiceDate",
               i."OrderTax" AS "SalesTax", i."HouseAccount" AS "InvoiceTotal", i."Type" AS "MethodOfPayment"
        FROM "Customers" c LEFT JOIN "Invoices" i
             ON i."CustomerID" = c."CustomerID" AND i."StatementRun" = FALSE AND i."HouseAccount" <> 0 AND %2
        WHERE c."CustomerID" IN (%1))")
                              .arg(in, finishedSaleSql("i"));
    report.setQuery("statements", statementSql(lines), values);
    return true;
}

} // namespace pos
