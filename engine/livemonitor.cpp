/*
 * Turns a cashier's rows in LiveCashierData into the running text of the sale and answers the
 * lookups of the monitoring screens. refresh() looks at the cashier's first row to decide whether
 * the log is left alone, replaced by a notice, rebuilt or continued, then reads the rows past
 * lastReadId_ and passes them to appendItem() and, when the last one is a tender, to
 * appendTender(). The sets of shown invoices, rows and tenders last from one refresh to the next
 * and keep an ordinary sale's text from being written twice. The list and cashier functions below
 * share none of that state.
 */
#include "livemonitor.h"

#include "money.h"
#include "salerecords.h"
#include "timefmt.h"

#include <QSqlQuery>

namespace pos {

// One row as read. The latest is kept in lastRow_, so a refresh that finds nothing new still knows
// whether the sale ended in a tender.
struct LiveLogView::LiveRow {
    qint64 id = 0;
    QString kind; // OtherDescription
    qint64 orderId = 0;
    Quantity qty;
    Money unitPrice;
    bool deleted = false;
    bool knownProduct = false;
    QString description;
    // Kept as QVariant so that Null stays apart from zero: amount() leaves a Null tender blank.
    // The order must match kNames in appendTender() and columns 6 to 11 of the query in refresh().
    QVariant tenders[6]; // Cash, HouseAccount, DebitCard, CreditCard, Check, FoodStamp
    QString customerId;
};

// The constructor and destructor are defined here because the unique_ptr in the header needs the
// complete LiveRow to delete it.
LiveLogView::LiveLogView() = default;
LiveLogView::~LiveLogView() = default;

namespace {
const QString kTender = QStringLiteral("Tender");

// Tells a sale header, whose OtherDescription is the invoice number, from other rows. Plain digits
// 0 to 9 only: "" and "-5" are not numbers.
bool isNumber(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString amount(const QVariant &v) { return v.isNull() ? QString() : Money::fromDb(v).toCurrency(); }

// An identifier that is not a number gives "" without a query, and a missing customer gives ""
// because the record has no fields. Empty name parts are skipped, so "Ann", "", "Lee" gives "Ann
// Lee" with a single space.
QString customerName(const QString &customerId)
{
    bool numeric = false;
    const qint64 id = customerId.toLongLong(&numeric);
    if (!numeric)
        return {};
    QSqlRecord r = gConn().firstRow(
        R"(SELECT "FirstName", "MiddleName", "LastName" FROM "Customers" WHERE "CustomerID" = ?)", {id});
    QStringList parts;
    for (int i = 0; i < r.count(); ++i)
        if (!r.value(i).toString().isEmpty())
            parts << r.value(i).toString();
    return parts.join(u' ');
}
} // namespace

void LiveLogView::appendItem(const LiveRow &row)
{
    // Recorded for recalled sales too, although only the ordinary path consults the set.
    shownRows_.insert(row.id);
    log_ += (row.deleted ? QStringLiteral(" - ") : QString()) + row.description + u'\n';
    log_ += u'\t' + row.qty.toString() + QStringLiteral(" @ ") + u'\t' + row.unitPrice.toCurrency() +
            QStringLiteral("\t\t") + Money::lineExtension(row.unitPrice, row.qty).toCurrency() + u'\n';
}

void LiveLogView::appendTender(const LiveRow &row)
{
    static const char *const kNames[] = {"Cash: ",  "House Account: ", "Debit Card: ",
                                         "Credit Card: ", "Check: ", "Food Stamp: "};
    log_ += QStringLiteral("\nTendered: \n\n");
    for (int i = 0; i < 6; ++i)
        log_ += QLatin1String(kNames[i]) + amount(row.tenders[i]) + u'\n';
    // The customer's name is taken from the tender row, so customer() changes only together with
    // the tender block or when a new header clears it.
    customer_ = customerName(row.customerId);
}

LiveLogView::Pace LiveLogView::refresh(const QString &cashierId)
{
    // Cleared before any early return, so those refreshes report 0. The first-row query below is
    // not counted.
    rowsRead_ = 0;
    const QString byCashier = Database::ciEquals(QStringLiteral(R"(l."CashierID")"));
    // The row with the lowest InvoiceDetailID describes the whole log: its OtherDescription is a
    // cancel, hold or recall mark or the invoice number.
    QSqlRecord first = gConn().firstRow(
        QStringLiteral(R"(SELECT l."InvoiceDetailID", l."OtherDescription", l."OrderID" FROM "LiveCashierData" l
                          WHERE %1 ORDER BY l."InvoiceDetailID" LIMIT 1)")
            .arg(byCashier),
        {cashierId});
    if (first.isEmpty())
        return Pace::Steady; // no rows: the log stays as it is
    const qint64 firstId = first.value(0).toLongLong();
    const QString kind = first.value(1).toString();
    if (firstId != firstRowId_) {
        // The counter started the log afresh (or another cashier is watched).
        firstRowId_ = firstId;
        // Reading starts over from the first row, and the old last row is dropped so that a former
        // sale's tender is not taken for this one's.
        lastReadId_ = 0;
        lastRow_.reset();
    }
    // The notice replaces the whole text, and the remaining rows are not read.
    if (kind == LiveLog::kCancelled || kind == LiveLog::kOnHold) {
        log_ = QStringLiteral("Invoice # %1 %2").arg(first.value(2).toString(),
                                                     kind == LiveLog::kCancelled ? QStringLiteral("was cancelled.")
                                                                                 : QStringLiteral("is on Hold."));
        return Pace::Steady;
    }
    const bool recalled = kind == LiveLog::kRecalled;
    // A first row of any other kind gives no invoice to show, so the text stays as it is.
    if (!recalled && !isNumber(kind))
        return Pace::Steady;

    // A recalled sale has its invoice number in OrderID, an ordinary one in OtherDescription
    // itself: "1042" gives 1042.
    qint64 invoice = 0;
    if (recalled) {
        invoice = first.value(2).toLongLong();
        // Rebuilt from every row, each time.
        log_ = QStringLiteral(" ******** Invoice #%1 (Recalled) ********\n").arg(invoice);
        // Needed because log_ was just cut back to its header: reading from lastReadId_ would
        // bring back only the newest rows.
        lastReadId_ = 0;
        lastRow_.reset();
    } else {
        invoice = kind.toLongLong();
        // The header is written once per invoice, and later refreshes append below it. The
        // customer is cleared with it so that the previous sale's name does not stay beside the
        // new one.
        if (!shownInvoices_.contains(invoice)) {
            customer_.clear();
            log_ = QStringLiteral(" ******** Invoice #%1 ********\n").arg(invoice);
            shownInvoices_.insert(invoice);
        }
    }

    // The description subquery is Null only when no product has the code: COALESCE turns a
    // product's Null description into "", which still counts as known. MIN keeps the result to one
    // value when several codes differ only in case.
    QSqlQuery q = gConn().exec(
        QStringLiteral(R"(SELECT l."InvoiceDetailID", l."OtherDescription", l."OrderID", l."Qty", l."UnitPrice",
                                 l."Deleted", l."Cash", l."HouseAccount", l."DebitCard", l."CreditCard", l."Check",
                                 l."FoodStamp", l."CustomerID",
                                 (SELECT MIN(COALESCE(p."ItemDescription", '')) FROM "Inventory" p
                                  WHERE LOWER(p."UPCCode") = LOWER(l."ProductID"))
                          FROM "LiveCashierData" l
                          WHERE %1 AND l."InvoiceDetailID" > ? ORDER BY l."InvoiceDetailID")")
            .arg(byCashier),
        {cashierId, lastReadId_});
    while (q.next()) {
        auto row = std::make_unique<LiveRow>();
        row->id = q.value(0).toLongLong();
        row->kind = q.value(1).toString();
        row->orderId = q.value(2).toLongLong();
        row->qty = Quantity::fromDb(q.value(3));
        row->unitPrice = Money::fromDb(q.value(4));
        row->deleted = q.value(5).toBool();
        for (int i = 0; i < 6; ++i)
            row->tenders[i] = q.value(6 + i);
        row->customerId = q.value(12).toString();
        row->knownProduct = !q.value(13).isNull();
        row->description = q.value(13).toString();
        ++rowsRead_;
        // Moves past rows that are not printed as well. This relies on the query's InvoiceDetailID
        // order.
        lastReadId_ = row->id;
        // Headers, tenders and rows whose product is not in Inventory add no item text.
        const bool item = row->kind != kTender && !isNumber(row->kind) && row->knownProduct;
        // A recalled log was emptied above, so its rows are printed again whatever shownRows_
        // holds. For an ordinary sale the set matters when reading has gone back to the first row.
        if (item && (recalled || !shownRows_.contains(row->id)))
            appendItem(*row);
        lastRow_ = std::move(row);
    }
    // lastRow_ may come from an earlier refresh, so AfterTender is returned on each refresh while
    // the tender stays last, not just on the one that read it.
    if (!lastRow_ || lastRow_->kind != kTender)
        return Pace::Steady;
    // Once per invoice for an ordinary sale, but at each refresh for a recalled one, whose text
    // was rebuilt without it.
    if (recalled || !tenderShown_.contains(invoice)) {
        tenderShown_.insert(invoice);
        appendTender(*lastRow_);
    }
    return Pace::AfterTender;
}

std::vector<CashierListRow> cashierList()
{
    QSqlQuery q = gConn().exec(R"(SELECT "IDNumber", "Name", "Supervisor", "DateLastLogged", "TimeLastLogged",
                                         "SignedOn" FROM "Checkers" ORDER BY "IDNumber")");
    std::vector<CashierListRow> rows;
    // The values fill CashierListRow by position, so the column order and the field order must
    // change together.
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toBool() ? "True" : "False",
                        shortDate(dateFromDb(q.value(3))), q.value(4).toString(), q.value(5).toBool() ? "Yes" : "No"});
    return rows;
}

std::vector<RegisterListRow> registerList()
{
    // EXISTS keeps one row per register even when several cashiers have its number.
    QSqlQuery q = gConn().exec(R"(SELECT r."IDNumber", r."Description",
                                         EXISTS (SELECT 1 FROM "Checkers" c WHERE c."POSNumber" = r."IDNumber")
                                  FROM "Registers" r ORDER BY r."IDNumber")");
    std::vector<RegisterListRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toBool() ? "Yes" : "No"});
    return rows;
}

namespace {
// Reads by position the columns of kMonitoredColumns. With no row, *out is left untouched.
bool fillMonitored(const QSqlRecord &r, MonitoredCashier *out)
{
    if (r.isEmpty())
        return false;
    out->cashierNumber = r.value(0).toString();
    out->name = r.value(1).toString();
    out->posNumber = r.value(2).toString();
    out->description = r.value(3).toString();
    return true;
}
// Ends in a space because the callers append their WHERE clause directly. The subquery leaves the
// description Null, shown as "", when the cashier's register has no row.
const char *const kMonitoredColumns =
    R"(SELECT c."IDNumber", c."Name", c."POSNumber",
              (SELECT MIN(r."Description") FROM "Registers" r WHERE r."IDNumber" = c."POSNumber")
       FROM "Checkers" c )";
} // namespace

bool monitoredCashier(const QString &cashierId, MonitoredCashier *out)
{
    return fillMonitored(gConn().firstRow(QLatin1String(kMonitoredColumns) + R"(WHERE c."IDNumber" = ?)", {cashierId}),
                         out);
}

bool cashierAtRegister(const QString &registerNumber, MonitoredCashier *out)
{
    return fillMonitored(gConn().firstRow(QLatin1String(kMonitoredColumns) +
                                              R"(WHERE c."POSNumber" = ? ORDER BY c."IDNumber" LIMIT 1)",
                                          {registerNumber}),
                         out);
}

} // namespace pos
