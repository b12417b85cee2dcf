#include "common/platform/displayplatform.h"

#include <gtest/gtest.h>

namespace {

using tamsel::platform::chosenQtPlatform;
using tamsel::platform::DisplayEnvironment;

struct Case {
    const char* name;
    DisplayEnvironment env;
    QByteArray expected;
};

class DisplayPlatformChoice : public ::testing::TestWithParam<Case> {};

TEST_P(DisplayPlatformChoice, PicksXWaylandOnlyForAWaylandSessionWithoutTheUsersChoice)
{
    EXPECT_EQ(chosenQtPlatform(GetParam().env), GetParam().expected);
}

const QByteArray kXcb = QByteArrayLiteral("xcb;wayland");

INSTANTIATE_TEST_SUITE_P(
    Sessions, DisplayPlatformChoice,
    ::testing::Values(Case{"X11Session", {{}, {}, "x11"}, {}}, Case{"NothingKnown", {{}, {}, {}}, {}},
                      Case{"TtySession", {{}, {}, "tty"}, {}},
                      Case{"WaylandDisplaySet", {{}, "wayland-0", {}}, kXcb},
                      Case{"WaylandSessionType", {{}, {}, "wayland"}, kXcb},
                      Case{"WaylandSessionTypeInCapitals", {{}, {}, "Wayland"}, kXcb},
                      Case{"BothSayWayland", {{}, "wayland-1", "wayland"}, kXcb},
                      Case{"WaylandDisplayInAnX11Session", {{}, "wayland-0", "x11"}, kXcb},
                      Case{"UserChoseWayland", {"wayland", "wayland-0", "wayland"}, {}},
                      Case{"UserChoseXcb", {"xcb", "wayland-0", "wayland"}, {}},
                      Case{"UserChoseOffscreen", {"offscreen", {}, "wayland"}, {}},
                      Case{"EmptyChoiceCountsAsNone", {"", "wayland-0", {}}, kXcb},
                      Case{"BlankChoiceCountsAsNone", {"  ", {}, "wayland"}, kXcb}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

} // namespace
