/*
 * Times the password digest, a check of a wrong password against a stored digest, and one cycle
 * computation with its ovulation line.
 */
#include "desk/cycle/cycledata.h"
#include "desk/cycle/passworddigest.h"

#include <benchmark/benchmark.h>

// The password digest is slow on purpose (tens to hundreds of milliseconds),
// so that guessing stored passwords is expensive.
static void BM_CyclePasswordDigest(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(tamsel::password::makeDigest(QStringLiteral("密码-secret")));
}
BENCHMARK(BM_CyclePasswordDigest)->Unit(benchmark::kMillisecond);

static void BM_CyclePasswordCheck(benchmark::State& state)
{
    // The digest is made once, before the loop, so only matches is timed; the guess differs from
    // the password only in the case of its last letter.
    const QString stored = tamsel::password::makeDigest(QStringLiteral("密码-secret"));
    for (auto _ : state)
        benchmark::DoNotOptimize(tamsel::password::matches(stored, QStringLiteral("密码-secreT")));
}
BENCHMARK(BM_CyclePasswordCheck)->Unit(benchmark::kMillisecond);

static void BM_CycleCompute(benchmark::State& state)
{
    const QDate lastStart(2017, 3, 1);
    QDate today(2017, 4, 12);
    for (auto _ : state) {
        const tamsel::CycleResult r = tamsel::computeCycle(lastStart, today, 28, 5);
        benchmark::DoNotOptimize(tamsel::ovulationWindowLine(r));
        // Moving today on by a day each iteration keeps the input changing between calls.
        today = today.addDays(1);
    }
}
BENCHMARK(BM_CycleCompute);
