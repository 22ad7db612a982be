// Schema upgrades: a database of an older version is brought up to date in
// place when it is opened, and a newer or foreign one is refused.
#include "fixture.h"
#include "money.h"
#include "passwords.h"
#include "programstate.h"
#include "salerecords.h"
#include "schema.h"
#include "security.h"
#include "timefmt.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <sqlite3.h>
#include <thread>

using namespace pos;
using pos::test::Fixture;

namespace {

// The indexes of version 2.
const std::pair<QString, QString> kLookups[] = {
    {"InvoiceDetails", "OrderID"},
    {"Open_Shift", "CashierID"},
    {"Invoices", "CustomerID"},
    {"LiveCashierData", "CashierID"},
};

// A connection of its own to a store database, that never upgrades it:
// another station, or a look at the database from outside the program.
struct RawConnection {
    RawConnection(const QString &path, const QString &connectionName) : name(connectionName)
    {
        auto t = DbTarget::parse(path);
        const bool pg = t->dialect == Dialect::PostgreSQL;
        db = QSqlDatabase::addDatabase(pg ? "QPSQL" : "QSQLITE", name);
        db.setDatabaseName(pg ? t->dbname : t->path);
        if (pg) {
            db.setHostName(t->host);
            db.setPort(t->port);
            db.setUserName(t->user);
        }
        if (!db.open())
            qWarning("%s", qPrintable(db.lastError().text()));
    }
    ~RawConnection()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &p : params)
            q.addBindValue(p);
        if (!q.exec())
            qWarning("%s", qPrintable(q.lastError().text()));
        return q.next() ? q.value(0) : QVariant();
    }
    QString name;
    QSqlDatabase db;
};

int rows(QSqlDatabase db, const QString &table)
{
    QSqlQuery q(db);
    q.exec("SELECT COUNT(*) FROM " + Database::quote(table));
    return q.next() ? q.value(0).toInt() : -1;
}

// A plain index on exactly that one column (not a LOWER() one).
bool hasIndexOn(QSqlDatabase db, const QString &table, const QString &column)
{
    QSqlQuery q(db);
    q.prepare(db.driverName() == "QPSQL"
                  ? "SELECT COUNT(*) FROM pg_indexes WHERE tablename = ? AND indexdef LIKE ?"
                  : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql LIKE ?");
    q.addBindValue(table);
    q.addBindValue("%(\"" + column + "\")");
    return q.exec() && q.next() && q.value(0).toInt() == 1;
}

// Every table, index and trigger of an SQLite database with its definition.
QStringList sqliteSchema()
{
    QStringList out;
    QSqlQuery q = gConn().exec("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    while (q.next())
        out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join(" | ");
    return out;
}

struct VersionOne {
    QString path;
    QHash<QString, int> rows; // what each table holds
};

// A store database at version 1, closed. On SQLite it is loaded from the SQL
// text of a demo store that the version-1 program made (with a finished and
// a held sale added); on PostgreSQL it is built from the version-1 tables
// with the same sale, a product and a customer. extraSql runs on it last.
VersionOne makeVersionOne(const Fixture &f, Fixture::Engine e, const QString &extraSql = {})
{
    VersionOne v1;
    if (e == Fixture::Engine::SQLite) {
        QFile file(QFINDTESTDATA("store-v1.sql"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no store-v1.sql");
        const QByteArray dump = file.readAll();
        const QRegularExpression insert("^INSERT INTO \"([^\"]+)\" VALUES", QRegularExpression::MultilineOption);
        for (auto it = insert.globalMatch(QString::fromUtf8(dump)); it.hasNext();)
            ++v1.rows[it.next().captured(1)];
        v1.path = f.dir() + "/v1.db";
        sqlite3 *db = nullptr;
        sqlite3_open_v2(v1.path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (sqlite3_exec(db, (dump + extraSql.toUtf8()).constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("store-v1.sql: %s", sqlite3_errmsg(db));
        sqlite3_close(db);
        return v1;
    }
    Database &db = gConn();
    db.exec("DROP SCHEMA public CASCADE");
    db.exec("CREATE SCHEMA public");
    for (const TableDef &t : Schema::tables())
        for (const QString &sql : Schema::createStatements(t, db.dialect()))
            db.exec(sql);
    auto put = [&](const QString &table, const Row &row, const QString &id = {}) {
        ++v1.rows[table];
        return db.insert(table, row, id);
    };
    put("SchemaVersion", {{"Version", 1}});
    put("Inventory", {{"UPCCode", "041196100075"}, {"ItemDescription", "Long Grain Rice 2 lb"}, {"Price", 24900}});
    put("Customers", {{"CustomerNumber", "102"}, {"FirstName", "Rosa"}, {"Balance", 3107500}});
    const QDate day(2025, 12, 20);
    const Row paid = {{"Type", "Sales"}, {"CashierID", "2"}, {"OrderDate", day}, {"CustomerID", 0},
                      {"OrderTotal", 37800}, {"Cash", 40000}, {"Change", 2200}, {"OnHold", false}};
    const qint64 sale = put("Invoices", paid, "InvoiceID");
    const qint64 held = put("Invoices", {{"Type", "Sales"}, {"CashierID", "3"}, {"OrderDate", day}, {"CustomerID", 2},
                                         {"OrderTotal", 9900}, {"OnHold", true}},
                            "InvoiceID");
    Row copy = paid;
    copy.push_back({"InvoiceID", sale});
    put("Open_Shift", copy);
    put("InvoiceDetails", {{"OrderID", sale}, {"ProductID", "041196100075"}, {"Qty", 10000}, {"UnitPrice", 24900}});
    put("InvoiceDetails", {{"OrderID", sale}, {"ProductID", "041196100143"}, {"Qty", 10000}, {"UnitPrice", 12900}});
    put("InvoiceDetails", {{"OrderID", held}, {"ProductID", "041196100280"}, {"Qty", 10000}, {"UnitPrice", 9900}});
    put("LiveCashierData", {{"CashierID", "3"}, {"OrderID", held}, {"OtherDescription", QString::number(held)}});
    put("LiveCashierData", {{"CashierID", "3"}, {"OrderID", held}, {"ProductID", "041196100280"}, {"Item", true}});
    if (!extraSql.isEmpty())
        db.exec(extraSql);
    db.close();
    v1.path = f.dbPath();
    return v1;
}

// The cashiers of a version-2 store: per-cashier argon2id strings of 1111,
// 2222 and 3333 (those of store-v1.sql), and a clear text that an older
// system left.
const std::pair<QString, QString> kVersionTwoCashiers[] = {{"1", "1111"}, {"2", "2222"}, {"3", "3333"}, {"4", "4444"}};
const QString kOlderHashes[] = {
    "$argon2id$v=19$m=19456,t=2,p=1$h2pymGuGRupAgswmYJSgkA$R5f2hniqSqw/AQgfmycUwvP/kgpPFfFm/cNJNrQXOjc",
    "$argon2id$v=19$m=19456,t=2,p=1$t2gR0TVbplWX+BUN6tf9EA$wuZGQktQfOra9PrEo+BMq6yRHNk8/4HfQE/f7yiD/xw",
    "$argon2id$v=19$m=19456,t=2,p=1$p+mveZZfhTA+gE95GWnNWQ$kv6Ne8i4si5Y5k27AXteOvqEzmOjtTopggmqmNoa6QM",
};

// A store database at version 2, closed: version 1 with the indexes of
// step 2, and the cashiers above.
VersionOne makeVersionTwo(const Fixture &f, Fixture::Engine e)
{
    VersionOne v2 = makeVersionOne(f, e);
    RawConnection db(v2.path, "make version 2");
    for (const auto &[table, column] : kLookups) {
        QSqlQuery q(db.db); // unprepared: the server cannot prepare definitions
        if (!q.exec(QStringLiteral(R"(CREATE INDEX "ix_%1_%2" ON "%1" ("%2"))").arg(table, column)))
            qFatal("%s", qPrintable(q.lastError().text()));
    }
    db.scalar(R"(UPDATE "SchemaVersion" SET "Version" = 2)");
    auto cashier = [&](const QString &id, const QString &password) {
        db.scalar(R"(INSERT INTO "Checkers" ("IDNumber", "Name", "Password", "Level", "Supervisor", "SignedOn")
                     VALUES (?, ?, ?, '3', FALSE, FALSE))",
                  {id, "Cashier " + id, password});
        ++v2.rows["Checkers"];
    };
    if (e == Fixture::Engine::PostgreSQL) // store-v1.sql has them on SQLite
        for (int i = 0; i < 3; ++i)
            cashier(QString::number(i + 1), kOlderHashes[i]);
    cashier("4", "4444");
    return v2;
}

void checkRowsKept(QSqlDatabase db, const VersionOne &v1)
{
    for (const TableDef &t : Schema::tables())
        QVERIFY2(rows(db, t.name) == v1.rows.value(t.name), qPrintable(t.name));
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgramState(); }
    void upgradesLandedSqliteStore();
    void upgradesPostgresStore()
    {
        POS_REQUIRE_POSTGRES();
        Fixture f(Fixture::Engine::PostgreSQL);
        checkUpgrade(f, Fixture::Engine::PostgreSQL);
    }
    void failedUpgradeChangesNothingSqlite() { failedUpgradeChangesNothing(Fixture::Engine::SQLite); }
    void failedUpgradeChangesNothingPostgres()
    {
        POS_REQUIRE_POSTGRES();
        failedUpgradeChangesNothing(Fixture::Engine::PostgreSQL);
    }
    void upgradesVersionTwoStore_data();
    void upgradesVersionTwoStore();
    void upgradesVersionThreeStore_data();
    void upgradesVersionThreeStore();
    void upgradesVersionFourStore_data() { upgradesVersionTwoStore_data(); }
    void upgradesVersionFiveStore_data();
    void upgradesVersionFiveStore();
    void upgradesVersionFourStore();
    void upgradesVersionSevenStore_data();
    void upgradesVersionSevenStore();
    void upgradesVersionEightStore_data();
    void upgradesVersionEightStore();
    void upgradesVersionNineStore_data() { upgradesVersionTwoStore_data(); }
    void upgradesVersionNineStore();
    void upgradesVersionTenStore_data() { upgradesVersionTwoStore_data(); }
    void upgradesVersionTenStore();
    void upgradesVersionElevenStore_data() { upgradesVersionTwoStore_data(); }
    void upgradesVersionElevenStore();
    void secondStationWaitsAndFindsItDone();
    void refusedDatabasesStayAsTheyAre_data();
    void refusedDatabasesStayAsTheyAre();

private:
    void checkUpgrade(const Fixture &f, Fixture::Engine e);
    void failedUpgradeChangesNothing(Fixture::Engine e);
};

// Opens a version-1 database and checks it is at our version with every row.
void TestSchema::checkUpgrade(const Fixture &f, Fixture::Engine e)
{
    const VersionOne v1 = makeVersionOne(f, e);
    QString why;
    QVERIFY2(gConn().open(v1.path, {}, &why), qPrintable(why));
    QCOMPARE(test::one(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), Schema::kVersion);
    for (const auto &[table, column] : kLookups)
        QVERIFY2(hasIndexOn(gConn().qt(), table, column), qPrintable(table + "." + column));
    checkRowsKept(gConn().qt(), v1);
    QCOMPARE(test::one(R"(SELECT "Price" FROM "Inventory" WHERE "UPCCode" = ?)", {"041196100075"}).toLongLong(), 24900);
    QCOMPARE(test::one(R"(SELECT "Balance" FROM "Customers" WHERE "CustomerNumber" = ?)", {"102"}).toLongLong(), 3107500);
    QCOMPARE(test::count("Invoices", R"("CustomerID" = ? AND "OnHold")", {2}), 1);
    QCOMPARE(test::one(R"(SELECT SUM(d."UnitPrice") FROM "InvoiceDetails" d JOIN "Invoices" i ON i."InvoiceID" = d."OrderID"
                          WHERE i."CustomerID" = ?)",
                       {0})
                 .toLongLong(),
             37800);
    QCOMPARE(test::count("Open_Shift", R"("CashierID" = ? AND "OrderTotal" = ?)", {"2", 37800}), 1);
    QCOMPARE(test::count("LiveCashierData", R"("CashierID" = ?)", {"3"}), 2);
    QVERIFY(hasIndexOn(gConn().qt(), "Checkers", "Password"));
    QCOMPARE(Passwords::storeSalt(gConn()).size(), 16);
    // The autonumbers go on from where they were.
    QCOMPARE(gConn().insert("Invoices", {{"Type", "Sales"}}, "InvoiceID"), 3);
}

void TestSchema::upgradesLandedSqliteStore()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    checkUpgrade(f, Fixture::Engine::SQLite);
    if (QTest::currentTestFailed())
        return;
    // An upgraded database and a new one are the same.
    const QStringList upgraded = sqliteSchema();
    QString why;
    QVERIFY2(gConn().create(f.dir() + "/new.db", {}, &why), qPrintable(why));
    QCOMPARE(upgraded, sqliteSchema());
    QCOMPARE(test::one(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), Schema::kVersion);
}

void TestSchema::failedUpgradeChangesNothing(Fixture::Engine e)
{
    Fixture f(e, false, e == Fixture::Engine::SQLite);
    // A table in the way of the last index of step 2: the step fails after
    // it has made the other three.
    const VersionOne v1 = makeVersionOne(f, e, R"(CREATE TABLE "ix_LiveCashierData_CashierID" ("x" INTEGER))");
    QString why;
    QVERIFY(!gConn().open(v1.path, {}, &why));
    QVERIFY(!gConn().isOpen());
    QVERIFY(!gConn().openFoundNewerSchema());
    QVERIFY2(why.startsWith(QStringLiteral("The database could not be upgraded from schema version 1 to %1: ")
                                .arg(Schema::kVersion)),
             qPrintable(why));
    RawConnection look(v1.path, "look");
    QCOMPARE(look.scalar(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), 1);
    for (const auto &[table, column] : kLookups)
        QVERIFY2(!hasIndexOn(look.db, table, column), qPrintable(table + "." + column));
    checkRowsKept(look.db, v1);
}

void TestSchema::upgradesVersionTwoStore_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

// Version 3: the store's salt and the key index; the passwords are left as
// they are, and each cashier signs on with the password of before, which is
// then held as its store key.
void TestSchema::upgradesVersionTwoStore()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    const Fixture::Engine e = postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite;
    Fixture f(e, false, !postgres);
    const VersionOne v2 = makeVersionTwo(f, e);
    QHash<QString, QString> before;
    {
        RawConnection look(v2.path, "look");
        for (const auto &[id, password] : kVersionTwoCashiers)
            before[id] = look.scalar(R"(SELECT "Password" FROM "Checkers" WHERE "IDNumber" = ?)", {id}).toString();
    }
    QVERIFY(Passwords::isOlderHash(before["1"]));

    QString why;
    QVERIFY2(gConn().open(v2.path, {}, &why), qPrintable(why));
    QCOMPARE(test::one(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), Schema::kVersion);
    checkRowsKept(gConn().qt(), v2);
    for (const auto &[table, column] : kLookups)
        QVERIFY2(hasIndexOn(gConn().qt(), table, column), qPrintable(table + "." + column));
    QVERIFY(hasIndexOn(gConn().qt(), "Checkers", "Password"));
    QCOMPARE(test::count("PasswordSalt"), 1);
    QCOMPARE(Passwords::storeSalt(gConn()).size(), 16);
    for (const auto &[id, password] : kVersionTwoCashiers)
        QCOMPARE(test::one(R"(SELECT "Password" FROM "Checkers" WHERE "IDNumber" = ?)", {id}).toString(), before[id]);

    QCOMPARE(CashierIdByPassword("1234"), QString());
    for (const auto &[id, password] : kVersionTwoCashiers) {
        QCOMPARE(CashierIdByPassword(password), id);
        QCOMPARE(test::one(R"(SELECT "Password" FROM "Checkers" WHERE "IDNumber" = ?)", {id}).toString(),
                 Passwords::keyFor(gConn(), password));
    }
    QCOMPARE(CashierIdByPassword("3333"), QString("3"));
    QCOMPARE(CashierIdByPassword("1234"), QString());
    checkRowsKept(gConn().qt(), v2);
}

void TestSchema::upgradesVersionThreeStore_data() { upgradesVersionTwoStore_data(); }

// Version 4: the index of the held sales. A version-3 store (today's
// without that step) with a held and a finished sale is upgraded and keeps
// both; the held-sale list then reads the index.
void TestSchema::upgradesVersionThreeStore()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    const qint64 held = gConn().insert("Invoices", {{"Type", "Sales"}, {"OnHold", true}}, "InvoiceID");
    gConn().insert("Invoices", {{"Type", "Sales"}, {"OnHold", false}});
    test::backToVersion(3);
    gConn().close();

    QString why;
    QVERIFY2(gConn().open(f.dbPath(), {}, &why), qPrintable(why));
    QCOMPARE(test::one(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), Schema::kVersion);
    QCOMPARE(test::count("Invoices"), 2);
    QCOMPARE(test::one(R"(SELECT "InvoiceID" FROM "Invoices" WHERE "OnHold" = TRUE)").toLongLong(), held);
    QCOMPARE(test::one(postgres ? R"(SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'ix_Invoices_held')"
                                : R"(SELECT COUNT(*) FROM sqlite_master WHERE name = 'ix_Invoices_held')")
                 .toInt(),
             1);
    if (!postgres) {
        QSqlQuery plan = gConn().exec(R"(EXPLAIN QUERY PLAN SELECT "InvoiceID" FROM "Invoices" WHERE "OnHold" = TRUE
                                         ORDER BY "InvoiceID")");
        QString steps;
        while (plan.next())
            steps += plan.value(3).toString() + '\n';
        QVERIFY2(steps.contains("ix_Invoices_held"), qPrintable(steps));
    }
}

// Version 5: the day's history and the close-day lock gain their columns.
// A version-4 store with a closed day and a held lock keeps both.
void TestSchema::upgradesVersionFourStore()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    test::backToVersion(4);
    gConn().insert("Closed_shift", {{"InvoiceID", 41}, {"Type", "Sales"}, {"Cash", Money::dollars(5).toDb()}});
    gConn().exec(R"(UPDATE "ClosingDay" SET "CloseDay" = TRUE, "MachineKey" = '2')");
    gConn().close();

    QString why;
    QVERIFY2(gConn().open(f.dbPath(), {}, &why), qPrintable(why));
    QCOMPARE(test::one(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), Schema::kVersion);
    QSqlRecord closed = gConn().firstRow(R"(SELECT * FROM "Closed_shift")");
    QCOMPARE(closed.value("InvoiceID").toLongLong(), 41);
    QCOMPARE(Money::fromDb(closed.value("Cash")), Money::dollars(5));
    QVERIFY(!closed.value("WIC").toBool() && !closed.value("StatementRun").toBool());
    QVERIFY(closed.value("FSChange").isNull() && closed.value("TaxExempt").isNull());
    QSqlRecord lock = gConn().firstRow(R"(SELECT * FROM "ClosingDay")");
    QVERIFY(lock.value("CloseDay").toBool());
    QCOMPARE(lock.value("MachineKey").toString(), QString("2"));
    QVERIFY(lock.value("LockTime").isNull());
    QCOMPARE(gConn().insert("Closeday", {{"InvoiceID", 41}}, "ID") > 0, true);
}

void TestSchema::upgradesVersionFiveStore_data() { upgradesVersionTwoStore_data(); }

// Version 6: the indexes of the products' descriptions. A version-5 store
// with its products is upgraded and keeps them; the type-ahead's look-up
// then reads the description index (SQLite) or the trigram index (server).
void TestSchema::upgradesVersionFiveStore()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    gConn().insert("Inventory", {{"UPCCode", "1"}, {"ItemDescription", "WHOLE MILK"}});
    gConn().insert("Inventory", {{"UPCCode", "2"}, {"ItemDescription", "BREAD"}});
    test::backToVersion(5);
    gConn().close();

    QString why;
    QVERIFY2(gConn().open(f.dbPath(), {}, &why), qPrintable(why));
    QCOMPARE(test::one(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), Schema::kVersion);
    QCOMPARE(test::count("Inventory"), 2);
    QCOMPARE(test::one(R"(SELECT "UPCCode" FROM "Inventory" WHERE "ItemDescription" = 'WHOLE MILK')").toString(),
             QString("1"));
    QString steps;
    if (postgres) {
        gConn().exec("SET enable_seqscan = off");
        QSqlQuery plan = gConn().exec(R"(EXPLAIN SELECT "UPCCode" FROM "Inventory"
                                         WHERE LOWER("ItemDescription") LIKE '%mil%')");
        while (plan.next())
            steps += plan.value(0).toString() + '\n';
        gConn().exec("SET enable_seqscan = on");
        QVERIFY2(steps.contains("ix_Inventory_description_parts"), qPrintable(steps));
    } else {
        QSqlQuery plan = gConn().exec(R"(EXPLAIN QUERY PLAN SELECT "UPCCode" FROM "Inventory"
                                         WHERE "ItemDescription" LIKE '%mil%' ORDER BY "ItemDescription", "UPCCode")");
        while (plan.next())
            steps += plan.value(3).toString() + '\n';
        QVERIFY2(steps.contains("ix_Inventory_description"), qPrintable(steps));
    }
}

void TestSchema::upgradesVersionSevenStore_data() { upgradesVersionTwoStore_data(); }

// Version 8: a deleted customer keeps every column. A version-7 store's
// deleted customer stays, with the new columns empty.
void TestSchema::upgradesVersionSevenStore()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    test::backToVersion(7);
    gConn().insert("DeletedCustomers", {{"PastID", 7}, {"CustomerNumber", "C7"}, {"Balance", Money::dollars(3).toDb()}});
    gConn().close();

    QString why;
    QVERIFY2(gConn().open(f.dbPath(), {}, &why), qPrintable(why));
    QCOMPARE(test::one(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), Schema::kVersion);
    QSqlRecord gone = gConn().firstRow(R"(SELECT * FROM "DeletedCustomers")");
    QCOMPARE(gone.value("PastID").toLongLong(), 7);
    QCOMPARE(gone.value("CustomerNumber").toString(), QString("C7"));
    QCOMPARE(Money::fromDb(gone.value("Balance")), Money::dollars(3));
    for (const char *column : test::kDeletedCustomerColumns)
        QVERIFY2(gone.indexOf(column) >= 0, column);
    QVERIFY(gone.value("StateLicense").isNull() && !gone.value("MSA").toBool());
}

void TestSchema::upgradesVersionEightStore_data() { upgradesVersionTwoStore_data(); }

// Version 9: the index of the invoices in order date order. A version-8
// store keeps its invoices, and the lookup's first page then walks the
// index instead of sorting every match.
void TestSchema::upgradesVersionEightStore()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    for (int i = 0; i < 3; ++i)
        gConn().insert("Invoices", {{"Type", "Sales"}, {"OrderDate", dateToDb(QDate(2026, 5, 3 - i))}});
    test::backToVersion(8);
    gConn().close();

    QString why;
    QVERIFY2(gConn().open(f.dbPath(), {}, &why), qPrintable(why));
    QCOMPARE(test::one(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), Schema::kVersion);
    QCOMPARE(test::count("Invoices"), 3);
    QString steps;
    if (postgres) {
        gConn().exec("SET enable_seqscan = off");
        QSqlQuery plan = gConn().exec(R"(EXPLAIN SELECT "InvoiceID" FROM "Invoices" ORDER BY "OrderDate", "InvoiceID" LIMIT 5)");
        while (plan.next())
            steps += plan.value(0).toString() + '\n';
        gConn().exec("SET enable_seqscan = on");
    } else {
        QSqlQuery plan = gConn().exec(R"(EXPLAIN QUERY PLAN SELECT "InvoiceID" FROM "Invoices"
                                         WHERE CAST("InvoiceID" AS TEXT) LIKE '%7%' ORDER BY "OrderDate", "InvoiceID")");
        while (plan.next())
            steps += plan.value(3).toString() + '\n';
    }
    QVERIFY2(steps.contains("ix_Invoices_OrderDate"), qPrintable(steps));
}

// Version 10: the key of the department numbers. A version-9 store gets
// it, and then refuses a second department of a number (a blank number,
// which no screen shows, is no key); a store that already holds such a
// pair keeps both rows and gets a plain index.
void TestSchema::upgradesVersionNineStore()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    auto addDept = [](const char *number, const char *name) {
        gConn().insert("Depts", {{"IDNumber", number}, {"Name", name}});
    };
    addDept("7", "BEER");
    addDept("", "NO NUMBER");
    addDept("", "NONE EITHER");
    for (bool pair : {false, true}) {
        test::backToVersion(9); // the key, made by the step before each round, goes
        if (pair)
            addDept("7", "WINE");
        gConn().close();
        QString why;
        QVERIFY2(gConn().open(f.dbPath(), {}, &why), qPrintable(why));
        QCOMPARE(test::one(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), Schema::kVersion);
        QCOMPARE(test::count("Depts", R"("IDNumber" = '7')"), pair ? 2 : 1);
        QCOMPARE(test::count("Depts", R"("IDNumber" = '')"), 2);
        if (!pair)
            QVERIFY_THROWS_EXCEPTION(DbError, addDept("7", "WINE"));
        else
            QVERIFY(hasIndexOn(gConn().qt(), "Depts", "IDNumber"));
    }
}

// Version 11: the catalogue rows name the shipped catalogue's version. A
// version-10 store keeps its rows, each without a version (the rows of a
// catalogue from before the mark), and a row takes one from now on.
void TestSchema::upgradesVersionTenStore()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    test::backToVersion(10);
    gConn().insert("~ReportPopup", {{"FormID", 301}, {"FormTitle", "All Transactions"}});
    gConn().insert("~ReportFiles", {{"FormID", 301}, {"ReportName", "AllTransactions.rpt"}});
    gConn().close();

    QString why;
    QVERIFY2(gConn().open(f.dbPath(), {}, &why), qPrintable(why));
    QCOMPARE(test::one(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), Schema::kVersion);
    for (const char *table : {"~ReportPopup", "~ReportFiles"}) {
        const QString t = Database::quote(table);
        QCOMPARE(test::count(table, R"("FormID" = 301 AND "CatalogueVersion" IS NULL)"), 1);
        gConn().exec(QStringLiteral(R"(UPDATE %1 SET "CatalogueVersion" = 2)").arg(t));
        QCOMPARE(test::one(QStringLiteral(R"(SELECT "CatalogueVersion" FROM %1)").arg(t)).toInt(), 2);
    }
}

// Version 12: the marks of the sales open on the counters. A version-11
// store keeps its invoices and starts with no mark; a mark then names one
// invoice per register and counter.
void TestSchema::upgradesVersionElevenStore()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    const qint64 open = gConn().insert("Invoices", {{"Type", "Sales"}}, "InvoiceID");
    test::backToVersion(11);
    gConn().close();

    QString why;
    QVERIFY2(gConn().open(f.dbPath(), {}, &why), qPrintable(why));
    QCOMPARE(test::one(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), Schema::kVersion);
    QCOMPARE(test::count("Invoices"), 1);
    QCOMPARE(test::count("OpenSales"), 0);
    markOpenSale("2", "Keyboard", open);
    markOpenSale("2", "Keyboard", open + 1);
    markOpenSale("2", "Touch", open);
    QCOMPARE(test::count("OpenSales", R"("POSNumber" = '2' AND "Counter" = 'Keyboard' AND "InvoiceID" = ?)", {open + 1}),
             1);
    QCOMPARE(test::count("OpenSales"), 2);
    markOpenSale("2", "Keyboard", 0);
    QCOMPARE(test::count("OpenSales"), 1);
}

// Two stations open the same old server database: the second waits for the
// first one's upgrade and then leaves the steps alone.
void TestSchema::secondStationWaitsAndFindsItDone()
{
    POS_REQUIRE_POSTGRES();
    Fixture f(Fixture::Engine::PostgreSQL);
    const VersionOne v1 = makeVersionOne(f, Fixture::Engine::PostgreSQL);
    RawConnection first(v1.path, "first station");
    RawConnection watch(v1.path, "watch");
    // The first station holds the version row while it upgrades; it raises
    // only the version, so any index found afterwards was made by the
    // second station, which should have found nothing to do.
    QVERIFY(first.db.transaction());
    first.scalar(R"(UPDATE "SchemaVersion" SET "Version" = "Version")");

    bool opened = false;
    QString why;
    std::thread second([&] {
        opened = gConn().open(v1.path, {}, &why);
        gConn().close();
    });
    bool waited = false;
    for (int i = 0; i < 200 && !waited; ++i) {
        waited = watch.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                              "AND wait_event_type = 'Lock'")
                     .toInt()
            > 0;
        if (!waited)
            QThread::msleep(50);
    }
    first.scalar(R"(UPDATE "SchemaVersion" SET "Version" = ?)", {Schema::kVersion});
    const bool committed = first.db.commit();
    second.join();

    QVERIFY(committed);
    QVERIFY(waited);
    QVERIFY2(opened, qPrintable(why));
    QCOMPARE(watch.scalar(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), Schema::kVersion);
    for (const auto &[table, column] : kLookups)
        QVERIFY2(!hasIndexOn(watch.db, table, column), qPrintable(table + "." + column));
    checkRowsKept(watch.db, v1);
}

void TestSchema::refusedDatabasesStayAsTheyAre_data()
{
    QTest::addColumn<QVariant>("version"); // none: the version row is removed
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("newer");
    const int next = Schema::kVersion + 1;
    QTest::newRow("newer") << QVariant(next)
                           << QStringLiteral("The database is at schema version %1; this program knows versions up to %2.")
                                  .arg(next)
                                  .arg(Schema::kVersion)
                           << true;
    QTest::newRow("no version") << QVariant() << "The database has no schema version." << false;
    QTest::newRow("below the first")
        << QVariant(0) << "The database is at schema version 0, which this program cannot upgrade." << false;
}

void TestSchema::refusedDatabasesStayAsTheyAre()
{
    QFETCH(QVariant, version);
    QFETCH(QString, message);
    QFETCH(bool, newer);
    Fixture f;
    if (version.isValid())
        gConn().exec(R"(UPDATE "SchemaVersion" SET "Version" = ?)", {version});
    else
        gConn().exec(R"(DELETE FROM "SchemaVersion")");
    gConn().close();
    QString why;
    QVERIFY(!gConn().open(f.dbPath(), {}, &why));
    QCOMPARE(why, message);
    QCOMPARE(gConn().openFoundNewerSchema(), newer);
    QVERIFY(!gConn().isOpen());
    RawConnection look(f.dbPath(), "look");
    QCOMPARE(rows(look.db, "SchemaVersion"), version.isValid() ? 1 : 0);
    if (version.isValid())
        QCOMPARE(look.scalar(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), version.toInt());
}

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
