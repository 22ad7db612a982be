#include "cashierlookup.h"

#include "db.h"
#include "passwords.h"
#include "programstate.h"
#include "session.h"
#include "timefmt.h"

#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <climits>
#include <numeric>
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

namespace {
// Cashiers who signed on at this station lately, newest first. Only their
// identifiers are kept: nothing derived from a password stays in memory.
QStringList &recentIds()
{
    static QStringList ids;
    return ids;
}
const ResetStep kResetRecent("recent sign-ons", [] { recentIds().clear(); });
constexpr int kHints = 8;      // station's recent sign-ons kept
constexpr int kFirstGroup = 16; // cashiers of today and this week tried next
} // namespace

void remember(const QString &id)
{
    QStringList &r = recentIds();
    r.removeAll(id);
    r.prepend(id);
    while (r.size() > kHints)
        r.removeLast();
}

void forget() { recentIds().clear(); }

Result find(const QString &typed)
{
    Result r;
    QStringList ids, stored;
    // How likely each cashier is to sign on here now: 0 signed on at this
    // station lately, 1 signed on here, 2 earlier today, 3 this week, 4 not.
    QList<int> rank;
    const QDate today = QDate::currentDate();
    const QString reg = registerNumber();
    try {
        QSqlQuery q = gConn().exec(R"(SELECT "IDNumber", "Password", "DateLastLogged", "SignedOn", "POSNumber"
                                      FROM "Checkers" ORDER BY "IDNumber")");
        while (q.next()) {
            const QString id = q.value(0).toString();
            ids << id;
            stored << q.value(1).toString();
            const QDate last = dateFromDb(q.value(2));
            const bool here = !q.value(3).isNull() && q.value(3).toBool() && q.value(4).toString() == reg;
            int k = 4;
            if (recentIds().contains(id))
                k = 0;
            else if (here)
                k = 1;
            else if (last == today)
                k = 2;
            else if (last.isValid() && last <= today && last.daysTo(today) < 7)
                k = 3;
            rank << k;
        }
    } catch (const DbError &) {
        r.tableEmpty = true;
        return r;
    }
    if (ids.isEmpty()) {
        r.tableEmpty = true;
        return r;
    }
    if (typed.isEmpty())
        return r;

    // Three rounds: the station's own cashiers, those of today and this
    // week, then everybody else; each in table order. Passwords are unique
    // (cashier maintenance refuses a password another cashier has), so the
    // rounds only change how soon the match is found.
    QList<int> byRank(ids.size());
    std::iota(byRank.begin(), byRank.end(), 0);
    std::stable_sort(byRank.begin(), byRank.end(), [&](int a, int b) { return rank[a] < rank[b]; });
    QList<int> groups[3];
    for (int i : byRank) {
        int g = rank[i] <= 1 ? 0 : rank[i] <= 3 ? 1 : 2;
        if (g == 1 && groups[1].size() >= kFirstGroup)
            g = 2;
        groups[g] << i;
    }
    auto tryGroup = [&](QList<int> group) {
        std::sort(group.begin(), group.end());
        QStringList s;
        for (int i : group)
            s << stored[i];
        const int k = firstMatch(s, typed);
        return k < 0 ? -1 : group[k];
    };
    int i = -1;
    for (int g = 0; g < 3 && i < 0; ++g)
        i = tryGroup(groups[g]);
    if (i < 0)
        return r;
    r.id = ids[i];
    remember(r.id);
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
