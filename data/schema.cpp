#include "schema.h"
#include "passwords.h"
#include "seed.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>
#include <string_view>

namespace pos::Schema {

namespace {

// Columns are written "Name:type" with the type one of id, int, bool, $
// (fixed four-decimal: money, quantity, rate), date, time; plain text when
// no type is given. Names with blanks are written with "_" for the blank
// and the "~" of the report tables kept as it is.
std::vector<ColumnDef> cols(const char *spec)
{
    static const QHash<QString, ColType> kinds = {
        {"id", ColType::AutoId}, {"int", ColType::Int}, {"bool", ColType::Bool},
        {"$", ColType::Fixed},   {"date", ColType::Date}, {"time", ColType::Time},
    };
    std::vector<ColumnDef> out;
    const auto words = QString::fromLatin1(spec).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    for (const QString &w : words) {
        int colon = w.indexOf(':');
        QString name = colon < 0 ? w : w.left(colon);
        name.replace('_', ' ');
        ColType t = colon < 0 ? ColType::Text : kinds.value(w.mid(colon + 1), ColType::Text);
        out.push_back({name, t});
    }
    return out;
}

std::vector<ColumnDef> operator+(std::vector<ColumnDef> a, const std::vector<ColumnDef> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The 35 columns of an invoice document, shared by Invoices and Open_Shift.
const char *kInvoiceCols =
    "Type CashierID OrderDate:date OrderTime:time CustomerID:int "
    "OrderSubTotal:$ OrderTax:$ OrderTotal:$ TaxExempt:$ Cash:$ Check:$ CreditCard:$ DebitCard:$ "
    "HouseAccount:$ FoodStamp:$ Change:$ FSChange:$ TenderC:$ TenderAmount:$ MethodPayment "
    "ItemQty:int ReturnQty:int OnHold:bool WIC:bool WicSerial RoaTendered:bool StatementRun:bool "
    "PreviousBalance:$ ADJAmount:$ ADJPaymentFor PaidOut:$ DropCash:$ DropCheck:$ Comments";

// Shift totals of ShiftReport_1 and Closeday_report.
const char *kShiftTotalCols =
    "AutoId:id Cash:$ WIC:$ HouseAccount:$ TotalRoa:$ Debit:$ Credit:$ Check:$ TotalAdjustment:$ "
    "ReturnsCash:$ FoodStamp:$ UntaxedSales:$ TaxableSales:$ NonTaxableSales:$ TaxesCollected:$ "
    "TaxExempt:$ PaidOut:$ DropTotal:$ DropCash:$ DropCheck:$ NoSale:int CashierNumber Date:date";

// The look of a touch button, shared by Pages and ColumnsRows.
const char *kButtonLookCols =
    "Description BackgroundColor:int BackOver:int TextColor:int ForeOver:int ButtonType:int "
    "ColorScheme:int PicturePosition:int Graphic Font FontName FontBold:bool FontItalic:bool "
    "FontUnderline:bool TextSize:int FontSize:int";

const char *kReportParaCols =
    "Required:bool Caption DatabaseField DefaultValue SQL Compulsory:bool IsFunction:bool "
    "FunctionName IsMultiSelect:bool FilterRequired:bool FilterFieldName FilterCondition "
    "IDColumn:int HideIDInPopup:bool IsIDString:bool ColCaptions HideColumns";

std::vector<ColumnDef> reportParaCols(const QString &prefix)
{
    std::vector<ColumnDef> out = cols(kReportParaCols);
    for (auto &c : out)
        c.name = prefix + c.name;
    return out;
}

std::vector<TableDef> build()
{
    std::vector<TableDef> t;
    auto add = [&](QString name, std::vector<ColumnDef> c, QStringList pk = {}, QStringList ci = {}) -> TableDef & {
        t.push_back({std::move(name), std::move(c), std::move(pk), std::move(ci), false});
        return t.back();
    };
    auto one = [&](QString name, std::vector<ColumnDef> c) { add(std::move(name), std::move(c)).singleRow = true; };

    add("SchemaVersion", cols("Version:int"));

    // Shell and access control
    add("SecurityLevels",
        cols("FormName SecurityLevelOne:bool SecurityLevelTwo:bool SecurityLevelThree:bool SecurityLevelFour:bool"),
        {"FormName"});
    add("ShiftReport",
        cols("CashierID Cash:$ WIC:$ ReturnCash:$ TaxableSales:$ NonTaxableSales:$ TaxesCollected:$ "
             "TotalTaxCredit:$ TranCanTotal:$ TotalNumSales:$ NoSale:int TotalReturns:int QtyTaxCredit:int "
             "TranCancel:int QtyNumSales:int"),
        {}, {"CashierID"});
    add("ShiftReportSave",
        cols("CashierID Cash:$ WIC:$ ReturnCash:$ TaxableSales:$ NonTaxableSales:$ TaxesCollected:$ "
             "TaxCredit:$ TranCanTotal:$ TotalNumSales:$ NoSale:int TotalReturns:int QtyTaxCredit:int "
             "TranCancel:int QtyNumSales:int"),
        {}, {"CashierID"});

    // Station setup and store identity
    add("Registers", cols("IDNumber Description Current:bool LogOn:bool"), {"IDNumber"});
    add("AssignedRegisters", cols("RegNumber AssignedAlready:bool"), {"RegNumber"});
    one("LocationInfo",
        cols("Number LocationName AddressOne AddressTwo City State ZipCode Country Phone Fax VendorID ProjID "
             "ContactFirst ContactLast ContactNumber MeasuresPur MeasuresBid MeasuresSid InventoryResubmission "
             "MeasureCodeOne MeasureCodeTwo CommentsOne CommentsTwo CommentsThree CommentsFour"));
    one("TaxInfo", cols("IDNumber TaxName Percentage:$"));
    one("Backup", cols("Source Destination BackUpType ScheduledTime DateEntered:date DateTo:date"));

    // Counter
    add("DeletedItems",
        cols("InvoiceID:int UPCCode Date:date time:time Qty:$ Price:$ IDCashier StartDate:date EndDate:date"));
    add("CanceledInvoices",
        cols("InvoiceID:int CashierID OrderDate:date OrderTime:time OrderSubTotal:$ OrderTax:$ OrderTotal:$ "
             "CustomerID:int ItemQty:int"));
    add("Pages", cols("PageNumber") + cols(kButtonLookCols), {"PageNumber"});
    add("ColumnsRows", cols("PageNumber ButtonID:int PLU") + cols(kButtonLookCols), {"PageNumber", "ButtonID"});
    add("InvoiceDetails",
        cols("InvoiceDetailID:id OrderID:int ProductID Qty:$ UnitPrice:$ DeptID tax:$ ReturnItem:bool"),
        {}, {"ProductID"});
    add("LiveCashierData",
        cols("InvoiceDetailID:id CashierID POSNumber OrderID:int DetailID:int ProductID Qty:$ UnitPrice:$ tax:$ "
             "DeptID CustomerID OrderDate:date OrderTime:time Item:bool Deleted:bool Recalled:bool "
             "ReturnItem:bool OtherDescription Cash:$ Check:$ CreditCard:$ DebitCard:$ HouseAccount:$ FoodStamp:$"),
        {}, {"CashierID"});

    // Checkout and cashier sessions
    add("Invoices", cols("InvoiceID:id") + cols(kInvoiceCols));
    add("Open_Shift", cols("InvoiceID:int") + cols(kInvoiceCols), {"InvoiceID"});
    one("LastInv", cols("LastInvoice WicOrCash"));
    add("SpecialNotes", cols("InvoiceID:int SpecialNote"));
    add("POS_OPERATIONS", cols("CashierID NoSale:int TranQty:int TranAmount:$ DateO:date"), {}, {"CashierID"});
    add("ShiftReport_1", cols(kShiftTotalCols));
    one("ClosingDay", cols("CloseDay:bool MachineKey"));
    add("Closeday", cols("ID:id"));
    add("Closeday_report", cols(kShiftTotalCols));
    add("Closed_shift",
        cols("InvoiceID:int CashierID OrderDate:date OnHold:bool OrderSubTotal:$ OrderTax:$ OrderTotal:$ "
             "WicSerial TenderAmount:$ TenderC:$ Change:$ OrderTime:time Cash:$ HouseAccount:$ DebitCard:$ "
             "CreditCard:$ Check:$ FoodStamp:$ CustomerID:int ItemQty:int ReturnQty:int MethodPayment "
             "RoaTendered:bool Type ADJPaymentFor ADJAmount:$ PreviousBalance:$ PaidOut:$ DropCash:$ "
             "DropCheck:$ Comments"));
    add("POS_OPERATIONSHISTORY", cols("CashierID NoSale:int TranQty:int TranAmount:$ DateO:date"));
    one("Total", cols("TotalAmountWic:$"));
    add("Messages", cols("MessageID:id CashierID Message Inmediate:bool DateFrom:date DateTo:date SenderName"),
        {}, {"CashierID"});

    // Customers and house accounts
    const char *customerCols =
        "CustomerNumber CID CompanyName FirstName MiddleName LastName Contact Phone Workphone Fax Email Note "
        "PriceLevel:int Taxable:bool CreditLimit:$ Balance:$ LastPaymentDate:date LastPaymentAmount:$ "
        "LastStatementDate:date LastStatementBalance:$ Payment Ship StateLicense TobaccoLicense MSA:bool "
        "MSA2:bool Customer1:bool Customer2:bool Customer3 Customer4 StreetBill CityBill StateBill ZipCodeBill "
        "CountyBill CountryBill NameShip StreetShip CityShip StateShip ZipCodeShip CountyShip CountryShip "
        "AttentionShip CardType CreditCardNumber ExpirationDate:date FirstNameOnCard LastNameOnCard "
        "StreetNumber ZipCodeOnCard CVVTwo CardNo ExpirationDateTwo:date CustomerBalance:$ custnumber "
        "shiptonumber";
    add("Customers", cols("CustomerID:id") + cols(customerCols), {}, {"CustomerNumber"});
    add("DeletedCustomers",
        cols("CustomerID:id PastID:int CustomerNumber CompanyName FirstName MiddleName LastName Contact Phone "
             "Workphone Fax Email CreditLimit:$ CreditCardNumber ExpirationDate:date CardType CardNo "
             "ExpirationDateTwo:date FirstNameOnCard LastNameOnCard StreetNumber ZipCodeOnCard CVVTwo "
             "PriceLevel:int LastStatementDate:date LastStatementBalance:$ CustomerBalance:$ Note Taxable:bool "
             "StreetBill ZipCodeBill CityBill StateBill CountyBill CountryBill NameShip StreetShip ZipCodeShip "
             "CityShip StateShip CountyShip Balance:$ CountryShip AttentionShip"));
    add("Runs", cols("IDRun:id RunDate:date CutOffDate:date LineOne LineTwo Limit:bool CustomersProcessed:int"));
    add("RunCustomers",
        cols("IDRun IDCustomer LastStatementDate:date LastPaymentDate:date LastPaymentAmount:$ "
             "LastStatementAmount:$ TotalInvoices:int"));
    add("RunCustInvoices",
        cols("IDRun IDCustomer InvoiceNumber:int InvoiceDate:date SalesTax:$ InvoiceTotal:$ MethodOfPayment "
             "CompanyName FirstName StreetBill CityBill StateBill ZipCodeBill"));
    one("RemitToAddress", cols("Name Address AddressTwo City State ZipCode Country Telephone"));
    one("ShipPay",
        cols("ShipPaymentOne ShipPaymentTwo ShipPaymentThree ShipPaymentFour ShipPaymentFive PaymentOne "
             "PaymentTwo PaymentThree PaymentFour PaymentFive"));

    // Back office
    add("Inventory",
        cols("UPCCode ItemDescription DeparmentID IDCategory Price:$ PriceTwo:$ PriceThree:$ PriceFour:$ "
             "PriceFive:$ PriceSix:$ PriceSeven:$ PriceEight:$ PriceNine:$ PriceTen:$ Cost:$ Cost2:$ OnHand:$ "
             "ReturnCode MessageID Taxed:bool FoodStamp:bool PmtByWIC:bool ManualPrice:bool PriceEmbedded:bool "
             "Scale:bool TX:bool SKU Units MPC Promotion DistributerShip PromDescrip MeasureCode MSACatCode Notes"),
        {"UPCCode"}, {"UPCCode", "DeparmentID"});
    add("Depts", cols("IDNumber Name AgeVerify:bool Age"), {}, {"Name"});
    add("Categories", cols("IDNumber Name"), {"IDNumber"});
    add("ItemMessages", cols("IDNumber Name"), {"IDNumber"});
    add("Checkers",
        cols("IDNumber Name Password Level Supervisor:bool Adress Telephone_Number Date_of_birth:date "
             "Date_Hired:date Remarks DateLastLogged:date TimeLastLogged:time SignedOn:bool POSNumber"),
        {"IDNumber"});
    add("Vendors", cols("VendorID Name Street City State ZipCode Country Phone Fax Email SendMethod Number"),
        {"VendorID"});
    add("ReceivedNoPo",
        cols("IDReceived:id ReceivedID VendorID PLU Received:$ Cost:$ Cost2:$ Price:$ Date:date time:time"));

    // Reporting
    add("~ReportPopup",
        cols("FormID:int FormDescr FormTitle RequiredSubReport:bool PrintButtonSQL SubReportSQL ParaDate:bool "
             "ParaDateCaption ParaNumeric1:bool ParaNumeric1_Caption ParaNumeric1_DatabaseField "
             "ParaNumeric1_DefaltValue:$ ParaNumeric1_DefaltOperatorNumber:int "
             "ParaNumeric1_PrintCriteriaInReport:bool")
            + reportParaCols("Para1_") + reportParaCols("Para2_"),
        {"FormID"});
    add("~ReportFiles",
        cols("FormID:int ReportName Sequence:int FriendlyName StationeryType PaperSize:int PaperOriantation:int "
             "Heading TTXFile"));

    // The underscores of the ParaN_ names are real; restore them after the
    // blank-for-underscore rule of cols().
    for (auto &td : t)
        if (td.name == "~ReportPopup")
            for (auto &c : td.columns)
                if (c.name.startsWith("Para"))
                    c.name.replace(' ', '_');
    return t;
}

} // namespace

const std::vector<TableDef> &tables()
{
    static const std::vector<TableDef> all = build();
    return all;
}

const TableDef *table(const QString &name)
{
    for (const auto &t : tables())
        if (t.name == name)
            return &t;
    return nullptr;
}

QString sqlType(ColType t, Dialect d)
{
    const bool pg = d == Dialect::PostgreSQL;
    switch (t) {
    case ColType::AutoId: return pg ? "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    case ColType::Text: return "TEXT";
    case ColType::Int: return pg ? "BIGINT" : "INTEGER";
    case ColType::Bool: return pg ? "BOOLEAN" : "INTEGER";
    case ColType::Fixed: return "BIGINT";
    case ColType::Date: return pg ? "DATE" : "TEXT";
    case ColType::Time: return "TEXT";
    }
    return "TEXT";
}

// A column's definition in CREATE TABLE and ALTER TABLE ... ADD COLUMN.
QString columnSql(const ColumnDef &c, Dialect d)
{
    QString def = Database::quote(c.name) + ' ' + sqlType(c.type, d);
    if (c.type == ColType::Bool)
        def += " NOT NULL DEFAULT FALSE";
    return def;
}

QStringList createStatements(const TableDef &t, Dialect d)
{
    QStringList defs;
    if (t.singleRow)
        defs << QStringLiteral("\"OneRow\" INTEGER NOT NULL DEFAULT 1 PRIMARY KEY CHECK (\"OneRow\" = 1)");
    for (const auto &c : t.columns)
        defs << columnSql(c, d);
    if (!t.primaryKey.isEmpty()) {
        QStringList k;
        for (const auto &c : t.primaryKey)
            k << Database::quote(c);
        defs << "PRIMARY KEY (" + k.join(", ") + ')';
    }
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(Database::quote(t.name), defs.join(",\n  "));
    int n = 0;
    for (const auto &c : t.ciIndexes) {
        QString idx = QStringLiteral("ix_%1_%2").arg(QString(t.name).remove('~')).arg(++n);
        out << QStringLiteral("CREATE INDEX %1 ON %2 (LOWER(%3))")
                   .arg(Database::quote(idx), Database::quote(t.name), Database::quote(c));
    }
    return out;
}

namespace {

// Version 2: the lookups of a sale's lines, a cashier's shift and live
// lines, and a customer's invoices.
void addLookupIndexes(Database &db)
{
    const std::pair<const char *, const char *> on[] = {
        {"InvoiceDetails", "OrderID"},
        {"Open_Shift", "CashierID"},
        {"Invoices", "CustomerID"},
        {"LiveCashierData", "CashierID"},
    };
    for (const auto &[table, column] : on)
        db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                    .arg(Database::quote(QStringLiteral("ix_%1_%2").arg(table, column)), Database::quote(table),
                         Database::quote(column)));
}

// Version 3: cashiers are found by their password's store key (see
// passwords.h). The store's salt, made here for an upgraded database and
// for a new one alike; an index for the look-up by key; and no two
// cashiers with one key. Values of the older forms stay as they are (the
// sign-on replaces them), and may repeat.
void addPasswordKeys(Database &db)
{
    const TableDef salt{"PasswordSalt", {{"Salt", ColType::Text}}, {}, {}, true};
    for (const QString &sql : createStatements(salt, db.dialect()))
        db.exec(sql);
    db.exec(R"(INSERT INTO "PasswordSalt" ("OneRow", "Salt") VALUES (1, ?))",
            {QString::fromLatin1(Passwords::newSalt().toHex())});
    db.exec(R"(CREATE INDEX "ix_Checkers_Password" ON "Checkers" ("Password"))");
    // Only store keys are unique: the condition is the start they all share.
    static_assert(std::string_view(Passwords::kKeyFamily) == "$storekey$");
    db.exec(R"(CREATE UNIQUE INDEX "ux_Checkers_PasswordKey" ON "Checkers" ("Password")
               WHERE substr("Password", 1, 10) = '$storekey$')");
}

// Version 4: the held sales, found at once however long the history (a
// partial index of the invoices on hold; the list asks "OnHold" = TRUE).
void addHeldSalesIndex(Database &db)
{
    db.exec(R"(CREATE INDEX "ix_Invoices_held" ON "Invoices" ("InvoiceID") WHERE "OnHold" = TRUE)");
}

// Version 5: the day's history keeps every figure the reports read (the
// food-stamp change, the statement and WIC marks, the tax exempted); the
// close-day lock records when its holder last showed it was alive, and the
// close day's work table names the documents one count took in.
void addCloseDayColumns(Database &db)
{
    const std::pair<const char *, const char *> add[] = {
        {"Closed_shift", "FSChange:$"}, {"Closed_shift", "StatementRun:bool"}, {"Closed_shift", "WIC:bool"},
        {"Closed_shift", "TaxExempt:$"}, {"ClosingDay", "LockTime:int"},      {"Closeday", "InvoiceID:int"},
    };
    for (const auto &[table, column] : add)
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                    .arg(Database::quote(table), columnSql(cols(column).front(), db.dialect())));
}

// Version 6: the type-ahead's look-up of products by part of their
// description. An index in description order (with the code, for ties)
// lets the first rows in that order be found without sorting the
// catalogue. A server also gets a trigram index of the lower-case
// description (pg_trgm, part of the server), which finds a part of a
// description without reading every product; a server without the
// extension, or a login that may not add it, keeps the first index alone.
void addProductDescriptionIndexes(Database &db)
{
    db.exec(R"(CREATE INDEX "ix_Inventory_description" ON "Inventory" ("ItemDescription", "UPCCode"))");
    if (db.dialect() != Dialect::PostgreSQL)
        return;
    db.exec("SAVEPOINT trigram");
    try {
        db.exec("CREATE EXTENSION IF NOT EXISTS pg_trgm");
        db.exec(R"(CREATE INDEX "ix_Inventory_description_parts" ON "Inventory"
                   USING gin (LOWER("ItemDescription") gin_trgm_ops))");
        db.exec("RELEASE SAVEPOINT trigram");
    } catch (const DbError &e) {
        // The first index serves alone; the log says why the second is missing.
        qWarning().noquote() << "the trigram index of the product descriptions was not made -" << e.text();
        db.exec("ROLLBACK TO SAVEPOINT trigram");
    }
}

// Version 7: no two products share a code in any case (the counters and
// the product screens find a code without regard to case). A store that
// already holds such a pair keeps its rows and the plain index; the
// product screens refuse new pairs there all the same.
void addProductCodeKey(Database &db)
{
    const QVariant pairs = db.scalar(R"(SELECT COUNT(*) FROM (SELECT LOWER("UPCCode") FROM "Inventory"
                                        GROUP BY LOWER("UPCCode") HAVING COUNT(*) > 1) AS pairs)");
    if (pairs.toLongLong() == 0)
        db.exec(R"(CREATE UNIQUE INDEX IF NOT EXISTS "ux_Inventory_UPCCode" ON "Inventory" (LOWER("UPCCode")))");
}

// Version 8: a deleted customer keeps every column of its Customers row,
// so that a restore brings it back whole (licences, last payment, terms,
// the tobacco export marks and the store's own fields).
void addDeletedCustomerColumns(Database &db)
{
    for (const ColumnDef &c : cols("CID StateLicense TobaccoLicense LastPaymentDate:date LastPaymentAmount:$ "
                                   "Payment Ship MSA:bool MSA2:bool Customer1:bool Customer2:bool Customer3 "
                                   "Customer4 custnumber shiptonumber"))
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                    .arg(Database::quote("DeletedCustomers"), columnSql(c, db.dialect())));
}

// Version 9: the invoice lookup lists the invoices whose number contains
// a text in order date order; an index in that order (with the number,
// for ties) finds the first screen of them without sorting every match.
void addInvoiceDateIndex(Database &db)
{
    db.exec(R"(CREATE INDEX "ix_Invoices_OrderDate" ON "Invoices" ("OrderDate", "InvoiceID"))");
}

// Version 10: no two departments share a number. The screens' existence
// test reads before the row is written, so two stations could both find a
// number free; the key refuses the second. Rows with a blank number, which
// no screen shows, are left out of it. A store that already holds such a
// pair keeps its rows and gets a plain index; the screens refuse new
// pairs there all the same.
void addDeptNumberKey(Database &db)
{
    const QVariant pairs = db.scalar(R"(SELECT COUNT(*) FROM (SELECT "IDNumber" FROM "Depts" WHERE TRIM("IDNumber") <> ''
                                        GROUP BY "IDNumber" HAVING COUNT(*) > 1) AS pairs)");
    if (pairs.toLongLong() == 0)
        db.exec(R"(CREATE UNIQUE INDEX "ux_Depts_IDNumber" ON "Depts" ("IDNumber") WHERE TRIM("IDNumber") <> '')");
    else
        db.exec(R"(CREATE INDEX "ix_Depts_IDNumber" ON "Depts" ("IDNumber"))");
}

// Version 11: each row of the report menu's catalogue names the version of
// the shipped catalogue it came with (empty for a row the store added
// itself), so that a newer catalogue replaces the rows it shipped and
// keeps the store's own (reporting's catalogue.h).
void addCatalogueVersionColumns(Database &db)
{
    for (const char *table : {"~ReportPopup", "~ReportFiles"})
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                    .arg(Database::quote(table), columnSql(cols("CatalogueVersion:int").front(), db.dialect())));
}

// Version 12: the sale open on each counter of a register, marked by the
// sale's first line in that line's own transaction (engine/holdsale.h): a
// sale still marked when the register signs on again was left by a crash.
void addOpenSales(Database &db)
{
    const TableDef open{"OpenSales", cols("POSNumber Counter InvoiceID:int"), {"POSNumber", "Counter"}, {}, false};
    for (const QString &sql : createStatements(open, db.dialect()))
        db.exec(sql);
}

struct Step {
    int version; // the version the step brings the database to
    void (*run)(Database &);
};

// One step per version above the base, in order; add new ones at the end.
constexpr Step kSteps[] = {
    {2, addLookupIndexes},
    {3, addPasswordKeys},
    {4, addHeldSalesIndex},
    {5, addCloseDayColumns},
    {6, addProductDescriptionIndexes},
    {7, addProductCodeKey},
    {8, addDeletedCustomerColumns},
    {9, addInvoiceDateIndex},
    {10, addDeptNumberKey},
    {11, addCatalogueVersionColumns},
    {12, addOpenSales},
};

constexpr bool stepsNumbered()
{
    int v = kBaseVersion;
    for (const Step &s : kSteps)
        if (s.version != ++v)
            return false;
    return v == kVersion;
}
static_assert(stepsNumbered(), "one step for every version from kBaseVersion + 1 to kVersion, in order");

void runSteps(Database &db, int from)
{
    for (const Step &s : kSteps)
        if (s.version > from)
            s.run(db);
}

constexpr const char *kReadVersion = R"(SELECT "Version" FROM "SchemaVersion")";

// The verdict on a version that is not older than ours.
Upgrade judge(int version, QString *why)
{
    if (version == kVersion)
        return Upgrade::Done;
    if (why)
        *why = QStringLiteral("The database is at schema version %1; this program knows versions up to %2.")
                   .arg(version)
                   .arg(kVersion);
    return Upgrade::Newer;
}

Upgrade refuse(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return Upgrade::Refused;
}

} // namespace

void create(Database &db)
{
    Transaction tx(db);
    for (const auto &t : tables())
        for (const auto &sql : createStatements(t, db.dialect()))
            db.exec(sql);
    runSteps(db, kBaseVersion);
    db.exec(R"(INSERT INTO "SchemaVersion" ("Version") VALUES (?))", {kVersion});
    seedNewDatabase(db);
    tx.commit();
}

Upgrade upgrade(Database &db, QString *why)
{
    int version = 0;
    try {
        QVariant v = db.scalar(kReadVersion);
        if (!v.isValid())
            return refuse(why, "The database has no schema version.");
        version = v.toInt();
    } catch (const DbError &e) {
        qWarning().noquote() << "the schema version was not read -" << e.text();
        return refuse(why, "The file is not a store database.");
    }
    if (version >= kVersion)
        return judge(version, why);
    if (version < kBaseVersion)
        return refuse(why, QStringLiteral("The database is at schema version %1, which this program cannot upgrade.")
                               .arg(version));
    try {
        Transaction tx(db);
        // The lock first (PostgreSQL's row lock, SQLite's write lock), then
        // the version again: a station that waited here for another one's
        // upgrade finds it done.
        db.exec(R"(UPDATE "SchemaVersion" SET "Version" = "Version")");
        version = db.scalar(kReadVersion).toInt();
        if (version >= kVersion)
            return judge(version, why);
        runSteps(db, version);
        db.exec(R"(UPDATE "SchemaVersion" SET "Version" = ?)", {kVersion});
        tx.commit();
        return Upgrade::Done;
    } catch (const DbError &e) {
        return refuse(why, QStringLiteral("The database could not be upgraded from schema version %1 to %2: %3")
                               .arg(version)
                               .arg(kVersion)
                               .arg(e.text()));
    }
}

const QStringList &securityFormNames()
{
    static const QStringList names = {
        "About", "Adjustment Amount", "Age Verify", "Big Keyboard", "Cashiers", "Cash Monitoring/Send Message",
        "Categories", "Change", "Change Prices", "Check Dates", "Check Prices", "Check Slip", "Customer Search",
        "Customers", "Customer Information", "Customer Undelete", "Database Backup", "Database Location",
        "Delete Products", "Departments", "Departments/Categories", "Details of buttons", "Drivers Licence Scan",
        "Electronic Journal", "Extras", "History of Customer", "History of Vendor", "Inquiry",
        "Insert/add products", "Inventory Adjustment", "Invoice Entry", "Invoice Lookup", "Invoice Payment",
        "Item Message on screen", "Item Price", "Item Search", "Item List", "Live Cashier Data",
        "Live Cashier Menu", "Location Info", "Maintenance of products", "Messages", "Message Search", "On Hold",
        "Open Balances", "Page Setup", "Print Statements", "Product Prices", "Qty Change", "Quick Service",
        "Recall Invoice", "Receiving", "Registers", "Remit to Address", "Reports", "Report Setup", "Sales",
        "Send Message", "Shipment and Payment", "Smokeless", "Statements", "Tax", "Tender", "Tender ROA",
        "Touch Invoice Entry", "Update Products", "Vendors", "Wic Search", "Wic Serial", "Paused", "Close",
        "Remove", "Cancel", "PausedT", "CloseT", "RemoveT", "CancelT", "Employee Management",
    };
    return names;
}

} // namespace pos::Schema
