#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace tamsel {

// One day held in the solar and the Chinese lunisolar calendar at once, with
// the texts a perpetual calendar prints beside it. Lunar years 1900-2049,
// that is solar 1900-01-31 to 2050-01-22.
//
// The month view re-initialises one object for every cell it draws, so both
// conversions are table look-ups and the texts come from static storage.
class LunisolarDate {
public:
    // Holds the solar date and derives the lunar one. Never fails: outside
    // the supported range the lunar fields are meaningless (before it, lunar
    // year 1900, month 1, a day of 0 or less; after it, lunar year 2050 with a
    // month of up to 13). A month or day beyond its range rolls over into
    // the neighbouring months for the held date; solarYear/solarMonth/solarDay keep the
    // values as given.
    void setSolar(std::int32_t year, std::int32_t month, std::int32_t day);

    // Holds the lunar date and derives the solar one. A leap flag for a month
    // that is not the year's leap month is dropped. Throws std::out_of_range
    // for a year outside 1900-2050 or a month outside 1-12.
    void setLunar(std::int32_t year, std::int32_t month, std::int32_t day, bool leap);

    std::int32_t solarYear() const { return m_solarYear; }
    std::int32_t solarMonth() const { return m_solarMonth; }
    std::int32_t solarDay() const { return m_solarDay; }
    std::int32_t lunarYear() const { return m_lunarYear; }
    std::int32_t lunarMonth() const { return m_lunarMonth; }
    std::int32_t lunarDay() const { return m_lunarDay; }
    bool isLeapMonth() const { return m_isLeap; }

    // The solar days the lunar tables cover: 1900-01-31 to 2050-01-22.
    static QDate firstLunarDay();
    static QDate lastLunarDay();
    static bool hasLunarDate(QDate solar) { return solar >= firstLunarDay() && solar <= lastLunarDay(); }

    // The held solar date (1899-12-30 before the first initialisation).
    QDate solarDate() const;
    // 1 = Sunday, 2 = Monday ... 7 = Saturday.
    std::int32_t weekDay() const;
    // True when the three arguments are today's local date; the held date
    // plays no part.
    static bool isToday(std::int32_t year, std::int32_t month, std::int32_t day);

    // Texts of the held date; empty when nothing applies.
    QString solarTerm() const;
    QString solarHoliday() const;
    bool isSolarHolidayOff() const;
    QString lunarHoliday() const;
    QString weekdayHoliday() const;
    QString weekDayName() const;

    // Throws std::out_of_range for a year before 1864.
    static QString stemBranchName(std::int32_t year);
    // Throws std::out_of_range for a year before 1900.
    static QString zodiacAnimal(std::int32_t year);
    static QString starSign(std::int32_t month, std::int32_t day);
    static QString eraName(std::int32_t year);
    static QString chineseNumber(QStringView digits);
    // Throws std::out_of_range for a day outside 0-49.
    static QString lunarDayText(std::int32_t day);

private:
    static std::int32_t lunarYearDays(std::int32_t year);
    static std::int32_t lunarMonthDays(std::int32_t year, std::int32_t month);
    static std::int32_t leapMonthOf(std::int32_t year);
    static std::int32_t leapMonthDays(std::int32_t year);
    static bool bit(std::uint32_t value, std::int32_t n);
    static QChar chineseDigit(QChar c);

    void holdSerial(std::int64_t serial);
    void deriveLunar(std::int64_t offset);
    void walkMonths(std::int32_t year, std::int64_t offset);

    std::int32_t m_solarYear = 0;
    std::int32_t m_solarMonth = 0;
    std::int32_t m_solarDay = 0;
    std::int32_t m_lunarYear = 0;
    std::int32_t m_lunarMonth = 0;
    std::int32_t m_lunarDay = 0;
    bool m_isLeap = false;
    // The held date as days since 1899-12-30, so that a fresh object holds
    // the zero date.
    std::int64_t m_serial = 0;
};

} // namespace tamsel
