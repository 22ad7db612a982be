// How long the sign-on takes with 50 cashiers whose passwords are argon2id
// hashes at OWASP's minimum (19 MiB, 2 passes): the password identifies the
// cashier, so every hash may have to be verified. Goal: under 300 ms.
#include "cashierlookup.h"
#include "db.h"
#include "passwords.h"
#include "session.h"
#include "signon.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

namespace {
constexpr int kCashiers = 50;

QString passwordOf(int i) { return QStringLiteral("pw-%1-secret").arg(i); }

// One store database with 50 cashiers, made once.
bool prepare()
{
    static QTemporaryDir dir;
    static bool ready = false;
    if (ready)
        return true;
    QString why;
    if (!pos::gConn().create(dir.filePath("bench.db"), QString(), &why))
        return false;
    std::vector<QString> hashes(kCashiers);
    std::vector<std::thread> pool;
    for (int i = 0; i < kCashiers; ++i)
        pool.emplace_back([&hashes, i] { hashes[i] = pos::Passwords::hash(passwordOf(i)); });
    for (auto &t : pool)
        t.join();
    for (int i = 0; i < kCashiers; ++i)
        pos::gConn().insert("Checkers", {{"IDNumber", QStringLiteral("%1").arg(i, 3, 10, QChar('0'))},
                                         {"Name", QStringLiteral("Cashier %1").arg(i)},
                                         {"Password", hashes[i]},
                                         {"Level", "3"},
                                         {"Supervisor", false},
                                         {"SignedOn", false}});
    ready = true;
    return true;
}
} // namespace

namespace {
void signOn(benchmark::State &state, int cashier)
{
    auto r = pos::CashierLookup::find(passwordOf(cashier));
    if (r.id.isEmpty()) {
        state.SkipWithError("not found");
        return;
    }
    auto c = pos::SignOn::readCashier(r.id);
    pos::SignOn::markSignedOn(*c, "1");
}

// A new day on a freshly started station: nobody signed on, nobody
// remembered; the cashiers named signed on yesterday.
void startOfDay(const QString &workedYesterday = {})
{
    pos::CashierLookup::forget();
    pos::gConn().exec(R"(UPDATE "Checkers" SET "DateLastLogged" = NULL, "SignedOn" = FALSE, "POSNumber" = '')");
    for (const QString &id : workedYesterday.split(' ', Qt::SkipEmptyParts))
        pos::gConn().exec(R"(UPDATE "Checkers" SET "DateLastLogged" = ? WHERE "IDNumber" = ?)",
                          {QDate::currentDate().addDays(-1).toString(Qt::ISODate), id});
}
} // namespace

// The first sign-on of the day of the last cashier in table order, the
// worst case of a password that matches: nobody has signed on yet, so
// every hash before hers is verified too.
static void BM_FirstSignOnOfTheDayLastOf50(benchmark::State &state)
{
    if (!prepare()) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        startOfDay();
        state.ResumeTiming();
        signOn(state, kCashiers - 1);
    }
}
BENCHMARK(BM_FirstSignOnOfTheDayLastOf50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The first sign-on of the day of a cashier who worked this week, with
// nine others who did (the usual morning): the likely cashiers go first.
static void BM_FirstSignOnOfTheDayThisWeeksCashier(benchmark::State &state)
{
    if (!prepare()) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        startOfDay("002 007 013 021 026 033 038 044 047 049");
        state.ResumeTiming();
        signOn(state, 47);
    }
}
BENCHMARK(BM_FirstSignOnOfTheDayThisWeeksCashier)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The sign-on of a cashier who has signed on earlier today (the login per
// sale, a log off and on, a shift change back): the usual case.
static void BM_SignOnAgainOf50(benchmark::State &state)
{
    if (!prepare()) {
        state.SkipWithError("no database");
        return;
    }
    startOfDay();
    for (int c : {3, 17, 29, 41})
        signOn(state, c);
    int n = 0;
    for (auto _ : state)
        signOn(state, (n++ % 2) ? 17 : 41);
}
BENCHMARK(BM_SignOnAgainOf50)->Unit(benchmark::kMillisecond)->UseRealTime();

// A wrong password: every one of the 50 hashes is verified.
static void BM_WrongPasswordOf50(benchmark::State &state)
{
    if (!prepare()) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(pos::CashierLookup::find("not anybody's"));
}
BENCHMARK(BM_WrongPasswordOf50)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same look-up on one thread, for comparison.
static void BM_WrongPasswordOf50OneThread(benchmark::State &state)
{
    if (!prepare()) {
        state.SkipWithError("no database");
        return;
    }
    QStringList stored;
    QSqlQuery q = pos::gConn().exec(R"(SELECT "Password" FROM "Checkers" ORDER BY "IDNumber")");
    while (q.next())
        stored << q.value(0).toString();
    for (auto _ : state)
        benchmark::DoNotOptimize(pos::CashierLookup::firstMatch(stored, "not anybody's", 1));
}
BENCHMARK(BM_WrongPasswordOf50OneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    pos::gConn().close();
    return 0;
}
