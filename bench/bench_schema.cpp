// How long a new store database takes to make: the schema of every table
// and the seed rows (78 access levels, 30 pages of 100 touch buttons).
#include "db.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_CreateSqliteDatabase(benchmark::State &state)
{
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        QString path = dir.filePath(QStringLiteral("store%1.db").arg(n++));
        QString why;
        if (!pos::gConn().create(path, QString(), &why))
            state.SkipWithError(why.toStdString().c_str());
        pos::gConn().close();
    }
}
BENCHMARK(BM_CreateSqliteDatabase)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
