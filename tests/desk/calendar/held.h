#pragma once

#include "desk/calendar/clsdate.h"

#include <QDate>

#include <QString>

#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tamsel::test {

// Everything a clsDate holds, for comparing whole states in one check.
struct Held {
    int sYear, sMonth, sDay;
    int lYear, lMonth, lDay;
    bool leap;

    static Held of(const clsDate& date)
    {
        return {date.sYear(), date.sMonth(), date.sDay(), date.lYear(), date.lMonth(), date.lDay(), date.IsLeap()};
    }
    friend bool operator==(const Held&, const Held&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Held& h)
    {
        return out << h.sYear << '-' << h.sMonth << '-' << h.sDay << " = lunar " << h.lYear << '-' << h.lMonth
                   << '-' << h.lDay << (h.leap ? " (leap)" : "");
    }
};

inline clsDate solar(const QDate& date)
{
    clsDate d;
    d.sInitDate(date.year(), date.month(), date.day());
    return d;
}

inline clsDate solar(int year, int month, int day)
{
    clsDate d;
    d.sInitDate(year, month, day);
    return d;
}

// First and last day of the supported range.
inline const QDate kFirstDay(1900, 1, 31);
inline const QDate kLastDay(2050, 1, 22);

} // namespace tamsel::test
