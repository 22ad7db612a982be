#pragma once
// What every test case starts from: a fresh settings folder, a fresh store
// database (an SQLite file, or the test PostgreSQL server's database emptied),
// and the message-box door answered and recorded. A modal window awaited
// with onModal while it lives must have come by its end.
#include "db.h"
#include "dialogs.h"
#include "modal.h"

#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <vector>

namespace pos::test {

class Fixture {
public:
    enum class Engine { SQLite, PostgreSQL };
    // Makes the settings folder and (unless noDatabase) a new database with
    // the seed rows, opened as gConn and named in DBPATH/PATH.
    explicit Fixture(Engine engine = Engine::SQLite, bool demo = false, bool noDatabase = false);
    ~Fixture();

    QString dir() const { return tmp_.path(); }
    QString dbPath() const { return dbPath_; }

    // Message boxes shown since the fixture started (and the answers given).
    std::vector<Ui::Shown> shown;
    // Answers for the next boxes, oldest first; Ok/Yes when the queue is empty.
    std::deque<Ui::Answer> answers;
    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }

    // The address of the test server, empty when none is running.
    static QString postgresUrl();

private:
    detail::ModalScope modals_;
    QTemporaryDir tmp_;
    QString dbPath_;
};

// Takes the new database of the fixture back to an older schema version
// (4 or above): what the upgrade steps above it added is removed and the
// version recorded, so that the next open upgrades it again.
void backToVersion(int version);
// The columns a deleted customer gained in version 8.
extern const char *const kDeletedCustomerColumns[15];

// Small readers for assertions.
QVariant one(const QString &sql, const QVariantList &params = {});
int count(const QString &table, const QString &where = {}, const QVariantList &params = {});

// Takes the table out of the way (renamed), so that every read of it fails
// as it does in a damaged or unreachable database; hide false puts it back.
void hideTable(const QString &table, bool hide = true);
// Expects the log line of a failure told with this sentence: the sentence,
// then the driver's text, which the person never reads.
void expectLogged(const QString &sentence);

} // namespace pos::test

// Skips a PostgreSQL test when the test command started no server.
#define POS_REQUIRE_POSTGRES()                                                                          \
    do {                                                                                                \
        if (pos::test::Fixture::postgresUrl().isEmpty())                                                \
            QSKIP("no test PostgreSQL server (BRISQUELPOS_TEST_PG is not set)");                        \
    } while (0)
