#include "statements.h"

#include "db.h"
#include "finishedsale.h"
#include "programstate.h"
#include "stationsettings.h"
#include "timefmt.h"

#include <QHash>

#include <algorithm>

namespace pos {

namespace {

QString plain(const QVariant &v) { return v.isNull() ? QString() : Money::fromDb(v).toPlain(); }

// The customers and invoices of a run are read, and its invoices marked,
// this many at a time: one statement of a fixed text (kept prepared) for
// each of them, whatever the number of customers.
constexpr int kChunk = 500;
// The run's rows that are not copied from the invoices are written this
// many at a time, in one statement each; the last rows in statements of
// 32, 16 ... 1 rows, so that a few texts serve every run. (Preparing a
// statement costs more than in proportion to its values: one of 256 rows
// takes longer to prepare than 64 rows take to write.)
constexpr int kBatch = 64;

QString marks(int n)
{
    QString out;
    out.reserve(n * 3);
    for (int i = 0; i < n; ++i)
        out += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return out;
}

// Runs the statement with "IN (%1)" for each chunk of the values (the
// last one filled up with NULL, which matches nothing), calling `each`
// with the statement's query.
template <typename Each> void forChunks(const QString &sql, const std::vector<QVariant> &values, Each each)
{
    const QString text = sql.arg(marks(kChunk));
    for (size_t from = 0; from < values.size(); from += kChunk) {
        QVariantList params;
        params.reserve(kChunk);
        for (size_t i = from; i < from + kChunk; ++i)
            params << (i < values.size() ? values[i] : QVariant());
        each(text, params);
    }
}

// Inserts the rows (each with a value for each column) in statements of
// many rows, calling `afterEach` after each statement.
void insertRows(const char *table, const QStringList &columns, const std::vector<QVariantList> &rows,
                const std::function<void()> &afterEach)
{
    QString head = QStringLiteral("INSERT INTO ") + Database::quote(table) + QStringLiteral(" (");
    for (int c = 0; c < columns.size(); ++c)
        head += (c ? QStringLiteral(", ") : QString()) + Database::quote(columns[c]);
    head += QStringLiteral(") VALUES ");
    const QString one = QLatin1Char('(') + marks(int(columns.size())) + QLatin1Char(')');
    size_t at = 0;
    while (at < rows.size()) {
        int n = kBatch;
        while (size_t(n) > rows.size() - at)
            n /= 2;
        QString sql = head;
        QVariantList params;
        params.reserve(n * int(columns.size()));
        for (int r = 0; r < n; ++r) {
            sql += r ? QStringLiteral(", ") + one : one;
            params += rows[at + size_t(r)];
        }
        gConn().execCount(sql, params);
        at += size_t(n);
        afterEach();
    }
}

// The name and bill-to address of the invoice lines of a limited run.
const char *kNamedColumns = R"(c."CompanyName",
    CASE WHEN c."CustomerID" IS NOT NULL
         THEN COALESCE(c."FirstName", '') || ' ' || COALESCE(c."MiddleName", '') || ' ' || COALESCE(c."LastName", '')
    END,
    c."StreetBill", c."CityBill", c."StateBill", c."ZipCodeBill")";
const char *kNoNamedColumns = "NULL, NULL, NULL, NULL, NULL, NULL";

std::function<void(int)> &storeStepHook()
{
    static std::function<void(int)> hook;
    return hook;
}
const ResetStep kResetStoreStepHook("statement run store hook", [] { storeStepHook() = nullptr; });

// The query of the statement report: one row per statement line, the
// customer's first line carrying its heading (First), every customer but
// the first starting a page (NewPage). Its columns, in this order, are
// also the columns of the rows of a run in memory.
const QStringList kStatementColumns =
    QStringLiteral("IDCustomer First NewPage CustomerNumber CompanyName FirstName LastName StreetBill CityBill "
                   "StateBill ZipCodeBill Balance LastStatementDate LastStatementAmount LastPaymentDate "
                   "LastPaymentAmount InvoiceNumber InvoiceDate SalesTax InvoiceTotal MethodOfPayment")
        .split(' ');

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

// The statement lines of a stored run.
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

// The rows of the statement report for a run in memory: what the query
// above gives for the run once stored.
std::vector<QVariantList> statementRows(const StatementRun &run)
{
    std::vector<const StatementAccount *> order;
    order.reserve(run.accounts.size());
    for (const StatementAccount &a : run.accounts)
        order.push_back(&a);
    std::stable_sort(order.begin(), order.end(),
                     [](const StatementAccount *x, const StatementAccount *y) { return x->id < y->id; });
    std::vector<QVariantList> rows;
    rows.reserve(size_t(run.invoiceCount()) + order.size());
    const QVariant yes = qlonglong(1), none;
    for (size_t k = 0; k < order.size(); ++k) {
        const StatementAccount &a = *order[k];
        QVariantList head;
        head.reserve(kStatementColumns.size());
        head << QString::number(a.id) << yes << (k > 0 ? yes : none);
        if (a.found)
            head << a.number << a.company << a.firstName << a.lastName << a.street << a.city << a.state << a.zip
                 << a.balance;
        else
            for (int i = 0; i < 9; ++i)
                head << none;
        if (a.open)
            head << a.lastStatementDate << a.lastStatementBalance << a.lastPaymentDate << a.lastPaymentAmount;
        else
            head << none << none << none << none;
        if (a.lines.empty()) {
            rows.push_back(head << none << none << none << none << none);
            continue;
        }
        for (size_t j = 0; j < a.lines.size(); ++j) {
            const StatementLine &l = a.lines[j];
            QVariantList row = head;
            row[1] = j == 0 ? yes : none;
            row << l.invoice << l.date << l.tax << l.total << l.method;
            rows.push_back(std::move(row));
        }
    }
    return rows;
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

int StatementRun::invoiceCount() const
{
    int n = 0;
    for (const StatementAccount &a : accounts)
        n += int(a.lines.size());
    return n;
}

StatementRun collectRun(const RunOptions &options, const QList<qint64> &customers, const QDate &runDate)
{
    StatementRun run{options, runDate, {}};
    QHash<qint64, size_t> at;
    std::vector<QVariant> ids;
    for (qint64 id : customers) {
        if (at.contains(id))
            continue;
        at.insert(id, run.accounts.size());
        run.accounts.emplace_back();
        run.accounts.back().id = id;
        ids.push_back(id);
    }
    // The customers as they stand; those with an open balance keep their
    // previous statement and last payment on the run.
    forChunks(QStringLiteral(R"(SELECT "CustomerID", CASE WHEN "Balance" > 0 THEN 1 ELSE 0 END, "CustomerNumber",
                                "CompanyName", "FirstName", "MiddleName", "LastName", "StreetBill", "CityBill",
                                "StateBill", "ZipCodeBill", "Balance", "LastStatementDate", "LastStatementBalance",
                                "LastPaymentDate", "LastPaymentAmount"
                                FROM "Customers" WHERE "CustomerID" IN (%1))"),
              ids, [&](const QString &sql, const QVariantList &params) {
                  QSqlQuery q = gConn().exec(sql, params);
                  while (q.next()) {
                      StatementAccount &a = run.accounts[at.value(q.value(0).toLongLong())];
                      a.found = true;
                      a.open = q.value(1).toInt() == 1;
                      a.number = q.value(2);
                      a.company = q.value(3);
                      a.firstName = q.value(4);
                      a.middleName = q.value(5);
                      a.lastName = q.value(6);
                      a.street = q.value(7);
                      a.city = q.value(8);
                      a.state = q.value(9);
                      a.zip = q.value(10);
                      a.balance = q.value(11);
                      a.lastStatementDate = q.value(12);
                      a.lastStatementBalance = q.value(13);
                      a.lastPaymentDate = q.value(14);
                      a.lastPaymentAmount = q.value(15);
                  }
              });
    // Their unbilled invoices (also those of a customer no longer listed).
    forChunks(QStringLiteral(
                  R"(SELECT i."CustomerID", i."InvoiceID", i."OrderDate", i."OrderTax", i."HouseAccount", i."Type"
                                FROM "Invoices" i
                                WHERE i."CustomerID" IN (%1) AND i."StatementRun" = FALSE AND i."HouseAccount" <> 0
                                AND )") +
                  finishedSaleSql("i") + QStringLiteral(R"( ORDER BY i."CustomerID", i."InvoiceID")"),
              ids, [&](const QString &sql, const QVariantList &params) {
                  QSqlQuery q = gConn().exec(sql, params);
                  while (q.next())
                      run.accounts[at.value(q.value(0).toLongLong())].lines.push_back(
                          {q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
              });
    return run;
}

RunTaken::RunTaken(int invoices)
    : DbError(QStringLiteral("another run billed %1 of the run's invoices").arg(invoices)), invoices_(invoices)
{
}

void setStoreRunStepHook(std::function<void(int)> hook) { storeStepHook() = std::move(hook); }

qint64 storeRun(const StatementRun &run)
{
    int writes = 0;
    auto wrote = [&writes] {
        ++writes;
        if (storeStepHook())
            storeStepHook()(writes);
    };
    const RunOptions &o = run.options;
    Transaction tx;
    const qint64 runId = gConn().insert("Runs",
                                        {{"RunDate", dateToDb(run.runDate)},
                                         {"CutOffDate", o.cutOff.isValid() ? QVariant(dateToDb(o.cutOff)) : QVariant()},
                                         {"LineOne", o.lineOne},
                                         {"LineTwo", o.lineTwo},
                                         {"Limit", o.limit},
                                         {"CustomersProcessed", int(run.accounts.size())}},
                                        "IDRun");
    wrote();
    // The marks first, by conditional statements: the run bills every
    // invoice it printed, or none when another run has billed one of them
    // since (of two runs marking the same invoice, one gets it). In the
    // order of their numbers, as every run marks them.
    std::vector<QVariant> invoices;
    invoices.reserve(size_t(run.invoiceCount()));
    for (const StatementAccount &a : run.accounts)
        for (const StatementLine &l : a.lines)
            invoices.push_back(l.invoice);
    std::sort(invoices.begin(), invoices.end(),
              [](const QVariant &x, const QVariant &y) { return x.toLongLong() < y.toLongLong(); });
    int taken = 0;
    forChunks(QStringLiteral(R"(UPDATE "Invoices" SET "StatementRun" = TRUE
                                WHERE "StatementRun" = FALSE AND "InvoiceID" IN (%1))"),
              invoices, [&](const QString &sql, const QVariantList &params) {
                  taken += gConn().execCount(sql, params);
                  wrote();
              });
    if (taken != int(invoices.size()))
        throw RunTaken(int(invoices.size()) - taken);

    // The statements as they printed: a line per invoice (the invoice's
    // row as it was read: a finished sale's row does not change), in a
    // limited run with the name and bill-to address of a customer with an
    // open balance; a line with only the run and the customer for a
    // customer with nothing to bill; and the customer as it stood, with its
    // previous statement and last payment.
    const QString runText = QString::number(runId);
    std::vector<QVariant> printed;
    printed.reserve(invoices.size());
    const QVariant none;
    std::vector<QVariantList> empty, customers;
    customers.reserve(run.accounts.size());
    for (const StatementAccount &a : run.accounts) {
        const QString customer = QString::number(a.id);
        for (const StatementLine &l : a.lines)
            printed.push_back(l.invoice);
        if (a.lines.empty())
            empty.push_back({runText, customer});
        if (a.open)
            customers.push_back({runText, customer, a.lastStatementDate, a.lastPaymentDate, a.lastPaymentAmount,
                                 a.lastStatementBalance, int(a.lines.size())});
        else
            customers.push_back({runText, customer, none, none, none, none, int(a.lines.size())});
    }
    forChunks(QStringLiteral(R"(
        INSERT INTO "RunCustInvoices" ("IDRun", "IDCustomer", "InvoiceNumber", "InvoiceDate", "SalesTax", "InvoiceTotal",
                                       "MethodOfPayment", "CompanyName", "FirstName", "StreetBill", "CityBill",
                                       "StateBill", "ZipCodeBill")
        SELECT ?, CAST(i."CustomerID" AS TEXT), i."InvoiceID", i."OrderDate", i."OrderTax", i."HouseAccount", i."Type", )") +
                  QLatin1String(o.limit ? kNamedColumns : kNoNamedColumns) + QStringLiteral(R"(
        FROM "Invoices" i LEFT JOIN "Customers" c ON c."CustomerID" = i."CustomerID" AND c."Balance" > 0
        WHERE i."InvoiceID" IN (%1) ORDER BY i."InvoiceID")"),
              printed, [&](const QString &sql, QVariantList params) {
                  params.prepend(runText);
                  gConn().execCount(sql, params);
                  wrote();
              });
    insertRows("RunCustInvoices", {"IDRun", "IDCustomer"}, empty, wrote);
    insertRows("RunCustomers",
               {"IDRun", "IDCustomer", "LastStatementDate", "LastPaymentDate", "LastPaymentAmount",
                "LastStatementAmount", "TotalInvoices"},
               customers, wrote);
    tx.commit();
    return runId;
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

qint64 removeRunLeftOpen()
{
    const qint64 left = StationSettings::value(StationSettings::kOpenStatementRun).toLongLong();
    if (left > 0)
        removeRun(left);
    if (!StationSettings::value(StationSettings::kOpenStatementRun).isEmpty())
        StationSettings::set(StationSettings::kOpenStatementRun, QString());
    return left > 0 ? left : 0;
}

int closeBillingPeriod(qint64 runId)
{
    const QString run = QString::number(runId);
    Transaction tx;
    const QVariant runDate = gConn().scalar(R"(SELECT "RunDate" FROM "Runs" WHERE "IDRun" = ?)", {runId});
    // One pass over the run's customers that still owe: the run's rows
    // first (they read the balance), then the customers.
    const QString owing = QStringLiteral(R"(SELECT c."CustomerID" FROM "Customers" c
                                            WHERE c."CustomerID" = CAST("RunCustomers"."IDCustomer" AS INTEGER)
                                            AND c."Balance" > 0)");
    gConn().execCount(QStringLiteral(R"(UPDATE "RunCustomers" SET "LastStatementDate" = ?,
                                        "LastStatementAmount" = (SELECT c."Balance" FROM "Customers" c
                                            WHERE c."CustomerID" = CAST("RunCustomers"."IDCustomer" AS INTEGER))
                                        WHERE "IDRun" = ? AND EXISTS (%1))")
                          .arg(owing),
                      {runDate, run});
    const int updated = gConn().execCount(R"(UPDATE "Customers" SET "LastStatementDate" = ?,
                                             "LastStatementBalance" = "Balance"
                                             WHERE "Balance" > 0 AND "CustomerID" IN
                                                   (SELECT CAST("IDCustomer" AS INTEGER) FROM "RunCustomers"
                                                    WHERE "IDRun" = ?))",
                                          {runDate, run});
    tx.commit();
    return updated;
}

bool statementReport(const StatementRun &run, Report &report, QString *error)
{
    if (!openStatementForm(report, run.options, error))
        return false;
    report.setRows("statements", kStatementColumns, statementRows(run));
    return true;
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
    return statementReport(collectRun(o, customers), report, error);
}

} // namespace pos
