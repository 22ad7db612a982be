#include "cashierlookup.h"

#include "db.h"
#include "passwords.h"

#include <QDebug>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <climits>
#include <optional>
#include <thread>
#include <vector>

namespace pos::CashierLookup {

int firstMatch(const QStringList &stored, const QString &typed, int threads)
{
    if (typed.isEmpty() || stored.isEmpty())
        return -1;
    const int n = int(stored.size());
    // Clear values cost nothing to compare; only hashes are worth threads.
    int hashes = 0;
    for (const QString &s : stored)
        hashes += Passwords::isOlderHash(s) ? 1 : 0;
    // Argon2 is bound by memory bandwidth: past eight threads nothing is
    // gained, and each thread holds 19 MiB while it verifies.
    int workers = threads > 0 ? threads : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    workers = std::clamp(std::min(workers, hashes), 1, n);

    std::atomic<int> next{0};
    std::atomic<int> best{INT_MAX};
    auto work = [&] {
        for (;;) {
            const int i = next.fetch_add(1);
            // Indexes only grow: once past a match, nothing later can win.
            if (i >= n || i > best.load())
                return;
            if (!Passwords::verifyOlder(typed, stored[i]))
                continue;
            int cur = best.load();
            while (i < cur && !best.compare_exchange_weak(cur, i)) {
            }
        }
    };
    if (workers == 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        pool.reserve(workers - 1);
        for (int t = 1; t < workers; ++t)
            pool.emplace_back(work);
        work();
        for (auto &t : pool)
            t.join();
    }
    return best.load() == INT_MAX ? -1 : best.load();
}

namespace {

const QString kFamily = QString::fromLatin1(Passwords::kKeyFamily);

// The rows whose stored password is of an older form (neither a store key
// nor empty), in identifier order; `where` adds a condition on "IDNumber".
struct OlderRows {
    QStringList ids, stored;
};
OlderRows olderRows(Database &db, const QString &where = {}, const QVariantList &params = {})
{
    QVariantList all{kFamily};
    all += params;
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "IDNumber", "Password" FROM "Checkers"
                                            WHERE substr("Password", 1, %1) <> ? AND "Password" <> '' %2
                                            ORDER BY "IDNumber")")
                              .arg(kFamily.size())
                              .arg(where.isEmpty() ? QString() : "AND " + where),
                          all);
    OlderRows r;
    while (q.next()) {
        r.ids << q.value(0).toString();
        r.stored << q.value(1).toString();
    }
    return r;
}

// The typed password's store key for cashier maintenance, which reports
// what fails.
QString keyOrThrow(Database &db, const QString &typed)
{
    try {
        return Passwords::keyFor(db, typed);
    } catch (const DbError &) {
        throw;
    } catch (const std::exception &) {
        throw DbError("The password's key could not be derived.");
    }
}

// The typed password's store key; nullopt when the store has no salt (a
// database never upgraded): then only the older forms can match. Throws
// DbError when the salt cannot be read or the key cannot be derived, so
// that a failure is never taken for a wrong password.
std::optional<QString> keyOrNothing(Database &db, const QString &typed)
{
    if (Passwords::storeSalt(db).isEmpty())
        return std::nullopt;
    return keyOrThrow(db, typed);
}

bool keyHeldByAnother(Database &db, const QString &key, const QString &cashierId)
{
    return db.scalar(R"(SELECT 1 FROM "Checkers" WHERE "Password" = ? AND "IDNumber" <> ?)", {key, cashierId})
        .isValid();
}

bool heldByAnother(Database &db, const QString &typed, const QString &key, const QString &cashierId)
{
    if (keyHeldByAnother(db, key, cashierId))
        return true;
    return firstMatch(olderRows(db, R"("IDNumber" <> ?)", {cashierId}).stored, typed) >= 0;
}

} // namespace

Result find(const QString &typed)
{
    Result r;
    Database &db = gConn();
    if (!db.scalar(R"(SELECT 1 FROM "Checkers" LIMIT 1)").isValid()) {
        r.tableEmpty = true;
        return r;
    }
    if (typed.isEmpty())
        return r;

    // One hash: the cashier whose row holds the key.
    const std::optional<QString> key = keyOrNothing(db, typed);
    QString hit;
    if (key)
        hit = db.scalar(R"(SELECT "IDNumber" FROM "Checkers" WHERE "Password" = ? ORDER BY "IDNumber" LIMIT 1)", {*key})
                  .toString();
    // Rows of an older form still have to be verified one by one, those
    // before the hit only: the first row in identifier order wins.
    const OlderRows older = hit.isEmpty() ? olderRows(db) : olderRows(db, R"("IDNumber" < ?)", {hit});
    const int k = firstMatch(older.stored, typed);
    if (k < 0) {
        r.id = hit;
        return r;
    }
    r.id = older.ids[k];
    if (key) {
        // Replaced at this sign-on, unless the row was changed meanwhile.
        // Should the write fail (another row already holds the key), the
        // cashier is still signed on and the value is tried again the next
        // time. The driver's text is not logged: it may quote the key.
        try {
            db.exec(R"(UPDATE "Checkers" SET "Password" = ? WHERE "IDNumber" = ? AND "Password" = ?)",
                    {*key, r.id, older.stored[k]});
        } catch (const DbError &) {
            qWarning().noquote() << "the password of cashier" << r.id
                                 << "was not given its store key; it is tried again at the next sign-on";
        }
    }
    return r;
}

bool heldByAnother(const QString &typed, const QString &cashierId)
{
    if (typed.isEmpty())
        return true;
    Database &db = gConn();
    return heldByAnother(db, typed, keyOrThrow(db, typed), cashierId);
}

PasswordChange setPassword(const QString &cashierId, const QString &typed)
{
    if (typed.isEmpty())
        return PasswordChange::Empty;
    Database &db = gConn();
    if (!db.scalar(R"(SELECT 1 FROM "Checkers" WHERE "IDNumber" = ?)", {cashierId}).isValid())
        return PasswordChange::NoCashier;
    const QString key = keyOrThrow(db, typed);
    if (heldByAnother(db, typed, key, cashierId))
        return PasswordChange::HeldByAnother;
    int changed = 0;
    try {
        changed = db.execCount(R"(UPDATE "Checkers" SET "Password" = ? WHERE "IDNumber" = ?)", {key, cashierId});
    } catch (const DbError &) {
        // Another station gave the key to another cashier in the meantime,
        // and the unique index refused it. The driver's text is not passed
        // on: it may quote the key.
        if (keyHeldByAnother(db, key, cashierId))
            return PasswordChange::HeldByAnother;
        throw DbError("The cashier's password could not be stored.");
    }
    return changed > 0 ? PasswordChange::Stored : PasswordChange::NoCashier;
}

} // namespace pos::CashierLookup
