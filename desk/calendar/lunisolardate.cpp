#include "desk/calendar/lunisolardate.h"

#include "common/platform/services.h"
#include "desk/calendar/lunartable.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>

namespace tamsel {
namespace {

using std::int32_t;
using std::int64_t;

constexpr int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
constexpr int64_t daysFromCivil(int64_t year, int32_t month, int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = floorDiv(year, 400);
    const int64_t yoe = year - era * 400;
    const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year;
    int32_t month;
    int32_t day;
};

constexpr Civil civilFromDays(int64_t days)
{
    days += 719468;
    const int64_t era = floorDiv(days, 146097);
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const auto day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The held date counts days from 1899-12-30 (serial 0).
constexpr int64_t kSerialZero = daysFromCivil(1899, 12, 30);
constexpr int64_t kSerialZeroJulianDay = 2415019;

constexpr int64_t serialOf(int64_t year, int32_t month, int64_t day)
{
    return daysFromCivil(year, month, day) - kSerialZero;
}

// Lunar 1900-01-01 is 1900-01-31; offsets count from the day before.
constexpr int64_t kEpochSerial = serialOf(1900, 1, 30);

static_assert(civilFromDays(daysFromCivil(2017, 4, 12)).day == 12);
static_assert(kEpochSerial + lunar::lYearStart[lunar::kSlots - 1] == serialOf(2050, 1, 22),
              "the table must end on 2050-01-22");

int32_t saturate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

QString staticText(QStringView view)
{
    return view.isEmpty() ? QString() : QString::fromRawData(view.data(), view.size());
}

QString staticText(const char16_t* chars, qsizetype size)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(chars), size);
}

std::out_of_range outOfRange(const char* what, int64_t value)
{
    return std::out_of_range(std::string(what) + " (got " + std::to_string(value) + ")");
}

struct HolidayEntry {
    int32_t month;
    int32_t dayOrWeek;
    int32_t flagOrWeekDay;
    QStringView name;
};

// Solar holidays: month, day, rest-day flag, name.
constexpr std::array<HolidayEntry, 46> kSolarHolidays{{
    {1, 1, 1, u"元旦"},
    {2, 14, 0, u"情人节"},
    {3, 8, 0, u"妇女节"},
    {3, 12, 0, u"植树节"},
    {4, 1, 0, u"愚人节"},
    {4, 7, 0, u"世界卫生日"},
    {4, 22, 0, u"世界地球日"},
    {5, 1, 1, u"劳动节"},
    {5, 4, 0, u"青年节"},
    {5, 8, 0, u"世界红十字日"},
    {5, 12, 0, u"护士节"},
    {5, 31, 0, u"世界无烟日"},
    {6, 1, 0, u"儿童节"},
    {6, 5, 0, u"世界环保日"},
    {7, 1, 0, u"建党节 香港回归纪念 "},
    {7, 11, 0, u"世界人口日"},
    {8, 1, 0, u"建军节"},
    {8, 8, 0, u"中国男子节 父亲节"},
    {8, 15, 0, u"抗日战争胜利纪念"},
    {9, 3, 0, u"抗日战争胜利日"},
    {9, 10, 0, u"教师节"},
    {9, 17, 0, u"国际和平日"},
    {9, 18, 0, u"九·一八纪念日"},
    {9, 20, 0, u"爱牙日"},
    {9, 27, 0, u"世界旅游日"},
    {9, 28, 0, u"孔子诞辰"},
    // The national day itself is not flagged; only the two days after it are.
    {10, 1, 0, u"国庆节 国际音乐日"},
    {10, 2, 1, u"国庆节假日"},
    {10, 3, 1, u"国庆节假日"},
    {10, 6, 0, u"老人节"},
    {10, 24, 0, u"联合国日"},
    {10, 31, 0, u"万圣节"},
    {11, 1, 0, u"国际旅游电影节"},
    {11, 8, 0, u"中国记者日"},
    {11, 10, 0, u"世界青年日"},
    {11, 12, 0, u"孙中山诞辰"},
    {11, 17, 0, u"世界学生节"},
    {12, 1, 0, u"世界艾滋病日"},
    {12, 3, 0, u"世界残疾人日"},
    {12, 9, 0, u"世界足球日"},
    {12, 10, 0, u"世界人权日"},
    {12, 13, 0, u"南京大屠杀纪念日"},
    {12, 20, 0, u"澳门回归纪念"},
    {12, 24, 0, u"平安夜"},
    {12, 25, 0, u"圣诞节"},
    {12, 26, 0, u"毛泽东诞辰纪念"},
}};

// Row of kSolarHolidays for each month and day (first row wins), -1 for none,
// so that a month view does not scan the table for every cell.
constexpr auto kSolarHolidayIndex = [] {
    std::array<std::array<std::int8_t, 32>, 13> index{};
    for (auto& month : index)
        month.fill(-1);
    for (std::size_t i = kSolarHolidays.size(); i-- > 0;)
        index[static_cast<std::size_t>(kSolarHolidays[i].month)][static_cast<std::size_t>(kSolarHolidays[i].dayOrWeek)]
            = static_cast<std::int8_t>(i);
    return index;
}();

// Lunar holidays: month, day, unused, name. New Year's Eve is a rule.
constexpr std::array<HolidayEntry, 9> kLunarHolidays{{
    {1, 1, 0, u"春节"},
    {1, 15, 0, u"元宵节"},
    {5, 5, 0, u"端午节"},
    {7, 7, 0, u"七夕情人节"},
    {7, 15, 0, u"中元节 "},
    {8, 15, 0, u"中秋节"},
    {9, 9, 0, u"重阳节"},
    {12, 8, 0, u"腊八节"},
    {12, 24, 0, u"小年"},
}};

// Weekday-rule holidays: month, week count, weekday (1 = Sunday), name.
constexpr std::array<HolidayEntry, 4> kWeekdayHolidays{{
    {5, 2, 1, u"母亲节"},
    {6, 3, 1, u"父亲节"},
    {9, 3, 3, u"国际和平日"},
    {11, 4, 5, u"感恩节"},
}};

constexpr std::array<QStringView, 24> kSolarTermNames{
    u"小寒", u"大寒", u"立春", u"雨水", u"惊蛰", u"春分", u"清明", u"谷雨",
    u"立夏", u"小满", u"芒种", u"夏至", u"小暑", u"大暑", u"立秋", u"处暑",
    u"白露", u"秋分", u"寒露", u"霜降", u"立冬", u"小雪", u"大雪", u"冬至",
};

// Minutes of each term after the year's first one; increasing.
constexpr std::array<int64_t, 24> kSolarTermMinutes{
    0,      21208,  42467,  63836,  85337,  107014, 128867, 150921, 173149, 195551, 218072, 240693,
    263343, 285989, 308563, 331033, 353350, 375494, 397447, 419210, 440795, 462224, 483532, 504758,
};

static_assert(std::is_sorted(kSolarTermMinutes.begin(), kSolarTermMinutes.end()));

// First term of 1900 (小寒) at 1900-01-06 02:05, in minutes since serial 0;
// a mean solar year is 525948.76 minutes.
constexpr int64_t kFirstTermMinute = serialOf(1900, 1, 6) * 1440 + 2 * 60 + 5;
constexpr int64_t kYearCentiMinutes = 52594876;

constexpr std::array<QStringView, 7> kWeekDayNames{
    u"星期日", u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六",
};

constexpr char16_t kHeavenlyStems[] = u"甲乙丙丁戊己庚辛壬癸";
constexpr char16_t kEarthlyBranches[] = u"子丑寅卯辰巳午未申酉戌亥";
constexpr char16_t kZodiacAnimals[] = u"鼠牛虎兔龙蛇马羊猴鸡狗猪";
constexpr char16_t kNumeralChars[] = u"日一二三四五六七八九十";
constexpr char16_t kDayPrefixChars[] = u"初十廿卅\u3000";

// The sixty stem-branch names, two characters each, index = (year - 1864) mod 60.
constexpr auto kStemBranchNames = [] {
    std::array<char16_t, 120> names{};
    for (std::size_t k = 0; k < 60; ++k) {
        names[2 * k] = kHeavenlyStems[k % 10];
        names[2 * k + 1] = kEarthlyBranches[k % 12];
    }
    return names;
}();

// Lunar day texts 1-49, two characters each (slot 0 unused).
constexpr auto kLunarDayNames = [] {
    std::array<char16_t, 100> names{};
    for (std::size_t d = 1; d < 50; ++d) {
        names[2 * d] = kDayPrefixChars[d / 10];
        names[2 * d + 1] = kNumeralChars[d % 10];
    }
    // 10, 20 and 30 read 初十, 二十, 三十 rather than 十日, 廿日, 卅日.
    names[20] = u'初';
    names[21] = u'十';
    names[40] = u'二';
    names[41] = u'十';
    names[60] = u'三';
    names[61] = u'十';
    return names;
}();

struct ZodiacRange {
    int32_t from; // month * 100 + day, inclusive
    int32_t to;
    QStringView text;
};

constexpr std::array<ZodiacRange, 13> kStarSigns{{
    {321, 419, u"阳性、火象星座，守护行星：火星"},
    {420, 520, u"阴性、地象星座，守护行星：金星"},
    {521, 621, u"阳性、风象星座，守护行星：水星"},
    {622, 722, u"阴性、水象星座守护行星：月亮"},
    {723, 822, u"阳性、火象星座，守护行星：太阳"},
    {823, 922, u"阴性、土象星座，守护行星：水星"},
    {923, 1023, u"阳性、风象星座，守护行星：金星"},
    {1024, 1121, u"阴性、水象星座，守护行星：冥王星(传统上为火星)"},
    {1122, 1221, u"阳性、火象星座，守护行星：木星"},
    {1222, 1231, u"阴性、土象星座，守护行星：土星"},
    {101, 119, u"阴性、土象星座，守护行星：土星"},
    {120, 218, u"阳性、风象星座,守护行星：天王星(传统上为土星)"},
    {219, 320, u"阴性、水象星座，守护行星：海王星"},
}};

// Bit masks 2^n, n = 0..31.
constexpr auto kBitMask = [] {
    std::array<std::uint32_t, 32> masks{};
    for (std::size_t n = 0; n < masks.size(); ++n)
        masks[n] = std::uint32_t{1} << n;
    return masks;
}();

std::uint32_t yearInfo(int32_t year)
{
    if (year < lunar::kFirstYear || year > lunar::kLastYear + 1)
        throw outOfRange("lunar year must be 1900-2050", year);
    return lunar::lYearInfo[static_cast<std::size_t>(year - lunar::kFirstYear)];
}

} // namespace

// --- table operations -------------------------------------------------------

bool LunisolarDate::bit(std::uint32_t value, int32_t n)
{
    if (n < 0 || n >= static_cast<int32_t>(kBitMask.size()))
        return false;
    return (value & kBitMask[static_cast<std::size_t>(n)]) != 0;
}

int32_t LunisolarDate::lunarYearDays(int32_t year)
{
    yearInfo(year);
    return lunar::lYearTotal[static_cast<std::size_t>(year - lunar::kFirstYear)];
}

int32_t LunisolarDate::lunarMonthDays(int32_t year, int32_t month)
{
    if (month < 1 || month > 12)
        throw outOfRange("lunar month must be 1-12", month);
    return bit(yearInfo(year), 16 - month) ? 30 : 29;
}

int32_t LunisolarDate::leapMonthOf(int32_t year)
{
    return static_cast<int32_t>(yearInfo(year) & 0xFu);
}

int32_t LunisolarDate::leapMonthDays(int32_t year)
{
    if (leapMonthOf(year) == 0)
        return 0;
    return bit(yearInfo(year), 16) ? 30 : 29;
}

// --- conversions ------------------------------------------------------------

void LunisolarDate::setSolar(int32_t year, int32_t month, int32_t day)
{
    m_solarYear = year;
    m_solarMonth = month;
    m_solarDay = day;
    // A month beyond 1-12 rolls the year, a day beyond the month rolls on.
    const int64_t months = int64_t{month} - 1;
    m_serial = serialOf(year + floorDiv(months, 12), static_cast<int32_t>(floorMod(months, 12)) + 1, 1) +
               (int64_t{day} - 1);
    deriveLunar(m_serial - kEpochSerial);
}

// offset: days since 1900-01-30. Gives the results of walking the lunar
// years and months one by one from 1900, looked up in the cumulative tables.
void LunisolarDate::deriveLunar(int64_t offset)
{
    using lunar::lYearStart;
    constexpr std::size_t last = lunar::kSlots - 1;
    if (offset > lYearStart[last]) {
        // Past the range the year walk stops at 2050 with the day counted from
        // the start of 2049; 2050's months then run out.
        walkMonths(lunar::kLastYear + 1, offset - lYearStart[last] + lunarYearDays(lunar::kLastYear));
        return;
    }
    std::size_t slot = 0;
    if (offset >= 1) {
        slot = lunar::guessSlot(offset);
        slot -= lYearStart[slot] >= offset ? 1 : 0;
        slot += lYearStart[slot + 1] < offset ? 1 : 0;
        offset -= lYearStart[slot];
    }
    // Before the range the offset stays as it is: lunar 1900, month 1, day <= 0.

    const auto& ends = lunar::lMonthEnd[slot];
    std::size_t passed = 0; // months of the year that end before the day
    for (const std::int16_t end : ends)
        passed += end < offset ? 1 : 0;
    const auto leap = static_cast<std::size_t>(lunar::leapMonthOf(lunar::lYearInfo[slot]));
    m_lunarYear = lunar::kFirstYear + static_cast<int32_t>(slot);
    m_lunarMonth = static_cast<int32_t>(leap != 0 && passed >= leap ? passed : passed + 1);
    m_lunarDay = saturate(offset - (passed == 0 ? 0 : ends[passed - 1]));
    m_isLeap = leap != 0 && passed == leap;
}

// The month walk through one lunar year, for days past the range.
void LunisolarDate::walkMonths(int32_t year, int64_t offset)
{
    const int32_t leap = leapMonthOf(year);
    bool isLeap = false;
    int32_t length = 0;
    int32_t month = 1;
    for (; month <= 12; ++month) {
        // The leap month comes right after the ordinary month of its number.
        if (leap > 0 && month == leap + 1 && !isLeap) {
            --month;
            isLeap = true;
            length = leapMonthDays(year);
        } else {
            isLeap = false;
            length = lunarMonthDays(year, month);
        }
        offset -= length;
        if (offset <= 0)
            break;
    }
    m_lunarYear = year;
    m_lunarMonth = month; // 13 when the months ran out
    m_lunarDay = saturate(offset + length);
    m_isLeap = isLeap;
}

void LunisolarDate::setLunar(int32_t year, int32_t month, int32_t day, bool leap)
{
    if (year < lunar::kFirstYear || year > lunar::kLastYear + 1)
        throw outOfRange("lunar year must be 1900-2050", year);
    if (month < 1 || month > 12)
        throw outOfRange("lunar month must be 1-12", month);

    const auto slot = static_cast<std::size_t>(year - lunar::kFirstYear);
    const int32_t leapMonth = leapMonthOf(year);
    const bool isLeap = leapMonth == month && leap;
    // Months in calendar order, an ordinary month before the leap month of
    // the same number; count those before the held one.
    const auto before = static_cast<std::size_t>(isLeap || (leapMonth != 0 && month > leapMonth) ? month : month - 1);
    const int64_t sum = lunar::lYearStart[slot] + (before == 0 ? 0 : lunar::lMonthEnd[slot][before - 1]);

    m_lunarYear = year;
    m_lunarMonth = month;
    m_lunarDay = day;
    m_isLeap = isLeap;
    m_serial = kEpochSerial + sum + day;
    const Civil civil = civilFromDays(m_serial + kSerialZero);
    m_solarYear = static_cast<int32_t>(civil.year);
    m_solarMonth = civil.month;
    m_solarDay = civil.day;
}

QDate LunisolarDate::firstLunarDay()
{
    return QDate::fromJulianDay(kEpochSerial + 1 + kSerialZeroJulianDay);
}

QDate LunisolarDate::lastLunarDay()
{
    return QDate::fromJulianDay(kEpochSerial + lunar::lYearStart[lunar::kSlots - 1] + kSerialZeroJulianDay);
}

QDate LunisolarDate::solarDate() const
{
    return QDate::fromJulianDay(m_serial + kSerialZeroJulianDay);
}

int32_t LunisolarDate::weekDay() const
{
    // Serial 0 was a Saturday.
    return static_cast<int32_t>(floorMod(m_serial + 6, 7)) + 1;
}

bool LunisolarDate::isToday(int32_t year, int32_t month, int32_t day)
{
    const QDate today = platform::services().clock->now().date();
    return today.year() == year && today.month() == month && today.day() == day;
}

// --- annotations of the held date ------------------------------------------

QString LunisolarDate::solarTerm() const
{
    // Terms by the mean solar year, fractions of a minute dropped.
    const int64_t yearStart =
        kFirstTermMinute + floorDiv(kYearCentiMinutes * (int64_t{m_solarYear} - lunar::kFirstYear), 100);
    const int64_t dayStart = m_serial * 1440 - yearStart;
    const auto it = std::lower_bound(kSolarTermMinutes.begin(), kSolarTermMinutes.end(), dayStart);
    if (it == kSolarTermMinutes.end() || *it >= dayStart + 1440)
        return {};
    return staticText(kSolarTermNames[static_cast<std::size_t>(it - kSolarTermMinutes.begin())]);
}

QString LunisolarDate::solarHoliday() const
{
    if (m_solarMonth < 1 || m_solarMonth > 12 || m_solarDay < 1 || m_solarDay > 31)
        return {};
    const int row = kSolarHolidayIndex[static_cast<std::size_t>(m_solarMonth)][static_cast<std::size_t>(m_solarDay)];
    return row < 0 ? QString() : staticText(kSolarHolidays[static_cast<std::size_t>(row)].name);
}

bool LunisolarDate::isSolarHolidayOff() const
{
    if (m_solarMonth < 1 || m_solarMonth > 12 || m_solarDay < 1 || m_solarDay > 31)
        return false;
    const int row = kSolarHolidayIndex[static_cast<std::size_t>(m_solarMonth)][static_cast<std::size_t>(m_solarDay)];
    return row >= 0 && kSolarHolidays[static_cast<std::size_t>(row)].flagOrWeekDay == 1;
}

QString LunisolarDate::lunarHoliday() const
{
    if (m_lunarMonth == 12 && (m_lunarDay == 29 || m_lunarDay == 30)) {
        // New Year's Eve is the last day of the lunar year, whether the
        // twelfth month has 29 or 30 days: look at the next day on a copy so
        // that the held date stays as it is.
        LunisolarDate next;
        next.deriveLunar(m_serial + 1 - kEpochSerial);
        return next.m_lunarYear == int64_t{m_lunarYear} + 1 ? QStringLiteral("除夕") : QString();
    }
    for (const HolidayEntry& row : kLunarHolidays) {
        if (row.month == m_lunarMonth && row.dayOrWeek == m_lunarDay)
            return staticText(row.name);
    }
    return {};
}

QString LunisolarDate::weekdayHoliday() const
{
    // The week count is the Sunday-first grid row of the date, counted from
    // the row of the first of the month.
    const int32_t dayOfMonth = civilFromDays(m_serial + kSerialZero).day;
    const int64_t firstColumn = floorMod(m_serial - (dayOfMonth - 1) + 6, 7); // 0 = Sunday
    const int64_t week = (firstColumn + dayOfMonth - 1) / 7;
    const int32_t heldWeekDay = weekDay();
    QString result;
    for (const HolidayEntry& row : kWeekdayHolidays) {
        if (row.month == m_solarMonth && row.flagOrWeekDay == heldWeekDay && row.dayOrWeek == week)
            result = staticText(row.name);
    }
    return result;
}

QString LunisolarDate::weekDayName() const
{
    return staticText(kWeekDayNames[static_cast<std::size_t>(weekDay() - 1)]);
}

// --- texts from arguments ---------------------------------------------------

QString LunisolarDate::stemBranchName(int32_t year)
{
    if (year < 1864)
        throw outOfRange("stem-branch year must be 1864 or later", year);
    const auto k = static_cast<std::size_t>((int64_t{year} - 1864) % 60);
    return staticText(kStemBranchNames.data() + 2 * k, 2);
}

QString LunisolarDate::zodiacAnimal(int32_t year)
{
    if (year < 1900)
        throw outOfRange("zodiac year must be 1900 or later", year);
    const auto k = static_cast<std::size_t>((int64_t{year} - 1900) % 12);
    return staticText(kZodiacAnimals + k, 1);
}

QString LunisolarDate::starSign(int32_t month, int32_t day)
{
    // Placed in a leap year so that 2-29 counts.
    if (!QDate::isValid(2000, month, day))
        return {};
    const int32_t key = month * 100 + day;
    for (const ZodiacRange& range : kStarSigns) {
        if (key >= range.from && key <= range.to)
            return staticText(range.text);
    }
    return {};
}

QString LunisolarDate::eraName(int32_t year)
{
    const auto number = [](int64_t n) { return chineseNumber(QString::number(n)); };
    if (year < 1874)
        return QStringLiteral("未知");
    if (year == 1874)
        return QStringLiteral("清朝光绪元年");
    if (year <= 1908)
        return QStringLiteral("清朝光绪") + number(year - 1874) + QStringLiteral("年");
    if (year == 1909)
        return QStringLiteral("清朝宣统元年");
    if (year == 1910)
        return QStringLiteral("清朝宣统") + number(year - 1909 + 1) + QStringLiteral("年");
    if (year == 1912)
        return QStringLiteral("中华民国元年");
    if (year <= 1948)
        return QStringLiteral("中华民国") + number(year - 1912 + 1) + QStringLiteral("年");
    if (year == 1949)
        return QStringLiteral("中华人民共和国成立了");
    if (year == 2000)
        return QStringLiteral("千禧年");
    return QStringLiteral("中华人民共和国成立") + number(int64_t{year} - 1949) + QStringLiteral("周年");
}

QChar LunisolarDate::chineseDigit(QChar c)
{
    if (c >= u'1' && c <= u'9')
        return QChar(kNumeralChars[c.unicode() - u'0']);
    return QChar(u'零');
}

QString LunisolarDate::chineseNumber(QStringView digits)
{
    qsizetype begin = 0;
    qsizetype end = digits.size();
    while (begin < end && digits[begin] == u' ')
        ++begin;
    while (end > begin && digits[end - 1] == u' ')
        --end;

    const QChar zero(u'零');
    QString result;
    for (qsizetype i = 1; i <= end - begin; ++i) {
        const QChar digit = chineseDigit(digits[end - i]);
        QString w;
        switch (i) {
        case 1:
            if (digit != zero)
                w = digit;
            break;
        case 2:
        case 6:
            w = digit == zero ? QString(zero) : QString(digit) + u'十';
            break;
        case 3:
        case 7:
            w = digit == zero ? QString(zero) : QString(digit) + u'百';
            break;
        case 4:
        case 8:
            w = digit == zero ? QString(zero) : QString(digit) + u'千';
            break;
        case 5:
            w = digit == zero ? QStringLiteral("万") : QString(digit) + u'万';
            break;
        case 9:
            w = digit == zero ? QStringLiteral("亿") : QString(digit) + u'亿';
            break;
        default:
            w = digit;
            break;
        }
        // No run of zeros, and no zero right before 万 or 亿.
        if (w == zero && !result.isEmpty() &&
            (result.front() == zero || result.front() == u'万' || result.front() == u'亿'))
            continue;
        result.prepend(w);
    }
    return result;
}

QString LunisolarDate::lunarDayText(int32_t day)
{
    if (day < 0 || day > 49)
        throw outOfRange("lunar day text needs a day of 0-49", day);
    if (day == 0)
        return {};
    return staticText(kLunarDayNames.data() + 2 * day, 2);
}

} // namespace tamsel
