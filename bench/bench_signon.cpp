// How long finding a cashier by password takes, at 50 and 500 cashiers.
// A password is stored as its store key (argon2id with the store's salt),
// so a sign-on derives one key and looks it up by index: the time should be
// that one hash, the same for 50 cashiers as for 500, wrong or right.
// Goal: under 150 ms in every case of the key form.
//
// Rows of an older form (a per-cashier argon2id string from before the
// upgrade) are verified one by one until their cashier signs on; the last
// two cases show that cost: one such row left, and a store just upgraded
// where every row is still of the older form.
#include "cashierlookup.h"
#include "db.h"
#include "passwords.h"
#include "session.h"
#include "signon.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <thread>
#include <vector>

namespace {

QString passwordOf(int i) { return QStringLiteral("pw-%1-secret").arg(i); }
QString idOf(int i) { return QStringLiteral("%1").arg(i, 3, 10, QChar('0')); }

// A per-cashier argon2id string, as an older database holds a password.
QString olderHash(const QString &password)
{
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (sodium_init() < 0 || crypto_pwhash_str(out, pw.constData(), size_t(pw.size()), 2, 19u * 1024u * 1024u) != 0)
        qFatal("crypto_pwhash_str failed");
    return QString::fromLatin1(out);
}

// Runs f(i) for i in [0, n) on all cores: making hundreds of hashes.
template <typename F>
void parallelFor(int n, F f)
{
    const int workers = int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; ++w)
        pool.emplace_back([=] {
            for (int i = w; i < n; i += workers)
                f(i);
        });
    for (auto &t : pool)
        t.join();
}

enum class Form { Key, Older };

// A store database with `cashiers` cashiers whose passwords are of the
// given form, made once and opened as gConn.
bool openStore(int cashiers, Form form)
{
    static QTemporaryDir dir;
    static QHash<QString, bool> made;
    const QString name = QStringLiteral("store-%1-%2.db").arg(cashiers).arg(form == Form::Key ? "key" : "older");
    const QString path = dir.filePath(name);
    QString why;
    if (made.value(name))
        return pos::gConn().open(path, QString(), &why);
    if (!pos::gConn().create(path, QString(), &why))
        return false;
    const QByteArray salt = pos::Passwords::storeSalt(pos::gConn());
    std::vector<QString> stored(static_cast<size_t>(cashiers));
    parallelFor(cashiers, [&](int i) {
        stored[size_t(i)] = form == Form::Key ? pos::Passwords::storeKey(passwordOf(i), salt) : olderHash(passwordOf(i));
    });
    pos::Transaction tx;
    for (int i = 0; i < cashiers; ++i)
        pos::gConn().insert("Checkers", {{"IDNumber", idOf(i)},
                                         {"Name", QStringLiteral("Cashier %1").arg(i)},
                                         {"Password", stored[size_t(i)]},
                                         {"Level", "3"},
                                         {"Supervisor", false},
                                         {"SignedOn", false}});
    tx.commit();
    made[name] = true;
    return true;
}

// The key form's cost, read from the prefix of the stored keys.
void reportKeyCost(benchmark::State &state)
{
    const QRegularExpression cost(R"(m=(\d+),t=(\d+))");
    const auto m = cost.match(QString::fromLatin1(pos::Passwords::kKeyPrefix));
    state.counters["argon2id_MiB"] = m.captured(1).toDouble() / 1024.0;
    state.counters["passes"] = m.captured(2).toDouble();
}

// The sign-on as the login does it: find the cashier, mark the row.
void signOn(benchmark::State &state, int cashier)
{
    const auto r = pos::CashierLookup::find(passwordOf(cashier));
    if (r.id != idOf(cashier)) {
        state.SkipWithError("the cashier was not found");
        return;
    }
    auto c = pos::SignOn::readCashier(r.id);
    pos::SignOn::markSignedOn(*c, "1");
}

} // namespace

// A wrong password: nobody signs on.
static void BM_WrongPassword(benchmark::State &state)
{
    if (!openStore(int(state.range(0)), Form::Key)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state)
        if (!pos::CashierLookup::find("not anybody's").id.isEmpty())
            state.SkipWithError("a wrong password signed somebody on");
    reportKeyCost(state);
}
BENCHMARK(BM_WrongPassword)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// The right password of the last cashier in identifier order.
static void BM_RightPassword(benchmark::State &state)
{
    const int n = int(state.range(0));
    if (!openStore(n, Form::Key)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state)
        signOn(state, n - 1);
    reportKeyCost(state);
}
BENCHMARK(BM_RightPassword)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first sign-on of the last cashier whose password is still of an older
// form, all the others holding keys: the older string is verified, then
// replaced by the key (put back before each round).
static void BM_FirstSignOnOfOlderForm(benchmark::State &state)
{
    const int n = int(state.range(0));
    if (!openStore(n, Form::Key)) {
        state.SkipWithError("no database");
        return;
    }
    const QString older = olderHash(passwordOf(n - 1));
    const QString key = pos::Passwords::keyFor(pos::gConn(), passwordOf(n - 1));
    for (auto _ : state) {
        state.PauseTiming();
        pos::gConn().exec(R"(UPDATE "Checkers" SET "Password" = ? WHERE "IDNumber" = ?)", {older, idOf(n - 1)});
        state.ResumeTiming();
        signOn(state, n - 1);
    }
    const QVariant now = pos::gConn().scalar(R"(SELECT "Password" FROM "Checkers" WHERE "IDNumber" = ?)", {idOf(n - 1)});
    if (now.toString() != key)
        state.SkipWithError("the older form was not replaced by the key");
}
BENCHMARK(BM_FirstSignOnOfOlderForm)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// A store just upgraded, every password still of the older form: the first
// sign-on of the last cashier verifies every string before hers (side by
// side), as the look-up did for every attempt before the key form.
static void BM_FirstSignOnJustUpgraded(benchmark::State &state)
{
    const int n = int(state.range(0));
    if (!openStore(n, Form::Older)) {
        state.SkipWithError("no database");
        return;
    }
    const QString older = pos::gConn()
                              .scalar(R"(SELECT "Password" FROM "Checkers" WHERE "IDNumber" = ?)", {idOf(n - 1)})
                              .toString();
    for (auto _ : state) {
        state.PauseTiming();
        pos::gConn().exec(R"(UPDATE "Checkers" SET "Password" = ? WHERE "IDNumber" = ?)", {older, idOf(n - 1)});
        state.ResumeTiming();
        signOn(state, n - 1);
    }
}
BENCHMARK(BM_FirstSignOnJustUpgraded)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    pos::gConn().close();
    return 0;
}
