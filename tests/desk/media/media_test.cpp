/*
 * Checks the media table and exportResource against the committed files in TAMSEL_MEDIA_DIR.
 * mediaEntry maps each id to a target file name and an embedded resource path, and exportResource
 * copies that resource to a given path only for a known id and the exact type "custom". The
 * MediaTest fixture supplies a temporary program folder with Data already made, so targets such as
 * Data/1.mp3 can be written. Exported sounds are walked frame by frame with probeMp3, and the
 * exported summary is checked as GBK text with CRLF line ends.
 */
#include "desk/media/mediaresource.h"

#include "common/text/gbk.h"
#include "tests/desk/media/mp3probe.h"
#include "tests/support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tamsel::test::fileBytes;

namespace {

using tamsel::exportResource;
using tamsel::MediaId;
using tamsel::mediaEntry;

// The one type string exportResource accepts; the refusals below show that letter case and a
// trailing blank both count.
const QString kCustom = QStringLiteral("custom");

// The committed file an id is made from: the target's own name in desk/media.
QString committedPath(int id)
{
    // Only the base name of the target is kept, so Data/1.mp3 is compared with 1.mp3 at the top of
    // the media folder, and 说明.txt keeps its own name.
    return QDir(QStringLiteral(TAMSEL_MEDIA_DIR)).filePath(QFileInfo(mediaEntry(id)->fileName).fileName());
}

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // exportResource returns false when the parent folder is missing, as
        // UnwritablePathsGiveFalse shows, so Data must exist before any target under it is
        // written.
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Data")));
    }
    // Exports into a program-directory layout and returns the written bytes.
    QByteArray exported(int id)
    {
        // Writes to the id's own target path inside the temporary folder, so Data/ targets land in
        // the folder SetUp made; the id is streamed with a failure so the failing row can be told
        // apart.
        const QString path = dir_.filePath(mediaEntry(id)->fileName);
        EXPECT_TRUE(exportResource(id, kCustom, path)) << id;
        return fileBytes(path);
    }
    QTemporaryDir dir_;
};

// ------------------------------------------------------------------ the table

struct TableRow {
    int id;
    const char16_t* fileName;
};

class MediaTable : public ::testing::TestWithParam<TableRow> {};

TEST_P(MediaTable, IdGivesItsTargetFileAndAResourceThatExists)
{
    const auto entry = mediaEntry(GetParam().id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->fileName, QString::fromUtf16(GetParam().fileName));
    // The resource path is checked only after initMediaResources has run.
    tamsel::initMediaResources();
    EXPECT_TRUE(QFile::exists(entry->resourcePath)) << entry->resourcePath.toStdString();
}

// Ids 101 to 106 in order, each with the relative target it must report; only 104 sits at the top
// level rather than under Data.
INSTANTIATE_TEST_SUITE_P(Media, MediaTable,
                         ::testing::Values(TableRow{101, u"Data/1.mp3"}, TableRow{102, u"Data/TB.ico"},
                                           TableRow{103, u"Data/baobao.jpg"}, TableRow{104, u"说明.txt"},
                                           TableRow{105, u"Data/2.mp3"}, TableRow{106, u"Data/jmbk.jpg"}));

TEST(MediaTableIds, EveryListedIdHasAnEntryAndOthersHaveNone)
{
    for (MediaId id : tamsel::kMediaIds)
        EXPECT_TRUE(mediaEntry(static_cast<int>(id))) << static_cast<int>(id);
    // The neighbours of the valid range (100 and 107), values far from it, and the negation of a
    // valid id all have no entry.
    for (int id : {0, 1, 100, 107, -101, 201})
        EXPECT_FALSE(mediaEntry(id)) << id;
}

// ------------------------------------------------------------------ export

class ExportEach : public MediaTest, public ::testing::WithParamInterface<MediaId> {};

TEST_P(ExportEach, WritesTheCommittedFileByteForByte)
{
    const int id = static_cast<int>(GetParam());
    const QByteArray committed = fileBytes(committedPath(id));
    ASSERT_FALSE(committed.isEmpty()) << committedPath(id).toStdString();
    EXPECT_EQ(exported(id), committed);
}

// The old file is 4096 bytes longer than the committed one, so an export that only overwrote from
// the start would leave a tail of x bytes and fail the comparison. The name old.bin also shows
// that export writes to whatever path it is given, not just the id's own file name.
TEST_P(ExportEach, ReplacesALongerExistingFileWhole)
{
    const int id = static_cast<int>(GetParam());
    const QString path = dir_.filePath(QStringLiteral("old.bin"));
    const QByteArray committed = fileBytes(committedPath(id));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(committed.size() + 4096, 'x'));
    }
    ASSERT_TRUE(exportResource(id, kCustom, path));
    EXPECT_EQ(fileBytes(path), committed);
}

INSTANTIATE_TEST_SUITE_P(Media, ExportEach, ::testing::ValuesIn(tamsel::kMediaIds));

struct Refusal {
    const char* name;
    int id;
    const char16_t* type;
};

class ExportRefuses : public MediaTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ExportRefuses, ReturnsFalseAndWritesNothing)
{
    const QString path = dir_.filePath(QStringLiteral("out.bin"));
    EXPECT_FALSE(exportResource(GetParam().id, QString::fromUtf16(GetParam().type), path));
    EXPECT_FALSE(QFile::exists(path));
}

// Ids just outside 101 to 106, zero and a negative id are refused, and the type must match custom
// exactly: icon is refused even for the icon id 102, as are empty, upper-case and trailing-blank
// types. The lambda turns each row's name into the test name suffix.
INSTANTIATE_TEST_SUITE_P(Media, ExportRefuses,
                         ::testing::Values(Refusal{"IdBelow", 100, u"custom"}, Refusal{"IdAbove", 107, u"custom"},
                                           Refusal{"IdZero", 0, u"custom"}, Refusal{"IdNegative", -101, u"custom"},
                                           Refusal{"TypeIcon", 102, u"icon"}, Refusal{"TypeEmpty", 101, u""},
                                           Refusal{"TypeOtherCase", 101, u"CUSTOM"},
                                           Refusal{"TypeWithBlank", 101, u"custom "}),
                         [](const ::testing::TestParamInfo<Refusal>& row) { return std::string(row.param.name); });

TEST_F(MediaTest, UnwritablePathsGiveFalse)
{
    // A path below a plain file cannot be created, whatever the user's rights.
    const QString plain = dir_.filePath(QStringLiteral("plain.txt"));
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Cannot be created, because its parent is a plain file.
    EXPECT_FALSE(exportResource(101, kCustom, plain + QStringLiteral("/1.mp3")));
    EXPECT_FALSE(exportResource(104, kCustom, dir_.filePath(QStringLiteral("missing/说明.txt"))));
    // The target is the temporary folder itself.
    EXPECT_FALSE(exportResource(103, kCustom, dir_.path())); // a folder
    EXPECT_FALSE(exportResource(102, kCustom, QString()));
    // None of the failed exports touched the existing file.
    EXPECT_EQ(fileBytes(plain), QByteArray("x"));
}

// ------------------------------------------------------------------ kinds and sizes

struct SoundRow {
    int id;
    double minSeconds;
    double maxSeconds;
    qsizetype maxBytes;
};

class Sound : public MediaTest, public ::testing::WithParamInterface<SoundRow> {};

// Checks a size cap, a range of lengths, a sample rate of at least 22050 Hz and an unbroken frame
// chain. The last check compares the length from the frame headers with size × 8 / bitrate: for
// example, 480000 bytes at 96 kbit/s give 480000 × 8 / 96000 = 40 s. The estimate uses only the
// first frame's bitrate and counts every byte of the file, so 0.5 s of slack is allowed.
TEST_P(Sound, IsAnUnbrokenChainOfMp3FramesOfTheRightLength)
{
    const QByteArray bytes = exported(GetParam().id);
    EXPECT_LE(bytes.size(), GetParam().maxBytes);
    const tamsel::test::Mp3Probe probe = tamsel::test::probeMp3(bytes);
    ASSERT_TRUE(probe.error.isEmpty()) << probe.error.toStdString();
    EXPECT_GE(probe.seconds, GetParam().minSeconds);
    EXPECT_LE(probe.seconds, GetParam().maxSeconds);
    EXPECT_GE(probe.sampleRate, 22050);
    // Frame headers and file size tell the same length.
    EXPECT_NEAR(probe.seconds, bytes.size() * 8.0 / (probe.firstBitrate * 1000.0), 0.5);
}

// 101 must last 30 to 60 s in at most 600 KiB, and 105 must last 8 to 12 s in at most 200 KiB.
INSTANTIATE_TEST_SUITE_P(Media, Sound,
                         ::testing::Values(SoundRow{101, 30.0, 60.0, 600 * 1024},
                                           SoundRow{105, 8.0, 12.0, 200 * 1024}));

TEST(Mp3Probe, FindsBrokenChains)
{
    // One MPEG-1 layer III frame at 32 kbit/s, 44.1 kHz, mono: 104 bytes.
    QByteArray frame(104, '\0');
    frame[0] = '\xff';
    frame[1] = '\xfb';
    frame[2] = '\x10';
    frame[3] = '\xc4';
    // Each frame is 144000 × 32 / 44100 = 104 bytes after truncation, with no padding, so two
    // frames fill the buffer exactly.
    const auto probe = tamsel::test::probeMp3(frame + frame);
    EXPECT_TRUE(probe.error.isEmpty()) << probe.error.toStdString();
    EXPECT_EQ(probe.frames, 2);
    EXPECT_EQ(probe.channels, 1);
    EXPECT_NEAR(probe.seconds, 2 * 1152 / 44100.0, 1e-9);
    // Half a second frame gives a truncated-frame error, and 104 x bytes fail the sync check. The
    // three bytes ID3 are too short for a tag header, so they fall through to the trailing-bytes
    // check.
    EXPECT_FALSE(tamsel::test::probeMp3(frame + frame.left(50)).error.isEmpty());
    EXPECT_FALSE(tamsel::test::probeMp3(frame + QByteArray(104, 'x')).error.isEmpty());
    EXPECT_FALSE(tamsel::test::probeMp3(QByteArray("ID3")).error.isEmpty());
}

TEST_F(MediaTest, SummaryIsGbkWithCrLfAfterEveryLine)
{
    const QByteArray bytes = exported(104);
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Dropping the final CRLF before splitting on LF leaves every line but the last ending in CR,
    // and the last ending in nothing.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (i + 1 < lines.size()) {
            ASSERT_TRUE(line.endsWith('\r')) << "line " << i + 1;
        }
        // Only the closing CR is removed, so any CR still left in a body is a stray one.
        const QByteArray body = i + 1 < lines.size() ? line.chopped(1) : line;
        EXPECT_FALSE(body.contains('\r')) << "line " << i + 1;
    }
    const QString text = tamsel::text::fromGbk(bytes);
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    // Decoding with no replacement character, then encoding back to the same bytes, shows the
    // whole file is valid GBK.
    EXPECT_EQ(tamsel::text::toGbk(text), bytes);
    EXPECT_GT(lines.size(), 10);
}

class SummaryMentions : public MediaTest, public ::testing::WithParamInterface<const char16_t*> {};

// Each string listed below must appear in the decoded summary, with one test per string.
TEST_P(SummaryMentions, EveryFunctionOfTheSuite)
{
    const QString text = tamsel::text::fromGbk(exported(104));
    EXPECT_TRUE(text.contains(QString::fromUtf16(GetParam()))) << QString::fromUtf16(GetParam()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Media, SummaryMentions,
    ::testing::Values(u"倒计时", u"年龄", u"日程", u"定时关机", u"开机启动", u"万年历", u"1900", u"2049", u"节气",
        u"节日", u"演讲比赛", u"评委", u"tamselhub", u"tamseljudge", u"周期提醒", u"密码"));

} // namespace
