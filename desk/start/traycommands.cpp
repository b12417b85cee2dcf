#include "desk/cycle/traycommands.h"

namespace tamsel {

TrayAction trayActionFor(int code)
{
    switch (code) {
    case 512: return TrayAction::ConfirmIcon;
    case 513: return TrayAction::LeftDown;
    case 515: return TrayAction::HideAll;
    case 516: return TrayAction::PopupMenu;
    default: return TrayAction::None;
    }
}

QStringList trayMenuCaptions()
{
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
    return ViewSwitch::NormalOnly;
}

LeftClickSteps leftClickSteps(bool settingsMode, bool calendarView)
{
    LeftClickSteps steps;
    steps.showWidget = !settingsMode && !calendarView;
    steps.showCalendar = calendarView;
    steps.showSettings = settingsMode;
    return steps;
}

} // namespace tamsel
