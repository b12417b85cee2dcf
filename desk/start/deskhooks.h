#pragma once

#include "desk/start/desksettings.h"

#include <QPixmap>
#include <QString>

#include <functional>

class QMenu;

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
    // The tray menu, popped up on a right click of the tray icon.
    std::function<QMenu*()> trayMenu;
    // The cycle reminder's roll-forward check at start.
    std::function<void()> startCycleTimerIfDue;
    // The contest timer is closed at the end of the load.
    std::function<void()> closeContest;
    // On exit the other windows close (and save) before the widget does.
    std::function<void()> closeOtherWindows;
    // The settings and schedule panels: which one is up.
    std::function<void(bool schedulePanel)> showPanel;
    // The cycle reminder's red alert is on for today.
    std::function<bool()> cycleAlertActive;
    // The calendar window carries the background picture itself (an empty
    // picture takes it away again).
    std::function<void(const QPixmap&)> setCalendarPicture;
    // The cycle reminder's background follows a newly chosen picture.
    std::function<void(const QPixmap&)> setCyclePicture;
};

} // namespace tamsel::desk
