#include "filerights.h"
#include "fixture.h"
#include "keptstatements.h"
#include "programstate.h"
#include "money.h"
#include "passwords.h"
#include "pgstatements.h"
#include "schema.h"
#include "seed.h"
#include "timefmt.h"

#include <QSqlRecord>
#include <QtTest>
#include <limits>
#include <sodium.h>

using namespace pos;
using pos::test::Fixture;

class TestData : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgramState(); }
    void moneyReadsAndFormats_data();
    void moneyReadsAndFormats();
    void moneyArithmeticIsExact();
    void quantityText();
    void dbTargetParse();
    void storedDateAndTimeForms();
    void schemaOnSqlite() { checkSchema(Fixture::Engine::SQLite); }
    void schemaOnPostgres()
    {
        POS_REQUIRE_POSTGRES();
        checkSchema(Fixture::Engine::PostgreSQL);
    }
    void moneyRoundTripSqlite() { moneyRoundTrip(Fixture::Engine::SQLite); }
    void moneyRoundTripPostgres()
    {
        POS_REQUIRE_POSTGRES();
        moneyRoundTrip(Fixture::Engine::PostgreSQL);
    }
    void nestedReads_data() { engines(); }
    void nestedReads();
    void transactionRollsBack();
    void caseInsensitiveLookup();
    void boundValues_data() { engines(); }
    void boundValues();
    void readsSideBySide_data() { engines(); }
    void readsSideBySide();
    void keptStatementAfterDefinition_data() { engines(); }
    void keptStatementAfterDefinition();
    void failedStatementInTransaction();
    void statementsSentLater_data() { engines(); }
    void statementsSentLater();
    void keptStatementsFoundByText();
    void placeholdersNumbered_data();
    void placeholdersNumbered();
    void misspeltColumnIsAnError();
    void openRefusesMissingAndForeignFiles();
    void storeFilesAreOwnersOnly();
    void passwords();
    void demoStore();

private:
    static void engines();
    void checkSchema(Fixture::Engine e);
    void moneyRoundTrip(Fixture::Engine e);
};

void TestData::moneyReadsAndFormats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qlonglong>("units");
    QTest::addColumn<QString>("dollars");
    QTest::addColumn<QString>("currency");
    QTest::newRow("plain") << "1.25" << 12500LL << "$1.25" << "$1.25";
    QTest::newRow("dollar sign and commas") << "$1,234,567.8999" << 12345678999LL << "$1234567.90" << "$1,234,567.90";
    QTest::newRow("negative sign") << "-5" << -50000LL << "-$5.00" << "-$5.00";
    QTest::newRow("parentheses") << "($2.50)" << -25000LL << "-$2.50" << "-$2.50";
    QTest::newRow("trailing minus") << "3.10-" << -31000LL << "-$3.10" << "-$3.10";
    QTest::newRow("fifth decimal rounds") << "0.00005" << 1LL << "$0.00" << "$0.00";
    QTest::newRow("leading point") << ".99" << 9900LL << "$0.99" << "$0.99";
    QTest::newRow("half cent rounds away") << "2.345" << 23450LL << "$2.35" << "$2.35";
    QTest::newRow("negative half cent") << "-2.345" << -23450LL << "-$2.35" << "-$2.35";
}

void TestData::moneyReadsAndFormats()
{
    QFETCH(QString, text);
    QFETCH(qlonglong, units);
    QFETCH(QString, dollars);
    QFETCH(QString, currency);
    auto m = Money::fromText(text);
    QVERIFY(m.has_value());
    QCOMPARE(m->units(), units);
    QCOMPARE(m->toDollars(), dollars);
    QCOMPARE(m->toCurrency(), currency);
}

void TestData::moneyArithmeticIsExact()
{
    QCOMPARE(Money::parse("0.1") + Money::parse("0.2"), Money::parse("0.3"));
    // 3 x 1.99 at 8.25 %: tax 0.492525 rounds to 0.49 per line.
    Money ext = Money::parse("1.99") * Quantity::whole(3);
    QCOMPARE(ext, Money::parse("5.97"));
    QCOMPARE(ext.percentOf(Quantity::parse("8.25")).roundToCents(), Money::parse("0.49"));
    // A weight: 1.25 lb at 0.59 = 0.7375 -> 0.74.
    QCOMPARE((Money::parse("0.59") * Quantity::parse("1.25")).roundToCents(), Money::parse("0.74"));
    QCOMPARE((Money::parse("-0.59") * Quantity::parse("1.25")).roundToCents(), Money::parse("-0.74"));
    for (const char *bad : {"", "abc", "1.2.3", "$", "12a", "--1", "100000000000000", "99999999999999.99995",
                            "-99999999999999.995"})
        QVERIFY2(!Money::fromText(bad).has_value(), bad);
    // The largest amount read gives a text that reads back as itself.
    const std::optional<Money> largest = Money::fromText("99999999999999.994");
    QVERIFY(largest.has_value());
    QCOMPARE(Money::fromText(largest->toCurrency()), largest->roundToCents());
    QCOMPARE(Money::parse("junk"), Money());
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Money::fromUnits(INT64_MAX) + Money::fromUnits(1));
}

void TestData::quantityText()
{
    QCOMPARE(Quantity::parse("2").toString(), QString("2"));
    QCOMPARE(Quantity::parse("1.250").toString(), QString("1.25"));
    QCOMPARE(Quantity::parse("-0.5").toString(), QString("-0.5"));
    QVERIFY(!Quantity::fromText("$1").has_value());
    QVERIFY(Quantity::parse("3").isWhole());
    QVERIFY(!Quantity::parse("3.5").isWhole());
}

void TestData::dbTargetParse()
{
    auto f = DbTarget::parse("/var/lib/store/store.db");
    QVERIFY(f && f->dialect == Dialect::SQLite && f->path == "/var/lib/store/store.db");
    auto s = DbTarget::parse("postgresql://pos@10.0.0.5:5433/store");
    QVERIFY(s && s->dialect == Dialect::PostgreSQL);
    QCOMPARE(s->user, QString("pos"));
    QCOMPARE(s->host, QString("10.0.0.5"));
    QCOMPARE(s->port, 5433);
    QCOMPARE(s->dbname, QString("store"));
    auto u = DbTarget::parse("postgresql://pos@/store?host=/run/postgresql");
    QVERIFY(u);
    QCOMPARE(u->host, QString("/run/postgresql"));
    QVERIFY(!DbTarget::parse("  ").has_value());
}

void TestData::storedDateAndTimeForms()
{
    // The forms a sale line stores are Qt's own forms, for every minute of
    // a day and every day of the years a store sees, and the edges.
    for (int m = 0; m < 24 * 60; ++m) {
        const QTime t(m / 60, m % 60, 59, 999);
        QCOMPARE(mediumTime(t), t.toString("hh:mm AP"));
    }
    QVERIFY(mediumTime(QTime()).isNull());
    for (QDate d(1899, 12, 25); d.year() < 2101; d = d.addDays(1))
        QCOMPARE(dateToDb(d), QVariant(d.toString(Qt::ISODate)));
    for (const QDate d : {QDate(1, 1, 1), QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-1, 12, 31)})
        QCOMPARE(dateToDb(d), QVariant(d.toString(Qt::ISODate)));
    const QVariant none = dateToDb(QDate());
    QVERIFY(none.isNull());
    QCOMPARE(none.typeId(), int(QMetaType::QString));
}

void TestData::checkSchema(Fixture::Engine e)
{
    Fixture f(e);
    QCOMPARE(gConn().dialect(), e == Fixture::Engine::SQLite ? Dialect::SQLite : Dialect::PostgreSQL);
    for (const TableDef &t : Schema::tables()) {
        QSqlRecord rec = gConn().exec("SELECT * FROM " + Database::quote(t.name) + " WHERE 1 = 0").record();
        for (const ColumnDef &c : t.columns)
            QVERIFY2(rec.indexOf(c.name) >= 0, qPrintable(t.name + "." + c.name));
    }
    QCOMPARE(Schema::securityFormNames().size(), 78);
    QCOMPARE(test::count("SecurityLevels"), 78);
    QCOMPARE(test::count("SecurityLevels", R"("SecurityLevelOne" AND NOT "SecurityLevelThree")"), 78 - 23);
    QCOMPARE(test::count("Customers", R"("CustomerNumber" = ? AND "CID" = ?)", {"0", "1"}), 1);
    for (const char *single : {"TaxInfo", "LocationInfo", "LastInv", "ClosingDay", "Total", "ShipPay"})
        QVERIFY2(test::count(single) == 1, single);
    QCOMPARE(test::count("Pages"), 30);
    QCOMPARE(test::count("ColumnsRows"), 3000);
    QCOMPARE(test::count("ColumnsRows", R"("PageNumber" = ? AND "ButtonID" = ?)", {"29", 99}), 1);
    // A single-row table refuses a second row.
    QVERIFY_THROWS_EXCEPTION(DbError, gConn().insert("TaxInfo", {{"TaxName", "second"}}));
    // Autonumbers come back from the insert on both engines.
    qint64 a = gConn().insert("Invoices", {{"Type", "Sales"}, {"CashierID", "1"}}, "InvoiceID");
    qint64 b = gConn().insert("Invoices", {{"Type", "Sales"}, {"CashierID", "1"}}, "InvoiceID");
    QVERIFY(a > 0);
    QCOMPARE(b, a + 1);
}

void TestData::moneyRoundTrip(Fixture::Engine e)
{
    Fixture f(e);
    Money big = Money::parse("1234567.8999");
    Money sum = Money::parse("0.1") + Money::parse("0.2");
    gConn().insert("Invoices", {{"Type", "Sales"}, {"Cash", big.toDb()}, {"Change", sum.toDb()}, {"WIC", true},
                                {"OrderDate", QDate(2026, 12, 21)}});
    QSqlQuery q = gConn().exec(R"(SELECT "Cash", "Change", "WIC", "OnHold", "OrderDate" FROM "Invoices")");
    QVERIFY(q.next());
    QCOMPARE(Money::fromDb(q.value(0)), big);
    QCOMPARE(Money::fromDb(q.value(1)), Money::parse("0.3"));
    QCOMPARE(q.value(2).toBool(), true);
    QCOMPARE(q.value(3).toBool(), false);
    QCOMPARE(q.value(4).toDate(), QDate(2026, 12, 21));
    QCOMPARE(Money::fromDb(gConn().scalar(R"(SELECT SUM("Cash") + SUM("Change") FROM "Invoices")")),
             Money::parse("1234568.1999"));
    QCOMPARE(test::count("Invoices", R"("OrderDate" = ?)", {QDate(2026, 12, 21)}), 1);
}

void TestData::transactionRollsBack()
{
    Fixture f;
    try {
        Transaction tx;
        gConn().insert("Categories", {{"IDNumber", "1"}, {"Name", "A"}});
        gConn().insert("Categories", {{"IDNumber", "1"}, {"Name", "duplicate key"}});
        tx.commit();
        QFAIL("the duplicate key was accepted");
    } catch (const DbError &) {
    }
    QCOMPARE(test::count("Categories"), 0);
    {
        Transaction tx;
        gConn().insert("Categories", {{"IDNumber", "2"}, {"Name", "B"}});
        tx.commit();
    }
    QCOMPARE(test::count("Categories"), 1);

    // A committed write reaches the disk before the commit returns (a sale
    // paid and printed survives a power cut); the log allows readers beside
    // the writer.
    QCOMPARE(test::one("PRAGMA synchronous").toInt(), 2); // FULL
    QCOMPARE(test::one("PRAGMA journal_mode").toString(), QString("wal"));
}

void TestData::caseInsensitiveLookup()
{
    Fixture f;
    gConn().insert("Inventory", {{"UPCCode", "ABC123"}, {"ItemDescription", "x"}});
    QCOMPARE(test::count("Inventory", Database::ciEquals(R"("UPCCode")"), {"abc123"}), 1);
    // A typed value never changes what the statement does.
    QCOMPARE(test::count("Inventory", Database::ciEquals(R"("UPCCode")"), {"' OR '1'='1"}), 0);
}

void TestData::nestedReads()
{
    // A list read row by row while each row looks up, counts and writes
    // something else: every row of the list is still read.
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    for (int i = 1; i <= 5; ++i)
        gConn().insert("Inventory", {{"UPCCode", QString::number(i)}, {"ItemDescription", "x"}});
    QSqlQuery q = gConn().exec(R"(SELECT "UPCCode" FROM "Inventory" WHERE "ItemDescription" = ? ORDER BY "UPCCode")",
                               {"x"});
    QStringList read;
    while (q.next()) {
        read << q.value(0).toString();
        gConn().scalar(R"(SELECT "ItemDescription" FROM "Inventory" WHERE "UPCCode" = ?)", {read.last()});
        gConn().exec(R"(SELECT COUNT(*) FROM "Inventory")").next();
        gConn().execCount(R"(UPDATE "Inventory" SET "OnHand" = ? WHERE "UPCCode" = ?)", {1, read.last()});
    }
    QCOMPARE(read, QStringList({"1", "2", "3", "4", "5"}));
}

void TestData::engines()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgres") << true;
}

// The fixture's store on the engine of the data row.
#define ENGINE_FIXTURE(f)                                                                                         \
    QFETCH(bool, postgres);                                                                                        \
    if (postgres)                                                                                                  \
        POS_REQUIRE_POSTGRES();                                                                                    \
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite)

void TestData::boundValues()
{
    // Every kind of value the program binds goes in and comes back as it
    // was, and finds its row: a typed text never changes the statement.
    ENGINE_FIXTURE(f);
    const QString text = R"(O'Brien's "best" \ back\slash 100% _one_ ? $1 --not a comment)";
    const Money most = Money::fromUnits(std::numeric_limits<qint64>::max());
    const Money owed = Money::parse("-1234567.8901");
    const QDate day(2026, 2, 28);
    const qint64 id = gConn().insert("Invoices", {{"Type", "Sales"},
                                                  {"Comments", text},
                                                  {"Cash", most.toDb()},
                                                  {"Change", owed.toDb()},
                                                  {"CustomerID", qint64(5000000000)},
                                                  {"OrderDate", dateToDb(day)},
                                                  {"OrderTime", "02:35 PM"},
                                                  {"WIC", true},
                                                  {"OnHold", false},
                                                  {"WicSerial", QString()},   // a null text is NULL
                                                  {"ADJPaymentFor", ""},      // an empty one is not
                                                  {"Check", QVariant()}},
                                     "InvoiceID");
    const QSqlRecord r = gConn().firstRow(
        R"(SELECT "Comments", "Cash", "Change", "CustomerID", "OrderDate", "OrderTime", "WIC", "OnHold", "WicSerial",
                  "ADJPaymentFor", "Check"
           FROM "Invoices" WHERE "InvoiceID" = ?)",
        {id});
    QCOMPARE(r.value(0).toString(), text);
    QCOMPARE(Money::fromDb(r.value(1)), most);
    QCOMPARE(Money::fromDb(r.value(2)), owed);
    QCOMPARE(r.value(3).toLongLong(), qint64(5000000000));
    QCOMPARE(dateFromDb(r.value(4)), day);
    QCOMPARE(r.value(5).toString(), QString("02:35 PM"));
    QCOMPARE(r.value(6).toBool(), true);
    QCOMPARE(r.value(7).toBool(), false);
    QVERIFY(r.value(8).isNull());
    QVERIFY(!r.value(9).isNull());
    QCOMPARE(r.value(9).toString(), QString());
    QVERIFY(r.value(10).isNull());

    // Each value finds the row again; a "?" inside quotes is no parameter.
    QCOMPARE(test::count("Invoices",
                         R"("Comments" = ? AND "Cash" = ? AND "Change" = ? AND "CustomerID" = ? AND "OrderDate" = ?
                            AND "OrderTime" = ? AND "WIC" = ? AND "OnHold" = ? AND 'why?' <> ? AND "Check" IS NULL)",
                         {text, most.toDb(), owed.toDb(), qint64(5000000000), dateToDb(day), "02:35 PM", true, false,
                          "?"}),
             1);
    QCOMPARE(test::count("Invoices", R"("Comments" LIKE ? ESCAPE '\')", {"%100\\%%"}), 1);
    QCOMPARE(test::count("Invoices", R"("Comments" = ?)", {"O'Brien' OR '1'='1"}), 0);
    QCOMPARE(test::count("Invoices", R"("WicSerial" IS NULL AND "ADJPaymentFor" = ?)", {""}), 1);
    // A value changed by the statement it is bound to.
    QCOMPARE(gConn().execCount(R"(UPDATE "Invoices" SET "Cash" = "Cash" - ?, "Comments" = ? || "Comments"
                                  WHERE "InvoiceID" = ?)",
                               {Money::parse("0.0001").toDb(), "\\", id}),
             1);
    QCOMPARE(Money::fromDb(gConn().scalar(R"(SELECT "Cash" FROM "Invoices" WHERE "InvoiceID" = ?)", {id})),
             Money::fromUnits(std::numeric_limits<qint64>::max() - 1));
    QCOMPARE(gConn().scalar(R"(SELECT "Comments" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toString(),
             "\\" + text);
}

void TestData::readsSideBySide()
{
    // Two reads open at once, each read row by row while the other and
    // further statements (an insert that returns its key, a count, an
    // update) run: every row of both is read.
    ENGINE_FIXTURE(f);
    for (int i = 1; i <= 4; ++i)
        gConn().insert("Categories", {{"IDNumber", QString::number(i)}, {"Name", "c"}});
    QSqlQuery a = gConn().exec(R"(SELECT "IDNumber" FROM "Categories" WHERE "Name" = ? ORDER BY "IDNumber")", {"c"});
    QSqlQuery b = gConn().exec(R"(SELECT "IDNumber" FROM "Categories" ORDER BY "IDNumber" DESC)");
    QStringList seen;
    while (a.next()) {
        QVERIFY(b.next());
        seen << a.value(0).toString() + b.value(0).toString();
        const qint64 key = gConn().insert("Invoices", {{"Type", "Sales"}, {"Comments", seen.last()}}, "InvoiceID");
        QVERIFY(key > 0);
        QCOMPARE(gConn().execCount(R"(UPDATE "Categories" SET "Name" = ? WHERE "IDNumber" = ?)",
                                   {"read", a.value(0)}),
                 1);
        QCOMPARE(test::count("Invoices"), int(seen.size()));
    }
    QVERIFY(!b.next());
    QCOMPARE(seen, QStringList({"14", "23", "32", "41"}));
    QCOMPARE(test::count("Categories", R"("Name" = ?)", {"read"}), 4);
}

void TestData::keptStatementAfterDefinition()
{
    // A statement kept from before a table changed reads the table as it
    // is now.
    ENGINE_FIXTURE(f);
    gConn().insert("Categories", {{"IDNumber", "1"}, {"Name", "A"}});
    const QString sql = R"(SELECT * FROM "Categories" WHERE "IDNumber" = ?)";
    QCOMPARE(gConn().firstRow(sql, {"1"}).count(), 2);
    gConn().exec(R"(ALTER TABLE "Categories" ADD COLUMN "Extra" TEXT)");
    const QSqlRecord r = gConn().firstRow(sql, {"1"});
    QCOMPARE(r.count(), 3);
    QCOMPARE(r.value("Name").toString(), QString("A"));
    QVERIFY(r.value("Extra").isNull());
}

void TestData::failedStatementInTransaction()
{
    POS_REQUIRE_POSTGRES();
    Fixture f(Fixture::Engine::PostgreSQL);
    const QString add = R"(INSERT INTO "Categories" ("IDNumber", "Name") VALUES (?, ?))";
    gConn().exec(add, {"1", "kept"});
    // The failed statement ends the action: nothing of it is stored.
    try {
        Transaction tx;
        gConn().exec(add, {"2", "first"});
        gConn().exec(add, {"1", "duplicate key"});
        tx.commit();
        QFAIL("the duplicate key was accepted");
    } catch (const DbError &e) {
        QVERIFY2(e.text().contains("INSERT INTO"), qPrintable(e.text()));
    }
    QCOMPARE(test::count("Categories"), 1);
    // A failure the caller swallowed: the rest of the transaction fails
    // too, and so does its commit.
    {
        Transaction tx;
        QVERIFY_THROWS_EXCEPTION(DbError, gConn().exec(add, {"1", "duplicate key"}));
        QVERIFY_THROWS_EXCEPTION(DbError, gConn().exec(add, {"3", "after the failure"}));
        QVERIFY_THROWS_EXCEPTION(DbError, gConn().scalar(R"(SELECT COUNT(*) FROM "Categories")"));
        QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
    }
    QCOMPARE(test::count("Categories"), 1);
    // A statement the server cannot prepare, inside a transaction.
    {
        Transaction tx;
        QVERIFY_THROWS_EXCEPTION(DbError, gConn().exec(R"(SELECT "NoSuchColumn" FROM "Categories" WHERE "Name" = ?)",
                                                      {"kept"}));
    }
    // Then the connection and the statement that failed serve again.
    {
        Transaction tx;
        gConn().exec(add, {"2", "second"});
        tx.commit();
    }
    QCOMPARE(test::count("Categories"), 2);
    QVERIFY(!gConn().inTransaction());
}

void TestData::statementsSentLater()
{
    // Statements whose outcome nobody reads wait for the next statement
    // or the commit: they run in the order they were asked for, and one
    // that fails fails the whole transaction, whenever its failure is told.
    ENGINE_FIXTURE(f);
    Database &db = gConn();
    const QString add = R"(INSERT INTO "Categories" ("IDNumber", "Name") VALUES (?, ?))";
    const QString addLater = R"(INSERT INTO "Categories" ("Name", "IDNumber") VALUES (?, ?))";
    {
        Transaction tx;
        db.execLater(addLater, {"A", "1"});
        db.insertLater("Categories", {{"IDNumber", "2"}, {"Name", "B"}});
        db.execLater(R"(UPDATE "Categories" SET "Name" = "Name" || ? WHERE "IDNumber" = ?)", {"+", "1"});
        QCOMPARE(db.scalar(R"(SELECT "Name" FROM "Categories" WHERE "IDNumber" = ?)", {"1"}).toString(), QString("A+"));
        db.execLater(addLater, {"C", "3"});
        tx.commit();
    }
    QCOMPARE(test::count("Categories"), 3);

    struct Case {
        const char *name;
        bool failsAtCommit; // nothing runs after the failing statement
    };
    for (const Case c : {Case{"told by the next statement", false}, Case{"told by the commit", true}}) {
        try {
            Transaction tx;
            db.exec(add, {"4", "stored with the rest"});
            db.execLater(addLater, {"duplicate key", "1"});
            if (!c.failsAtCommit)
                db.insert("Categories", {{"IDNumber", "5"}, {"Name", "E"}});
            tx.commit();
            QFAIL(c.name);
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(addLater), qPrintable(e.text()));
        }
        QCOMPARE(test::count("Categories"), 3);
    }

    // A statement dropped with its transaction before it was sent, and
    // one outside a transaction (it runs at once).
    const QString rename = R"(UPDATE "Categories" SET "Name" = ? WHERE "IDNumber" = ?)";
    {
        Transaction tx;
        db.execLater(rename, {"never", "2"});
    }
    db.execLater(rename, {"Bee", "2"});
    QCOMPARE(test::count("Categories", R"("Name" = 'Bee')"), 1);
    QVERIFY(!db.inTransaction());
}

void TestData::keptStatementsFoundByText()
{
    // Found by the same characters wherever they are; two texts that start
    // at the same place are two statements.
    static const char16_t chars[] = u"SELECT ? FROM \"Inventory\" -- and more";
    const qsizetype length = qsizetype(std::size(chars)) - 1;
    const QString whole = QString::fromRawData(reinterpret_cast<const QChar *>(chars), length);
    const QString part = QString::fromRawData(reinterpret_cast<const QChar *>(chars), length - 12);
    KeptStatements<int> kept;
    kept.emplace(whole) = 1;
    kept.emplace(part) = 2;
    QCOMPARE(kept.size(), size_t(2));
    QCOMPARE(*kept.find(whole), 1);
    QCOMPARE(*kept.find(part), 2);
    QCOMPARE(*kept.find(QStringLiteral("SELECT ? FROM \"Inventory\"")), 2);
    QCOMPARE(&kept.emplace(QString::fromUtf8("SELECT ? FROM \"Inventory\" -- and more")), kept.find(whole));
    kept.erase(part);
    QVERIFY(!kept.find(part));
    QCOMPARE(*kept.find(whole), 1);
    kept.clear();
    QVERIFY(!kept.find(whole));
}

void TestData::placeholdersNumbered_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("numbered");
    QTest::newRow("plain") << "a = ? AND b = ?" << "a = $1 AND b = $2";
    QTest::newRow("quoted texts") << "'?' = ? AND 'it''s ?' = ?" << "'?' = $1 AND 'it''s ?' = $2";
    QTest::newRow("quoted names") << R"("a?b" = ? AND "x""?" = ?)" << R"("a?b" = $1 AND "x""?" = $2)";
    QTest::newRow("backslash") << R"(a LIKE ? ESCAPE '\' AND b = ?)" << R"(a LIKE $1 ESCAPE '\' AND b = $2)";
    QTest::newRow("comments") << "a = ? -- b = ?\n AND /* ? */ c = ?" << "a = $1 -- b = ?\n AND /* ? */ c = $2";
}

void TestData::placeholdersNumbered()
{
    QFETCH(QString, sql);
    QFETCH(QString, numbered);
    QCOMPARE(QString::fromStdString(PgStatements::numbered(sql)), numbered);
}

void TestData::misspeltColumnIsAnError()
{
    Fixture f;
    QVERIFY_THROWS_EXCEPTION(DbError, gConn().exec(R"(SELECT "NoSuchColumn" FROM "Inventory")"));
}

void TestData::openRefusesMissingAndForeignFiles()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    QString why;
    QVERIFY(!gConn().open(f.dir() + "/nothing.db", QString(), &why));
    QVERIFY(!QFile::exists(f.dir() + "/nothing.db")); // opening never creates a file
    QFile junk(f.dir() + "/junk.db");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a database");
    junk.close();
    QVERIFY(!gConn().open(junk.fileName(), QString(), &why));
    QVERIFY(!gConn().isOpen());
}

// The store holds customers' names and balances and the cashiers'
// password keys: its file and the journal beside it are the owner's only.
void TestData::storeFilesAreOwnersOnly()
{
    Fixture f;
    const QString path = f.dbPath();
    gConn().exec(R"(UPDATE "TaxInfo" SET "TaxName" = 'State')"); // the journal is written
    auto modes = [&] {
        return QList<int>{test::fileMode(path), test::fileMode(path + "-wal"), test::fileMode(path + "-shm")};
    };
    QCOMPARE(modes(), (QList<int>{0600, 0600, 0600}));

    // A store that others may read, as an older program left it, is
    // narrowed when it is opened, and the log says so.
    gConn().close();
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^" + QRegularExpression::escape(path) + " .*644.*600"));
    QString why;
    QVERIFY2(gConn().open(path, QString(), &why), qPrintable(why));
    gConn().exec(R"(UPDATE "TaxInfo" SET "TaxName" = 'County')");
    QCOMPARE(modes(), (QList<int>{0600, 0600, 0600}));
}

void TestData::passwords()
{
    const QByteArray salt = Passwords::newSalt();
    const QString key = Passwords::storeKey("2468", salt);
    QVERIFY(Passwords::isStoreKey(key));
    QVERIFY(key.startsWith(Passwords::kKeyPrefix));
    QVERIFY(!key.contains("2468"));
    // Found by equality: the same password and salt give the same key, and
    // any other password or store a different one.
    QCOMPARE(Passwords::storeKey("2468", salt), key);
    // argon2id at 19 MiB and two passes, 32 bytes in hex after the prefix.
    unsigned char raw[32];
    QVERIFY(crypto_pwhash(raw, sizeof raw, "2468", 4, reinterpret_cast<const unsigned char *>(salt.constData()), 2,
                          19u * 1024u * 1024u, crypto_pwhash_ALG_ARGON2ID13)
            == 0);
    const QByteArray hex = QByteArray(reinterpret_cast<const char *>(raw), sizeof raw).toHex();
    QCOMPARE(key, QLatin1String(Passwords::kKeyPrefix) + QString::fromLatin1(hex));
    QVERIFY(Passwords::storeKey("2469", salt) != key);
    QByteArray otherSalt = salt;
    otherSalt[0] = char(otherSalt[0] ^ 1);
    QVERIFY(Passwords::storeKey("2468", otherSalt) != key);
    QVERIFY(Passwords::newSalt() != salt);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Passwords::storeKey("", salt));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Passwords::storeKey("2468", salt.left(8)));

    // The older forms: a per-cashier argon2id string (Ann's "3333" in a
    // database of the first release), and a clear text.
    const QString older =
        "$argon2id$v=19$m=19456,t=2,p=1$p+mveZZfhTA+gE95GWnNWQ$kv6Ne8i4si5Y5k27AXteOvqEzmOjtTopggmqmNoa6QM";
    QVERIFY(Passwords::isOlderHash(older) && !Passwords::isStoreKey(older));
    QVERIFY(Passwords::verifyOlder("3333", older));
    QVERIFY(!Passwords::verifyOlder("3334", older));
    QVERIFY(!Passwords::verifyOlder("", older));
    QVERIFY(Passwords::verifyOlder("legacy", "legacy"));
    QVERIFY(!Passwords::verifyOlder("", ""));
    QVERIFY(!Passwords::verifyOlder(key, key)); // a key is never compared as text
    QVERIFY(!Passwords::isStoreKey("legacy"));
    QVERIFY(!Passwords::isStoreKey(key.left(key.size() - 1)));
}

void TestData::demoStore()
{
    Fixture f(Fixture::Engine::SQLite, true);
    QVERIFY(test::count("Inventory") >= 200);
    QCOMPARE(test::count("Checkers"), 3);
    QCOMPARE(test::count("Depts", R"("AgeVerify" AND "Age" = ?)", {"21"}), 5); // with the tobacco files' MSA and MSA2
    for (const char *flag : {"Taxed", "FoodStamp", "PmtByWIC", "Scale", "ManualPrice", "PriceEmbedded"})
        QVERIFY2(test::count("Inventory", Database::quote(flag)) > 0, flag);
    QVERIFY(test::count("Inventory", R"("ReturnCode" <> '')") > 0);
    // Every 12-digit code is a valid UPC-A.
    QSqlQuery q = gConn().exec(R"(SELECT "UPCCode" FROM "Inventory")");
    while (q.next()) {
        QString c = q.value(0).toString();
        if (c.size() != 12)
            continue;
        int odd = 0, even = 0;
        for (int i = 0; i < 11; ++i)
            (i % 2 == 0 ? odd : even) += c[i].digitValue();
        QVERIFY2((odd * 3 + even + c[11].digitValue()) % 10 == 0, qPrintable(c));
    }
    // The cashiers' passwords are their store keys.
    const std::pair<QString, QString> cashiers[] = {{"1", "1111"}, {"2", "2222"}, {"3", "3333"}};
    for (const auto &[id, password] : cashiers)
        QCOMPARE(test::one(R"(SELECT "Password" FROM "Checkers" WHERE "IDNumber" = ?)", {id}).toString(),
                 Passwords::keyFor(gConn(), password));
}

QTEST_MAIN(TestData)
#include "tst_data.moc"
