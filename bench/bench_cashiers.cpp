// Cashier maintenance: the duplicate-password check of a save, with 50
// and 500 cashiers, on SQLite and PostgreSQL. The check is the sign-on's
// own look-up (one key derivation with the store's salt, then an indexed
// equality), so it should cost one hash whatever the number of cashiers.
// Goal: under 150 ms in every case, flat in the number of cashiers.
//
// BM_DuplicateCheck: the check alone, for a password nobody has.
// BM_SavePassword: what a save does with a typed password: the check, then
// the key stored in the cashier's row (a second derivation) in a
// transaction.
#include "benchdb.h"
#include "cashierlookup.h"
#include "passwords.h"

#include <QElapsedTimer>
#include <thread>

namespace {

QString passwordOf(int i) { return QStringLiteral("pw-%1-secret").arg(i); }

void fillCashiers(int n)
{
    const QByteArray salt = pos::Passwords::storeSalt(pos::gConn());
    std::vector<QString> keys(static_cast<size_t>(n));
    const int workers = int(std::max(1u, std::thread::hardware_concurrency() / 2));
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; ++w)
        pool.emplace_back([&, w] {
            for (int i = w; i < n; i += workers)
                keys[size_t(i)] = pos::Passwords::storeKey(passwordOf(i), salt);
        });
    for (auto &t : pool)
        t.join();
    pos::Transaction tx;
    for (int i = 0; i < n; ++i)
        pos::gConn().insert("Checkers", {{"IDNumber", QStringLiteral("%1").arg(i, 4, 10, QChar('0'))},
                                         {"Name", QStringLiteral("Cashier %1").arg(i)},
                                         {"Password", keys[size_t(i)]},
                                         {"Level", "3"}});
    tx.commit();
}

void duplicateCheck(benchmark::State &state)
{
    fillCashiers(int(state.range(0)));
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const bool taken = pos::CashierLookup::heldByAnother("a new one", "0000");
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (taken)
            state.SkipWithError("a new password was taken");
    }
    pos::bench::reportLatencies(state, ms);
}

void savePassword(benchmark::State &state)
{
    fillCashiers(int(state.range(0)));
    std::vector<double> ms;
    int round = 0;
    for (auto _ : state) {
        const QString typed = QStringLiteral("new-%1").arg(round++);
        QElapsedTimer t;
        t.start();
        pos::Transaction tx;
        if (pos::CashierLookup::heldByAnother(typed, "0000") ||
            pos::CashierLookup::setPassword("0000", typed) != pos::CashierLookup::PasswordChange::Stored)
            state.SkipWithError("the password was not stored");
        tx.commit();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    pos::bench::reportLatencies(state, ms);
}

} // namespace

static void BM_DuplicateCheck_SQLite(benchmark::State &state) { pos::bench::onSqlite(state, duplicateCheck); }
static void BM_DuplicateCheck_PostgreSQL(benchmark::State &state)
{
    pos::bench::onPostgres(state, "bench_cashiers", duplicateCheck);
}
static void BM_SavePassword_SQLite(benchmark::State &state) { pos::bench::onSqlite(state, savePassword); }
static void BM_SavePassword_PostgreSQL(benchmark::State &state)
{
    pos::bench::onPostgres(state, "bench_cashiers", savePassword);
}
BENCHMARK(BM_DuplicateCheck_SQLite)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DuplicateCheck_PostgreSQL)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SavePassword_SQLite)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SavePassword_PostgreSQL)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv) { return pos::bench::runBenchmarks(argc, argv); }
