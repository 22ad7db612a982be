/*
 * Gives each test a known start: its own settings folder, a new store database unless none is
 * wanted, and message boxes answered by code instead of a person. The constructor sets up the
 * folder and the handlers first, then picks an SQLite path or empties a server database, and
 * creates the store through gConn. The SQL helpers further down work on that same global
 * connection, so they need a Fixture with an open database. The destructor closes the connection
 * and removes the handlers before the temporary folder goes.
 */
#include "fixture.h"

#include "demomonth.h"
#include "frmRestricted.h"
#include "process.h"
#include "schema.h"
#include "settings.h"
#include "startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QThread>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <stdexcept>

namespace pos::test {

QString Fixture::postgresUrl() { return qEnvironmentVariable("BRISQUELPOS_TEST_PG"); }


Fixture::Fixture(Engine engine, bool demo, bool noDatabase)
{
    if (!tmp_.isValid())
        throw std::runtime_error("no temporary folder");
    // The variable is in place before Settings::reset(), so settings loaded after the reset meet
    // the temporary folder.
    qputenv("BRISQUELPOS_CONFIG_DIR", QDir(tmp_.path()).filePath("config").toUtf8());
    Settings::reset();
    gConn().close();
    installAccessOverride();
    // The handler captures this, so it must not outlive the fixture. A box is recorded before it
    // is answered, and a queued answer wins over the default: with one Ignore queued and two YesNo
    // boxes, the first gets Ignore and the second Yes.
    Ui::setHandler([this](const Ui::Shown &s) {
        shown.push_back(s);
        if (!answers.empty()) {
            Ui::Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        switch (s.buttons) {
        case Ui::Buttons::YesNo:
        case Ui::Buttons::YesNoCancel: return Ui::Answer::Yes;
        case Ui::Buttons::AbortRetryIgnore: return Ui::Answer::Ignore;
        default: return Ui::Answer::Ok;
        }
    });
    Process::setRestartHandler([](const QStringList &) {});
    if (noDatabase)
        return;

    if (engine == Engine::PostgreSQL) {
        // Each test program has a server database of its own, so that the
        // programs can run side by side; it is emptied for every test case.
        auto base = DbTarget::parse(postgresUrl());
        if (!base)
            throw std::runtime_error("no test PostgreSQL server");
        // The name goes into CREATE DATABASE without quotes, so it is lowered and stripped to
        // letters, digits and underscores: base "pos" and program "Test-Sales" give
        // "pos_testsales".
        const QString mine = (base->dbname + '_' + QCoreApplication::applicationName()).toLower().remove(QRegularExpression("[^a-z0-9_]"));
        auto connectTo = [&](const QString &name, const QString &dbname) {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
            db.setDatabaseName(dbname);
            db.setHostName(base->host);
            db.setPort(base->port);
            db.setUserName(base->user);
            if (!db.open())
                throw std::runtime_error(db.lastError().text().toStdString());
            return db;
        };
        {
            // The inner block ends db and q before removeDatabase, which must not find the
            // connection still in use.
            QSqlDatabase db = connectTo("pos-test-admin", base->dbname);
            QSqlQuery q(db);
            // The server makes a database by copying its template, and
            // refuses while another program copies it too ("being accessed
            // by other users"): the programs start side by side, so the
            // copy is tried again for a while.
            QString why;
            // A database that exists already counts as success. Otherwise up to 100 pauses of 100
            // ms, about ten seconds, pass before the next failure throws with the server's last
            // error.
            for (int tries = 0;; ++tries) {
                q.exec("SELECT 1 FROM pg_database WHERE datname = '" + mine + "'");
                if (q.next() || q.exec("CREATE DATABASE " + mine))
                    break;
                why = q.lastError().text();
                if (tries == 100)
                    throw std::runtime_error("the test database was not made: " + why.toStdString());
                QThread::msleep(100);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("pos-test-admin");
        {
            QSqlDatabase db = connectTo("pos-test-reset", mine);
            QSqlQuery q(db);
            // A cascading drop reports what it takes along as notices; this level keeps them
            // quiet.
            q.exec("SET client_min_messages TO WARNING");
            q.exec("DROP SCHEMA public CASCADE");
            q.exec("CREATE SCHEMA public");
            db.close();
        }
        QSqlDatabase::removeDatabase("pos-test-reset");
        dbPath_ = QStringLiteral("postgresql://%1@localhost:%2/%3?host=%4").arg(base->user).arg(base->port).arg(mine, base->host);
    } else {
        dbPath_ = QDir(tmp_.path()).filePath("store.db");
    }
    QString why;
    // The store has to be created and open before the demo rows can be loaded into it.
    if (!gConn().create(dbPath_, QString(), &why))
        throw std::runtime_error(why.toStdString());
    if (demo)
        loadDemoStore();
    Settings::set(kDbSection, kDbPathKey, dbPath_);
}

Fixture::~Fixture()
{
    // Closed while tmp_ still lives: members are destroyed after this body, and the SQLite file's
    // folder with them.
    gConn().close();
    Ui::setHandler({});
    Process::setRestartHandler({});
}

const char *const kDeletedCustomerColumns[15] = {
    "CID",       "StateLicense", "TobaccoLicense", "LastPaymentDate", "LastPaymentAmount",
    "Payment",   "Ship",         "MSA",            "MSA2",            "Customer1",
    "Customer2", "Customer3",    "Customer4",      "custnumber",      "shiptonumber"};

// Undoes the upgrade steps from the newest down, each test removing what that version added. For
// 9, the parts of 12, 11 and 10 go, while the OrderDate index stays because 9 < 9 is false.
void backToVersion(int version)
{
    Database &db = gConn();
    auto dropColumn = [&db](const char *table, const char *column) {
        db.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(Database::quote(table), Database::quote(column)));
    };
    if (version < 12)
        db.exec(R"(DROP TABLE IF EXISTS "OpenSales")");
    if (version < 11)
        for (const char *table : {"~ReportPopup", "~ReportFiles"})
            dropColumn(table, "CatalogueVersion");
    if (version < 10) {
        // Either index name may be present, so both drops tolerate a missing one.
        db.exec(R"(DROP INDEX IF EXISTS "ux_Depts_IDNumber")");
        db.exec(R"(DROP INDEX IF EXISTS "ix_Depts_IDNumber")");
    }
    if (version < 9)
        db.exec(R"(DROP INDEX IF EXISTS "ix_Invoices_OrderDate")");
    if (version < 8)
        for (const char *column : kDeletedCustomerColumns)
            dropColumn("DeletedCustomers", column);
    if (version < 7)
        db.exec(R"(DROP INDEX IF EXISTS "ux_Inventory_UPCCode")");
    if (version < 6) {
        db.exec(R"(DROP INDEX "ix_Inventory_description")");
        db.exec(R"(DROP INDEX IF EXISTS "ix_Inventory_description_parts")");
    }
    if (version < 5)
        for (const auto &[table, column] : {std::pair{"Closed_shift", "FSChange"}, {"Closed_shift", "StatementRun"},
                                            {"Closed_shift", "WIC"}, {"Closed_shift", "TaxExempt"},
                                            {"ClosingDay", "LockTime"}, {"Closeday", "InvoiceID"}})
            dropColumn(table, column);
    if (version < 4)
        db.exec(R"(DROP INDEX "ix_Invoices_held")");
    // Without this the next open would take the stripped tables for current ones and skip the
    // upgrade.
    db.exec(R"(UPDATE "SchemaVersion" SET "Version" = ?)", {version});
}

QVariant one(const QString &sql, const QVariantList &params) { return gConn().scalar(sql, params); }

// The table name is quoted here, but where is pasted in as SQL; values belong in params, bound to
// its placeholders.
int count(const QString &table, const QString &where, const QVariantList &params)
{
    QString sql = "SELECT COUNT(*) FROM " + Database::quote(table);
    if (!where.isEmpty())
        sql += " WHERE " + where;
    return gConn().scalar(sql, params).toInt();
}

// The same rename runs in both directions with the names swapped: "Depts" becomes "DeptsAway" and
// later returns. A hidden table must be put back under the same argument.
void hideTable(const QString &table, bool hide)
{
    const QString away = table + QStringLiteral("Away");
    gConn().exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                     .arg(Database::quote(hide ? table : away), Database::quote(hide ? away : table)));
}

// The pattern needs the exact sentence at the start, then " - " and at least one more character.
// QtTest fails the test if no such warning arrives.
void expectLogged(const QString &sentence)
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^" + QRegularExpression::escape(sentence) + " - .+"));
}

} // namespace pos::test
