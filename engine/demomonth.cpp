/*
 * Fills a store with plausible trading days by calling the engine's own sale, account and closing
 * functions. GenerateDemoMonth adds missing master data, reads the sellable products into a Stock,
 * and through each day makes Till objects that ring, tender, hold, recall or cancel a Sale. The
 * choices come from one Dice, so the order of its calls is part of the result: an added or moved
 * roll changes what follows. Each day but the last is closed, and one transaction encloses the
 * whole run.
 */
#include "demomonth.h"

#include "cashierday.h"
#include "closeday.h"
#include "db.h"
#include "finishedsale.h"
#include "finishsale.h"
#include "holdsale.h"
#include "houseaccount.h"
#include "invoicedocs.h"
#include "receiving.h"
#include "salerecords.h"
#include "seed.h"
#include "storetax.h"
#include "tender.h"
#include "timefmt.h"
#include "wicsale.h"

#include <QHash>
#include <QStringList>
#include <vector>

namespace pos {

namespace {

// A small fixed generator, the same on every machine.
class Dice {
public:
    // A state of 0 would stay 0 through the shifts below, so seed 0 becomes 1.
    explicit Dice(quint32 seed) : s_(seed ? seed : 1) {}
    // Xorshift on 32 bits, then the remainder; n must be above 0, since 0 would divide by zero.
    int upTo(int n) // 0 .. n-1
    {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return int(s_ % quint32(n));
    }
    bool chance(int percent) { return upTo(100) < percent; }
    // Needs a filled list, and hands out a reference into it that lasts as long as the list is
    // unchanged.
    template <class T> const T &pick(const std::vector<T> &from) { return from[size_t(upTo(int(from.size())))]; }

private:
    quint32 s_;
};

// The sales roll an index into these; the later bookings of the day use fixed ones, so the array
// must keep three entries.
const QString kCashiers[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
const QString kRegister = QStringLiteral("1");

// Adds what is missing and leaves existing rows as they are, so it can run on a store with data of
// its own. Cashier 3 stands for the set: if that row is there, the other two are not looked for.
void ensureStore(Database &db)
{
    if (db.scalar(R"(SELECT COUNT(*) FROM "Checkers" WHERE "IDNumber" = '3')").toInt() == 0)
        for (const auto &[id, name] : {std::pair{"1", "Maria Lopez"}, {"2", "James Carter"}, {"3", "Ann Smith"}})
            if (db.scalar(R"(SELECT COUNT(*) FROM "Checkers" WHERE "IDNumber" = ?)", {id}).toInt() == 0)
                db.insert("Checkers", {{"IDNumber", id}, {"Name", name}, {"Level", "3"}, {"SignedOn", false}});
    for (const char *dept : {"MSA", "MSA2", "Grocery"})
        if (db.scalar(R"(SELECT COUNT(*) FROM "Depts" WHERE "Name" = ?)", {dept}).toInt() == 0)
            db.insert("Depts", {{"IDNumber", dept}, {"Name", dept}, {"AgeVerify", QString(dept).startsWith("MSA")},
                                {"Age", QString(dept).startsWith("MSA") ? "21" : "0"}});
    struct Item { const char *code, *name, *dept, *price, *cost; bool taxed, foodStamp, wic; };
    const Item items[] = {
        {"02820000384", "Marlboro Red Box", "MSA", "9.49", "7.10", true, false, false},
        {"02820000390", "Marlboro Gold Box", "MSA", "9.49", "7.10", true, false, false},
        {"01230000024", "Camel Blue Box", "MSA", "8.99", "6.80", true, false, false},
        {"07310000112", "Copenhagen Long Cut", "MSA2", "6.79", "5.05", true, false, false},
        {"07310000113", "Skoal Wintergreen Pouches", "MSA2", "6.49", "4.85", true, false, false},
        {"00000000010", "Whole Milk 1 Gal", "Grocery", "3.99", "2.70", false, true, true},
        {"00000000011", "Large Eggs Dozen", "Grocery", "2.89", "1.95", false, true, true},
        {"00000000012", "White Bread", "Grocery", "2.29", "1.40", false, true, false},
        {"00000000013", "Paper Towels 2 pk", "Grocery", "3.49", "2.20", true, false, false},
        {"00000000014", "Bananas per lb", "Grocery", "0.59", "0.31", false, true, true},
        {"00000000015", "Cola 2 L", "Grocery", "2.29", "1.30", true, true, false},
    };
    // The code goes through upcA before the lookup as well as the insert; comparing the raw code
    // could miss the stored form and add the item again.
    for (const Item &i : items)
        if (const QString code = upcA(i.code);
            db.scalar(R"(SELECT COUNT(*) FROM "Inventory" WHERE "UPCCode" = ?)", {code}).toInt() == 0)
            db.insert("Inventory", {{"UPCCode", code}, {"ItemDescription", i.name}, {"DeparmentID", i.dept},
                                    {"IDCategory", "1"}, {"Price", Money::parse(i.price).toDb()},
                                    {"Cost", Money::parse(i.cost).toDb()}, {"Cost2", Money::parse(i.cost).toDb()},
                                    {"OnHand", Quantity::whole(120).toDb()}, {"Taxed", i.taxed},
                                    {"FoodStamp", i.foodStamp}, {"PmtByWIC", i.wic}, {"TX", i.taxed},
                                    {"SKU", code.mid(6, 5)}, {"Units", "1"}});
    if (db.scalar(R"(SELECT COUNT(*) FROM "Customers" WHERE "MSA" = TRUE OR "MSA2" = TRUE)").toInt() == 0) {
        struct Cust { const char *number, *company, *street, *city; bool msa, msa2; };
        const Cust custs[] = {
            {"900", "Hilltop Gas & Go", "4 Hill Rd", "Springfield", true, true},
            {"901", "O'Brien's Corner Store", "22 Pine St", "Chatham", true, false},
            {"902", "Lakeview Bait Shop", "3 Shore Dr", "Rochester", false, true},
            {"903", "Maple Cafe", "18 Maple Ave", "Springfield", false, false},
        };
        for (const Cust &c : custs)
            db.insert("Customers", {{"CustomerNumber", c.number}, {"CID", "0"}, {"CompanyName", c.company},
                                    {"StreetShip", c.street}, {"CityShip", c.city}, {"StateShip", "IL"},
                                    {"ZipCodeShip", "62701"}, {"StreetBill", c.street}, {"CityBill", c.city},
                                    {"StateBill", "IL"}, {"ZipCodeBill", "62701"}, {"PriceLevel", 1},
                                    {"CreditLimit", Money::dollars(1500).toDb()}, {"Balance", Money().toDb()},
                                    {"Taxable", true}, {"MSA", c.msa}, {"MSA2", c.msa2},
                                    {"custnumber", QStringLiteral("C") + c.number},
                                    {"shiptonumber", QStringLiteral("S") + c.number},
                                    {"Phone", QStringLiteral("(217) 555-09") + QString(c.number).right(2)}});
    }
    if (db.scalar(R"(SELECT COUNT(*) FROM "Vendors")").toInt() == 0)
        db.insert("Vendors", {{"VendorID", "V100"}, {"Name", "Prairie Wholesale Grocers"}, {"City", "Decatur"},
                              {"State", "IL"}});
}

// The products the month sells, as the counters find them, with their costs
// (for the receivings, which keep them).
struct Stock {
    std::vector<Product> all, foodStamp, wic, plain; // plain: no linked product after it
    QHash<QString, size_t> byCode;
    QHash<QString, std::pair<Money, Money>> costs;   // Cost, Cost2

    // byCode is keyed in lower case, so the lookup ignores case; null when the product was not
    // read.
    const Product *find(const QString &code) const
    {
        const auto i = byCode.constFind(code.toLower());
        return i == byCode.constEnd() ? nullptr : &all[*i];
    }
};

// The fixed order matters: the dice choose by position, so the same seed gives the same month only
// if the products come in the same sequence. Reading stops at 400, and a product past that or
// without a price is unknown to find.
Stock readStock(Database &db)
{
    Stock s;
    QSqlQuery q = db.exec(R"(SELECT "UPCCode", "ItemDescription", "DeparmentID", "ReturnCode", "Price", "Taxed",
                                    "FoodStamp", "PmtByWIC", "Cost", "Cost2"
                             FROM "Inventory" WHERE "Price" > 0 ORDER BY "UPCCode")");
    while (q.next() && s.all.size() < 400) {
        Product p;
        p.code = q.value(0).toString();
        p.description = q.value(1).toString();
        p.dept = q.value(2).toString();
        p.returnCode = q.value(3).toString().trimmed();
        p.prices[0] = Money::fromDb(q.value(4));
        p.taxed = q.value(5).toBool();
        p.foodStamp = q.value(6).toBool();
        p.wic = q.value(7).toBool();
        s.byCode.insert(p.code.toLower(), s.all.size());
        s.costs.insert(p.code, {Money::fromDb(q.value(8)), Money::fromDb(q.value(9))});
        s.all.push_back(p);
    }
    for (const Product &p : s.all) {
        if (p.foodStamp)
            s.foodStamp.push_back(p);
        if (p.wic && !p.taxed)
            s.wic.push_back(p);
        if (p.returnCode.isEmpty())
            s.plain.push_back(p);
    }
    return s;
}

// One cashier at the counter on one day: what the counter, the tender
// screen and the hold write for the sale in front of them.
class Till {
public:
    // The stock is held by reference and must outlive the till. The time is fixed here, so the
    // lines and records that one till dates carry the same moment.
    Till(const Stock &stock, Quantity rate, const QString &cashier, const QDateTime &when)
        : stock_(stock), rate_(rate), cashier_(cashier), when_(when)
    {
    }
    const QString &cashier() const { return cashier_; }

    // A product rung (and the product linked to it after it), as the item
    // entry writes the line.
    void ring(Sale &sale, const Product &p, Quantity qty, bool linked = false) const
    {
        LineToWrite l;
        l.invoiceId = sale.invoiceNumber.toLongLong();
        // A linked line neither starts a sale nor writes the header, as the line it follows has
        // dealt with both.
        l.startsSale = !linked && !sale.hasItems();
        l.writeHeader = !linked && !sale.recalled;
        l.cashierId = cashier_;
        l.registerNumber = kRegister;
        l.customerId = sale.customerId;
        l.productCode = p.code;
        l.qtyText = qty.toString();
        l.qty = qty;
        l.unitPrice = p.prices[0];
        l.taxRate = p.taxed ? rate_ : Quantity();
        l.dept = p.dept;
        l.linked = linked;
        l.date = when_.date();
        l.time = when_.time();
        const LineWritten w = writeSaleLine(l);
        // The returned number goes back into the sale so that the next line joins the same
        // invoice; the detailId is what remove later names the line by.
        sale.invoiceNumber = QString::number(w.invoiceId);
        sale.lines.push_back(SaleLine::item(w.detailId, p.code, l.qtyText, p.description, l.unitPrice, l.taxRate,
                                            p.dept, p.foodStamp, linked));
        // Linking goes one step deep: the linked line is rung with linked set, so a product whose
        // ReturnCode leads back to itself cannot loop. A code not found in the stock adds no line.
        if (!linked && !p.returnCode.isEmpty())
            if (const Product *next = stock_.find(p.returnCode))
                ring(sale, *next, qty, true);
    }

    // A rung item line taken off again (a deleted item).
    void remove(Sale &sale, size_t index) const
    {
        const SaleLine l = sale.lines[index];
        const LiveLog::RemovedLine removed{cashier_, kRegister, sale.customerId, sale.invoiceNumber.toLongLong(),
                                           l.detailId, l.code, l.qty, l.unitPrice, l.dept, l.linked};
        // The line leaves the sale only if its record was found, which keeps the two in step. A
        // linked line after it would stay in the sale, so the caller removes from sales of
        // unlinked products.
        if (removeSaleLine(removed, when_).found)
            sale.lines.erase(sale.lines.begin() + std::ptrdiff_t(index));
    }

    enum class Tendered { Refused, Partial, Finished };
    // One tender as the tender screen takes it: a partial payment is kept on
    // the sale and its invoice; the one that covers the sale finishes it.
    Tendered tender(Sale &sale, const QString &type, Money amount) const
    {
        const SaleTotals totals = computeTotals(sale);
        TenderCase c;
        c.tenderType = type;
        c.amount = amount;
        c.counterTotal = totals.total;
        // Food stamps are measured against the eligible goods, the other kinds against the whole
        // sale.
        c.due = type == QLatin1String("Food Stamp") ? totals.foodStampTotal : totals.total;
        c.facts = SaleFacts::of(sale);
        c.customer = customerReadOnce(sale.customerId);
        const TenderDecision d = decideTender(c);
        if (d.outcome == TenderDecision::Outcome::Refused)
            return Tendered::Refused;
        if (d.outcome == TenderDecision::Outcome::Partial) {
            // The payment lines join the sale before the sums are taken, so the stored tenders
            // include this one and the next computeTotals sees it.
            sale.lines.insert(sale.lines.end(), d.lines.begin(), d.lines.end());
            InvoiceDocs::storeTenders(sale.invoiceNumber.toLongLong(), tenderSums(sale));
            return Tendered::Partial;
        }
        storeFinishedSale(prepareFinish(sale, c, d.lines, c.customer()), cashier_);
        return Tendered::Finished;
    }

    // Cash for what is still due: the next whole dollars (or up to a note)
    // handed over, the change given back; a refund paid out exactly.
    void payCash(Sale &sale, Dice &dice) const
    {
        const Money due = computeTotals(sale).total;
        Money handed = due;
        if (due > Money()) {
            // Units are ten-thousandths. For 12.34 due, 123400 / 10000 + 1 gives 13; the other
            // branch rounds that up to 15 and adds 0 or 5, so 15 or 20. An even 12.00 also gives
            // 13, so there is change each time. Zero or a refund keeps handed equal to due.
            const int64_t dollars = due.units() / 10000 + 1;
            handed = Money::dollars(dice.chance(50) ? dollars : ((dollars + 4) / 5) * 5 + 5 * dice.upTo(2));
        }
        tender(sale, "Cash", handed);
    }

    // The sale put on hold with an empty note.
    void hold(const Sale &sale) const { holdSaleRecords(sale, QString(), cashier_); }

    // A held sale brought back onto the counter, as the recall shows it.
    std::optional<Sale> recall(qint64 invoiceId) const
    {
        const std::optional<StoredSale> s = recallSaleRecords(invoiceId, cashier_, kRegister);
        if (!s)
            return std::nullopt;
        Sale sale;
        sale.invoiceNumber = QString::number(invoiceId);
        sale.customerId = QString::number(s->invoice.value("CustomerID").toLongLong());
        sale.wic = s->invoice.value("WIC").toBool();
        sale.recalled = true;
        sale.lines = s->lines;
        // Payments kept at the hold return as lines, so that payCash asks just for the rest.
        for (const SaleLine &l : tenderLinesOf(s->tenders))
            sale.lines.push_back(l);
        return sale;
    }

    // The counter's Cancel: the sale's copy in CanceledInvoices, no invoice.
    void cancel(const Sale &sale) const
    {
        const SaleTotals t = computeTotals(sale);
        SaleCancel c;
        c.invoiceId = sale.invoiceNumber.toLongLong();
        c.cashierId = cashier_;
        c.customerId = sale.customerId;
        c.subTotal = t.subTotal;
        c.tax = t.tax;
        c.total = t.total;
        c.itemQty = wholeItemCount(t.itemCount);
        c.date = when_.date();
        cancelSaleRecords(c);
    }

    // A WIC check pays the sale: its serial, then the sale closed.
    void payByWic(const Sale &sale, const QString &serial) const
    {
        storeWicSerial(sale, serial);
        closeWicSaleRecords(sale);
    }

private:
    const Stock &stock_;
    Quantity rate_;
    QString cashier_;
    QDateTime when_;
};

// The day's shift reports (one a cashier) and its close, as the shift
// report and close day store them.
void closeDay(const QDate &date)
{
    // Order matters throughout: the shift totals read Open_Shift, from which closeTheDay removes
    // the counted documents, and closeDayTotals reads what countCloseDay has just named. The date
    // is passed because the rows would otherwise be dated today.
    for (const QString &cashier : kCashiers)
        storeTotalsRow("ShiftReport_1", shiftTotals(cashier), operationsOf(cashier), cashier, date);
    countCloseDay();
    storeTotalsRow("Closeday_report", closeDayTotals(), operationsOf(kCashiers[0]), kCashiers[0], date);
    closeTheDay();
}

} // namespace

DemoMonthCounts GenerateDemoMonth(const DemoMonthOptions &o)
{
    Database &db = gConn();
    Transaction tx(db);
    ensureStore(db);
    Dice dice(o.seed);
    const Quantity rate = storeTaxRate();
    const Stock stock = readStock(db);
    std::vector<qint64> customers;
    {
        // Leaves out customers with number 0, the walk-in's, so a picked customer is a named one.
        // Sorted for the same reason as the products.
        QSqlQuery q = db.exec(R"(SELECT "CustomerID" FROM "Customers" WHERE "CustomerNumber" <> '0' ORDER BY "CustomerID")");
        while (q.next())
            customers.push_back(q.value(0).toLongLong());
    }
    std::vector<QString> vendors;
    {
        QSqlQuery q = db.exec(R"(SELECT "VendorID" FROM "Vendors" ORDER BY "VendorID")");
        while (q.next())
            vendors.push_back(q.value(0).toString());
    }
    // Without a product the picks below would divide by zero; the throw also drops what
    // ensureStore added.
    if (stock.all.empty())
        throw DbError(QStringLiteral("The store has no product to sell."));

    qint64 wicSerial = 5000000000;
    for (int day = 0; day < o.days; ++day) {
        const QDate date = o.first.addDays(day);
        const bool lastDay = day == o.days - 1;
        // Each document a minute or three after the one before.
        int minute = 8 * 60;
        auto next = [&] {
            // The clock starts at 8:00 and moves 1 to 3 minutes a call, so the first document is
            // at 8:01 to 8:03. It stops at 22:00; on a busy day the later documents share that
            // time instead of running past midnight.
            minute = std::min(minute + 1 + dice.upTo(3), 22 * 60);
            return QDateTime(date, QTime(minute / 60, minute % 60));
        };
        auto till = [&](const QString &cashier) { return Till(stock, rate, cashier, next()); };
        std::vector<std::pair<QString, qint64>> held;

        for (int n = 0; n < o.salesPerDay; ++n) {
            const Till t = till(kCashiers[dice.upTo(3)]);
            const int kind = dice.upTo(100);
            // 0-43 cash, 44-52 check, 53-61 credit, 62-66 debit, 67-73 house account,
            // 74-81 food stamps, 82-86 WIC, 87-90 return, 91-93 held, 94-95 cancelled,
            // 96-99 cash with a line taken off
            const bool foodStamps = kind >= 74 && kind < 82 && !stock.foodStamp.empty();
            // With no fitting product a roll of 74 to 86 is no longer special: it rings ordinary
            // goods and reaches the House Account choice below, with cash if that is refused.
            const bool wic = kind >= 82 && kind < 87 && !stock.wic.empty();
            Sale sale;
            // Food stamps and WIC checks are a walk-in customer's; a house
            // account needs a customer; a quarter of the others bring one.
            const bool house = kind >= 67 && kind < 74 && !customers.empty();
            // The chance is rolled only when the earlier tests leave it open, so house, food-stamp
            // and WIC sales skip that roll.
            if (house || (!foodStamps && !wic && !customers.empty() && dice.chance(25)))
                sale.customerId = QString::number(dice.pick(customers));
            sale.wic = wic;
            const int lines = 1 + dice.upTo(5);
            for (int i = 0; i < lines; ++i) {
                // Rolls from 96 lose a line later, so they take products without a linked one:
                // taking off a line then leaves no linked line behind.
                const Product &p = wic          ? dice.pick(stock.wic)
                                   : foodStamps ? (dice.chance(70) ? dice.pick(stock.foodStamp) : dice.pick(stock.all))
                                   : kind >= 96 ? dice.pick(stock.plain)
                                                : dice.pick(stock.all);
                const Quantity qty = Quantity::whole(1 + dice.upTo(3));
                // A return rings negative quantities, which makes the amount due negative and
                // leads payCash to pay it out exactly.
                t.ring(sale, p, kind >= 87 && kind < 91 ? -qty : qty);
            }
            // Needs two lines, so the sale is not left empty.
            if (kind >= 96 && sale.lines.size() > 1)
                t.remove(sale, size_t(dice.upTo(int(sale.lines.size()))));

            if (kind >= 94 && kind < 96) {
                t.cancel(sale);
                continue;
            }
            if (kind >= 91 && kind < 94) {
                // Held, sometimes with a payment kept on it; back later in the day.
                if (dice.chance(30) &&
                    t.tender(sale, "Cash", Money::dollars(1 + dice.upTo(5))) == Till::Tendered::Finished)
                    continue;
                // A partial payment, a refused one and none at all end here; one that covers a
                // small sale has finished it above, and a finished sale must not be held.
                t.hold(sale);
                held.emplace_back(t.cashier(), sale.invoiceNumber.toLongLong());
                continue;
            }
            if (wic) {
                t.payByWic(sale, QString::number(++wicSerial));
                continue;
            }
            const Money due = computeTotals(sale).total;
            if (foodStamps) {
                // The eligible goods paid in full, in part, or above them (the
                // food-stamp change comes back in cash); the rest in cash.
                const Money eligible = computeTotals(sale).foodStampTotal;
                const int how = dice.upTo(3);
                // For 7.98 eligible (79800 units) the three ways give 7.98, 1 + 3 = 4 dollars, and
                // 7 + 1 = 8 dollars. The middle one can exceed a very small total: 0.59 gives 1
                // dollar.
                const Money stamps = how == 0   ? eligible
                                     : how == 1 ? Money::dollars(1 + eligible.units() / 20000)
                                                : Money::dollars(eligible.units() / 10000 + 1);
                if (eligible > Money() && t.tender(sale, "Food Stamp", stamps) == Till::Tendered::Finished)
                    continue;
                // Reached when the stamps left something to pay, were refused, or no line was
                // eligible.
                t.payCash(sale, dice);
                continue;
            }
            // Rolls from 87 here are returns and sales with a line taken off, both in cash; held
            // and cancelled ones have left the loop body already.
            const char *type = kind < 44 || kind >= 87 ? "Cash"
                               : kind < 53             ? "Check"
                               : kind < 62             ? "Credit Card"
                               : kind < 67             ? "Debit Card"
                                                       : "House Account";
            // Cash goes straight to payCash. The other kinds offer the exact amount, and a refusal
            // falls back to cash so that the invoice is not left unpaid.
            if (QLatin1String(type) == QLatin1String("Cash") ||
                t.tender(sale, QString::fromLatin1(type), due) == Till::Tendered::Refused)
                t.payCash(sale, dice);
        }

        // The held sales come back and are paid in cash, but on the day
        // still going on.
        if (!lastDay)
            for (const auto &[cashier, invoice] : held)
                if (std::optional<Sale> sale = till(cashier).recall(invoice))
                    till(cashier).payCash(*sale, dice);

        // Payments on account: an open house-account invoice paid, in cash
        // with change or by an exact check.
        for (int i = 0; i < 2 && !customers.empty(); ++i) {
            const qint64 customer = dice.pick(customers);
            const QList<OpenInvoice> open = openHouseInvoices(customer);
            if (open.isEmpty())
                continue;
            const OpenInvoice &paid = open.front();
            RoaTenders tenders;
            // A debt of 23.40 is met with 24 to 28 dollars in cash, always above it, or with a
            // check for 23.40.
            if (dice.chance(60))
                tenders.cash = Money::dollars(paid.houseAccount.units() / 10000 + 1 + dice.upTo(5));
            else
                tenders.check = paid.houseAccount;
            recordPayment(customer, paid.invoiceId, paid.houseAccount, tenders, kCashiers[0], next());
        }
        if (day % 7 == 3 && !customers.empty()) {
            // A charge and a credit on an account.
            recordAdjustment(dice.pick(customers), -Money::fromCents(100 + dice.upTo(900)), "Price correction",
                             kCashiers[1], next());
            recordAdjustment(dice.pick(customers), Money::fromCents(100 + dice.upTo(400)), "Returned goods",
                             kCashiers[1], next());
        }
        storePaidOut({false, Money::fromCents(500 + 100 * dice.upTo(30)), std::nullopt, "Ice delivery"}, kCashiers[2],
                     next());
        // 0, 1 or 2: no checks leaves the amount empty and not zero; otherwise 25.00 or 50.00 go
        // with 100 to 300 dollars in cash.
        const int checks = dice.upTo(3);
        storePaidOut({true, Money::dollars(100 * (1 + dice.upTo(3))),
                      checks ? std::optional<Money>(Money::fromCents(2500 * checks)) : std::nullopt, "Safe drop"},
                     kCashiers[0], next());

        // A receiving every few days, at the products' own prices and costs.
        if (day % 5 == 1 && !vendors.empty()) {
            // Days 1, 6, 11 and on, counted from 0; 6, 12, 18 or 24 of each of four picks, which
            // may repeat a product. The 7:30 time is before the day's first sale.
            std::vector<ReceivingLine> received;
            for (int i = 0; i < 4; ++i) {
                const Product &p = dice.pick(stock.all);
                const auto [cost, cost2] = stock.costs.value(p.code);
                const Quantity qty = Quantity::whole(6 * (1 + dice.upTo(4)));
                received.push_back({p.code, p.description, qty, qty.toString(), p.prices[0], cost, cost2});
            }
            SaveReceiving(dice.pick(vendors), received, QDateTime(date, QTime(7, 30)));
        }

        // The last day stays open: its documents remain in Open_Shift and its held sales on hold,
        // as on a day in progress.
        if (!lastDay)
            closeDay(date);
    }

    DemoMonthCounts counts;
    // Both ends count, so the last day is the first plus days - 1.
    const QVariantList range = {dateToDb(o.first), dateToDb(o.first.addDays(o.days - 1))};
    counts.invoices = db.scalar(R"(SELECT COUNT(*) FROM "Invoices" WHERE "OrderDate" BETWEEN ? AND ?)", range).toInt();
    counts.sales = db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "Invoices" WHERE "OrderDate" BETWEEN ? AND ?
                                               AND "Type" = 'Sales' AND %1)")
                                 .arg(finishedSaleSql()),
                             range)
                       .toInt();
    counts.lines = db.scalar(R"(SELECT COUNT(*) FROM "InvoiceDetails" d JOIN "Invoices" i ON i."InvoiceID" = d."OrderID"
                                WHERE i."OrderDate" BETWEEN ? AND ?)",
                             range)
                       .toInt();
    tx.commit();
    return counts;
}

void loadDemoStore()
{
    // Encloses the demo data and the month, so a failure in the second also undoes the first.
    Transaction tx;
    loadDemoData(gConn());
    GenerateDemoMonth();
    tx.commit();
}

} // namespace pos
