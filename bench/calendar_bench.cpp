// The lunar engine as the month view uses it: one re-initialisation per day
// cell, then the cell's texts.

#include "desk/calendar/lunisolardate.h"

#include <QDate>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// One date as plain numbers; leap marks a leap lunar month and stays false for the solar days
// built below.
struct Day {
    int year, month, day;
    bool leap;
};

// Every solar day of the supported range, in order.
const std::vector<Day>& solarDays()
{
    // Built once, on the first call, by the immediately invoked lambda; every later call returns
    // the same vector.
    static const std::vector<Day> days = [] {
        std::vector<Day> all;
        // Walks one day at a time over the whole range, both end days included.
        for (QDate d(1900, 1, 31); d <= QDate(2050, 1, 22); d = d.addDays(1))
            all.push_back({d.year(), d.month(), d.day(), false});
        return all;
    }();
    return days;
}

// Takes the vector by value, so the ordered list of the caller stays as it is and only the copy is
// shuffled.
std::vector<Day> shuffled(std::vector<Day> days)
{
    // A fixed seed gives the same order on every run, so the timings of the random benchmarks can
    // be compared between runs.
    std::mt19937 random(20170128);
    std::shuffle(days.begin(), days.end(), random);
    return days;
}

const std::vector<Day>& shuffledSolarDays()
{
    static const std::vector<Day> days = shuffled(solarDays());
    return days;
}

// The lunar dates of the range, in random order.
const std::vector<Day>& shuffledLunarDays()
{
    static const std::vector<Day> days = [] {
        std::vector<Day> lunar;
        tamsel::LunisolarDate date;
        for (const Day& d : solarDays()) {
            // Converting every solar day of the range yields every lunar date in it, leap-month
            // days included, together with the flag that setLunar takes back later.
            date.setSolar(d.year, d.month, d.day);
            lunar.push_back({date.lunarYear(), date.lunarMonth(), date.lunarDay(), date.isLeapMonth()});
        }
        return shuffled(std::move(lunar));
    }();
    return days;
}

// Shared loop of the two solar benchmarks: one LunisolarDate is reused, so each iteration times
// only one re-initialisation through setSolar.
void solarToLunar(benchmark::State& state, const std::vector<Day>& days)
{
    tamsel::LunisolarDate date;
    std::size_t i = 0;
    for (auto _ : state) {
        const Day& d = days[i];
        date.setSolar(d.year, d.month, d.day);
        // Keeps the compiler from dropping a conversion whose result is otherwise never read.
        benchmark::DoNotOptimize(date);
        // Goes back to index 0 after the last day, so any iteration count stays in bounds.
        if (++i == days.size())
            i = 0;
    }
    // Counts one converted date per iteration as the items rate.
    state.SetItemsProcessed(state.iterations());
}

void BM_CalendarSolarToLunarInOrder(benchmark::State& state)
{
    // Consecutive days, so each call's date neighbours the one before.
    solarToLunar(state, solarDays());
}
BENCHMARK(BM_CalendarSolarToLunarInOrder);

void BM_CalendarSolarToLunarRandom(benchmark::State& state)
{
    // The same days in shuffled order, so neighbouring calls land on unrelated dates.
    solarToLunar(state, shuffledSolarDays());
}
BENCHMARK(BM_CalendarSolarToLunarRandom);

void BM_CalendarLunarToSolarRandom(benchmark::State& state)
{
    const std::vector<Day>& days = shuffledLunarDays();
    tamsel::LunisolarDate date;
    std::size_t i = 0;
    for (auto _ : state) {
        const Day& d = days[i];
        // The leap flag from the earlier conversion is passed back, so leap-month dates are
        // rebuilt as leap-month dates.
        date.setLunar(d.year, d.month, d.day, d.leap);
        benchmark::DoNotOptimize(date);
        if (++i == days.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalendarLunarToSolarRandom);

// One iteration draws the cells of one month, going through 1901-2049.
void BM_CalendarMonthCells(benchmark::State& state)
{
    tamsel::LunisolarDate date;
    int year = 1901;
    int month = 1;
    std::int64_t cells = 0;
    for (auto _ : state) {
        // QDate gives the month length, for example 28 or 29 for February depending on the year,
        // and that many cells are drawn.
        const int length = QDate(year, month, 1).daysInMonth();
        for (int day = 1; day <= length; ++day) {
            date.setSolar(year, month, day);
            // Each cell asks for the texts the month view shows, and every result goes through
            // DoNotOptimize so that none of the calls is skipped.
            benchmark::DoNotOptimize(tamsel::LunisolarDate::lunarDayText(date.lunarDay()));
            benchmark::DoNotOptimize(date.solarHoliday());
            benchmark::DoNotOptimize(date.lunarHoliday());
            benchmark::DoNotOptimize(date.solarTerm());
            benchmark::DoNotOptimize(date.isSolarHolidayOff());
        }
        // Counts cells, not iterations, so the items rate comes out as days per second rather than
        // months.
        cells += length;
        if (++month == 13) {
            month = 1;
            // After December of the last year the walk wraps back to the first year, so it never
            // leaves the range covered by the engine.
            year = year == 2049 ? 1901 : year + 1;
        }
    }
    state.SetItemsProcessed(cells);
}
BENCHMARK(BM_CalendarMonthCells);

} // namespace

#ifdef TAMSEL_BENCH_GUI

// The calendar window: one whole redraw (grid and heading, then the window
// painted with its frame) against the floor of painting an empty window of
// the same size.

#include "desk/calendar/calendarparts.h"
#include "desk/calendar/calendarwindow.h"
#include "tests/desk/calendar/fakecalendarhost.h"
#include "tests/desk/cycle/cyclesample.h"
#include "tests/support/fakes.h"

#include <QImage>

namespace {

// Members are built in declaration order, and form takes host by reference, so fakes and host must
// stay declared before it.
struct LoadedCalendar {
    tamsel::test::FakeServices fakes;
    tamsel::test::FakeCalendarHost host;
    tamsel::desk::CalendarWindow form{host};

    explicit LoadedCalendar(bool enlarged)
    {
        host.cycle = tamsel::test::sampleCycle("2017-04-26", "2017-04-30");
        host.reminder = QStringLiteral("今天：妈妈生日");
        form.load();
        // Switches the window to its enlarged layout for a 1920x1080 area before any timing
        // begins.
        if (enlarged)
            form.toggleEnlarged(QRect(0, 0, 1920, 1080));
    }
};

void BM_CalendarEmptyPaintFloor(benchmark::State& state)
{
    QWidget empty;
    empty.setAttribute(Qt::WA_TranslucentBackground);
    // Width and height come from the argument pairs registered below.
    empty.resize(int(state.range(0)), int(state.range(1)));
    QImage frame(empty.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The frame is cleared every iteration because the translucent render blends over whatever
        // the image holds.
        frame.fill(Qt::transparent);
        empty.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_CalendarEmptyPaintFloor)->Args({491, 396})->Args({1632, 918})->Unit(benchmark::kMicrosecond);

void BM_CalendarWholeRedraw(benchmark::State& state)
{
    LoadedCalendar c(state.range(0) == 1);
    QImage frame(c.form.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Rebuilds the month before painting, so each iteration times the redraw and the render
        // together.
        c.form.redrawMonth();
        frame.fill(Qt::transparent);
        c.form.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    // Reports the frame size of each case, so it can be matched with the floor run of the same
    // size.
    state.counters["w"] = frame.width();
    state.counters["h"] = frame.height();
}
BENCHMARK(BM_CalendarWholeRedraw)->Arg(0)->Arg(1)->ArgNames({"enlarged"})->Unit(benchmark::kMicrosecond);

// A held arrow key: each press moves the day, redraws and paints.
void BM_CalendarArrowKeyPress(benchmark::State& state)
{
    LoadedCalendar c(false);
    QImage frame(c.form.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        c.form.onGridKey(tamsel::kKeyRight);
        frame.fill(Qt::transparent);
        c.form.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_CalendarArrowKeyPress)->Unit(benchmark::kMicrosecond);

} // namespace

#endif
