#include "cashierlookup.h"

#include "db.h"
#include "passwords.h"

#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <climits>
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
        hashes += Passwords::isHash(s) ? 1 : 0;
    int workers = threads > 0 ? threads : int(std::max(1u, std::thread::hardware_concurrency()));
    workers = std::clamp(std::min(workers, hashes), 1, n);

    std::atomic<int> next{0};
    std::atomic<int> best{INT_MAX};
    auto work = [&] {
        for (;;) {
            const int i = next.fetch_add(1);
            // Indexes only grow: once past a match, nothing later can win.
            if (i >= n || i > best.load())
                return;
            if (!Passwords::verify(typed, stored[i]))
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

Result find(const QString &typed)
{
    Result r;
    QStringList ids, stored;
    try {
        QSqlQuery q = gConn().exec(R"(SELECT "IDNumber", "Password" FROM "Checkers" ORDER BY "IDNumber")");
        while (q.next()) {
            ids << q.value(0).toString();
            stored << q.value(1).toString();
        }
    } catch (const DbError &) {
        r.tableEmpty = true;
        return r;
    }
    if (ids.isEmpty()) {
        r.tableEmpty = true;
        return r;
    }
    const int i = firstMatch(stored, typed);
    if (i < 0)
        return r;
    r.id = ids[i];
    if (!Passwords::isHash(stored[i])) {
        // A clear value is compared once and then replaced; should the
        // write fail, the cashier is still signed on and it is tried again
        // at the next sign-on.
        try {
            gConn().exec(R"(UPDATE "Checkers" SET "Password" = ? WHERE "IDNumber" = ? AND "Password" = ?)",
                         {Passwords::hash(typed), r.id, stored[i]});
        } catch (const DbError &) {
        } catch (const std::exception &) {
        }
    }
    return r;
}

} // namespace pos::CashierLookup
