// What `tamseldesk --upcoming 3650` computes: ten years of a schedule of 100
// entries, half of them lunar, beside the reminder of one day.

#include "desk/start/schedule.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

tamsel::desk::Schedule hundredEntries()
{
    tamsel::desk::Schedule s;
    for (int i = 0; i < 50; ++i) {
        s.add(QDate(1990, 1 + i % 12, 1 + (i * 7) % 28), QStringLiteral("公历%1").arg(i));
        s.addLunar({1 + i % 12, 1 + (i * 11) % 30, i % 12 == 3}, QStringLiteral("农历%1").arg(i));
    }
    return s;
}

void BM_ScheduleUpcomingTenYears(benchmark::State& state)
{
    const tamsel::desk::Schedule s = hundredEntries();
    const QDate first(2025, 1, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(tamsel::desk::occurrencesBetween(s, first, first.addDays(3649)));
}
BENCHMARK(BM_ScheduleUpcomingTenYears)->Unit(benchmark::kMicrosecond);

void BM_ScheduleReminderOneDay(benchmark::State& state)
{
    const tamsel::desk::Schedule s = hundredEntries();
    for (auto _ : state)
        benchmark::DoNotOptimize(tamsel::desk::buildReminder(s, QDate(2025, 6, 1)));
}
BENCHMARK(BM_ScheduleReminderOneDay)->Unit(benchmark::kMicrosecond);

} // namespace
