#pragma once

// Two versions of everything the widget saves at unload, of different
// lengths, so that a torn or mixed file cannot pass for either.

#include "desk/settings/desksettings.h"
#include "desk/start/schedule.h"

#include <QDate>

namespace tamsel::test {

struct SavedVersion {
    desk::DeskSettings settings;
    desk::Schedule schedule;
};

inline SavedVersion savedVersion(int which)
{
    SavedVersion v;
    const bool second = which % 2 == 1;
    v.settings.eventName = second ? QStringLiteral("毕业典礼").repeated(40) : QStringLiteral("生日");
    v.settings.eventDate = second ? QDate(2031, 6, 30) : QDate(2013, 9, 9);
    v.settings.mute = second ? 1 : 0;
    v.settings.textColour = second ? QStringLiteral("65280") : QString();
    v.settings.calendarFontSize = second ? 15.5f : 12.0f;
    v.settings.opacity = second ? QStringLiteral("40") : QStringLiteral("70");
    v.settings.shutdownTime = second ? QStringLiteral("22:30:00") : QStringLiteral("00:00:00");
    v.settings.timedShutdown = second ? 1 : 0;
    const int rows = second ? 60 : 2;
    for (int i = 0; i < rows; ++i)
        v.schedule.add(QDate(2020, 1 + i % 12, 1 + i % 28), QStringLiteral("事项%1").arg(i) + (second ? QStringLiteral("：带上礼物") : QString()));
    return v;
}

} // namespace tamsel::test
