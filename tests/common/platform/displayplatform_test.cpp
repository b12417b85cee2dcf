/*
 * Checks which Qt platform the program forces for a display environment, and when it prints a note
 * about window placement. Each DisplayEnvironment is given as four values in order: the user's own
 * platform choice, a Wayland display name, a session type and an X display. A Wayland session that
 * also offers XWayland gets "xcb;wayland", one without it gets "wayland", and nothing is forced
 * where the user chose or nothing says Wayland.
 */
#include "common/platform/displayplatform.h"

#include <gtest/gtest.h>

namespace {

using tamsel::platform::chosenQtPlatform;
using tamsel::platform::DisplayEnvironment;

// One row of the table; name becomes the test's suffix through the generator at the end of
// INSTANTIATE_TEST_SUITE_P, so it must be a valid gtest name with no spaces.
struct Case {
    const char* name;
    DisplayEnvironment env;
    // Empty where chosenQtPlatform should force nothing.
    QByteArray expected;
};

class DisplayPlatformChoice : public ::testing::TestWithParam<Case> {};

TEST_P(DisplayPlatformChoice, PicksXWaylandOnlyForAWaylandSessionWithoutTheUsersChoice)
{
    EXPECT_EQ(chosenQtPlatform(GetParam().env), GetParam().expected);
}

// xcb comes first so that, with XWayland there, the program runs as an X client; wayland follows
// the semicolon as the entry Qt tries next.
const QByteArray kXcb = QByteArrayLiteral("xcb;wayland");
const QByteArray kWayland = QByteArrayLiteral("wayland");

// XWayland shows itself by DISPLAY; without it the programs are Wayland clients.
INSTANTIATE_TEST_SUITE_P(
    Sessions, DisplayPlatformChoice,
    ::testing::Values(Case{"X11Session", {{}, {}, "x11", ":0"}, {}}, Case{"NothingKnown", {{}, {}, {}, {}}, {}},
                      Case{"TtySession", {{}, {}, "tty", {}}, {}},
                      Case{"WaylandDisplaySet", {{}, "wayland-0", {}, ":0"}, kXcb},
                      Case{"WaylandSessionType", {{}, {}, "wayland", ":1"}, kXcb},
                      Case{"WaylandSessionTypeInCapitals", {{}, {}, "Wayland", ":0"}, kXcb},
                      Case{"BothSayWayland", {{}, "wayland-1", "wayland", ":0"}, kXcb},
                      Case{"WaylandDisplayInAnX11Session", {{}, "wayland-0", "x11", ":0"}, kXcb},
                      Case{"WaylandWithoutXWayland", {{}, "wayland-0", "wayland", {}}, kWayland},
                      Case{"WaylandSessionTypeOnlyWithoutXWayland", {{}, {}, "wayland", " "}, kWayland},
                      Case{"UserChoseWayland", {"wayland", "wayland-0", "wayland", ":0"}, {}},
                      Case{"UserChoseXcb", {"xcb", "wayland-0", "wayland", {}}, {}},
                      Case{"UserChoseOffscreen", {"offscreen", {}, "wayland", {}}, {}},
                      Case{"EmptyChoiceCountsAsNone", {"", "wayland-0", {}, ":0"}, kXcb},
                      Case{"BlankChoiceCountsAsNone", {"  ", {}, "wayland", ":0"}, kXcb}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// The note on standard error says placement is lost, only where the program
// really runs as a Wayland client.
TEST(WaylandNote, OnlyForAWaylandClient)
{
    using tamsel::platform::waylandNote;
    // Only the first two environments make a Wayland client, one without an X display and one
    // where the user picked wayland; the rest have XWayland, an X11 session or offscreen, and get
    // no note.
    EXPECT_TRUE(waylandNote({{}, "wayland-0", "wayland", {}}).contains(QStringLiteral("Wayland compositor chooses")));
    EXPECT_FALSE(waylandNote({"wayland", {}, {}, ":0"}).isEmpty()); // the user's own choice
    EXPECT_TRUE(waylandNote({{}, "wayland-0", "wayland", ":0"}).isEmpty()); // XWayland
    EXPECT_TRUE(waylandNote({{}, {}, "x11", ":0"}).isEmpty());
    EXPECT_TRUE(waylandNote({"offscreen", "wayland-0", "wayland", {}}).isEmpty());
}

} // namespace

TEST(CompositorPlacesWindows, OnlyOnWayland)
{
    using tamsel::platform::compositorPlacesWindows;
    // Both wayland and wayland-egl count as compositor-placed; xcb and offscreen do not.
    EXPECT_TRUE(compositorPlacesWindows(QStringLiteral("wayland")));
    EXPECT_TRUE(compositorPlacesWindows(QStringLiteral("wayland-egl")));
    EXPECT_FALSE(compositorPlacesWindows(QStringLiteral("xcb")));
    EXPECT_FALSE(compositorPlacesWindows(QStringLiteral("offscreen")));
}
