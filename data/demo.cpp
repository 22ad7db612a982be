// The demo store: "Corner Market", a small grocery with tobacco, beer and a deli.
#include "money.h"
#include "passwords.h"
#include "seed.h"
#include "timefmt.h"

#include <QDate>

namespace pos {

// Returns the eleven digits with their check digit appended, which makes a twelve-digit code. The
// loop indexes eleven characters whatever the length, so a shorter string would be read past its
// end, and digitValue gives -1 for a character that is not a digit.
QString upcA(const QString &eleven)
{
    // The names count positions from one, so odd collects the characters at indexes 0, 2, 4 and so
    // on.
    int odd = 0, even = 0;
    for (int i = 0; i < 11; ++i)
        (i % 2 == 0 ? odd : even) += eleven[i].digitValue();
    // The check digit lifts the weighted sum to a multiple of ten. For 04119610007 odd is 18 and
    // even is 11, so 18 * 3 + 11 = 65 and the digit is 5. The outer % 10 matters when the sum
    // already ends in 0: without it the result would be 10 and the code one character too long.
    int check = (10 - (odd * 3 + even) % 10) % 10;
    return eleven + QString::number(check);
}

namespace {

// Each value is its own bit, so a product can combine them with |, and loadDemoData takes them
// apart with &. A new flag needs the next free power of two.
enum Flag { Taxed = 1, FoodStamp = 2, Wic = 4, ScaleItem = 8, Manual = 16, Embedded = 32 };

struct Product {
    const char *name;
    // Kept as text so that Money::parse reads it exactly as typed. The products with "0.00" are
    // the ones flagged Embedded or Manual, whose price is not fixed in the catalogue.
    const char *price; // level 1
    int flags;
};

// One department with its products. Besides filling the Depts row, these fields decide how the
// product codes are built and which message an item gets.
struct Dept {
    // For a department with maker 0, other than Produce, the id is also padded to two digits
    // inside the item codes. A three-digit id would make those codes too long for upcA.
    const char *id, *name;
    int age;          // 0: no age check
    // Must match an IDNumber in the cats table of loadDemoData; nothing here checks it. Tobacco
    // and Smokeless share category 9, so from department 11 on the category is one less than the
    // department id.
    const char *category;
    // Zero means there are no manufacturer codes, and loadDemoData picks another scheme. Other
    // values may have at most five digits, because the padding widens short numbers but does not
    // cut long ones.
    int maker;        // manufacturer part of the codes
    // An initializer_list only refers to its elements. That works because the table below is
    // initialized in place at namespace scope, so the lists live as long as the table does.
    std::initializer_list<Product> products;
};

// Row order is part of the data. Codes are numbered by position within a department, and SKU and
// stock by position in the whole table, so a product inserted in the middle changes the values of
// those after it. New products are best added at the end of the last department if existing SKUs
// must stay the same.
const Dept kDepts[] = {
    {"1", "Grocery", 0, "1", 41196, {
        {"Long Grain Rice 2 lb", "2.49", FoodStamp}, {"Spaghetti 16 oz", "1.29", FoodStamp},
        {"Elbow Macaroni 16 oz", "1.29", FoodStamp}, {"Tomato Sauce 15 oz", "0.99", FoodStamp},
        {"Black Beans 15 oz", "1.09", FoodStamp | Wic}, {"Pinto Beans 15 oz", "1.09", FoodStamp | Wic},
        {"Peanut Butter 18 oz", "3.49", FoodStamp | Wic}, {"Strawberry Jam 18 oz", "3.29", FoodStamp},
        {"Corn Flakes 18 oz", "3.99", FoodStamp | Wic}, {"Oat Cereal 12 oz", "4.29", FoodStamp | Wic},
        {"Rolled Oats 42 oz", "4.79", FoodStamp | Wic}, {"All Purpose Flour 5 lb", "3.19", FoodStamp},
        {"Granulated Sugar 4 lb", "3.59", FoodStamp}, {"Vegetable Oil 48 oz", "4.99", FoodStamp},
        {"Chicken Noodle Soup 10 oz", "1.49", FoodStamp}, {"Tomato Soup 10 oz", "1.29", FoodStamp},
        {"Tuna in Water 5 oz", "1.39", FoodStamp | Wic}, {"Canned Corn 15 oz", "0.89", FoodStamp},
        {"Green Beans 14 oz", "0.89", FoodStamp}, {"Peach Halves 15 oz", "1.79", FoodStamp},
        {"Ground Coffee 12 oz", "6.99", FoodStamp}, {"Black Tea 100 ct", "4.49", FoodStamp},
        {"Salt 26 oz", "0.99", FoodStamp}, {"Black Pepper 3 oz", "3.29", FoodStamp},
        {"Ketchup 32 oz", "2.99", FoodStamp}, {"Yellow Mustard 14 oz", "1.49", FoodStamp},
        {"Mayonnaise 30 oz", "4.69", FoodStamp}, {"Honey 12 oz", "5.49", FoodStamp},
        {"Infant Formula 12.4 oz", "17.99", FoodStamp | Wic}, {"Baby Cereal 8 oz", "3.49", FoodStamp | Wic},
    }},
    {"2", "Produce", 0, "2", 0, {
        {"Bananas (lb)", "0.59", FoodStamp | Wic | ScaleItem}, {"Red Apples (lb)", "1.49", FoodStamp | Wic | ScaleItem},
        {"Navel Oranges (lb)", "1.29", FoodStamp | Wic | ScaleItem}, {"Tomatoes (lb)", "1.99", FoodStamp | Wic | ScaleItem},
        {"Yellow Onions (lb)", "0.99", FoodStamp | Wic | ScaleItem}, {"Russet Potatoes (lb)", "0.79", FoodStamp | Wic | ScaleItem},
        {"Carrots (lb)", "0.99", FoodStamp | Wic | ScaleItem}, {"Grapes (lb)", "2.49", FoodStamp | Wic | ScaleItem},
        {"Lemons (lb)", "1.99", FoodStamp | Wic | ScaleItem}, {"Green Peppers (lb)", "1.69", FoodStamp | Wic | ScaleItem},
        {"Iceberg Lettuce", "1.49", FoodStamp | Wic}, {"Celery Bunch", "1.79", FoodStamp | Wic},
        {"Avocado", "1.25", FoodStamp | Wic}, {"Cucumber", "0.69", FoodStamp | Wic},
    }},
    {"3", "Dairy", 0, "3", 70470, {
        {"Whole Milk 1 gal", "3.89", FoodStamp | Wic}, {"2% Milk 1 gal", "3.79", FoodStamp | Wic},
        {"Skim Milk 1/2 gal", "2.29", FoodStamp | Wic}, {"Large Eggs 12 ct", "3.29", FoodStamp | Wic},
        {"Butter 16 oz", "4.99", FoodStamp}, {"Cheddar Cheese 8 oz", "3.49", FoodStamp | Wic},
        {"Mozzarella 16 oz", "4.99", FoodStamp | Wic}, {"American Singles 12 oz", "3.29", FoodStamp},
        {"Plain Yogurt 32 oz", "3.99", FoodStamp | Wic}, {"Strawberry Yogurt 6 oz", "0.89", FoodStamp},
        {"Sour Cream 16 oz", "2.29", FoodStamp}, {"Cream Cheese 8 oz", "2.49", FoodStamp},
        {"Orange Juice 64 oz", "4.29", FoodStamp | Wic}, {"Apple Juice 64 oz", "3.49", FoodStamp | Wic},
    }},
    {"4", "Bakery", 0, "4", 72250, {
        {"White Bread 20 oz", "2.49", FoodStamp}, {"Whole Wheat Bread 20 oz", "2.99", FoodStamp | Wic},
        {"Hamburger Buns 8 ct", "2.29", FoodStamp}, {"Hot Dog Buns 8 ct", "2.29", FoodStamp},
        {"Flour Tortillas 10 ct", "2.79", FoodStamp}, {"Corn Tortillas 30 ct", "2.49", FoodStamp | Wic},
        {"Bagels 6 ct", "3.49", FoodStamp}, {"Blueberry Muffins 4 ct", "4.99", FoodStamp},
        {"Dinner Rolls 12 ct", "3.29", FoodStamp}, {"Glazed Donut", "0.99", FoodStamp},
    }},
    {"5", "Deli", 0, "5", 0, {
        {"Sliced Turkey (priced)", "0.00", FoodStamp | Embedded}, {"Sliced Ham (priced)", "0.00", FoodStamp | Embedded},
        {"Potato Salad (priced)", "0.00", FoodStamp | Embedded}, {"Rotisserie Chicken", "7.99", FoodStamp},
        {"Deli Sandwich", "5.99", Taxed}, {"Hot Coffee 16 oz", "1.79", Taxed},
        {"Fountain Drink 32 oz", "1.49", Taxed}, {"Hot Dog", "1.99", Taxed},
        {"Open Deli Item", "0.00", Taxed | Manual}, {"Catering Tray", "0.00", Taxed | Manual},
    }},
    {"6", "Beverages", 0, "6", 49000, {
        {"Cola 2 L", "2.29", FoodStamp | Taxed}, {"Diet Cola 2 L", "2.29", FoodStamp | Taxed},
        {"Lemon Lime Soda 2 L", "2.29", FoodStamp | Taxed}, {"Cola 12 pk Cans", "6.99", FoodStamp | Taxed},
        {"Spring Water 24 pk", "4.99", FoodStamp}, {"Spring Water 1 L", "1.29", FoodStamp},
        {"Sports Drink 28 oz", "1.89", FoodStamp | Taxed}, {"Energy Drink 16 oz", "2.99", FoodStamp | Taxed},
        {"Iced Tea 18.5 oz", "1.69", FoodStamp | Taxed}, {"Ginger Ale 2 L", "2.19", FoodStamp | Taxed},
        {"Sparkling Water 12 pk", "5.49", FoodStamp}, {"Lemonade 52 oz", "3.29", FoodStamp | Taxed},
    }},
    {"7", "Snacks", 0, "7", 28400, {
        {"Potato Chips 8 oz", "3.99", FoodStamp | Taxed}, {"Tortilla Chips 11 oz", "3.79", FoodStamp | Taxed},
        {"Pretzels 16 oz", "2.99", FoodStamp | Taxed}, {"Salted Peanuts 16 oz", "3.49", FoodStamp | Taxed},
        {"Chocolate Bar 1.5 oz", "1.29", FoodStamp | Taxed}, {"Peanut Butter Cups", "1.29", FoodStamp | Taxed},
        {"Chewing Gum 15 ct", "1.49", FoodStamp | Taxed}, {"Sandwich Cookies 14 oz", "3.99", FoodStamp | Taxed},
        {"Microwave Popcorn 3 ct", "3.49", FoodStamp | Taxed}, {"Beef Jerky 3 oz", "5.99", FoodStamp | Taxed},
        {"Trail Mix 10 oz", "4.49", FoodStamp | Taxed}, {"Crackers 13 oz", "3.29", FoodStamp | Taxed},
    }},
    {"8", "Frozen", 0, "8", 13800, {
        {"Frozen Pizza 12 in", "5.99", FoodStamp}, {"Vanilla Ice Cream 48 oz", "4.99", FoodStamp},
        {"Frozen Peas 12 oz", "1.49", FoodStamp | Wic}, {"Frozen Corn 12 oz", "1.49", FoodStamp | Wic},
        {"Fish Sticks 24 oz", "6.49", FoodStamp}, {"Chicken Nuggets 29 oz", "7.99", FoodStamp},
        {"Frozen Burritos 8 ct", "6.99", FoodStamp}, {"Waffles 10 ct", "2.99", FoodStamp},
        {"Ice 10 lb", "2.99", Taxed},
    }},
    {"9", "Tobacco", 21, "9", 28200, {
        {"Cigarettes Full Flavor Pack", "9.49", Taxed}, {"Cigarettes Light Pack", "9.49", Taxed},
        {"Cigarettes Menthol Pack", "9.49", Taxed}, {"Cigarettes Full Flavor Carton", "89.99", Taxed},
        {"Cigarettes Menthol Carton", "89.99", Taxed}, {"Little Cigars 20 ct", "3.99", Taxed},
        {"Cigarillos 2 pk", "1.29", Taxed}, {"Pipe Tobacco 1.5 oz", "6.49", Taxed},
        {"Rolling Papers", "1.99", Taxed}, {"Disposable Lighter", "1.49", Taxed},
    }},
    {"10", "Smokeless", 21, "9", 73100, {
        {"Moist Snuff Wintergreen", "6.29", Taxed}, {"Moist Snuff Straight", "6.29", Taxed},
        {"Snuff Pouches Mint", "6.79", Taxed}, {"Chewing Tobacco 3 oz", "4.99", Taxed},
        {"Nicotine Pouches 15 ct", "5.49", Taxed},
    }},
    {"11", "Beer & Wine", 21, "10", 18200, {
        {"Lager 6 pk Bottles", "9.99", Taxed}, {"Lager 12 pk Cans", "15.99", Taxed},
        {"Light Beer 24 pk", "22.99", Taxed}, {"IPA 6 pk", "11.99", Taxed},
        {"Hard Seltzer 12 pk", "17.99", Taxed}, {"Red Wine 750 ml", "12.99", Taxed},
        {"White Wine 750 ml", "11.99", Taxed}, {"Rose Wine 750 ml", "12.49", Taxed},
    }},
    {"12", "Health & Beauty", 0, "11", 30573, {
        {"Pain Reliever 100 ct", "7.99", Taxed}, {"Allergy Tablets 24 ct", "9.49", Taxed},
        {"Cough Drops 30 ct", "2.99", Taxed}, {"Adhesive Bandages 30 ct", "3.99", Taxed},
        {"Toothpaste 6 oz", "3.49", Taxed}, {"Toothbrush", "2.49", Taxed},
        {"Shampoo 12 oz", "4.99", Taxed}, {"Bar Soap 3 pk", "3.29", Taxed},
        {"Deodorant 2.6 oz", "4.49", Taxed}, {"Razors 4 ct", "6.99", Taxed},
        {"Sunscreen SPF 30", "8.99", Taxed}, {"Lip Balm", "1.99", Taxed},
    }},
    {"13", "General Merchandise", 0, "12", 37000, {
        {"Paper Towels 2 roll", "3.99", Taxed}, {"Bath Tissue 4 roll", "4.49", Taxed},
        {"Trash Bags 30 ct", "6.99", Taxed}, {"Aluminum Foil 75 sq ft", "4.29", Taxed},
        {"Dish Soap 19 oz", "2.99", Taxed}, {"Laundry Detergent 50 oz", "9.99", Taxed},
        {"AA Batteries 4 pk", "5.99", Taxed}, {"Light Bulb 60 W 2 pk", "4.99", Taxed},
        {"Phone Charger Cable", "9.99", Taxed}, {"Reading Glasses", "7.99", Taxed},
        {"Charcoal 8 lb", "8.49", Taxed}, {"Motor Oil 1 qt", "6.49", Taxed},
        {"Windshield Fluid 1 gal", "3.49", Taxed}, {"Pet Food 3.5 lb", "6.99", Taxed},
        {"Cat Litter 10 lb", "5.99", Taxed}, {"Greeting Card", "0.00", Taxed | Manual},
    }},
    {"14", "Bottle Deposit", 0, "13", 0, {
        {"Bottle Deposit", "0.05", 0},
    }},
};

} // namespace

// Fills the database with the demo store inside one transaction, committed at the very end. The
// inserts do not look for rows that already exist, so the function expects tables that do not hold
// this data yet. The steps after the main loop rely on it: the deposit link reads back a row it
// wrote.
void loadDemoData(Database &db)
{
    Transaction tx(db);
    const QDate today = QDate::currentDate();

    // There is no WHERE clause, so this changes whatever rows the table has and does nothing when
    // it is empty. The row must have been created beforehand.
    db.exec(R"(UPDATE "LocationInfo" SET "Number" = ?, "LocationName" = ?, "AddressOne" = ?, "City" = ?,
               "State" = ?, "ZipCode" = ?, "Country" = ?, "Phone" = ?, "Fax" = ?, "VendorID" = ?)",
            {"001", "Corner Market", "1200 Main Street", "Springfield", "IL", "62701", "United States",
             "(217) 555-0142", "(217) 555-0143", "CM001"});
    // The rate is stored as 8.25, not as the fraction 0.0825. Like the location, it goes into a
    // row that must already exist.
    db.exec(R"(UPDATE "TaxInfo" SET "IDNumber" = ?, "TaxName" = ?, "Percentage" = ?)",
            {"IL-ST-4471", "Illinois sales tax", Quantity::parse("8.25").toDb()});

    // The numbers are the targets of Dept::category, and the store brand items below use "12"
    // directly. Renumbering here means changing both.
    const char *cats[][2] = {{"1", "Pantry"}, {"2", "Fresh Produce"}, {"3", "Refrigerated"}, {"4", "Baked Goods"},
                             {"5", "Prepared Food"}, {"6", "Drinks"}, {"7", "Snacks and Candy"}, {"8", "Frozen Food"},
                             {"9", "Tobacco Products"}, {"10", "Alcohol"}, {"11", "Personal Care"},
                             {"12", "Household"}, {"13", "Deposits"}};
    for (auto &c : cats)
        db.insert("Categories", {{"IDNumber", c[0]}, {"Name", c[1]}});

    // The numbers given to these messages are the ones the product loop puts into MessageID.
    db.insert("ItemMessages", {{"IDNumber", "1"}, {"Name", "Check ID: customer must be 21 or older."}});
    db.insert("ItemMessages", {{"IDNumber", "2"}, {"Name", "Ask the customer if they need a bag of ice too."}});
    db.insert("ItemMessages", {{"IDNumber", "3"}, {"Name", "Weigh on the scale; do not key a quantity."}});

    // Counts products across all departments and is not reset, which keeps the SKUs unique: the
    // first product gets 10001, the second 10002.
    int item = 1;
    int plu = 4011; // produce look-up codes
    int embedded = 1;
    for (const Dept &d : kDepts) {
        db.insert("Depts", {{"IDNumber", d.id}, {"Name", d.name}, {"AgeVerify", d.age > 0},
                            {"Age", QString::number(d.age)}});
        // Restarts for each department and advances only in the two branches that use ++n. The
        // three priced deli items therefore take no number, and Rotisserie Chicken, fourth in the
        // list, is number 1.
        int n = 0;
        for (const Product &p : d.products) {
            QString code;
            // The test for Embedded must come first, because those deli items also have maker 0
            // and would otherwise get an ordinary twelve-digit code. Embedded items get a 2 and a
            // five-digit counter, starting at 200001, without a check digit. Produce counts up
            // from 4011. Other departments without a maker use 2, the department id and an
            // eight-digit number: Rotisserie Chicken becomes 20500000001 plus check digit 6. The
            // rest use 0, the maker and 10000 + 7n, so the first grocery item is 04119610007 plus
            // 5.
            if (p.flags & Embedded)
                code = QStringLiteral("2%1").arg(embedded++, 5, 10, QChar('0'));
            else if (d.maker == 0 && QString(d.name) == "Produce")
                code = QString::number(plu++);
            else if (d.maker == 0)
                code = upcA(QStringLiteral("2%1%2").arg(QString(d.id).rightJustified(2, '0')).arg(++n, 8, 10, QChar('0')));
            else
                code = upcA(QStringLiteral("0%1%2").arg(d.maker, 5, 10, QChar('0')).arg(++n * 7 + 10000, 5, 10, QChar('0')));
            // Cost is taken as 68 percent of the shelf price: 2.49 gives 1.6932, rounded to 1.69.
            // An item priced 0.00 also gets a cost of zero.
            Money price = Money::parse(p.price);
            Money cost = (price * Quantity::parse("0.68")).roundToCents();
            QString message;
            // The age check wins over the product name. Items that match neither test keep an
            // empty message.
            if (d.age > 0)
                message = "1";
            else if (QString(p.name).startsWith("Charcoal"))
                message = "2";
            // DeparmentID holds the department's name, not its number, and the deposit update
            // further down matches on that name. The Taxed flag fills two columns, Taxed and TX,
            // which have to agree. Stock is 150 for scale items and otherwise varies from 24 to
            // 83: the first product gets 24 + 7 = 31.
            Row row = {
                {"UPCCode", code}, {"ItemDescription", p.name}, {"DeparmentID", d.name},
                {"IDCategory", d.category}, {"Price", price.toDb()},
                {"PriceTwo", (price * Quantity::parse("0.95")).roundToCents().toDb()},
                {"PriceThree", (price * Quantity::parse("0.90")).roundToCents().toDb()},
                {"Cost", cost.toDb()}, {"Cost2", cost.toDb()},
                {"OnHand", Quantity::whole((p.flags & ScaleItem) ? 150 : 24 + (item * 7) % 60).toDb()},
                {"ReturnCode", ""}, {"MessageID", message},
                {"Taxed", bool(p.flags & Taxed)}, {"FoodStamp", bool(p.flags & FoodStamp)},
                {"PmtByWIC", bool(p.flags & Wic)}, {"ManualPrice", bool(p.flags & Manual)},
                {"PriceEmbedded", bool(p.flags & Embedded)}, {"Scale", bool(p.flags & ScaleItem)},
                {"TX", bool(p.flags & Taxed)}, {"SKU", QString::number(10000 + item)}, {"Units", "1"},
            };
            // Levels four to ten repeat the shelf price, so only levels two and three are
            // discounted.
            for (const char *lv : {"PriceFour", "PriceFive", "PriceSix", "PriceSeven", "PriceEight", "PriceNine", "PriceTen"})
                row.push_back({lv, price.toDb()});
            db.insert("Inventory", row);
            ++item;
        }
    }
    // Sizes of the store brand, to give the catalogue some depth.
    const char *store[] = {"Paper Plates", "Plastic Cups", "Napkins", "Sandwich Bags", "Freezer Bags",
                           "Storage Bags", "Plastic Forks", "Straws", "Coffee Filters", "Matches"};
    // Runs on through all ten products and four sizes, from 1 to 40, so every combination gets its
    // own code.
    int s = 0;
    for (const char *base : store)
        for (const char *size : {"Small", "Medium", "Large", "Family"}) {
            ++s;
            // Prices run from 1.49 to 5.49 in steps of 0.50 and start over every nine items. Small
            // Paper Plates (s = 1) cost 1.99, and the ninth item, Small Napkins, is back at 1.49.
            Money price = Money::fromCents(149 + 50 * (s % 9));
            // The fixed six digits and the padded counter make the eleven that upcA needs. The
            // first item is 08523900001 plus check digit 4.
            db.insert("Inventory", {{"UPCCode", upcA(QStringLiteral("085239%1").arg(s, 5, 10, QChar('0')))},
                                    {"ItemDescription", QStringLiteral("%1 %2").arg(base, size)},
                                    {"DeparmentID", "General Merchandise"}, {"IDCategory", "12"},
                                    {"Price", price.toDb()}, {"PriceTwo", price.toDb()}, {"PriceThree", price.toDb()},
                                    {"Cost", (price * Quantity::parse("0.6")).roundToCents().toDb()},
                                    {"OnHand", Quantity::whole(30).toDb()}, {"ReturnCode", ""},
                                    {"MessageID", ""}, {"Taxed", true}, {"TX", true}});
        }
    // Soft drinks carry a bottle deposit, rung right after them.
    QString deposit = db.scalar(R"(SELECT "UPCCode" FROM "Inventory" WHERE "ItemDescription" = ?)", {"Bottle Deposit"}).toString();
    // Needs the inventory rows to be in place. The pattern matches descriptions that end in "2 L",
    // which are the two colas, the lemon lime soda and the ginger ale; the 1 L water and the cans
    // are left out. Here % is the SQL wildcard, not a QString placeholder.
    db.exec(R"(UPDATE "Inventory" SET "ReturnCode" = ? WHERE "DeparmentID" = ? AND "ItemDescription" LIKE ?)",
            {deposit, "Beverages", "%2 L"});

    struct Cashier { const char *id, *name, *password, *level; bool supervisor; };
    const Cashier cashiers[] = {
        {"1", "Maria Lopez", "1111", "1", true},   // manager
        {"2", "James Carter", "2222", "2", true},  // supervisor
        {"3", "Ann Smith", "3333", "3", false},    // cashier
    };
    // The password is passed through Passwords::keyFor, and its result is what gets stored. The
    // hire date is two years before the day of loading, so it differs between loads.
    for (const auto &c : cashiers)
        db.insert("Checkers", {{"IDNumber", c.id}, {"Name", c.name}, {"Password", Passwords::keyFor(db, c.password)},
                               {"Level", c.level}, {"Supervisor", c.supervisor}, {"SignedOn", false},
                               {"POSNumber", ""}, {"Date Hired", dateToDb(today.addYears(-2))}});

    struct Customer { const char *number, *company, *first, *last, *street, *city, *limit, *balance; int level; };
    // Limit and balance are text for Money::parse, and level goes into PriceLevel unchanged. The
    // last two digits of the number also end the phone number, so numbers that share them would
    // share a phone.
    const Customer customers[] = {
        {"100", "Riverside Diner", "Tom", "Hughes", "45 River Rd", "Springfield", "500.00", "132.40", 2},
        {"101", "", "Linda", "Park", "812 Oak Ave", "Springfield", "200.00", "0.00", 1},
        {"102", "Sunset Daycare", "Rosa", "Diaz", "9 Elm Ct", "Chatham", "750.00", "310.75", 3},
        {"103", "", "Walter", "Greene", "77 Lake St", "Rochester", "100.00", "45.00", 1},
    };
    for (const auto &c : customers)
        db.insert("Customers", {{"CustomerNumber", c.number}, {"CID", "0"}, {"CompanyName", c.company},
                                {"FirstName", c.first}, {"LastName", c.last}, {"StreetBill", c.street},
                                {"CityBill", c.city}, {"StateBill", "IL"}, {"ZipCodeBill", "62701"},
                                {"CountryBill", "United States"}, {"PriceLevel", c.level},
                                {"CreditLimit", Money::parse(c.limit).toDb()}, {"Balance", Money::parse(c.balance).toDb()},
                                {"Taxable", true}, {"Phone", "(217) 555-01" + QString(c.number).right(2)}});

    db.insert("Registers", {{"IDNumber", "1"}, {"Description", "Front register"}, {"Current", false}, {"LogOn", false}});
    db.insert("Vendors", {{"VendorID", "V100"}, {"Name", "Prairie Wholesale Grocers"}, {"Street", "300 Depot St"},
                          {"City", "Decatur"}, {"State", "IL"}, {"ZipCode", "62521"}, {"Country", "United States"},
                          {"Phone", "(217) 555-0190"}});
    db.insert("Vendors", {{"VendorID", "V200"}, {"Name", "Midwest Tobacco Supply"}, {"Street", "18 Commerce Dr"},
                          {"City", "Peoria"}, {"State", "IL"}, {"ZipCode", "61602"}, {"Country", "United States"},
                          {"Phone", "(309) 555-0117"}});
    // Again an update of rows that must already exist, with no WHERE clause.
    db.exec(R"(UPDATE "ShipPay" SET "ShipPaymentOne" = ?, "ShipPaymentTwo" = ?, "PaymentOne" = ?, "PaymentTwo" = ?, "PaymentThree" = ?)",
            {"Pick up", "Delivery", "Net 15", "Net 30", "Due on receipt"});
    // Everything above becomes permanent only here; leaving the function earlier, for instance
    // through an exception, skips this call.
    tx.commit();
}

} // namespace pos
