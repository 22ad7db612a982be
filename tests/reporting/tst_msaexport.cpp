// The tobacco scan-data files: golden files of both kinds from a small
// store, the record layouts read back field by field, and the runs that
// must leave the earlier file as it was.
#include "frmReportParameter.h"
#include "frmSmokeless.h"
#include "msaexport.h"
#include "programstate.h"
#include "reportingcommon.h"
#include "reportingtest.h"
#include "stationsettings.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace pos;
using namespace pos::test;

namespace {

// The run's own date is passed in as kToday, so the files don't depend on the clock. The end date
// names the file and goes into HID and TOT, while kToday appears in HID's "today" column.
const QDate kStart(2006, 11, 1), kEnd(2006, 11, 8), kToday(2006, 11, 9);

// The record layouts, as (first column from 1, width, name).
struct Field {
    // Columns count from 1, as in the layouts, so read() takes one off before it indexes the
    // string. A field occupies start to start + width - 1: {4, 8} is columns 4 to 11.
    int start, width;
    const char *name;
};
// Columns no entry covers must be blank. Here these are 16, 227 to 231 and 242 to 316, the same
// gaps the smokeless golden line fills with one, 5 and 75 spaces. The last field ends at 337, the
// length the test passes to read().
const std::vector<Field> kHid = {{1, 3, "type"}, {4, 8, "vendor"}, {12, 4, "kind"}, {17, 1, "W"}, {18, 8, "end"},
                                 {26, 32, "name"}, {58, 90, "address"}, {148, 25, "city"}, {173, 2, "state"},
                                 {175, 9, "zip"}, {184, 3, "country"}, {187, 20, "last"}, {207, 20, "first"},
                                 {232, 10, "phone"}, {317, 4, "a"}, {321, 4, "b"}, {325, 4, "c"}, {329, 8, "today"},
                                 {337, 1, "resubmit"}};
const std::vector<Field> kBid = {{1, 3, "type"}, {4, 14, "upc"}, {18, 14, "sku"}, {32, 50, "description"},
                                 {82, 50, "prom"}, {132, 6, "units"}, {138, 1, "promotion"}, {145, 6, "code"},
                                 {177, 1, "distributer"}, {178, 10, "mpc"}, {248, 3, "003"}, {251, 11, "onhand"}};
const std::vector<Field> kSid = {{1, 3, "type"}, {4, 8, "number"}, {12, 8, "shipto"}, {28, 32, "company"},
                                 {68, 90, "street"}, {158, 25, "city"}, {183, 2, "state"}, {185, 9, "zip"}};
// The two kinds part after the quantity, which ends at column 116. Tobacco leaves 117 to 130 blank
// and puts the price at 131, for a length of 141; smokeless puts a "002" marker at 117 and the
// price right after it, for 130.
const std::vector<Field> kPurTobacco = {{1, 3, "type"}, {4, 8, "number"}, {12, 8, "shipto"}, {28, 14, "sku"},
                                        {103, 3, "001"}, {106, 11, "qty"}, {131, 11, "price"}};
const std::vector<Field> kPurSmokeless = {{1, 3, "type"}, {4, 8, "number"}, {12, 8, "shipto"}, {28, 14, "sku"},
                                          {103, 3, "001"}, {106, 11, "qty"}, {117, 3, "002"}, {120, 11, "price"}};
// The last field ends at column 122, yet the tobacco TOT is read with a length of 140. Its last 18
// columns must therefore be there as blanks, in the place where smokeless carries "003" and the
// on-hand total.
const std::vector<Field> kTotTobacco = {{1, 3, "type"}, {4, 8, "vendor"}, {12, 8, "end"}, {20, 9, "products"},
                                        {29, 9, "customers"}, {38, 9, "lines"}, {87, 3, "001"}, {90, 15, "qty"},
                                        {105, 3, "002"}, {108, 15, "price"}};
const std::vector<Field> kTotSmokeless = {{1, 3, "type"}, {4, 8, "vendor"}, {12, 8, "end"}, {20, 9, "products"},
                                          {29, 9, "customers"}, {38, 9, "lines"}, {87, 3, "001"}, {90, 15, "qty"},
                                          {105, 3, "002"}, {108, 15, "price"}, {123, 3, "003"}, {126, 15, "onhand"}};

using Record = QMap<QString, QString>;
// Reads a record by its layout; every field not named is blanks.
Record read(const QString &line, const std::vector<Field> &layout, int length)
{
    // Problems come back under the key "error" instead of failing here, so a caller must check for
    // that key. After a wrong length no field is filled in, and looking one up gives an empty
    // string.
    Record r;
    if (line.size() != length) {
        r["error"] = QStringLiteral("length %1, not %2: %3").arg(line.size()).arg(length).arg(line);
        return r;
    }
    QString rest = line;
    for (const Field &f : layout) {
        r[f.name] = line.mid(f.start - 1, f.width);
        // Blanks of the same width replace the field, so later columns keep their positions.
        // Whatever is left in `rest` at the end was written outside the layout, such as a value
        // that overflowed its width into a gap.
        rest.replace(f.start - 1, f.width, QString(f.width, ' '));
    }
    if (!rest.trimmed().isEmpty())
        r["error"] = "text outside the fields: " + rest.trimmed();
    return r;
}

QStringList lines(const QString &path)
{
    QFile f(path);
    // A file that can't be used yields one marker line, so a comparison with the expected lines
    // fails and shows the cause.
    if (!f.open(QIODevice::ReadOnly))
        return {"<missing>"};
    const QByteArray all = f.readAll();
    if (!all.endsWith("\r\n"))
        return {"<no CR LF at the end>"};
    // Latin-1 gives one character per byte, so string positions are file columns. The split leaves
    // an empty string after the final CR LF, which is dropped; without that the line counts would
    // be one too high.
    QStringList out = QString::fromLatin1(all).split("\r\n");
    out.removeLast();
    return out;
}

void product(const QString &code, const QString &dept, const QString &sku, const QString &onHand, const QString &name)
{
    // Units, Promotion and MPC are the same for all products and come back in BID as "000010", "N"
    // and "M1". The on-hand text may be negative or have decimals, as in "-3" and "2.5".
    gConn().insert("Inventory", {{"UPCCode", code}, {"DeparmentID", dept}, {"SKU", sku}, {"ItemDescription", name},
                                 {"OnHand", Quantity::parse(onHand).toDb()}, {"Units", "10"}, {"Promotion", "N"},
                                 {"MPC", "M1"}});
}

qint64 customer(const QString &company, bool msa, bool msa2, const QString &number)
{
    // The number is stored plain in CustomerNumber and with a letter in front in custnumber and
    // shiptonumber. The "C1" and "S1" expected in the records thus show which columns the export
    // reads. Returns the new CustomerID for sale().
    return gConn().insert("Customers", {{"CustomerNumber", number}, {"CompanyName", company}, {"MSA", msa}, {"MSA2", msa2},
                                        {"custnumber", "C" + number}, {"shiptonumber", "S" + number},
                                        {"StreetShip", number + " Main St"}, {"CityShip", "Springfield"},
                                        {"StateShip", "IL"}, {"ZipCodeShip", "62701"}},
                           "CustomerID");
}

void sale(const QDate &d, qint64 cust, const QString &code, const QString &dept, const QString &qty, const QString &price)
{
    // Makes one invoice with a single line, so two calls for the same customer and product give
    // two invoices. The line stores its own department, which later changes to the product do not
    // touch.
    const qint64 id = addInvoice(d, cust, "0");
    gConn().insert("InvoiceDetails", {{"OrderID", id}, {"ProductID", code}, {"Qty", Quantity::parse(qty).toDb()},
                                      {"UnitPrice", Money::parse(price).toDb()}, {"DeptID", dept}, {"tax", Quantity().toDb()}});
}

// The store of the golden files.
void fillStore()
{
    // The vendor number has a blank on both sides on purpose: HID must show it trimmed and TOT as
    // stored. The ampersand in the name and the apostrophe in a customer's name must come through
    // unchanged.
    gConn().exec(R"(UPDATE "LocationInfo" SET "VendorID" = ?, "LocationName" = ?, "AddressOne" = ?, "City" = ?, "State" = ?,
                    "ZipCode" = ?, "Country" = ?, "ContactLast" = ?, "ContactFirst" = ?, "ContactNumber" = ?,
                    "InventoryResubmission" = ?)",
                 {" V12 ", "Joe's Bread & Milk", "12 Main Street", "Springfield", "IL", "62701", "USA", "Smith", "Ann",
                  "2175550100", "Y"});
    product("012345678905", "MSA", "123", "-3", "Marlboro Red");       // 12 characters
    product("1234567890123456", "MSA", "77", "2.5", "Camel Blue");      // 16 characters: 14 are kept
    product("073100001122", "MSA2", "5", "4", "Copenhagen");
    product("099999999999", "MSA", "9", "1", "Moved Brand");
    const qint64 a = customer("Hilltop Gas", true, true, "1");
    const qint64 b = customer("O'Brien Store", true, true, "2");
    const qint64 c = customer("Not Flagged", false, false, "3");
    sale(kStart, a, "012345678905", "MSA", "1", "1.50");       // one product on two invoices: 1 + 2
    sale(kEnd, a, "012345678905", "MSA", "2", "1.60");         // the end date is in; the last line's price
    sale(kEnd, b, "012345678905", "MSA", "4", "1.50");         // a second customer of the same product
    sale(kStart, 0, "012345678905", "MSA", "9", "1.50");       // the walk-in customer
    sale(kStart, c, "012345678905", "MSA", "9", "1.50");       // not flagged
    sale(kStart, a, "gone", "MSA", "5", "1.50");               // a deleted product
    sale(kEnd.addDays(1), a, "012345678905", "MSA", "7", "1.50"); // after the range
    // The inventory row changes department, but the sale below still stores MSA on its line. That
    // separates the two sources: BID follows the product's department now, PUR and TOT the one on
    // the line.
    gConn().exec(R"(UPDATE "Inventory" SET "DeparmentID" = 'GROCERY' WHERE "UPCCode" = '099999999999')");
    sale(kStart, b, "099999999999", "MSA", "1", "2.00");       // moved out of MSA: the line counts, no BID
    sale(kStart, a, "073100001122", "MSA2", "1", "1.50");      // smokeless: 1.50 x 1 and 1.50 x 4
    sale(kEnd, b, "073100001122", "MSA2", "4", "1.50");
}

// Gives the path without relying on the folder being there. Tests that expect a file create it
// first, because the export reports a missing folder as an error.
QString folderOf(MsaKind k) { return ExportFolder(k == MsaKind::Tobacco ? "msa" : "msa2"); }

} // namespace

class TestMsaExport : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row, also after a failed one, so
    // state set by one, such as the form number, does not reach the next.
    void cleanup() { resetProgramState(); }
    void fillRoutines();
    void tobaccoFile_data();
    void tobaccoFile();
    void smokelessFile();
    void emptyRangeAndRerun();
    void failuresKeepTheEarlierFile();
    void theWindow();
    void unreadableSalesAreToldPlainly_data();
    void unreadableSalesAreToldPlainly();
};

void TestMsaExport::fillRoutines()
{
    QCOMPARE(pad("ab", 4), QString("ab  "));
    QCOMPARE(Lpad("ab", 4), QString("  ab"));
    // The zeros go in front of the whole text, sign included, so a negative on-hand reads
    // "000000000-3" and not "-0000000003". The BID check in tobaccoFile() expects the same.
    QCOMPARE(Lpad0("-3", 11), QString("000000000-3"));
    QCOMPARE(Lpad0("123456", 3), QString("123456")); // never shortened
    QCOMPARE(MsaExport::fileName(QDate(2006, 11, 8)), QString("11082006.txt"));
    // Month first, then day, both with two digits: 18 January gives "0118", with the leading zero
    // kept.
    QCOMPARE(MsaExport::fileName(QDate(2006, 1, 18)), QString("01182006.txt"));
}

void TestMsaExport::tobaccoFile_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

void TestMsaExport::tobaccoFile()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture fx(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    ReportFolders folders;
    QDir().mkpath(folderOf(MsaKind::Tobacco));
    fillStore();
    MsaExport x;
    QString why;
    // run() needs the connection that open() makes from the station's settings;
    // failuresKeepTheEarlierFile() shows open() refusing a database that isn't there.
    QVERIFY2(x.open(&why), qPrintable(why));
    const MsaOutcome o = x.run(MsaKind::Tobacco, kStart, kEnd, kToday);
    QVERIFY2(o.ok, qPrintable(o.error));
    QCOMPARE(QFileInfo(o.path).fileName(), QString("11082006.txt"));
    const QStringList l = lines(o.path);
    QCOMPARE(l.size(), 1 + 2 + 2 + 3 + 1); // HID, two BID, two SID, three PUR, TOT

    const Record hid = read(l[0], kHid, 337);
    QVERIFY2(!hid.contains("error"), qPrintable(hid["error"]));
    QCOMPARE(hid["vendor"], QString("V12     ")); // trimmed, then filled
    QCOMPARE(hid["kind"], QString("CIGS"));
    QCOMPARE(hid["end"], QString("20061108"));
    QCOMPARE(hid["name"], pad("Joe's Bread & Milk", 32));
    QCOMPARE(hid["c"], QString("0001"));
    QCOMPARE(hid["today"], QString("20061109"));
    QCOMPARE(hid["resubmit"], QString("Y"));

    const Record b1 = read(l[1], kBid, 261), b2 = read(l[2], kBid, 261);
    QVERIFY2(!b1.contains("error"), qPrintable(b1["error"]));
    // The code is set to the right in 14 columns, with blanks and not zeros in front: 12
    // characters get two blanks. A longer code loses its end, so the 16-character one below keeps
    // its first 14.
    QCOMPARE(b1["upc"], QString("  012345678905"));
    QCOMPARE(b1["sku"], QString("00000000000123"));
    QCOMPARE(b1["onhand"], QString("000000000-3"));
    QCOMPARE(b1["code"], QString("003231"));
    QCOMPARE(b1["units"], QString("000010"));
    QCOMPARE(b2["upc"], QString("12345678901234"));
    QCOMPARE(b2["onhand"], QString("000000002.5"));
    const Record sidA = read(l[3], kSid, 193);
    QVERIFY2(!sidA.contains("error"), qPrintable(sidA["error"]));
    QCOMPARE(sidA["number"], QString("C1      "));
    QCOMPARE(sidA["company"], pad("Hilltop Gas", 32));
    const Record purA = read(l[4], kPurTobacco, 141);
    QVERIFY2(!purA.contains("error"), qPrintable(purA["error"]));
    // Sales of one product to one customer are joined into one PUR: 1 on the first day and 2 on
    // the last make 3. The price is not added up; 1.50 and then 1.60 give 1.6, written without the
    // trailing zero.
    QCOMPARE(purA["qty"], QString("00000000003"));
    QCOMPARE(purA["price"], QString("000000001.6")); // the group's last line
    QCOMPARE(purA["sku"], QString("00000000000123"));
    QCOMPARE(read(l[5], kSid, 193)["company"], pad("O'Brien Store", 32));
    const Record purB1 = read(l[6], kPurTobacco, 141), purB2 = read(l[7], kPurTobacco, 141);
    QCOMPARE(purB1["qty"], QString("00000000004"));
    QCOMPARE(purB2["sku"], QString("00000000000009")); // moved out of MSA: counted by its line
    QCOMPARE(purB2["price"], QString("00000000002"));

    const Record tot = read(l[8], kTotTobacco, 140);
    QVERIFY2(!tot.contains("error"), qPrintable(tot["error"]));
    QCOMPARE(tot["vendor"], QString(" V12    ")); // not trimmed here
    QCOMPARE(tot["products"], QString("000000002")); // the moved product has no BID
    QCOMPARE(tot["customers"], QString("000000002"));
    // TOT counts the stored sale lines, not the PUR records: four lines went into three PURs. The
    // price total also runs over the lines, which gives 6.6, where the three PUR prices would add
    // up to 5.1.
    QCOMPARE(tot["lines"], QString("000000004"));
    QCOMPARE(tot["qty"], QString("000000000000008"));
    QCOMPARE(tot["price"], QString("0000000000006.6")); // 1.5 + 1.6 + 1.5 + 2
    QCOMPARE(o.customers, 2);
}

void TestMsaExport::smokelessFile()
{
    Fixture fx;
    ReportFolders folders;
    QDir().mkpath(folderOf(MsaKind::Smokeless));
    fillStore();
    MsaExport x;
    QString why;
    QVERIFY(x.open(&why));
    const MsaOutcome o = x.run(MsaKind::Smokeless, kStart, kEnd, kToday);
    QVERIFY2(o.ok, qPrintable(o.error));
    QCOMPARE(QFileInfo(o.path).dir().dirName(), QString("msa2"));
    const QStringList l = lines(o.path);
    // One MSA2 product was sold to two customers, so the file has seven lines: HID, BID, two pairs
    // of SID and PUR, and TOT. Quantities 1 and 4 total 5. The price total adds the unit prices,
    // 1.5 + 1.5 = 3, without multiplying by the quantities.
    const QStringList golden = {
        QStringLiteral("HIDV12     US   W20061108") + pad("Joe's Bread & Milk", 32) + pad("12 Main Street", 90) +
            pad("Springfield", 25) + "IL" + pad("62701", 9) + "USA" + pad("Smith", 20) + pad("Ann", 20) +
            QString(5, ' ') + "2175550100" + QString(75, ' ') + "000100000002" + "20061109" + "Y",
        QStringLiteral("BID  073100001122") + "00000000000005" + pad("Copenhagen", 50) + QString(50, ' ') + "000010" +
            "N" + QString(6, ' ') + "003211" + QString(26, ' ') + " " + pad("M1", 10) + QString(60, ' ') + "003" +
            "00000000004",
        QStringLiteral("SIDC1      S1      ") + QString(8, ' ') + pad("Hilltop Gas", 32) + QString(8, ' ') +
            pad("1 Main St", 90) + pad("Springfield", 25) + "IL" + pad("62701", 9),
        QStringLiteral("PURC1      S1      ") + QString(8, ' ') + "00000000000005" + QString(61, ' ') + "001" +
            "00000000001" + "002" + "000000001.5",
        QStringLiteral("SIDC2      S2      ") + QString(8, ' ') + pad("O'Brien Store", 32) + QString(8, ' ') +
            pad("2 Main St", 90) + pad("Springfield", 25) + "IL" + pad("62701", 9),
        QStringLiteral("PURC2      S2      ") + QString(8, ' ') + "00000000000005" + QString(61, ' ') + "001" +
            "00000000004" + "002" + "000000001.5",
        QStringLiteral("TOT V12    20061108000000001000000002000000002") + QString(40, ' ') + "001" +
            "000000000000005" + "002" + "000000000000003" + "003" + "000000000000004",
    };
    QCOMPARE(l, golden);
    for (int i : {3, 5})
        QVERIFY(!read(l[i], kPurSmokeless, 130).contains("error"));
    QVERIFY(!read(l[6], kTotSmokeless, 140).contains("error"));
}

void TestMsaExport::emptyRangeAndRerun()
{
    Fixture fx;
    ReportFolders folders;
    QDir().mkpath(folderOf(MsaKind::Smokeless));
    fillStore();
    MsaExport x;
    QString why;
    QVERIFY(x.open(&why));
    const MsaOutcome first = x.run(MsaKind::Smokeless, kStart, kEnd, kToday);
    QVERIFY(first.ok);
    // A start after the end: no sale lines, the products and their on-hand all the same.
    const MsaOutcome empty = x.run(MsaKind::Smokeless, kEnd.addDays(1), kEnd, kToday);
    QVERIFY(empty.ok);
    // The name comes from the end date alone, so another start date leads to the same file. Three
    // lines afterwards, HID, BID and TOT, show that the seven of the first run were replaced and
    // not added to.
    QCOMPARE(empty.path, first.path); // the rerun replaces the file
    const QStringList l = lines(empty.path);
    QCOMPARE(l.size(), 3);
    const Record tot = read(l[2], kTotSmokeless, 140);
    QCOMPARE(tot["customers"], QString("000000000"));
    QCOMPARE(tot["lines"], QString("000000000"));
    QCOMPARE(tot["qty"], QString(15, '0'));
    QCOMPARE(tot["price"], QString(15, '0'));
    QCOMPARE(tot["onhand"], QString("000000000000004"));
    QCOMPARE(QDir(folderOf(MsaKind::Smokeless)).entryList(QDir::Files), QStringList{"11082006.txt"});
}

void TestMsaExport::failuresKeepTheEarlierFile()
{
    Fixture fx;
    ReportFolders folders;
    fillStore();
    MsaExport x;
    QString why;
    QVERIFY(x.open(&why));
    // No folder: nothing written, the cause named.
    MsaOutcome o = x.run(MsaKind::Tobacco, kStart, kEnd, kToday);
    QVERIFY(!o.ok);
    QVERIFY(o.error.contains("missing"));
    // The same MsaExport is used again once the folder exists, so a failed run must leave it able
    // to work.
    QDir().mkpath(folderOf(MsaKind::Tobacco));
    o = x.run(MsaKind::Tobacco, kStart, kEnd, kToday);
    QVERIFY(o.ok);
    const QStringList before = lines(o.path);
    // A write failing halfway: the earlier file intact, no temporary file.
    sale(kStart, 0, "012345678905", "MSA", "1", "1.50");
    // The new name would show in HID. Without a visible change, a file wrongly rewritten would
    // look just like the old one and the comparison below would prove nothing; the walk-in sale
    // above doesn't enter the file.
    gConn().exec(R"(UPDATE "LocationInfo" SET "LocationName" = 'Changed')");
    setMsaWriteFaultAfter(4);
    o = x.run(MsaKind::Tobacco, kStart, kEnd, kToday);
    QVERIFY(!o.ok);
    QVERIFY(o.error.contains("earlier file is kept"));
    // The failed outcome must still carry the path, or lines() would return its "<missing>" marker
    // here.
    QCOMPARE(lines(o.path), before);
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot is
    // also found.
    QCOMPARE(QDir(folderOf(MsaKind::Tobacco)).entryList(QDir::Files | QDir::Hidden), QStringList{"11082006.txt"});
    // A connection that cannot be opened.
    StationSettings::set(StationSettings::kDbPath, QDir(fx.dir()).filePath("nothing-here.db"));
    MsaExport none;
    QVERIFY(!none.open(&why));
    QVERIFY(why.contains("cannot be opened"));
}

void TestMsaExport::theWindow()
{
    Fixture fx;
    ReportFolders folders;
    QDir().mkpath(folderOf(MsaKind::Tobacco));
    fillStore();
    QStringList opened;
    // Stands in for the text editor: it records the path and reports success, so no program starts
    // during the test.
    setTextEditorLauncher([&](const QString &p) {
        opened << p;
        return true;
    });
    frmSmokeless w;
    QCOMPARE(w.windowTitle(), QString("Reports"));
    QVERIFY(w.OptSmokeless->isChecked());
    // The window itself proposes this end date, which equals kEnd, so the test sets just the
    // start.
    QCOMPARE(w.TxtEnddate->selectedDate(), QDate(2006, 11, 8));
    w.TxtStartDate->setSelectedDate(kStart);
    // Smokeless without its folder: told, nothing asked.
    w.cmdGenerate->click();
    QVERIFY(fx.lastText().contains("missing"));
    // Switches to tobacco, whose folder exists. The list checked below holds a single path, so the
    // refused smokeless attempt opened nothing.
    w.Option2->click();
    w.cmdGenerate->click();
    QCOMPARE(fx.lastText(), QString("do you want to view the file"));
    QCOMPARE(fx.shown.back().title, Ui::kProgramTitle);
    QCOMPARE(opened, QStringList{QDir(folderOf(MsaKind::Tobacco)).filePath("11082006.txt")});
    QCOMPARE(w.lastOutcome().lines, 4);
}

void TestMsaExport::unreadableSalesAreToldPlainly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table"); // the table whose read fails
    QTest::addColumn<QString>("sentence");
    QTest::newRow("tobacco") << "tobacco" << "Inventory" << "The tobacco sales could not be read; please try again.";
    QTest::newRow("WIC") << "WIC" << "Invoices" << "The WIC sales could not be read; please try again.";
}

// The export's window shows a plain sentence; the driver's text, which may
// hold the statement, is in the log only. No file is written.
void TestMsaExport::unreadableSalesAreToldPlainly()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, sentence);
    Fixture fx;
    ReportFolders folders;
    QDir().mkpath(folderOf(MsaKind::Tobacco));
    // The store is filled while all its tables can still be reached; hiding Inventory first would
    // make product() fail.
    fillStore();
    const QString folder = kind == "WIC" ? ExportFolder("WicReports") : folderOf(MsaKind::Tobacco);
    hideTable(table);
    // Must be set before the click that causes the warning. Qt Test fails the test if no such
    // message arrives, so this also proves that the log gets the sentence, then " - " and a text
    // that mentions the table.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^" + QRegularExpression::escape(sentence) + " - .*" + table));
    if (kind == "WIC") {
        // The form number is set before the form is built; 901 makes the shared parameter form run
        // the WIC export.
        reporting().gFormID = 901;
        frmReportParameter form;
        form.cmdPrint->click();
    } else {
        frmSmokeless w;
        w.Option2->click();
        w.cmdGenerate->click();
    }
    // The table is brought back before the checks, since a failing QCOMPARE returns at once and
    // would leave it hidden.
    hideTable(table, false);
    // The whole text is compared, so a driver message added to the sentence would fail here.
    QCOMPARE(fx.lastText(), sentence);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestMsaExport)
#include "tst_msaexport.moc"
