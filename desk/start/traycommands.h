#pragma once

#include <QString>
#include <QStringList>

namespace tamsel {

// The tray icon's notifications and the tray menu's view rules, apart from
// any window: the owner of tamseldesk's windows carries them out.

// What a notification code from the tray icon asks for.
enum class TrayAction {
    None,
    ConfirmIcon, // pointer over the icon: the icon is there
    LeftDown, // bring back the current view
    HideAll, // double click: widget, calendar and companion go
    PopupMenu, // right press: the menu, always
};
TrayAction trayActionFor(int code);

// The menu items in order; item 0's caption changes at run time.
enum TrayMenuItem {
    MenuViewSwitch = 0,
    MenuSettings = 1,
    MenuSchedule = 2,
    MenuContest = 3,
    MenuCycle = 4,
    MenuHomePage = 5,
    MenuExit = 6,
    MenuItemCount = 7,
};
QStringList trayMenuCaptions();

inline const QString kCaptionCalendar = QStringLiteral("日历");
inline const QString kCaptionTimer = QStringLiteral("计时器");

// Item 0 switches to the view its caption names; any other caption only
// returns to normal mode.
enum class ViewSwitch { ToCalendar, ToWidget, NormalOnly };
ViewSwitch viewSwitchFor(const QString& caption);

// The left click on the tray icon: which of its three steps apply for the
// window mode and the calendar view at that moment.
struct LeftClickSteps {
    bool showWidget = false; // normal mode, calendar view off
    bool showCalendar = false; // calendar view on
    bool showSettings = false; // settings mode: the widget with its panel
};
LeftClickSteps leftClickSteps(bool settingsMode, bool calendarView);

// Whether a pointer move over the widget puts the icon up again: until a
// tray notification confirms it after start or a view switch, or while the
// icon is not shown.
inline bool trayIconNeedsRestore(bool confirmed, bool shown)
{
    return !confirmed || !shown;
}

} // namespace tamsel
