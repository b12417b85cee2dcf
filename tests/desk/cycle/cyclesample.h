#pragma once

#include "desk/cycle/cycledata.h"

#include <QDate>
#include <QString>

namespace tamsel::test {

inline QDate day(const char* iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// The usual example: last start 2017-03-01, 28-day cycle, 5 days, alert on,
// with the given predicted range.
inline CycleData sampleCycle(const char* rangeStart, const char* rangeEnd)
{
    CycleData data;
    data.lastStart = day("2017-03-01");
    data.rangeStart = day(rangeStart);
    data.rangeEnd = day(rangeEnd);
    data.cycleLength = QStringLiteral("28");
    data.duration = QStringLiteral("5");
    data.alertEnabled = 1;
    return data;
}

} // namespace tamsel::test
