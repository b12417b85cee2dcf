#pragma once

#include "desk/calendar/lunisolardate.h"

#include <QDate>

#include <QString>

#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tamsel::test {

// Everything a LunisolarDate holds, for comparing whole states in one check.
struct Held {
    int solarYear, solarMonth, solarDay;
    int lunarYear, lunarMonth, lunarDay;
    bool leap;

    static Held of(const LunisolarDate& date)
    {
        return { date.solarYear(), date.solarMonth(), date.solarDay(), date.lunarYear(), date.lunarMonth(),
            date.lunarDay(), date.isLeapMonth() };
    }
    friend bool operator==(const Held&, const Held&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Held& h)
    {
        return out << h.solarYear << '-' << h.solarMonth << '-' << h.solarDay << " = lunar " << h.lunarYear << '-'
                   << h.lunarMonth << '-' << h.lunarDay << (h.leap ? " (leap)" : "");
    }
};

inline LunisolarDate solar(const QDate& date)
{
    LunisolarDate d;
    d.setSolar(date.year(), date.month(), date.day());
    return d;
}

inline LunisolarDate solar(int year, int month, int day)
{
    LunisolarDate d;
    d.setSolar(year, month, day);
    return d;
}

// First and last day of the supported range.
inline const QDate kFirstDay(1900, 1, 31);
inline const QDate kLastDay(2050, 1, 22);

} // namespace tamsel::test
