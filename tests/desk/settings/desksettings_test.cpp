/*
 * Tests how DeskSettings are kept in two places. One is Mset.txt, a file of fourteen GBK lines
 * with CRLF ends, written by saveMset and read by loadMset through msetLines and applyMsetLines.
 * The other is a set of SettingsStore entries, written by writeStoreEntries and read by
 * readStoreEntries. Loading keeps bad lines from changing their fields and resets window mode and
 * font when the file is missing or short, and store values that are not valid choices fall back to
 * defaults.
 */
#include "common/store/settingsstore.h"
#include "common/text/linefile.h"
#include "desk/settings/desksettings.h"
#include "tests/support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tamsel::test::fileBytes;

using namespace tamsel;
using namespace tamsel::desk;

namespace {

// An ASSERT here returns only from this helper, so the calling test carries on after a failed
// write.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(Mset, DefaultsAreWrittenInTheClassicForm)
{
    QTemporaryDir dir;
    DeskSettings s;
    ASSERT_TRUE(saveMset(s, dir.path()));
    // Fourteen lines: numbers are written with a blank on each side, and unset texts as empty
    // lines.
    const QByteArray expected = text::joinGbkLines({QStringLiteral("2013/9/9"), QStringLiteral("Tamsel生日"),
        QStringLiteral(" 0 "), QStringLiteral(" 0 "), QString(), QString(), QString(), QStringLiteral(" 0 "),
        QStringLiteral("宋体"), QStringLiteral(" 12 "), QStringLiteral(" 255 "), QStringLiteral(" 0 "),
        QStringLiteral("黑体"), QStringLiteral(" 0 ")});
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("Mset.txt"))), expected);
}

TEST(Mset, RoundTripsEveryField)
{
    QTemporaryDir dir;
    DeskSettings s;
    s.eventDate = QDate(2017, 5, 1);
    s.eventTime = QTime(8, 30, 0);
    s.eventName = QStringLiteral("考试");
    s.mute = 1;
    s.ageMode = 1;
    s.pictureDir = QStringLiteral("/home/u/图片/");
    s.pictureFile = QStringLiteral("a.jpg");
    s.textColour = QStringLiteral("33023");
    s.webPageShown = 1;
    s.calendarFontName = QStringLiteral("黑体");
    s.calendarFontSize = 10.5f;
    s.windowMode = kWindowModeSettings;
    s.shadow = 1;
    s.fontName = QStringLiteral("宋体");
    s.bold = 1;
    ASSERT_TRUE(saveMset(s, dir.path()));
    DeskSettings back;
    ASSERT_TRUE(loadMset(back, dir.path()));
    // Comparing the written lines covers every field at once, including the float font size and
    // the event time.
    EXPECT_EQ(msetLines(back), msetLines(s));
    // The folder keeps its trailing slash, so folder plus file gives the full picture path.
    EXPECT_EQ(back.pictureDir + back.pictureFile, QStringLiteral("/home/u/图片/a.jpg"));
}

TEST(Mset, ShortFileResetsWindowModeAndFontOnly)
{
    DeskSettings s;
    s.windowMode = kWindowModeSettings;
    s.fontName = QStringLiteral("宋体");
    s.shadow = 1;
    s.bold = 1;
    QStringList lines = msetLines(DeskSettings());
    lines = lines.mid(0, 10);
    // Ten lines reach neither the window mode nor the font name, so both go back to their
    // defaults, while shadow and bold keep the values set before.
    applyMsetLines(s, lines);
    EXPECT_EQ(s.windowMode, kWindowModeNormal);
    EXPECT_EQ(s.fontName, QStringLiteral("黑体"));
    EXPECT_EQ(s.shadow, 1);
    EXPECT_EQ(s.bold, 1);
}

TEST(Mset, BadLinesLeaveTheirFieldsAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mset.txt"));
    struct Bad {
        const char* name;
        QByteArray bytes;
    };
    // binary is given an explicit length so its NUL bytes are kept; a plain char pointer would end
    // the array at the first one.
    const Bad cases[] = {
        {"garbage", "not a date\r\n\r\nyes\r\nmaybe\r\n\r\n\r\n\r\n 7 \r\n\r\n big \r\n huge \r\n 2 \r\n\r\n x \r\n"},
        {"binary", QByteArray("\x00\x01\x02\xff\xfe\r\n\x80\x81\r\n\x00", 13)},
        {"invalidGbk", "\x81\r\n\xfe\xff\xfe\r\n\x81\x30\r\n"},
        {"hugeNumbers", "2017/5/1\r\nx\r\n 0 \r\n 0 \r\n\r\n\r\n\r\n 0 \r\n宋体\r\n 1e300 \r\n 99999999999999999999 \r\n"},
    };
    for (const Bad& c : cases) {
        writeBytes(path, c.bytes);
        DeskSettings s;
        loadMset(s, dir.path());
        EXPECT_TRUE(s.eventDate.isValid()) << c.name;
        EXPECT_TRUE(s.mute == 0 || s.mute == 1) << c.name;
        EXPECT_TRUE(s.ageMode == 0 || s.ageMode == 1) << c.name;
        EXPECT_TRUE(s.shadow == 0 || s.shadow == 1) << c.name;
        // Neither 1e300 nor a nonsense line changes the design font size of 12.
        EXPECT_EQ(s.calendarFontSize, 12.0f) << c.name;
        EXPECT_EQ(s.windowMode, kWindowModeNormal) << c.name;
    }
    // Lines after the fourteenth are ignored, however many there are.
    QByteArray tenThousand = text::joinGbkLines(msetLines(DeskSettings()));
    // Fourteen default lines followed by 9986 lines of 1 that the loader must ignore; many.shadow
    // is 1 before loading, and the default line resets it.
    for (int i = 14; i < 10000; ++i)
        tenThousand += " 1 \r\n";
    writeBytes(path, tenThousand);
    DeskSettings many;
    many.shadow = 1;
    loadMset(many, dir.path());
    EXPECT_EQ(msetLines(many), msetLines(DeskSettings()));

    // Line 1 that is not a date keeps the design date.
    writeBytes(path, "not a date\r\n");
    DeskSettings s;
    loadMset(s, dir.path());
    EXPECT_EQ(s.eventDate, DeskSettings().eventDate);
}

TEST(Mset, MissingFileMeansNormalModeAndDefaultFont)
{
    QTemporaryDir dir;
    DeskSettings s;
    s.windowMode = 1;
    s.fontName = QStringLiteral("x");
    // Without the file, load reports false but still resets the window mode and font name.
    EXPECT_FALSE(loadMset(s, dir.path()));
    EXPECT_EQ(s.windowMode, kWindowModeNormal);
    EXPECT_EQ(s.fontName, QStringLiteral("黑体"));
}

TEST(StoreEntries, WrittenWithCapitalsAndReadInLowerCase)
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    DeskSettings s;
    s.calendarMode = 1;
    s.shutdownTime = QStringLiteral("23:30:00");
    s.opacity = QStringLiteral("50");
    s.restoreBackground = 1;
    ASSERT_TRUE(writeStoreEntries(s, store));
    // The lower-case key finds the section written as form1.Check1(1), so store lookups ignore
    // case.
    EXPECT_EQ(store.value(kDeskStoreApp, QStringLiteral("form1.check1(1)"), QStringLiteral("Value")), QStringLiteral("1"));
    const QByteArray file = fileBytes(store.filePath(kDeskStoreApp));
    EXPECT_TRUE(file.contains("[form1.Check1(1)]"));
    EXPECT_TRUE(file.contains("[form1.Text2(1)]"));
    // Written in the unload order.
    EXPECT_LT(file.indexOf("Checkhs2"), file.indexOf("Checkddg1"));
    EXPECT_LT(file.indexOf("Checkddg1"), file.indexOf("Checkkj2"));
    EXPECT_LT(file.indexOf("Text2(1)"), file.indexOf("Combo1"));
    EXPECT_LT(file.indexOf("Combo1"), file.indexOf("Check1(1)"));

    DeskSettings back;
    readStoreEntries(back, SettingsStore(dir.path()));
    EXPECT_EQ(back.calendarMode, 1);
    EXPECT_EQ(back.shutdownTime, QStringLiteral("23:30:00"));
    EXPECT_EQ(back.opacity, QStringLiteral("50"));
    EXPECT_EQ(back.restoreBackground, 1);
}

TEST(StoreEntries, YearlyCountdownChoicesRoundTripOutsideMset)
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    DeskSettings s;
    s.eventYearly = 1;
    s.eventLunar = 1;
    ASSERT_TRUE(writeStoreEntries(s, store));
    ASSERT_TRUE(saveMset(s, dir.path()));
    EXPECT_EQ(msetLines(s), msetLines(DeskSettings())); // Mset.txt does not carry them
    DeskSettings back;
    readStoreEntries(back, SettingsStore(dir.path()));
    EXPECT_EQ(back.eventYearly, 1);
    EXPECT_EQ(back.eventLunar, 1);
    // Only 0 and 1 are choices.
    store.setValue(kDeskStoreApp, QStringLiteral("form1.CheckYearly"), QStringLiteral("Value"), QStringLiteral("2"));
    DeskSettings other;
    readStoreEntries(other, store);
    EXPECT_EQ(other.eventYearly, 0);
    EXPECT_EQ(other.eventLunar, 1);
}

TEST(StoreEntries, EmptyShutdownTimeComesBackAsMidnight)
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    // An empty text gives midnight, a non-numeric check value gives 0, and the missing opacity
    // entry gives 70.
    store.setValue(kDeskStoreApp, QStringLiteral("form1.Text2(1)"), QStringLiteral("text"), QString());
    store.setValue(kDeskStoreApp, QStringLiteral("form1.Checkddg1"), QStringLiteral("Value"), QStringLiteral("junk"));
    DeskSettings s;
    s.shutdownTime = QStringLiteral("12:00:00");
    readStoreEntries(s, store);
    EXPECT_EQ(s.shutdownTime, QStringLiteral("00:00:00"));
    EXPECT_EQ(s.timedShutdown, 0);
    EXPECT_EQ(s.opacity, QStringLiteral("70"));
}
