// The statements with values of an SQLite store run through the SQLite
// library (sqlitestatements.h), and the whole program reads what they
// give as it read what Qt's driver gave: each case runs the same statement
// both ways, on the store's own connection, and compares what was stored,
// what came back and what failed.
#include "db.h"
#include "fixture.h"
#include "programstate.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QUuid>
#include <QtTest>
#include <limits>
#include <sqlite3.h>

using namespace pos;
using pos::test::Fixture;

namespace {

sqlite3 *handle()
{
    const QVariant h = gConn().qt().driver()->handle();
    return qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.constData()) : nullptr;
}

// The statement through Qt's driver, as the data layer ran it before: the
// error text (empty when it ran) in the data layer's form.
QString viaDriver(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    q = QSqlQuery(gConn().qt());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return q.lastError().text() + " [" + sql + "]";
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        return q.lastError().text() + " [" + sql + "]";
    return {};
}

// A variant as the program can tell it: its type, nullness and value.
QString described(const QVariant &v)
{
    if (!v.isValid())
        return "invalid";
    QString value = v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString();
    if (v.typeId() == QMetaType::QString)
        value = QString::fromLatin1(value.toUtf8().toHex()); // every code unit
    return QStringLiteral("%1%2 %3").arg(v.metaType().name(), v.isNull() ? " null" : "", value);
}

QString described(const QSqlRecord &r)
{
    QStringList fields;
    for (int i = 0; i < r.count(); ++i) {
        const QSqlField f = r.field(i);
        fields << QStringLiteral("%1.%2 %3/%4: %5")
                      .arg(f.tableName(), f.name(), f.metaType().name())
                      .arg(f.typeID())
                      .arg(described(f.value()));
    }
    return fields.join('\n');
}

} // namespace

class TestSqliteStatements : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgramState(); }
    void valuesBoundAsTheDriverBindsThem_data();
    void valuesBoundAsTheDriverBindsThem();
    void rowsReadAsTheDriverReadsThem();
    void failuresToldAsTheDriverTellsThem_data();
    void failuresToldAsTheDriverTellsThem();
    void noReadLeftOpen();
    void transactions();
};

void TestSqliteStatements::valuesBoundAsTheDriverBindsThem_data()
{
    QTest::addColumn<QVariant>("value");
    const QDate day(2026, 2, 28);
    const QTime time(14, 35, 7, 123);
    QTest::newRow("nothing") << QVariant();
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("null int") << QVariant(QMetaType::fromType<int>());
    QTest::newRow("text, null") << QVariant(QString());
    QTest::newRow("text, empty") << QVariant(QString(""));
    QTest::newRow("text") << QVariant(QString("O'Brien é 😀 ? \\"));
    QTest::newRow("text with a nul") << QVariant(QString(QStringLiteral("a\0b")));
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("false") << QVariant(false);
    QTest::newRow("int") << QVariant(-5);
    QTest::newRow("uint") << QVariant(4000000000u);
    QTest::newRow("qlonglong") << QVariant(std::numeric_limits<qlonglong>::min());
    QTest::newRow("qulonglong") << QVariant(std::numeric_limits<qulonglong>::max());
    QTest::newRow("short") << QVariant::fromValue<short>(-7);
    QTest::newRow("double") << QVariant(-1234.5678);
    QTest::newRow("double, not a number") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("double, infinite") << QVariant(std::numeric_limits<double>::infinity());
    QTest::newRow("float") << QVariant(2.25f);
    QTest::newRow("bytes, null") << QVariant(QByteArray());
    QTest::newRow("bytes, empty") << QVariant(QByteArray(""));
    QTest::newRow("bytes") << QVariant(QByteArray("\0\xff", 2));
    QTest::newRow("date") << QVariant(day);
    QTest::newRow("date, invalid") << QVariant(QDate());
    QTest::newRow("time") << QVariant(time);
    QTest::newRow("time, invalid") << QVariant(QTime());
    QTest::newRow("timestamp") << QVariant(QDateTime(day, time));
    QTest::newRow("timestamp, UTC") << QVariant(QDateTime(day, time, Qt::UTC));
    QTest::newRow("timestamp, invalid") << QVariant(QDateTime());
    QTest::newRow("character") << QVariant(QChar(u'x'));
    QTest::newRow("identifier") << QVariant(QUuid("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"));
    QTest::newRow("identifier, null") << QVariant(QUuid());
    QTest::newRow("list") << QVariant(QStringList{"a"});
}

void TestSqliteStatements::valuesBoundAsTheDriverBindsThem()
{
    // Stored in a column of no type, which keeps each value as it was bound.
    QFETCH(QVariant, value);
    Fixture f;
    gConn().exec(R"(CREATE TABLE "Bound" ("Way" TEXT, "Value"))");
    const QString add = R"(INSERT INTO "Bound" ("Way", "Value") VALUES (?, ?))";
    QCOMPARE(gConn().execCount(add, {"direct", value}), 1);
    {
        QSqlQuery q;
        QCOMPARE(viaDriver(q, add, {"driver", value}), QString());
    }
    const QString read = R"(SELECT typeof("Value") || ' ' || quote("Value") FROM "Bound" WHERE "Way" = ?)";
    QCOMPARE(test::one(read, {"direct"}).toString(), test::one(read, {"driver"}).toString());
    // And what a statement finds with it.
    const QString find = R"(SELECT COUNT(*) FROM "Bound" WHERE "Value" IS ?)";
    QSqlQuery q;
    QCOMPARE(viaDriver(q, find, {value}), QString());
    QVERIFY(q.next());
    QCOMPARE(gConn().scalar(find, {value}).toInt(), q.value(0).toInt());
}

void TestSqliteStatements::rowsReadAsTheDriverReadsThem()
{
    // Each declared type holding each kind of stored value, and columns of
    // no declared type, read by one kept statement row after row: the
    // values, the columns' names and types, as the driver gave them.
    Fixture f;
    gConn().exec(R"(CREATE TABLE "Stored" ("Id" INTEGER PRIMARY KEY, "Int" INTEGER, "Big" BIGINT, "Text" TEXT,
                    "Flag" BOOLEAN, "Day" DATE, "Real" REAL, "Number" NUMERIC(10,2), "Bytes" BLOB, "Untyped"))");
    gConn().exec(R"(INSERT INTO "Stored" VALUES
        (1, 1, 5000000000, 'é😀', 1, '2026-02-28', 1.5, 12.25, X'00FF', 7),
        (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
        (3, 'abc', '', '', 0, '', -0.0, 'x', X'', 2.5),
        (4, -9223372036854775808, 9223372036854775807, CAST(X'FF41EDA080C080F4908080C3' AS TEXT), 'yes', 20260228, 1e300, -1,
         'text', X'41'))");
    const QString sql = R"(SELECT "Int", "Big", "Text", "Flag", "Day", "Real", "Number", "Bytes", "Untyped",
                                  "Untyped" || '' AS "Joined", 1 + 1 AS two, "Stored".*
                           FROM "Stored" WHERE "Id" = ?)";
    for (int id = 1; id <= 4; ++id) {
        QSqlQuery q;
        QCOMPARE(viaDriver(q, sql, {id}), QString());
        QVERIFY(q.next());
        const QSqlRecord expected = q.record();
        q.finish();
        const QSqlRecord r = gConn().firstRow(sql, {id});
        QCOMPARE(described(r), described(expected));
        QCOMPARE(r, expected);
        const QVariantList values = gConn().firstValues(sql, {id});
        QCOMPARE(values.size(), qsizetype(expected.count()));
        for (int c = 0; c < expected.count(); ++c)
            QCOMPARE(described(values[c]), described(expected.value(c)));
        // One column at a time.
        for (const char *column : {"Int", "Big", "Text", "Flag", "Day", "Real", "Number", "Bytes", "Untyped"})
            QCOMPARE(described(gConn().scalar(QStringLiteral(R"(SELECT "%1" FROM "Stored" WHERE "Id" = ?)")
                                                  .arg(QLatin1String(column)),
                                              {id})),
                     described(expected.value(QLatin1String(column))));
    }
    // No row: an empty record, no values, an invalid value.
    QVERIFY(gConn().firstRow(sql, {99}).isEmpty());
    QVERIFY(gConn().firstValues(sql, {99}).isEmpty());
    QVERIFY(!gConn().scalar(sql, {99}).isValid());
}

void TestSqliteStatements::failuresToldAsTheDriverTellsThem_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::newRow("no such column") << R"(SELECT "NoSuchColumn" FROM "Categories" WHERE "Name" = ?)"
                                    << QVariantList{"a"};
    QTest::newRow("not SQL") << "SELEKT ?" << QVariantList{"a"};
    QTest::newRow("duplicate key") << R"(INSERT INTO "Categories" ("IDNumber", "Name") VALUES (?, ?))"
                                   << QVariantList{"1", "again"};
    QTest::newRow("a value too few") << R"(SELECT ? + ?)" << QVariantList{1};
    QTest::newRow("a value too many") << R"(SELECT ?)" << QVariantList{1, 2};
    QTest::newRow("two statements") << R"(SELECT ?; SELECT 2)" << QVariantList{1};
    QTest::newRow("a comment after") << "SELECT ?; -- done" << QVariantList{1};
}

void TestSqliteStatements::failuresToldAsTheDriverTellsThem()
{
    // The same text as before: the driver's message and the statement. A
    // statement that failed serves again once its cause is gone.
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    Fixture f;
    gConn().insert("Categories", {{"IDNumber", "1"}, {"Name", "A"}});
    QSqlQuery q;
    const QString expected = viaDriver(q, sql, params);
    q = QSqlQuery();
    QVERIFY(!expected.isEmpty());
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            gConn().execCount(sql, params);
            QFAIL("the statement ran");
        } catch (const DbError &e) {
            QCOMPARE(e.text(), expected);
        }
    }
    if (QTest::currentDataTag() == QLatin1String("duplicate key")) {
        gConn().execCount(R"(DELETE FROM "Categories" WHERE "IDNumber" = ?)", {"1"});
        QCOMPARE(gConn().execCount(sql, params), 1);
    }
}

void TestSqliteStatements::noReadLeftOpen()
{
    // However little of a statement's rows is read, it leaves no read of
    // the file open: the log can be checkpointed whole by another station.
    Fixture f;
    for (int i = 1; i <= 3; ++i)
        gConn().insert("Categories", {{"IDNumber", QString::number(i)}, {"Name", "c"}});
    Database &db = gConn();
    const QString all = R"(SELECT "IDNumber" FROM "Categories" WHERE "Name" = ? ORDER BY "IDNumber")";
    QCOMPARE(db.scalar(all, {"c"}).toString(), QString("1"));
    QCOMPARE(sqlite3_txn_state(handle(), nullptr), SQLITE_TXN_NONE);
    QCOMPARE(db.firstRow(all, {"c"}).value(0).toString(), QString("1"));
    QCOMPARE(sqlite3_txn_state(handle(), nullptr), SQLITE_TXN_NONE);
    QCOMPARE(db.execCount(R"(UPDATE "Categories" SET "Name" = ? WHERE "Name" = ? RETURNING "IDNumber")", {"d", "c"}),
             3);
    QCOMPARE(sqlite3_txn_state(handle(), nullptr), SQLITE_TXN_NONE);
    QVERIFY(db.insert("Invoices", {{"Type", "Sales"}}, "InvoiceID") > 0);
    QCOMPARE(sqlite3_txn_state(handle(), nullptr), SQLITE_TXN_NONE);
    for (sqlite3_stmt *s = sqlite3_next_stmt(handle(), nullptr); s; s = sqlite3_next_stmt(handle(), s))
        QVERIFY2(!sqlite3_stmt_busy(s), sqlite3_sql(s));

    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "checkpointer");
    other.setDatabaseName(f.dbPath());
    QVERIFY(other.open());
    {
        QSqlQuery q(other);
        QVERIFY(q.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0); // not kept from it by a reader
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("checkpointer");
}

void TestSqliteStatements::transactions()
{
    // Begun, committed and rolled back on the connection the statements
    // run on; a commit that fails says why in the driver's words and
    // leaves nothing of the transaction.
    Fixture f;
    Database &db = gConn();
    {
        Transaction tx;
        db.insert("Categories", {{"IDNumber", "1"}, {"Name", "A"}});
        QVERIFY(!sqlite3_get_autocommit(handle()));
        tx.commit();
    }
    QVERIFY(sqlite3_get_autocommit(handle()));
    {
        Transaction tx;
        db.insert("Categories", {{"IDNumber", "2"}, {"Name", "B"}});
    }
    QCOMPARE(test::count("Categories"), 1);

    // A deferred foreign key that is broken at the commit.
    db.exec(R"(CREATE TABLE "Parent" ("Id" INTEGER PRIMARY KEY))");
    db.exec(R"(CREATE TABLE "Child" ("Parent" INTEGER REFERENCES "Parent" ("Id") DEFERRABLE INITIALLY DEFERRED))");
    db.exec("PRAGMA foreign_keys = ON");
    try {
        Transaction tx;
        db.insert("Categories", {{"IDNumber", "3"}, {"Name", "C"}});
        db.insert("Child", {{"Parent", 5}});
        tx.commit();
        QFAIL("the commit was accepted");
    } catch (const DbError &e) {
        QCOMPARE(e.text(), QString("commit failed: FOREIGN KEY constraint failed Unable to commit transaction"));
    }
    QVERIFY(sqlite3_get_autocommit(handle()));
    QCOMPARE(test::count("Categories"), 1);
    QCOMPARE(test::count("Child"), 0);
}

QTEST_MAIN(TestSqliteStatements)
#include "tst_sqlitestatements.moc"
