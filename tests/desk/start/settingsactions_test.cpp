/*
 * Tests the pure decision functions behind the settings actions, none of which touch the disk or
 * the desktop. They cover the autostart entry built from an executable path and the border
 * pictures to try in the Data folder. They also cover the startup choice with its message, the
 * picture chooser's effect on DeskSettings, and the event title layout. borderPictureCandidates
 * takes a callback that says whether a path exists, so the tests feed it fixed sets instead of
 * real files.
 */
#include "desk/start/settingsactions.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tamsel::desk;

TEST(AutostartEntry, NamedAfterTheExecutableRunningItsFullPath)
{
    const AutostartEntry e = autostartEntryFor(QStringLiteral("/opt/tamsel/bin/tamseldesk"));
    EXPECT_EQ(e.name, QStringLiteral("tamseldesk"));
    EXPECT_EQ(e.command, QStringLiteral("/opt/tamsel/bin/tamseldesk"));
    EXPECT_EQ(e.title, QStringLiteral("Tamsel计时器")); // as in the menu
    EXPECT_EQ(e.icon, QStringLiteral("tamseldesk"));
    // A trailing .exe is dropped from the name, so one entry name serves both executable forms.
    EXPECT_EQ(autostartEntryFor(QStringLiteral("/x/tamseldesk.exe")).name, QStringLiteral("tamseldesk"));
}

namespace {

// existing is the set of paths the callback reports as present; expected is the ordered list that
// should come back.
struct BorderCase {
    const char* name;
    QSet<QString> existing;
    QStringList expected;
};

class Border : public ::testing::TestWithParam<BorderCase> {};

const QString kJpg = QStringLiteral("/p/Data/jmbk.jpg");
const QString kJpeg = QStringLiteral("/p/Data/jmbk.jpeg");

} // namespace

TEST_P(Border, JpegWinsOverJpg)
{
    const BorderCase& c = GetParam();
    // Only existing files are listed, with jmbk.jpeg ahead of jmbk.jpg, and nothing is listed when
    // neither exists.
    EXPECT_EQ(borderPictureCandidates(QStringLiteral("/p"), [&](const QString& p) { return c.existing.contains(p); }),
              c.expected)
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Border,
                         ::testing::Values(BorderCase{"both", {kJpg, kJpeg}, {kJpeg, kJpg}},
                                           BorderCase{"jpg only", {kJpg}, {kJpg}},
                                           BorderCase{"jpeg only", {kJpeg}, {kJpeg}},
                                           BorderCase{"none", {}, {}}));

TEST(StartupChoice, EntryAndBorderMessage)
{
    DeskSettings s;
    s.startWithSystem = 1;
    s.customBorder = 1;
    StartupChoice c = decideStartupChoice(s, QStringLiteral("/a/tamseldesk"));
    EXPECT_TRUE(c.setEntry);
    EXPECT_EQ(c.entry.command, QStringLiteral("/a/tamseldesk"));
    EXPECT_TRUE(c.loadBorder);
    EXPECT_EQ(c.message, QStringLiteral("您将载入程序目录DATA文件夹下的jmbk.jpeg文件作为新的边框！"));
    s.startWithSystem = 0;
    s.customBorder = 0;
    c = decideStartupChoice(s, QStringLiteral("/a/tamseldesk"));
    EXPECT_FALSE(c.setEntry);
    // The entry is filled in even when setEntry is false; only the flag says whether to write it.
    EXPECT_EQ(c.entry.name, QStringLiteral("tamseldesk"));
    EXPECT_FALSE(c.loadBorder);
    EXPECT_EQ(c.message, QStringLiteral("OK！"));
}

namespace {

// folder and file are what the chooser returned. dir is the expected pictureDir, removes says
// whether the widget's picture is cleared, and load is the path to load, empty for none.
struct PictureCase {
    const char* name;
    const char* folder;
    const char* file;
    const char* dir;
    bool removes;
    const char* load;
};

class Picture : public ::testing::TestWithParam<PictureCase> {};

} // namespace

TEST_P(Picture, ChooserGoesIntoTheSettings)
{
    const PictureCase& c = GetParam();
    DeskSettings s;
    s.pictureDir = QStringLiteral("/old/");
    s.pictureFile = QStringLiteral("old.jpg");
    // takePictureChoice overwrites both picture fields in the settings it is given, replacing
    // /old/ and old.jpg.
    const PictureChoice choice = takePictureChoice(s, QString::fromUtf8(c.folder), QString::fromUtf8(c.file));
    EXPECT_EQ(s.pictureDir, QString::fromUtf8(c.dir)) << c.name;
    EXPECT_EQ(s.pictureFile, QString::fromUtf8(c.file)) << c.name;
    EXPECT_EQ(choice.removeWidgetPicture, c.removes) << c.name;
    EXPECT_EQ(choice.pictureToLoad, QString::fromUtf8(c.load)) << c.name;
}

// A slash is added to the folder only when it has none, so "/" stays "/". An empty file name
// clears the widget's picture and loads nothing.
INSTANTIATE_TEST_SUITE_P(Table, Picture,
                         ::testing::Values(PictureCase{"chosen", "/home/u/图片", "海.jpg", "/home/u/图片/", false,
                                                       "/home/u/图片/海.jpg"},
                                           PictureCase{"no file", "/home/u/图片", "", "/home/u/图片/", true, ""},
                                           PictureCase{"root folder", "/", "a.png", "/", false, "/a.png"}));

TEST(EventChoice, DayAndAgeLayouts)
{
    DeskSettings s;
    s.eventDate = QDate(2017, 5, 1);
    s.eventName = QStringLiteral("毕业");
    EventChoice c = decideEventChoice(s);
    // The date text has no zero padding.
    EXPECT_EQ(c.dateText, QStringLiteral("2017/5/1"));
    EXPECT_EQ(c.name, QStringLiteral("毕业"));
    EXPECT_FALSE(c.age);
    EXPECT_EQ(c.unit, QStringLiteral("天"));
    EXPECT_FALSE(c.stopMusic);

    s.ageMode = 1;
    s.mute = 1;
    s.eventName.clear();
    s.eventDate = QDate();
    c = decideEventChoice(s);
    // An invalid event date gives no date text, so nothing is set for it.
    EXPECT_EQ(c.dateText, std::nullopt);
    EXPECT_EQ(c.name, std::nullopt); // an empty name leaves the title alone
    EXPECT_TRUE(c.age);
    // Age mode switches the unit from 天 to 岁, and mute sets stopMusic.
    EXPECT_EQ(c.unit, QStringLiteral("岁"));
    EXPECT_TRUE(c.stopMusic);
}
