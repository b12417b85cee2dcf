/*
 * A test double for desk::CalendarHost that answers the calendar's queries from public fields a
 * test fills in, and counts or stores each notification the calendar sends back. Queries return
 * the fields as set, while notifications bump a per-call counter or keep the latest value for the
 * test to check afterwards. A chosen font is also written into settings, so a later deskSettings()
 * call shows it.
 */
#pragma once

#include "desk/calendar/calendarhost.h"
#include "desk/widget/skins.h"

#include <QStringList>

namespace tamsel::test {

// Records what the calendar asks of the rest of the program.
class FakeCalendarHost final : public desk::CalendarHost {
public:
    const desk::DeskSettings& deskSettings() const override { return settings; }
    void calendarFontChosen(const QString& name, float size) override
    {
        settings.calendarFontName = name;
        settings.calendarFontSize = size;
        ++fontChoices;
    }
    QString reminderText() const override { return reminder; }
    // Keeps only entries dated within first..last inclusive, so both ends count; if first is after
    // last the result is empty.
    QMap<QDate, QStringList> scheduleThings(QDate first, QDate last) const override
    {
        QMap<QDate, QStringList> within;
        for (auto it = schedule.begin(); it != schedule.end(); ++it)
            if (it.key() >= first && it.key() <= last)
                within.insert(it.key(), it.value());
        return within;
    }
    CycleData cycleForMarks() override { return cycle; }
    QPixmap backgroundPicture() const override { return picture; }
    // Always the built-in skin; no field overrides it.
    QImage frameSkin() const override { return desk::builtInFrameSkin(); }
    void calendarPlaced() override { ++placements; }
    void showCompanion(bool shown) override { companionShown = shown; }
    void closeContest() override { ++contestCloses; }
    void startCycleRollForwardIfDue() override { ++rollForwardChecks; }
    void trayReAddCheck() override { ++trayChecks; }
    void contextMenuRequested(const QPoint&) override { ++menuRequests; }

    desk::DeskSettings settings;
    QString reminder;
    QMap<QDate, QStringList> schedule;
    CycleData cycle;
    QPixmap picture;
    int fontChoices = 0;
    int placements = 0;
    // Starts true, so false proves showCompanion(false) was called.
    bool companionShown = true;
    int contestCloses = 0;
    int rollForwardChecks = 0;
    int trayChecks = 0;
    int menuRequests = 0;
};

} // namespace tamsel::test
