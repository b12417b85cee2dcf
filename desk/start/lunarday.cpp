/*
 * Converts between Gregorian days and yearly lunar month/day entries through the clsDate engine,
 * and reads and writes the "M/D" or "闰M/D" row form. A table of each lunar year's leap month is
 * built once, on first use, and serves both lunarLeapMonth and leapMonthOccurs. parseLunarRow uses
 * that table to reject a leap flag on a month that is a leap month in no year. lunarOccurrence
 * places an entry in one lunar year: it drops the leap flag where that year's leap month is
 * another month, and it moves day 30 to day 29 in a short month.
 */
#include "desk/start/lunarday.h"

#include "desk/calendar/clsdate.h"

#include <array>

namespace tamsel::desk {
namespace {

// The year range is inclusive at both ends, hence the +1.
constexpr int kYears = kLastLunarYear - kFirstLunarYear + 1;

// The leap month of every lunar year, asked of the engine once: a leap flag
// for a month that is not the year's leap month is dropped by lInitDate.
const std::array<int, kYears>& leapMonths()
{
    // A function-local static is initialised once, on the first call; found is value-initialised,
    // so a year without a leap month keeps 0.
    static const std::array<int, kYears> months = [] {
        std::array<int, kYears> found{};
        clsDate day;
        for (int i = 0; i < kYears; ++i) {
            for (int month = 1; month <= 12; ++month) {
                // Each month is asked for as a leap month; IsLeap stays true only for the year's
                // real leap month.
                day.lInitDate(kFirstLunarYear + i, month, 1, true);
                if (day.IsLeap()) {
                    found[std::size_t(i)] = month;
                    break;
                }
            }
        }
        return found;
    }();
    return months;
}

constexpr std::array<QStringView, 12> kMonthNames{u"一月", u"二月", u"三月", u"四月", u"五月",   u"六月",
                                                  u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};

std::optional<int> smallNumber(QStringView digits)
{
    // At most two digits, so the value is 0 to 99; the caller checks the month and day ranges.
    if (digits.isEmpty() || digits.size() > 2)
        return std::nullopt;
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // For example "12" gives 1 and then 1*10+2 = 12.
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<LunarMonthDay> parseLunarRow(QStringView row)
{
    row = row.trimmed();
    LunarMonthDay date;
    if (row.startsWith(u'闰')) {
        date.leap = true;
        row = row.mid(1);
    }
    const qsizetype slash = row.indexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    // For example "闰4/15" loses its 闰 above, and the slash at index 1 splits it into "4" and "15";
    // "4 /15" fails because the space is not a digit.
    const auto month = smallNumber(row.left(slash));
    const auto day = smallNumber(row.mid(slash + 1));
    if (!month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 30)
        return std::nullopt;
    date.month = *month;
    date.day = *day;
    // This only asks whether the month is a leap month in some table year; lunarOccurrence still
    // drops the flag for any year whose leap month differs.
    if (date.leap && !leapMonthOccurs(date.month))
        return std::nullopt;
    return date;
}

QString lunarRowText(LunarMonthDay date)
{
    // This is the inverse of parseLunarRow: {4, 15, leap} gives "闰4/15".
    return (date.leap ? QStringLiteral("闰") : QString()) + QString::number(date.month) + u'/'
           + QString::number(date.day);
}

QString lunarDayName(LunarMonthDay date)
{
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 30)
        return {};
    return (date.leap ? QStringLiteral("闰") : QString()) + kMonthNames[std::size_t(date.month - 1)].toString()
           + clsDate::CDayStr(date.day);
}

int lunarLeapMonth(int lunarYear)
{
    if (lunarYear < kFirstLunarYear || lunarYear > kLastLunarYear)
        return 0;
    // A year outside the table gives 0, the same as a year without a leap month.
    return leapMonths()[std::size_t(lunarYear - kFirstLunarYear)];
}

bool leapMonthOccurs(int month)
{
    // Years without a leap month hold 0, and the month != 0 test keeps them from matching a month
    // of 0.
    for (const int m : leapMonths())
        if (m == month && month != 0)
            return true;
    return false;
}

int lunarYearOf(QDate date)
{
    clsDate day;
    day.sInitDate(date.year(), date.month(), date.day());
    return day.lYear();
}

std::optional<LunarMonthDay> lunarMonthDayOf(QDate date)
{
    // Days outside these fixed Gregorian bounds get no lunar date.
    if (date < QDate(1900, 1, 31) || date > QDate(2050, 1, 22))
        return std::nullopt;
    clsDate day;
    day.sInitDate(date.year(), date.month(), date.day());
    return LunarMonthDay{day.lMonth(), day.lDay(), day.IsLeap()};
}

std::optional<QDate> lunarOccurrence(LunarMonthDay date, int lunarYear)
{
    if (lunarYear < kFirstLunarYear || lunarYear > kLastLunarYear || date.month < 1 || date.month > 12
        || date.day < 1 || date.day > 30)
        return std::nullopt;
    // A leap entry in a year whose leap month is another month falls on the ordinary month.
    const bool leap = date.leap && lunarLeapMonth(lunarYear) == date.month;
    clsDate day;
    day.lInitDate(lunarYear, date.month, date.day, leap);
    // Converting back shows whether day 30 exists: if the lunar day read back is not 30, the month
    // has only 29 days.
    if (date.day == 30) {
        // A 29-day month: day 30 ran into the next month; it falls on the 29th.
        clsDate back;
        back.sInitDate(day.sYear(), day.sMonth(), day.sDay());
        if (back.lDay() != 30)
            day.lInitDate(lunarYear, date.month, 29, leap);
    }
    return day.curDate();
}

} // namespace tamsel::desk
