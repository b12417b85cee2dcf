// The contest clock's tick and the contest link's dispatch and list building.

#include "common/link/contestlink.h"
#include "desk/contest/contestclock.h"

#include <benchmark/benchmark.h>

namespace {

using tamsel::contest::ContestClock;
using tamsel::link::ContestLink;

// A read of `length` bytes: a vote with a long number, or a list line.
QByteArray readOf(std::int64_t length, bool chinese)
{
    QByteArray read = chinese ? QByteArray("\xB3\xC9\xBC\xA8") : QByteArray("@#toupy");
    while (read.size() < length)
        read += chinese ? "\xC1\xD0\xB1\xED" : "7";
    read.truncate(qsizetype(length));
    return read;
}

// Plain ASCII takes a quick path; Chinese text goes through the GBK codec.
template <bool Chinese>
void BM_ContestLinkDispatchBigScreen(benchmark::State& state)
{
    const QByteArray read = readOf(state.range(0), Chinese);
    for (auto _ : state)
        benchmark::DoNotOptimize(ContestLink::dispatchBigScreen(read));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK_TEMPLATE(BM_ContestLinkDispatchBigScreen, false)
    ->RangeMultiplier(8)->Range(8, 1 << 18)->Complexity(benchmark::oN);
BENCHMARK_TEMPLATE(BM_ContestLinkDispatchBigScreen, true)
    ->RangeMultiplier(8)->Range(8, 1 << 18)->Complexity(benchmark::oN);

void BM_ContestLinkDispatchRelay(benchmark::State& state)
{
    const QByteArray read("@#unagreed12");
    for (auto _ : state)
        benchmark::DoNotOptimize(ContestLink::dispatchRelay(read).toBigScreen());
}
BENCHMARK(BM_ContestLinkDispatchRelay);

void BM_ContestLinkDispatchJudge(benchmark::State& state)
{
    const QByteArray read("@#@pwhm12");
    for (auto _ : state)
        benchmark::DoNotOptimize(ContestLink::dispatchJudge(read));
}
BENCHMARK(BM_ContestLinkDispatchJudge);

void BM_ContestLinkScoreList(benchmark::State& state)
{
    QString box = QStringLiteral("成绩列表");
    for (std::int64_t i = 1; i < state.range(0); ++i)
        box += i % 5 == 0 ? QStringLiteral("\r\n") : QStringLiteral("\r\n%1号 %2").arg(i).arg(80 + i % 20);
    for (auto _ : state) {
        const QStringList list = ContestLink::scoreList(box);
        for (const QString& m : list)
            benchmark::DoNotOptimize(ContestLink::toWire(m));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ContestLinkScoreList)->RangeMultiplier(8)->Range(8, 4096)->Complexity(benchmark::oN);

// One tick-timer event of a running count-down: 1 ms steps, so nine in ten ticks
// fall within a hundredth and one in ten redraws.
void BM_ContestClockTick(benchmark::State& state)
{
    ContestClock clock;
    clock.setEntries(QStringLiteral("99"), QStringLiteral("0"), QStringLiteral("0"));
    (void)clock.confirm();
    (void)clock.start(0, false);
    qint64 now = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(clock.tick(++now));
}
BENCHMARK(BM_ContestClockTick);

// The tick that redraws (every 10 ms of the counter).
void BM_ContestClockTickRedraw(benchmark::State& state)
{
    ContestClock clock;
    clock.setEntries(QStringLiteral("99"), QStringLiteral("0"), QStringLiteral("0"));
    (void)clock.confirm();
    (void)clock.start(0, false);
    qint64 now = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(clock.tick(now += 10));
}
BENCHMARK(BM_ContestClockTickRedraw);

} // namespace
