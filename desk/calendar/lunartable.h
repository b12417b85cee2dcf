#pragma once

#include <array>
#include <cstdint>

// Month sizes of the Chinese lunisolar calendar, lunar years 1900-2049.
namespace tamsel::lunar {

inline constexpr std::int32_t kFirstYear = 1900;
inline constexpr std::int32_t kLastYear = 2049;
// One slot per lunar year 1900..2050; the 2050 slot is empty (0): months of
// 29 days, no leap month.
inline constexpr std::size_t kSlots = 151;

// One entry per lunar year, index = year - 1900:
//   bits 0-3   number of the leap month, 0 = no leap month
//   bits 4-15  sizes of the ordinary months, bit (16 - m) is month m
//              (bit 15 month 1 ... bit 4 month 12): 1 = 30 days, 0 = 29 days
//   bit 16     size of the leap month: 1 = 30 days, 0 = 29 days
//
// The rows for 1933, 1954, 1956, 1978, 1996 and 2033 follow the official
// calendar; the values long circulated for them put a long month or the leap
// month in the wrong place (2033's leap month follows the 11th month).
inline constexpr std::array<std::uint32_t, kSlots> lYearInfo{
    0x04BD8, 0x04AE0, 0x0A570, 0x054D5, 0x0D260, 0x0D950, 0x16554, 0x056A0, 0x09AD0, 0x055D2, // 1900
    0x04AE0, 0x0A5B6, 0x0A4D0, 0x0D250, 0x1D255, 0x0B540, 0x0D6A0, 0x0ADA2, 0x095B0, 0x14977, // 1910
    0x04970, 0x0A4B0, 0x0B4B5, 0x06A50, 0x06D40, 0x1AB54, 0x02B60, 0x09570, 0x052F2, 0x04970, // 1920
    0x06566, 0x0D4A0, 0x0EA50, 0x16A95, 0x05AD0, 0x02B60, 0x186E3, 0x092E0, 0x1C8D7, 0x0C950, // 1930
    0x0D4A0, 0x1D8A6, 0x0B550, 0x056A0, 0x1A5B4, 0x025D0, 0x092D0, 0x0D2B2, 0x0A950, 0x0B557, // 1940
    0x06CA0, 0x0B550, 0x15355, 0x04DA0, 0x0A5B0, 0x14573, 0x052B0, 0x0A9A8, 0x0E950, 0x06AA0, // 1950
    0x0AEA6, 0x0AB50, 0x04B60, 0x0AAE4, 0x0A570, 0x05260, 0x0F263, 0x0D950, 0x05B57, 0x056A0, // 1960
    0x096D0, 0x04DD5, 0x04AD0, 0x0A4D0, 0x0D4D4, 0x0D250, 0x0D558, 0x0B540, 0x0B6A0, 0x195A6, // 1970
    0x095B0, 0x049B0, 0x0A974, 0x0A4B0, 0x0B27A, 0x06A50, 0x06D40, 0x0AF46, 0x0AB60, 0x09570, // 1980
    0x04AF5, 0x04970, 0x064B0, 0x074A3, 0x0EA50, 0x06B58, 0x05AC0, 0x0AB60, 0x096D5, 0x092E0, // 1990
    0x0C960, 0x0D954, 0x0D4A0, 0x0DA50, 0x07552, 0x056A0, 0x0ABB7, 0x025D0, 0x092D0, 0x0CAB5, // 2000
    0x0A950, 0x0B4A0, 0x0BAA4, 0x0AD50, 0x055D9, 0x04BA0, 0x0A5B0, 0x15176, 0x052B0, 0x0A930, // 2010
    0x07954, 0x06AA0, 0x0AD50, 0x05B52, 0x04B60, 0x0A6E6, 0x0A4E0, 0x0D260, 0x0EA65, 0x0D530, // 2020
    0x05AA0, 0x076A3, 0x096D0, 0x04AFB, 0x04AD0, 0x0A4D0, 0x1D0B6, 0x0D250, 0x0D520, 0x0DD45, // 2030
    0x0B5A0, 0x056D0, 0x055B2, 0x049B0, 0x0A577, 0x0A4B0, 0x0AA50, 0x1B255, 0x06D20, 0x0ADA0, // 2040
    0x00000,                                                                                   // 2050
};

constexpr std::int32_t leapMonthOf(std::uint32_t info) { return static_cast<std::int32_t>(info & 0xFu); }

constexpr std::int32_t monthDaysOf(std::uint32_t info, std::int32_t month)
{
    return (info >> (16 - month)) & 1u ? 30 : 29;
}

constexpr std::int32_t leapDaysOf(std::uint32_t info)
{
    if (leapMonthOf(info) == 0)
        return 0;
    return (info & 0x10000u) ? 30 : 29;
}

constexpr std::int32_t yearDaysOf(std::uint32_t info)
{
    std::int32_t total = leapDaysOf(info);
    for (std::int32_t m = 1; m <= 12; ++m)
        total += monthDaysOf(info, m);
    return total;
}

// Days of each lunar year; the empty 2050 slot counts 0.
inline constexpr std::array<std::int32_t, kSlots> lYearTotal = [] {
    std::array<std::int32_t, kSlots> totals{};
    for (std::size_t i = 0; i + 1 < kSlots; ++i)
        totals[i] = yearDaysOf(lYearInfo[i]);
    return totals;
}();

// Days from lunar 1900-01-01 to the first day of each lunar year: slot i is
// the sum of lYearTotal[0 .. i-1], so slot 150 is the length of the range.
inline constexpr std::array<std::int32_t, kSlots> lYearStart = [] {
    std::array<std::int32_t, kSlots> starts{};
    for (std::size_t i = 1; i < kSlots; ++i)
        starts[i] = starts[i - 1] + lYearTotal[i - 1];
    return starts;
}();

// Day of the lunar year on which each month ends, months in calendar order
// with the leap month right after the ordinary month of its number. A year
// without a leap month repeats its last day in the thirteenth place.
inline constexpr auto lMonthEnd = [] {
    std::array<std::array<std::int16_t, 13>, kSlots> ends{};
    for (std::size_t i = 0; i < kSlots; ++i) {
        const std::uint32_t info = lYearInfo[i];
        std::int32_t day = 0;
        std::size_t k = 0;
        for (std::int32_t m = 1; m <= 12; ++m) {
            day += monthDaysOf(info, m);
            ends[i][k++] = static_cast<std::int16_t>(day);
            if (m == leapMonthOf(info)) {
                day += leapDaysOf(info);
                ends[i][k++] = static_cast<std::int16_t>(day);
            }
        }
        if (k == 12)
            ends[i][12] = static_cast<std::int16_t>(day);
    }
    return ends;
}();

// First guess of the year slot holding day `offset` (1 = lunar 1900-01-01)
// from the mean year length.
constexpr std::size_t guessSlot(std::int64_t offset)
{
    const std::int64_t guess = (offset - 1) * 100 / 36525;
    return static_cast<std::size_t>(guess < 0 ? 0 : guess > 149 ? 149 : guess);
}

// The guess is never more than one slot off, so two steps correct it.
static_assert([] {
    std::size_t slot = 0;
    for (std::int64_t offset = 1; offset <= lYearStart[kSlots - 1]; ++offset) {
        if (offset > lYearStart[slot + 1])
            ++slot;
        const std::size_t guess = guessSlot(offset);
        if (guess + 1 < slot || guess > slot + 1)
            return false;
    }
    return true;
}());

static_assert(lYearTotal[0] == 384 && lYearTotal[1] == 354 && lYearTotal[2017 - kFirstYear] == 384);
static_assert(lYearTotal[kSlots - 1] == 0);

} // namespace tamsel::lunar
