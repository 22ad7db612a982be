// The scanner's path: frames written to a real pseudo-terminal, read as
// they arrive, cut into codes and handed to a code box stub.
// BM_ScannerBurst is the shop-floor case: 20 scans arriving 50 ms apart
// must all arrive, in order (a counter "lost" above zero is a failure).
// BM_ScanToLine is the cashier's wait: from the last byte of a frame on the
// scanner's line to its line stored and shown on the keyboard counter, on a
// store of 20,000 products (the median and the 99th percentile, in ms).
// Beside it, in the same run and on the same store, its floor: the bare SQL
// of the same rings (ringfloor.h), and the ratios (the machine is shared, so
// only the ratios compare between runs).
#include "benchdb.h"
#include "deviceformats.h"
#include "devicehost.h"
#include "frmInvoiceEntry.h"
#include "pty.h"
#include "ringfloor.h"
#include "serialport.h"
#include "session.h"
#include "settings.h"
#include "stationsettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {

using CodeBox = pos::test::CodeBoxStub;

QByteArray frame(const QByteArray &code) { return "S11" + code + '\r'; }
QByteArray frame(int i) { return frame(QByteArray::number(400000 + i)); }

// Runs the event loop until the box has n codes or the time is up.
void waitFor(CodeBox &box, int n, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (box.rung.size() < n && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

int lostOrOutOfOrder(const CodeBox &box, int n)
{
    int bad = std::max<int>(0, n - int(box.rung.size()));
    for (int i = 0; i < std::min<int>(n, int(box.rung.size())); ++i)
        if (box.rung[i] != QString::number(400000 + i))
            ++bad;
    return bad;
}

} // namespace

static void BM_ScannerBurst(benchmark::State &state)
{
    constexpr int kScans = 20;
    pos::test::Pty scanner;
    CodeBox box;
    pos::DeviceHost::setScanTarget(&box);
    if (!pos::DeviceHost::startScannerOn(scanner.path(), "9600,n,8,1")) {
        state.SkipWithError("scanner port not opened");
        return;
    }
    int lost = 0;
    for (auto _ : state) {
        box.rung.clear();
        std::thread writer([&] {
            for (int i = 0; i < kScans; ++i) {
                scanner.send(frame(i));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        waitFor(box, kScans, 5000);
        writer.join();
        lost += lostOrOutOfOrder(box, kScans);
    }
    pos::DeviceHost::stopDevices();
    pos::DeviceHost::setScanTarget(nullptr);
    state.counters["lost"] = lost;
    state.counters["scans"] = benchmark::Counter(double(kScans) * double(state.iterations()), benchmark::Counter::kIsRate);
    if (lost > 0)
        state.SkipWithError("scans were lost or out of order");
}
BENCHMARK(BM_ScannerBurst)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// How many frames one poll tick gets through when they are all waiting.
static void BM_ScannerPollThroughput(benchmark::State &state)
{
    const int n = int(state.range(0));
    pos::test::Pty scanner;
    CodeBox box;
    pos::DeviceHost::setScanTarget(&box);
    pos::DeviceHost::startScannerOn(scanner.path(), "9600,n,8,1");
    pos::DeviceHost::setScannerPoll(false); // ticks are driven here
    QByteArray all;
    for (int i = 0; i < n; ++i)
        all += frame(i);
    int lost = 0;
    for (auto _ : state) {
        box.rung.clear();
        scanner.send(all);
        for (int tries = 0; box.rung.size() < n && tries < 100; ++tries)
            pos::DeviceHost::pollScannerOnce();
        lost += lostOrOutOfOrder(box, n);
    }
    pos::DeviceHost::stopDevices();
    pos::DeviceHost::setScanTarget(nullptr);
    state.counters["lost"] = lost;
    state.counters["frames"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
    if (lost > 0)
        state.SkipWithError("frames were lost or out of order");
}
BENCHMARK(BM_ScannerPollThroughput)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Cutting the codes out of one read of 20 frames, without a port.
static void BM_CutScannerReading(benchmark::State &state)
{
    QByteArray all;
    for (int i = 0; i < 20; ++i)
        all += frame(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(pos::DeviceFormats::cutScannerReading(all));
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_CutScannerReading);

static void BM_ScanToLine(benchmark::State &state)
{
    constexpr int kProducts = 20000;
    QTemporaryDir dir;
    pos::bench::runOnNewStore(state, dir.filePath("store.db"), dir, [&] {
        using namespace pos;
        {
            Transaction tx;
            bench::fillCatalogue(gConn(), kProducts);
            tx.commit();
        }
        session().gCashierID = "7";
        Settings::set("Station", "Sales", "3");
        Settings::set("Current", "CHecked", "1");
        test::Pty scanner;
        StationSettings::set(StationSettings::kUseScanner, "True");
        StationSettings::set(StationSettings::kScannerPort, scanner.path());
        StationSettings::set(StationSettings::kScannerSettings, "9600,n,8,1");
        auto *counter = new frmInvoiceEntry; // starts the scanner as it loads
        counter->resize(1280, 800);
        counter->show();
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        std::vector<double> ms;
        int n = 0;
        // Codes of 5 characters and more: every scan is a product, none a quantity.
        const auto codeOf = [&](int i) { return '4' + QString::number(1000 + (i * 7919) % (kProducts - 1000)); };
        for (auto _ : state) {
            if (counter->sale().lines.size() >= 50) {
                state.PauseTiming();
                counter->CleanGrid();
                counter->setInvoiceNumber({});
                QCoreApplication::processEvents();
                state.ResumeTiming();
            }
            const size_t before = counter->sale().lines.size();
            scanner.send(frame(codeOf(n++).toLatin1()));
            QElapsedTimer t;
            t.start();
            while (counter->sale().lines.size() == before && t.elapsed() < 3000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QCoreApplication::sendPostedEvents(); // shown: the window paints the line
            ms.push_back(t.nsecsElapsed() / 1e6);
            if (counter->sale().lines.size() == before) {
                state.SkipWithError("a scanned code was not rung");
                break;
            }
        }
        const qint64 invoice = counter->invoiceNumber().toLongLong();
        delete counter; // stops the scanner before its line goes

        std::vector<double> floorMs;
        try {
            bench::SqliteRingFloor floor(gConn().qt().databaseName());
            for (int i = 0; i < int(ms.size()); ++i) {
                QElapsedTimer t;
                t.start();
                floor.ring(codeOf(i), invoice);
                floorMs.push_back(t.nsecsElapsed() / 1e6);
            }
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
        const auto percentile = [](std::vector<double> v, size_t p) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[std::min(v.size() - 1, v.size() * p / 100)];
        };
        state.counters["floor_median_ms"] = percentile(floorMs, 50);
        state.counters["floor_p99_ms"] = percentile(floorMs, 99);
        state.counters["ratio_median"] = percentile(ms, 50) / std::max(1e-9, percentile(floorMs, 50));
        state.counters["ratio_p99"] = percentile(ms, 99) / std::max(1e-9, percentile(floorMs, 99));
        bench::reportLatencies(state, std::move(ms));
    });
}
BENCHMARK(BM_ScanToLine)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv) { return pos::bench::runBenchmarks(argc, argv); }
