/*
 * Writes a run of invented trading days into the store database, all in one transaction. Missing
 * cashiers, departments, items, customers and vendors are added first, then products, customers
 * and vendors are read back as pools to draw from. Each day produces sales and other documents,
 * and the same amounts are summed per cashier in memory to become the shift rows and the closing
 * row. Every random choice comes from one seeded generator, so the same seed and starting data
 * repeat the same choices, and an added or moved draw changes everything after it.
 */
#include "demomonth.h"

#include "money.h"
#include "timefmt.h"

#include <QStringList>
#include <array>
#include <vector>

namespace pos {

namespace {

// A small fixed generator, the same on every machine.
class Dice {
public:
    // Zero is replaced because shifting and xoring zero gives zero, and the generator would return
    // 0 for ever.
    explicit Dice(quint32 seed) : s_(seed ? seed : 1) {}
    // Advances the state by three xor-shift steps and reduces it modulo n. From seed 1 the state
    // becomes 8193, stays so after the right shift, and ends as 270369, so upTo(100) returns 69. n
    // must be at least 1, since 0 would divide by zero; callers drawing from a list have to know
    // that it is not empty.
    int upTo(int n) // 0 .. n-1
    {
        // The state is unsigned, so bits shifted out at the top are simply dropped. The order and
        // the sizes of the shifts fix the sequence; changing either changes all generated data.
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return int(s_ % quint32(n));
    }
    // Uses up one draw whatever the answer. chance(25) is true for the draws 0 to 24.
    bool chance(int percent) { return upTo(100) < percent; }

private:
    quint32 s_;
};

// The columns of an Inventory row that a sale needs, held in memory so that drawing an item costs
// no query.
struct Product {
    QString code, dept;
    Money price;
    bool taxed, foodStamp;
};

struct Line {
    // Points into the products vector of GenerateDemoMonth and does not own the item. That vector
    // must not grow or move while lines exist.
    const Product *p;
    Quantity qty;
};

// A UPC-A code: the eleven digits and their check digit.
QString upcA(const QString &eleven)
{
    // Positions count from one, so odd takes indexes 0, 2, 4 and so on. For 02820000384 the sums
    // are 15 and 12, 15 * 3 + 12 = 57, and the check digit is 3.
    int odd = 0, even = 0;
    for (int i = 0; i < 11; ++i)
        (i % 2 == 0 ? odd : even) += eleven[i].digitValue();
    return eleven + QString::number((10 - (odd * 3 + even) % 10) % 10);
}

// The position in this array is the cashier number used below. It must stay in step with the three
// entries of shift and with dice.upTo(3).
const QString kCashiers[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};

// Adds the rows the generator depends on and leaves existing ones alone, so it can run on the demo
// store or on a database without one. It must run before the pools are read.
void ensureStore(Database &db)
{
    // Cashier 3 stands for the whole set: when that row exists, the other two are not looked up.
    // Otherwise each is checked by itself and only the missing ones are added.
    if (db.scalar(R"(SELECT COUNT(*) FROM "Checkers" WHERE "IDNumber" = '3')").toInt() == 0)
        for (const auto &[id, name] : {std::pair{"1", "Maria Lopez"}, {"2", "James Carter"}, {"3", "Ann Smith"}})
            if (db.scalar(R"(SELECT COUNT(*) FROM "Checkers" WHERE "IDNumber" = ?)", {id}).toInt() == 0)
                db.insert("Checkers", {{"IDNumber", id}, {"Name", name}, {"Level", "3"}, {"SignedOn", false}});
    // The lookup is by name, so a Grocery department stored under another number is kept as it is.
    // A new department uses its name as its number too, and the MSA prefix decides the age check.
    for (const char *dept : {"MSA", "MSA2", "Grocery"})
        if (db.scalar(R"(SELECT COUNT(*) FROM "Depts" WHERE "Name" = ?)", {dept}).toInt() == 0)
            db.insert("Depts", {{"IDNumber", dept}, {"Name", dept}, {"AgeVerify", QString(dept).startsWith("MSA")},
                                {"Age", QString(dept).startsWith("MSA") ? "21" : "0"}});
    struct Item { const char *code, *name, *dept, *price, *cost; bool taxed, foodStamp, wic; };
    // The codes have eleven digits here; upcA adds the twelfth before the lookup and the insert.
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
    };
    // Compares the full twelve-digit code, so an item already on file keeps its price and stock.
    // The SKU is the five digits before the check digit: 028200003843 gives 00384.
    for (const Item &i : items)
        if (const QString code = upcA(i.code);
            db.scalar(R"(SELECT COUNT(*) FROM "Inventory" WHERE "UPCCode" = ?)", {code}).toInt() == 0)
            db.insert("Inventory", {{"UPCCode", code}, {"ItemDescription", i.name}, {"DeparmentID", i.dept},
                                    {"IDCategory", "1"}, {"Price", Money::parse(i.price).toDb()},
                                    {"Cost", Money::parse(i.cost).toDb()}, {"Cost2", Money::parse(i.cost).toDb()},
                                    {"OnHand", Quantity::whole(120).toDb()}, {"Taxed", i.taxed},
                                    {"FoodStamp", i.foodStamp}, {"PmtByWIC", i.wic}, {"TX", i.taxed},
                                    {"SKU", code.mid(6, 5)}, {"Units", "1"}});
    // One flagged customer is enough to skip the whole group. Rows where both flags are NULL do
    // not count, because a comparison with NULL is not true in SQL. The last of the four customers
    // has neither flag.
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
    // Without a vendor the receivings below would be skipped.
    if (db.scalar(R"(SELECT COUNT(*) FROM "Vendors")").toInt() == 0)
        db.insert("Vendors", {{"VendorID", "V100"}, {"Name", "Prairie Wholesale Grocers"}, {"City", "Decatur"},
                              {"State", "IL"}});
}

// The totals of a sale as the counters compute them.
struct Totals {
    // For returned goods these amounts go negative, as the quantity does.
    Money sub, tax;
    int items = 0, returns = 0;
};
// Tax is computed line by line and then added up, not taken from the subtotal, so rounding happens
// per line. Untaxed lines add to the subtotal only.
Totals totalsOf(const std::vector<Line> &lines, const Quantity &rate)
{
    Totals t;
    for (const Line &l : lines) {
        t.sub += Money::lineExtension(l.p->price, l.qty);
        if (l.p->taxed)
            t.tax += Money::lineTax(l.p->price, l.qty, rate);
        // Counts lines, not pieces: three of one item on a single line add one to items.
        if (l.qty.isNegative())
            ++t.returns;
        else
            ++t.items;
    }
    return t;
}

// The day's figures of one cashier for the shift and close-day rows.
struct DayTotals {
    // A new field also needs a column in rowOf and a pair in the loop that sums the day, or it
    // will be missing from the reports.
    Money cash, wic, house, roa, debit, credit, check, adj, returnsCash, foodStamp, taxable, nonTaxable, tax,
        taxExempt, paidOut, dropCash, dropCheck;
};

} // namespace

// Generates o.days days starting at o.first and returns how much was written. With zero days only
// the rows from ensureStore are added. In the result, invoices counts every document, including
// voided, held and non-sale ones, while sales counts only finished sales and returns.
DemoMonthCounts GenerateDemoMonth(Database &db, const DemoMonthOptions &o)
{
    DemoMonthCounts counts;
    Transaction tx(db);
    ensureStore(db);
    Dice dice(o.seed);
    // Read once and used twice: to compute the tax and as the rate stored with each taxed line.
    const Quantity rate = Quantity::fromDb(db.scalar(R"(SELECT "Percentage" FROM "TaxInfo")"));

    std::vector<Product> products;
    {
        // The fixed order matters because items are drawn by index; without it the same seed could
        // pick other goods. Items with no price are left out, since a sale of them would total
        // nothing.
        QSqlQuery q = db.exec(R"(SELECT "UPCCode", "DeparmentID", "Price", "Taxed", "FoodStamp" FROM "Inventory"
                                 WHERE "Price" > 0 ORDER BY "UPCCode")");
        while (q.next() && products.size() < 400)
            products.push_back({q.value(0).toString(), q.value(1).toString(), Money::fromDb(q.value(2)),
                                q.value(3).toBool(), q.value(4).toBool()});
    }
    // Holds pointers into products, so it is built only after that vector is complete. Taxed food
    // is left out, which keeps tax off the food stamp and WIC sales that draw from this list.
    std::vector<const Product *> foodStampOnly;
    for (const Product &p : products)
        if (p.foodStamp && !p.taxed)
            foodStampOnly.push_back(&p);
    std::vector<qint64> customers;
    {
        // Besides number '0', this drops customers whose number is NULL, because the comparison is
        // then not true. The order by id keeps index draws repeatable.
        QSqlQuery q = db.exec(R"(SELECT "CustomerID" FROM "Customers" WHERE "CustomerNumber" <> '0' ORDER BY "CustomerID")");
        while (q.next())
            customers.push_back(q.value(0).toLongLong());
    }
    const QStringList vendors = [&] {
        QStringList v;
        QSqlQuery q = db.exec(R"(SELECT "VendorID" FROM "Vendors" ORDER BY "VendorID")");
        while (q.next())
            v << q.value(0).toString();
        return v;
    }();

    int wicSerial = 500000;
    // Counts rows, and a receiving writes four of them, so numbers can jump between runs. After
    // two receivings there are eight rows, and the next run starts at R00009, past the ids already
    // used.
    int receiving = int(db.scalar(R"(SELECT COUNT(*) FROM "ReceivedNoPo")").toInt()) + 1;
    // A NULL balance is treated as zero; otherwise NULL plus any amount would stay NULL.
    auto balance = [&](qint64 customer, Money change) {
        db.exec(R"(UPDATE "Customers" SET "Balance" = COALESCE("Balance", 0) + ? WHERE "CustomerID" = ?)",
                {change.toDb(), customer});
    };
    auto customerBalance = [&](qint64 customer) {
        return Money::fromDb(db.scalar(R"(SELECT "Balance" FROM "Customers" WHERE "CustomerID" = ?)", {customer}));
    };

    for (int day = 0; day < o.days; ++day) {
        const QDate date = o.first.addDays(day);
        const QVariant dbDate = dateToDb(date);
        // Fresh for every day, with one entry per cashier, so nothing carries over from the day
        // before.
        std::array<DayTotals, 3> shift{};
        int minute = 8 * 60;
        auto timeText = [&] {
            // One clock for all cashiers, counted in minutes from 8:00, moves on by one to three
            // minutes per document. It stops at 22:00, so on a very busy day the last documents
            // share that time.
            minute = std::min(minute + 1 + dice.upTo(3), 22 * 60);
            return mediumTime(QTime(minute / 60, minute % 60));
        };
        // Stores one invoice row and returns its id. Columns passed in win, and defaults only fill
        // the gaps, which is how a held sale keeps OnHold true. The time is drawn on every call,
        // even if the caller had supplied one.
        auto document = [&](int cashier, const Row &columns) {
            Row r = columns;
            const Row defaults = {{"CashierID", kCashiers[cashier]}, {"OrderDate", dbDate}, {"OrderTime", timeText()},
                                  {"OnHold", false}, {"WIC", false}, {"RoaTendered", false}, {"StatementRun", false}};
            for (const auto &d : defaults)
                if (std::none_of(r.begin(), r.end(), [&](const auto &c) { return c.first == d.first; }))
                    r.push_back(d);
            ++counts.invoices;
            return db.insert("Invoices", r, "InvoiceID");
        };
        // Writes all lines of an invoice with a single INSERT that has one group of seven
        // placeholders per line. The values must follow the column order, and the list must not be
        // empty, or the statement would end after VALUES.
        auto writeLines = [&](qint64 invoice, const std::vector<Line> &lines) {
            QStringList marks;
            QVariantList values;
            for (const Line &l : lines) {
                marks << QStringLiteral("(?, ?, ?, ?, ?, ?, ?)");
                values << invoice << l.p->code << l.qty.toDb() << l.p->price.toDb() << l.p->dept
                       << (l.p->taxed ? rate : Quantity()).toDb() << false;
                ++counts.lines;
            }
            db.exec(R"(INSERT INTO "InvoiceDetails" ("OrderID", "ProductID", "Qty", "UnitPrice", "DeptID", "tax", "ReturnItem") VALUES )" +
                        marks.join(", "),
                    values);
        };

        for (int n = 0; n < o.salesPerDay; ++n) {
            const int cashier = dice.upTo(3);
            DayTotals &st = shift[size_t(cashier)];
            // A draw from 0 to 99 serves as a percentage, so the bands below give the share of
            // each kind of sale.
            const int kind = dice.upTo(100);
            // 0-49 cash, 50-59 check, 60-69 credit, 70-74 debit, 75-81 house, 82-87 food stamp, 88-92 WIC,
            // 93-95 return, 96-97 held, 98-99 voided
            std::vector<Line> lines;
            const int nLines = 1 + dice.upTo(5);
            // Food stamp and WIC sales draw from the untaxed food. If there is none, they use the
            // whole pool, and kinds 82 to 87 then fall through to the WIC branch at the end of the
            // tender chain.
            const bool foodStampSale = kind >= 82 && kind < 93 && !foodStampOnly.empty();
            for (int i = 0; i < nLines; ++i) {
                const Product *p = foodStampSale ? foodStampOnly[size_t(dice.upTo(int(foodStampOnly.size())))]
                                                 : &products[size_t(dice.upTo(int(products.size())))];
                Quantity q = Quantity::whole(1 + dice.upTo(3));
                // Only the quantity changes sign; the unit price stays positive.
                if (kind >= 93 && kind < 96)
                    q = -q;
                lines.push_back({p, q});
            }
            const Totals t = totalsOf(lines, rate);
            const Money total = t.sub + t.tax;
            // A house sale needs an account to charge, so it takes a customer without the chance
            // draw. Other sales name one about a quarter of the time, and 0 stands for none.
            const qint64 customer = (kind >= 75 && kind < 82) || (!customers.empty() && dice.chance(25))
                                        ? customers[size_t(dice.upTo(int(customers.size())))]
                                        : 0;
            Row r = {{"Type", "Sales"}, {"CustomerID", customer}, {"OrderSubTotal", t.sub.toDb()},
                     {"OrderTax", t.tax.toDb()}, {"OrderTotal", total.toDb()}, {"ItemQty", t.items},
                     {"ReturnQty", t.returns}, {"TenderAmount", total.toDb()}};
            Money cash, check, credit, debit, house, food;
            QString method = "Cash";
            // The tests run from the highest kind down, since each has only a lower limit; checked
            // the other way round, 96 would also catch the voided sales.
            if (kind >= 98) {
                // Rung, then cancelled: the lines were removed and the sale kept as cancelled.
                const qint64 id = document(cashier, {{"Type", "Sales"}, {"CustomerID", customer}});
                // Uses the minute that document has just set instead of calling timeText, so the
                // cancelled record shows the invoice's own time and no draw is used.
                const QString time = mediumTime(QTime(minute / 60, minute % 60));
                db.insert("CanceledInvoices", {{"InvoiceID", id}, {"CashierID", kCashiers[cashier]}, {"OrderDate", dbDate},
                                               {"OrderTime", time}, {"OrderSubTotal", t.sub.toDb()},
                                               {"OrderTax", t.tax.toDb()}, {"OrderTotal", total.toDb()},
                                               {"CustomerID", customer}, {"ItemQty", t.items}});
                for (const Line &l : lines)
                    db.insert("DeletedItems", {{"InvoiceID", id}, {"UPCCode", l.p->code}, {"Date", dbDate}, {"time", time},
                                               {"Qty", l.qty.toDb()}, {"Price", l.p->price.toDb()},
                                               {"IDCashier", kCashiers[cashier]}});
                continue;
            }
            // Held sales keep their totals and lines but skip the rest of the loop, so they reach
            // neither the shift figures nor a customer's balance.
            if (kind >= 96) {
                // Held: stored with its lines, not finished.
                r.push_back({"OnHold", true});
                writeLines(document(cashier, r), lines);
                continue;
            }
            // Kinds from 96 up have already left the loop, so the second test means returns, which
            // are paid back in cash.
            if (kind < 50 || kind >= 93) {
                cash = total;
            } else if (kind < 60) {
                check = total;
                method = "Check";
            } else if (kind < 70) {
                credit = total;
                method = "Credit Card";
            } else if (kind < 75) {
                debit = total;
                method = "Debit Card";
            } else if (kind < 82) {
                house = total;
                method = "House Account";
            } else if (foodStampSale && kind < 88) {
                food = total;
                method = "Food Stamp";
            } else {
                r.push_back({"WIC", true});
                r.push_back({"WicSerial", QString::number(++wicSerial)});
                method = "WIC";
            }
            Money tendered = cash;
            if (kind < 50 && !cash.isNegative()) {
                // The division gives whole dollars, and the extra 1 keeps the tender above the
                // price. For 12.34 the customer hands over 13 to 22 dollars and gets 0.66 to 9.66
                // back.
                tendered = Money::dollars((cash.units() / 10000) + 1 + dice.upTo(10));
                r.push_back({"Change", (tendered - cash).toDb()});
            }
            r.push_back({"TenderC", tendered.toDb()});
            r.push_back({"Cash", cash.toDb()});
            r.push_back({"Check", check.toDb()});
            r.push_back({"CreditCard", credit.toDb()});
            r.push_back({"DebitCard", debit.toDb()});
            r.push_back({"HouseAccount", house.toDb()});
            r.push_back({"FoodStamp", food.toDb()});
            r.push_back({"MethodPayment", method});
            const qint64 id = document(cashier, r);
            writeLines(id, lines);
            ++counts.sales;
            // Only house sales move the balance; other sales with a customer are settled at once.
            if (!house.isZero())
                balance(customer, house);
            // Cash is split by sign so that both report figures stay positive: a refund of 5.00
            // adds nothing to cash and 5.00 to returnsCash.
            st.cash += cash.isNegative() ? Money() : cash;
            st.returnsCash += cash.isNegative() ? -cash : Money();
            st.check += check;
            st.credit += credit;
            st.debit += debit;
            st.house += house;
            st.foodStamp += food;
            // WIC has no amount variable of its own like the other tenders, so the method text
            // tells it apart.
            if (method == "WIC")
                st.wic += total;
            st.tax += t.tax;
            // These are amounts before tax, and returns reduce them.
            for (const Line &l : lines)
                (l.p->taxed ? st.taxable : st.nonTaxable) += Money::lineExtension(l.p->price, l.qty);
        }

        // The other documents of the day.
        if (!customers.empty()) {
            const qint64 c = customers[size_t(dice.upTo(int(customers.size())))];
            // Read before the update below, because the document shows the balance before the
            // payment. The payment, 5 to 44 dollars, is not limited by what is owed, so a balance
            // can go below zero.
            const Money before = customerBalance(c);
            const Money paid = Money::dollars(5 + dice.upTo(40));
            document(0, {{"Type", "Roa"}, {"CustomerID", c}, {"OrderTotal", paid.toDb()},
                         {"Cash", paid.toDb()}, {"PreviousBalance", before.toDb()}, {"MethodPayment", "Cash"}});
            db.exec(R"(UPDATE "Customers" SET "Balance" = COALESCE("Balance", 0) - ?, "LastPaymentDate" = ?,
                       "LastPaymentAmount" = ? WHERE "CustomerID" = ?)",
                    {paid.toDb(), dbDate, paid.toDb(), c});
            shift[0].roa += paid;
            // Counts from the first generated day, not by weekday: day indexes 3, 10, 17 and so
            // on. The adjustment is a credit of 1.00 to 9.99. Its previous balance is read after
            // the payment above, which matters when both fall on the same customer.
            if (day % 7 == 3) {
                const Money adj = Money::fromCents(-(100 + dice.upTo(900)));
                const qint64 a = customers[size_t(dice.upTo(int(customers.size())))];
                document(1, {{"Type", "ADJ"}, {"CustomerID", a}, {"OrderTotal", adj.toDb()}, {"ADJAmount", adj.toDb()},
                             {"ADJPaymentFor", "Price correction"}, {"PreviousBalance", customerBalance(a).toDb()}});
                balance(a, adj);
                shift[1].adj += adj;
            }
        }
        // Between 5.00 and 34.00 in whole dollars.
        const Money out = Money::fromCents(500 + 100 * dice.upTo(30));
        document(2, {{"Type", "Paid Out"}, {"PaidOut", out.toDb()}, {"Comments", "Ice delivery"}});
        shift[2].paidOut += out;
        // Cash drops are 100, 200 or 300 dollars and check drops 0, 25 or 50. The two draws happen
        // in the order written.
        const Money dropCash = Money::dollars(100 * (1 + dice.upTo(3))), dropCheck = Money::fromCents(2500 * dice.upTo(3));
        document(0, {{"Type", "Drop"}, {"DropCash", dropCash.toDb()}, {"DropCheck", dropCheck.toDb()},
                     {"Comments", "Safe drop"}});
        shift[0].dropCash += dropCash;
        shift[0].dropCheck += dropCheck;

        // A receiving every few days.
        if (day % 5 == 1 && !vendors.isEmpty()) {
            const QString id = QStringLiteral("R%1").arg(receiving++, 5, 10, QChar('0'));
            const QString vendor = vendors[dice.upTo(int(vendors.size()))];
            const QString time = mediumTime(QTime(7, 30));
            for (int i = 0; i < 4; ++i) {
                const Product &p = products[size_t(dice.upTo(int(products.size())))];
                const Money cost = (p.price * Quantity::parse("0.7")).roundToCents();
                db.insert("ReceivedNoPo", {{"ReceivedID", id}, {"VendorID", vendor}, {"PLU", p.code},
                                           {"Received", Quantity::whole(6 * (1 + dice.upTo(4))).toDb()},
                                           {"Cost", cost.toDb()}, {"Cost2", cost.toDb()}, {"Price", p.price.toDb()},
                                           {"Date", dbDate}, {"time", time}});
            }
        }

        // The cashiers' shift reports and the day's close.
        DayTotals day_{};
        // Serves both the shift rows and the closing row, so the two tables need the same columns.
        // The untaxed amount fills two columns, and DropTotal is the sum of both drops: 200 in
        // cash and 25 in checks give 225.
        auto rowOf = [&](const DayTotals &t, const QString &cashier) {
            return Row{{"Cash", t.cash.toDb()}, {"WIC", t.wic.toDb()}, {"HouseAccount", t.house.toDb()},
                       {"TotalRoa", t.roa.toDb()}, {"Debit", t.debit.toDb()}, {"Credit", t.credit.toDb()},
                       {"Check", t.check.toDb()}, {"TotalAdjustment", t.adj.toDb()},
                       {"ReturnsCash", t.returnsCash.toDb()}, {"FoodStamp", t.foodStamp.toDb()},
                       {"UntaxedSales", t.nonTaxable.toDb()}, {"TaxableSales", t.taxable.toDb()},
                       {"NonTaxableSales", t.nonTaxable.toDb()}, {"TaxesCollected", t.tax.toDb()},
                       {"TaxExempt", t.taxExempt.toDb()}, {"PaidOut", t.paidOut.toDb()},
                       {"DropTotal", (t.dropCash + t.dropCheck).toDb()}, {"DropCash", t.dropCash.toDb()},
                       {"DropCheck", t.dropCheck.toDb()}, {"NoSale", 0}, {"CashierNumber", cashier},
                       {"Date", dbDate}};
        };
        // Each cashier gets a row even without sales that day.
        for (size_t c = 0; c < shift.size(); ++c) {
            db.insert("ShiftReport_1", rowOf(shift[c], kCashiers[c]));
            const DayTotals &s = shift[c];
            // Adds each field of the shift to the same field of the day through pointer pairs, so
            // the closing row equals the sum of the three shift rows.
            for (auto [sum, part] : {std::pair{&day_.cash, &s.cash}, {&day_.wic, &s.wic}, {&day_.house, &s.house},
                                     {&day_.roa, &s.roa}, {&day_.debit, &s.debit}, {&day_.credit, &s.credit},
                                     {&day_.check, &s.check}, {&day_.adj, &s.adj}, {&day_.returnsCash, &s.returnsCash},
                                     {&day_.foodStamp, &s.foodStamp}, {&day_.taxable, &s.taxable},
                                     {&day_.nonTaxable, &s.nonTaxable}, {&day_.tax, &s.tax},
                                     {&day_.taxExempt, &s.taxExempt}, {&day_.paidOut, &s.paidOut},
                                     {&day_.dropCash, &s.dropCash}, {&day_.dropCheck, &s.dropCheck}})
                *sum += *part;
        }
        db.insert("Closeday_report", rowOf(day_, QString()));
    }
    // The whole run becomes permanent here, after the last day, and the counts are returned only
    // once this has been done.
    tx.commit();
    return counts;
}

} // namespace pos
