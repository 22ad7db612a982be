// The scanner's poll path: frames written to a real pseudo-terminal, read
// by the 500 ms poll, cut into codes and handed to a code box stub.
// BM_ScannerBurst is the shop-floor case: 20 scans arriving 50 ms apart
// must all arrive, in order (a counter "lost" above zero is a failure).
#include "deviceformats.h"
#include "devicehost.h"
#include "pty.h"
#include "serialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {

using CodeBox = pos::test::CodeBoxStub;

QByteArray frame(int i) { return "S11" + QByteArray::number(400000 + i) + '\r'; }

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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
