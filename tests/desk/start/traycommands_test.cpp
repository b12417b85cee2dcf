/*
 * Feeds fixed inputs to the tray helpers and compares each result with the expected value. The
 * helpers are the mapping from a tray code to an action, the menu captions and the view-switch
 * caption lookup, the choice of left-click steps from mode and view, and the test for whether the
 * icon must be put back.
 */
#include "desk/start/traycommands.h"

#include <gtest/gtest.h>

using namespace tamsel;

TEST(TrayCommands, CodesMapToTheirActions)
{
    // Codes 512, 513, 515 and 516 each give an action; 514, 517, 521, 1029 and 200 must all give
    // None.
    const std::pair<int, TrayAction> table[] = {
        {512, TrayAction::ConfirmIcon}, {513, TrayAction::LeftDown}, {514, TrayAction::None},
        {515, TrayAction::HideAll},     {516, TrayAction::PopupMenu}, {517, TrayAction::None},
        {521, TrayAction::None},        {1029, TrayAction::None},    {200, TrayAction::None},
    };
    for (const auto& [code, action] : table)
        EXPECT_EQ(trayActionFor(code), action) << code;
}

TEST(TrayCommands, MenuItemsInOrderAndTheViewSwitchCaption)
{
    EXPECT_EQ(trayMenuCaptions(), (QStringList{QStringLiteral("计时器"), QStringLiteral("主要设置"),
                                               QStringLiteral("日程提醒"), QStringLiteral("比赛记时"),
                                               QStringLiteral("红色警报"), QStringLiteral("官方网站"),
                                               QStringLiteral("退出")}));
    // Only an exact caption matches: a trailing space or an empty string falls to NormalOnly.
    EXPECT_EQ(viewSwitchFor(QStringLiteral("日历")), ViewSwitch::ToCalendar);
    EXPECT_EQ(viewSwitchFor(QStringLiteral("计时器")), ViewSwitch::ToWidget);
    EXPECT_EQ(viewSwitchFor(QStringLiteral("日历 ")), ViewSwitch::NormalOnly);
    EXPECT_EQ(viewSwitchFor(QString()), ViewSwitch::NormalOnly);
}

TEST(TrayCommands, LeftClickStepsFollowModeAndView)
{
    // Exactly one flag is set in each checked case: (false,false) gives the widget, (false,true)
    // the calendar, (true,false) the settings.
    const LeftClickSteps widget = leftClickSteps(false, false);
    EXPECT_TRUE(widget.showWidget);
    EXPECT_FALSE(widget.showCalendar || widget.showSettings);
    const LeftClickSteps calendar = leftClickSteps(false, true);
    EXPECT_TRUE(calendar.showCalendar);
    EXPECT_FALSE(calendar.showWidget || calendar.showSettings);
    const LeftClickSteps settings = leftClickSteps(true, false);
    EXPECT_TRUE(settings.showSettings);
    EXPECT_FALSE(settings.showWidget || settings.showCalendar);
}

TEST(TrayCommands, IconIsPutBackUntilConfirmedOrWhileMissing)
{
    // Restore is wanted unless both arguments are true.
    EXPECT_TRUE(trayIconNeedsRestore(false, true));
    EXPECT_TRUE(trayIconNeedsRestore(true, false));
    EXPECT_FALSE(trayIconNeedsRestore(true, true));
}
