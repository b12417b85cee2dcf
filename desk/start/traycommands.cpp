/*
 * Turns tray notifications and menu captions into decisions that the window owner carries out. It
 * maps notification codes to actions, lists the menu captions, decides the view switch from a
 * caption, and works out which steps a left click takes.
 */
#include "desk/start/traycommands.h"

#include "common/platform/tray.h"

namespace tamsel {

TrayAction trayActionFor(int code)
{
    switch (code) {
    case platform::Tray::MouseMove: return TrayAction::ConfirmIcon;
    case platform::Tray::LeftDown: return TrayAction::LeftDown;
    case platform::Tray::LeftDoubleClick: return TrayAction::HideAll;
    case platform::Tray::RightDown: return TrayAction::PopupMenu;
    default: return TrayAction::None;
    }
}

QStringList trayMenuCaptions()
{
    // The order matches TrayMenuItem, and item 0 starts with the timer caption.
    return {kCaptionTimer,
            QStringLiteral("主要设置"),
            QStringLiteral("日程提醒"),
            QStringLiteral("比赛记时"),
            QStringLiteral("红色警报"),
            QStringLiteral("官方网站"),
            QStringLiteral("退出")};
}

ViewSwitch viewSwitchFor(const QString& caption)
{
    if (caption == kCaptionCalendar)
        return ViewSwitch::ToCalendar;
    if (caption == kCaptionTimer)
        return ViewSwitch::ToWidget;
    // Any other caption, including unexpected text, only returns to normal mode.
    return ViewSwitch::NormalOnly;
}

LeftClickSteps leftClickSteps(bool settingsMode, bool calendarView)
{
    LeftClickSteps steps;
    // The flags are not exclusive: settings mode together with calendar view sets both
    // showCalendar and showSettings.
    steps.showWidget = !settingsMode && !calendarView;
    steps.showCalendar = calendarView;
    steps.showSettings = settingsMode;
    return steps;
}

} // namespace tamsel
