/*
 * Converts yearly lunar dates to and from solar days and their stored and spoken text forms. Month
 * sizes and leap months come from the packed per-year table through yearInfo, while LunisolarDate
 * does the solar conversions. LunarYearMonths lays out the first day and length of each month of
 * one lunar year once, with the leap month in a thirteenth slot, so each occurrence takes a single
 * addition. lunarOccurrence builds such a layout for one lookup only.
 */
#include "desk/calendar/lunarday.h"

#include "desk/calendar/lunisolardate.h"

#include <array>

namespace tamsel::desk {
namespace {

std::uint32_t yearInfo(int lunarYear)
{
    // The index is the year minus the first table year; both callers check the year range before
    // calling.
    return lunar::lYearInfo[std::size_t(lunarYear - kFirstLunarYear)];
}

constexpr std::array<QStringView, 12> kMonthNames { u"一月", u"二月", u"三月", u"四月", u"五月", u"六月", u"七月",
    u"八月", u"九月", u"十月", u"十一月", u"十二月" };

// Accepts one or two ASCII digits only, so "" or "1a" or "012" give nothing; "12" gives 1 * 10 + 2
// = 12.
std::optional<int> smallNumber(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 2)
        return std::nullopt;
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<LunarMonthDay> parseLunarRow(QStringView row)
{
    row = row.trimmed();
    LunarMonthDay date;
    // The leap marker comes before the month, so "闰4/15" sets leap and leaves "4/15" to parse.
    if (row.startsWith(u'闰')) {
        date.leap = true;
        row = row.mid(1);
    }
    const qsizetype slash = row.indexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    const auto month = smallNumber(row.left(slash));
    const auto day = smallNumber(row.mid(slash + 1));
    if (!month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 30)
        return std::nullopt;
    date.month = *month;
    date.day = *day;
    // A leap row is kept only if some year in the engine's range has that leap month.
    if (date.leap && !leapMonthOccurs(date.month))
        return std::nullopt;
    return date;
}

QString lunarRowText(LunarMonthDay date)
{
    return (date.leap ? QStringLiteral("闰") : QString()) + QString::number(date.month) + u'/'
           + QString::number(date.day);
}

QString lunarDayName(LunarMonthDay date)
{
    // Out-of-range fields give an empty name instead of indexing past the month names.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 30)
        return {};
    return (date.leap ? QStringLiteral("闰") : QString()) + kMonthNames[std::size_t(date.month - 1)].toString()
           + LunisolarDate::lunarDayText(date.day);
}

int lunarLeapMonth(int lunarYear)
{
    if (lunarYear < kFirstLunarYear || lunarYear > kLastLunarYear)
        return 0;
    return lunar::leapMonthOf(yearInfo(lunarYear));
}

bool leapMonthOccurs(int month)
{
    // Scans every year on each call; month 0 is excluded because years without a leap month also
    // report 0.
    for (int year = kFirstLunarYear; year <= kLastLunarYear; ++year)
        if (month != 0 && lunarLeapMonth(year) == month)
            return true;
    return false;
}

int lunarYearOf(QDate date)
{
    LunisolarDate day;
    day.setSolar(date.year(), date.month(), date.day());
    return day.lunarYear();
}

std::optional<LunarMonthDay> lunarMonthDayOf(QDate date)
{
    if (!LunisolarDate::hasLunarDate(date))
        return std::nullopt;
    LunisolarDate day;
    day.setSolar(date.year(), date.month(), date.day());
    return LunarMonthDay{day.lunarMonth(), day.lunarDay(), day.isLeapMonth()};
}

std::optional<QDate> lunarOccurrence(LunarMonthDay date, int lunarYear)
{
    return LunarYearMonths(lunarYear).occurrence(date);
}

LunarYearMonths::LunarYearMonths(int lunarYear)
{
    if (lunarYear < kFirstLunarYear || lunarYear > kLastLunarYear)
        return;
    const std::uint32_t info = yearInfo(lunarYear);
    m_leapMonth = lunar::leapMonthOf(info);
    LunisolarDate first;
    first.setLunar(lunarYear, 1, 1, false);
    QDate day = first.solarDate();
    // The leap month follows the ordinary month of its number.
    for (int month = 1; month <= 12; ++month) {
        m_firstDay[month - 1] = day;
        m_length[month - 1] = lunar::monthDaysOf(info, month);
        day = day.addDays(m_length[month - 1]);
        // With leap month 4, slot 12 starts the day after month 4 ends, and month 5 starts after
        // the leap month.
        if (month == m_leapMonth) {
            m_firstDay[12] = day;
            m_length[12] = lunar::leapDaysOf(info);
            day = day.addDays(m_length[12]);
        }
    }
}

std::optional<QDate> LunarYearMonths::occurrence(LunarMonthDay date) const
{
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 30)
        return std::nullopt;
    // A leap date in a year whose leap month differs falls back to the ordinary month of that
    // number.
    const int slot = date.leap && date.month == m_leapMonth ? 12 : date.month - 1;
    // The slots stay invalid when the constructor returned early for a year outside the range.
    if (!m_firstDay[slot].isValid())
        return std::nullopt;
    // Day 30 of a 29-day month falls on its 29th.
    return m_firstDay[slot].addDays(std::min(date.day, m_length[slot]) - 1);
}

} // namespace tamsel::desk
