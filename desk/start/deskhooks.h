#pragma once

#include "desk/settings/desksettings.h"

#include <QPixmap>
#include <QPoint>
#include <QString>

#include <functional>

namespace tamsel::desk {

// The other windows of tamseldesk, as the widget's load and unload steps
// reach them. Each window fills its entry when it is built; an empty entry
// means that window is not there and the step is skipped.
struct DeskHooks {
    // The calendar window: apply the fonts and text colour of the settings.
    std::function<void(const DeskSettings&)> applyCalendarSettings;
    // The calendar window is shown (calendar mode) or hidden (desk mode).
    std::function<void(bool shown)> showCalendar;
    // The first entry of the tray menu reads "日历" or "计时器".
    std::function<void(const QString&)> setFirstMenuCaption;
    // The cycle reminder's roll-forward check at start.
    std::function<void()> startCycleTimerIfDue;
    // The contest timer is closed at the end of the load.
    std::function<void()> closeContest;
    // The settings and schedule panels: which one is up.
    std::function<void(bool schedulePanel)> showPanel;
    // The cycle reminder's red alert is on for today.
    std::function<bool()> cycleAlertActive;
    // The cycle reminder's background follows a newly chosen picture.
    std::function<void(const QPixmap&)> setCyclePicture;
    // The pointer moved over the widget (the tray icon may need putting back).
    std::function<void()> pointerMoved;
    // A right click on the widget, at this screen position.
    std::function<void(const QPoint&)> contextMenuRequested;
    // A left click on the widget that did not drag it.
    std::function<void()> clicked;
    // The reminder line was built anew (at load and when the day changed).
    std::function<void()> reminderChanged;
    // Back from settings mode: the front window (the widget, or the calendar
    // in calendar mode) goes to the top.
    std::function<void()> raiseFrontWindow;
};

} // namespace tamsel::desk
