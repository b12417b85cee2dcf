// The results as a spreadsheet and a printable page, and the vote marks
// kept with each recorded time.

#include "desk/contest/contestreport.h"
#include "desk/contest/resultscsv.h"
#include "desk/contest/votetally.h"
#include "tests/support/csvreader.h"
#include "tests/support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tamsel::contest;
using tamsel::test::readCsv;

namespace {

// The moment every record is stamped with; addSecs offsets from it give later records distinct
// moments.
const QDateTime kAt(QDate(2026, 12, 15), QTime(9, 30, 5));

// Record lines carry marks and the other lines carry none. The names hold a comma, quotes and a
// line break to exercise quoting, and 王五's line holds 12 in its hours field.
std::vector<ResultRow> contestRows()
{
    return {
        {QStringLiteral("此列表记录成绩列表"), std::nullopt},
        {QStringLiteral("6#张三:0:4:59:7"), RecordMarks{kAt, 3, 1}},
        {QStringLiteral("7#李四, \"小李\":0:3:2:45"), RecordMarks{kAt.addSecs(300), 0, 4}},
        {QStringLiteral("8#王五\n二行:12:0:0:0"), RecordMarks{kAt.addSecs(600), 2, 2}},
        {QStringLiteral("1号 90,5"), std::nullopt},
    };
}

TEST(ResultsCsv, ReadsBackAsASpreadsheetWouldWithBomAndCrLf)
{
    const QByteArray bytes = resultsCsvBytes(contestRows());
    // The UTF-8 byte order mark comes first so a spreadsheet reads the file as UTF-8; mid(3)
    // strips it before parsing.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    // Rows end in CR LF; the bare line breaks are those of 王五's quoted
    // name (选手 and 原文).
    EXPECT_EQ(text.count(u'\n'), text.count(QStringLiteral("\r\n")) + 2);
    const std::vector<QStringList> rows = readCsv(text);
    // A header row, then one row for each of the five lines.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("序号"), QStringLiteral("选手"), QStringLiteral("用时"),
                           QStringLiteral("用时（秒）"), QStringLiteral("记录时刻"), QStringLiteral("赞成"),
                           QStringLiteral("反对"), QStringLiteral("原文")}));
    // A line without marks fills only the last column, the original text, and leaves the seven
    // others empty.
    EXPECT_EQ(rows[1], (QStringList{{}, {}, {}, {}, {}, {}, {}, QStringLiteral("此列表记录成绩列表")}));
    // "6#张三:0:4:59:7" becomes number 6 and speaker 张三. The clock pads minutes and seconds to two
    // digits and shows the last field as hundredths, giving 0:04:59.07. The seconds are 4·60 + 59
    // + 0.07 = 299.07, followed by the moment, 3 agree, 1 oppose and the line itself.
    EXPECT_EQ(rows[2], (QStringList{QStringLiteral("6"), QStringLiteral("张三"), QStringLiteral("0:04:59.07"),
                           QStringLiteral("299.07"), QStringLiteral("2026-12-15 09:30:05"), QStringLiteral("3"),
                           QStringLiteral("1"), QStringLiteral("6#张三:0:4:59:7")}));
    EXPECT_EQ(rows[3][1], QStringLiteral("李四, \"小李\""));
    EXPECT_EQ(rows[3][2], QStringLiteral("0:03:02.45"));
    EXPECT_EQ(rows[3][6], QStringLiteral("4"));
    EXPECT_EQ(rows[4][1], QStringLiteral("王五\n二行"));
    // 12 hours gives 12·3600 = 43200.00 seconds.
    EXPECT_EQ(rows[4][3], QStringLiteral("43200.00"));
    EXPECT_EQ(rows[5], (QStringList{{}, {}, {}, {}, {}, {}, {}, QStringLiteral("1号 90,5")}));
}

TEST(ResultsCsv, LoneCarriageReturnStaysInsideItsField)
{
    // A bare CR ends a row for a spreadsheet as CR LF does.
    const std::vector<ResultRow> rows{
        {QStringLiteral("9#赵六\r七:0:1:0:0"), RecordMarks{kAt, 1, 0}},
        {QStringLiteral("备注\r"), std::nullopt},
    };
    const std::vector<QStringList> read = readCsv(QString::fromUtf8(resultsCsvBytes(rows).mid(3)));
    // Three rows mean that neither bare CR ended a row.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1], (QStringList{QStringLiteral("9"), QStringLiteral("赵六\r七"), QStringLiteral("0:01:00.00"),
                           QStringLiteral("60.00"), QStringLiteral("2026-12-15 09:30:05"), QStringLiteral("1"),
                           QStringLiteral("0"), QStringLiteral("9#赵六\r七:0:1:0:0")}));
    EXPECT_EQ(read[2], (QStringList{{}, {}, {}, {}, {}, {}, {}, QStringLiteral("备注\r")}));
}

struct FieldCase {
    QString text;
    QString field;
};

// Escapes CR and LF so gtest's printed parameter stays on one line; the copy is needed because
// replace() changes its string.
void PrintTo(const FieldCase& c, std::ostream* os)
{
    QString shown = c.text;
    *os << shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n")).toStdString();
}

class CsvField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvField, IsQuotedOnlyWhenItMustBe)
{
    // A field is quoted only when it holds a comma, a quote, CR or LF, and inner quotes are
    // doubled; an empty field stays empty.
    EXPECT_EQ(csvField(GetParam().text), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvField,
    ::testing::Values(FieldCase{QStringLiteral("张三"), QStringLiteral("张三")}, FieldCase{QString(), QString()},
        FieldCase{QStringLiteral("a,b"), QStringLiteral("\"a,b\"")},
        FieldCase{QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
        FieldCase{QStringLiteral("a\r\nb"), QStringLiteral("\"a\r\nb\"")},
        FieldCase{QStringLiteral("a\nb"), QStringLiteral("\"a\nb\"")},
        FieldCase{QStringLiteral("a\rb"), QStringLiteral("\"a\rb\"")},
        FieldCase{QStringLiteral("\r"), QStringLiteral("\"\r\"")}));

// The number is what comes before '#', and the time is the last four colon-separated fields, so
// the speaker keeps its own colons as "A:B". For 1:2:3:4 the seconds are 3600 + 120 + 3 + 0.04 =
// 3723.04. A count-down-end text is kept as the clock, with no seconds.
TEST(RecordLine, IsTakenApartEvenWithColonsInTheName)
{
    struct Case {
        QString line, number, clock;
        std::optional<double> seconds;
    };
    // The second one was recorded after the count-down ended.
    for (const Case& c : {Case{QStringLiteral("12#A:B:1:2:3:4"), QStringLiteral("12"), QStringLiteral("1:02:03.04"), 3723.04},
             Case{QStringLiteral("10#A:B:时间到！"), QStringLiteral("10"), QStringLiteral("时间到！"), std::nullopt}}) {
        SCOPED_TRACE(c.line.toStdString());
        const std::optional<RecordParts> p = parseRecordLine(c.line);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->number, c.number);
        EXPECT_EQ(p->speaker, QStringLiteral("A:B"));
        EXPECT_EQ(p->clock, c.clock);
        EXPECT_EQ(p->seconds.has_value(), c.seconds.has_value());
        if (p->seconds && c.seconds) {
            EXPECT_DOUBLE_EQ(*p->seconds, *c.seconds);
        }
    }
    // Each of these is refused: a line without '#', no number before '#', only three time fields,
    // and an empty line.
    for (const QString& other : {QStringLiteral("此列表记录成绩列表"), QStringLiteral("1号 90"), QStringLiteral("#x:1:2:3:4"),
             QStringLiteral("3#x:1:2:3"), QString()})
        EXPECT_FALSE(parseRecordLine(other)) << other.toStdString();
}

// A time recorded after the count-down ended, and one whose line has a
// form of its own: both keep their votes in the table and on the page.
TEST(ResultsCsv, EveryRecordedTimeKeepsItsVotes)
{
    const std::vector<ResultRow> rows {
        {QStringLiteral("10#王五:时间到！"), RecordMarks{kAt, 2, 3}},
        {QStringLiteral("11#赵六:1234567:0:0:0"), RecordMarks{kAt, 4, 0}},
    };
    const std::vector<QStringList> csv = readCsv(QString::fromUtf8(resultsCsvBytes(rows).mid(3)));
    ASSERT_EQ(csv.size(), 3u);
    // The seconds column stays empty for a time recorded after the end, yet the moment and both
    // vote counts are still written.
    EXPECT_EQ(csv[1], (QStringList{QStringLiteral("10"), QStringLiteral("王五"), QStringLiteral("时间到！"), {},
                          QStringLiteral("2026-12-15 09:30:05"), QStringLiteral("2"), QStringLiteral("3"), rows[0].line}));
    // Columns 4 to 6 hold the moment, agree and oppose.
    EXPECT_EQ(csv[2].mid(4, 3), (QStringList{QStringLiteral("2026-12-15 09:30:05"), QStringLiteral("4"), QStringLiteral("0")}));
}

// Each judge counts only by its latest vote. Judge 1 ends opposed and judges 2 and 3 agree, giving
// 2 to 1; clear() brings both counts to zero.
TEST(VoteTally, EachJudgeCountsOnceWithItsLatestVote)
{
    VoteTally t;
    t.vote(1, true);
    t.vote(2, false);
    t.vote(3, true);
    t.vote(2, true);
    t.vote(1, false);
    EXPECT_EQ(t.agree(), 2);
    EXPECT_EQ(t.oppose(), 1);
    t.clear();
    EXPECT_EQ(t.agree() + t.oppose(), 0);
}

// ----- the files of a save ----------------------------------------------------------------

class ResultsSaveFolder : public ::testing::Test {
protected:
    // Each test gets its own empty folder, removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // ASSERT inside a void helper returns from the helper only; the test itself goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// Numbers 0, 1 and 2 are each taken by one file of a different kind, so 3 is the first number free
// for the text, the table and the page alike.
TEST_F(ResultsSaveFolder, TextTableAndPageShareTheFirstNumberFreeForAllThree)
{
    writeFile(path(QStringLiteral("比赛0.txt")), "old");
    writeFile(path(QStringLiteral("比赛1.csv")), "old");
    writeFile(path(QStringLiteral("比赛2.html")), "old");
    const ResultsSave out = saveResultsWithTableAndReport(dir.path(), 0, contestRows(), QStringLiteral("演讲比赛"), kAt);
    ASSERT_TRUE(out.complete()) << out.error.toStdString();
    EXPECT_EQ(out.text.number, 3);
    EXPECT_EQ(out.tablePath, path(QStringLiteral("比赛3.csv")));
    EXPECT_EQ(out.reportPath, path(QStringLiteral("比赛3.html")));
    // The table holds exactly resultsCsvBytes of the rows, and the text file holds
    // resultsFileBytes of the lines alone.
    EXPECT_EQ(tamsel::test::fileBytes(out.tablePath), resultsCsvBytes(contestRows()));
    EXPECT_EQ(tamsel::test::fileBytes(out.text.path), resultsFileBytes([] {
        QStringList lines;
        for (const ResultRow& r : contestRows())
            lines << r.line;
        return lines;
    }()));
    // The save never overwrites the files that were already there.
    for (const char* kept : {"比赛0.txt", "比赛1.csv", "比赛2.html"})
        EXPECT_EQ(tamsel::test::fileBytes(path(QString::fromUtf8(kept))), "old");
    // Starting from 3 now gives 4, because the first save holds 3.
    EXPECT_EQ(saveResultsWithTableAndReport(dir.path(), 3, {}, {}, kAt).text.number, 4);
}

// ----- the recovery files ------------------------------------------------------------------

QStringList linesOf(const std::vector<ResultRow>& rows)
{
    QStringList lines;
    for (const ResultRow& r : rows)
        lines << r.line;
    return lines;
}

TEST_F(ResultsSaveFolder, RecoveryGivesBackEveryColumnTheTitleAndTheFullScreenChoice)
{
    // Adds a name holding the relay's CR LF, a character GBK cannot encode, and a time recorded
    // after the end.
    std::vector<ResultRow> rows = contestRows();
    // A name sent with the relay's line break, a name GBK cannot hold, a time after the end.
    rows.push_back({QStringLiteral("9#成绩列表\r\n:0:1:2:3"), RecordMarks{kAt.addSecs(900), 1, 0}});
    rows.push_back({QStringLiteral("10#\U00020000王:时间到！"), RecordMarks{kAt.addSecs(1200), 2, 3}});
    const Recovery kept{rows, QStringLiteral("第一届演讲比赛"), true};
    ASSERT_TRUE(writeRecovery(dir.path(), kept));
    // The GBK file holds exactly recoveryFileBytes of the lines, whatever else is written beside
    // it.
    EXPECT_EQ(tamsel::test::fileBytes(path(kRecoveryFileName)), recoveryFileBytes(linesOf(rows)))
        << "the GBK file keeps its form";
    const std::optional<Recovery> back = readRecovery(dir.path());
    ASSERT_TRUE(back);
    EXPECT_EQ(linesOf(back->rows), linesOf(rows));
    // The table and the page rebuilt from the recovered rows must equal those built from the
    // original rows, so every mark survives the round trip.
    EXPECT_EQ(resultsCsvBytes(back->rows), resultsCsvBytes(rows));
    EXPECT_EQ(contestReportHtml(back->title, kAt, back->rows), contestReportHtml(kept.title, kAt, rows));
    EXPECT_TRUE(back->fullScreen);

    // removeRecovery deletes every recovery file, leaving the folder with no files at all.
    removeRecovery(dir.path());
    EXPECT_FALSE(readRecovery(dir.path()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// Without a readable companion (an older copy wrote only the GBK file, or it
// was damaged) the lines come back from the GBK file, without their marks.
TEST_F(ResultsSaveFolder, RecoveryFallsBackToTheGbkLines)
{
    const std::vector<ResultRow> rows{{QStringLiteral("此列表记录成绩列表"), std::nullopt},
        {QStringLiteral("6#张三:0:4:59:7"), RecordMarks{kAt, 3, 1}}};
    // Three companions in turn: a missing one, truncated JSON, and a row object with no fields.
    for (const QByteArray& companion : {QByteArray(), QByteArray("{\"rows\": [1"), QByteArray("{\"rows\": [{}]}")}) {
        SCOPED_TRACE(companion.toStdString());
        // Rewritten on each pass, so each companion is tried against a freshly written GBK file.
        ASSERT_TRUE(writeRecovery(dir.path(), Recovery{rows, QStringLiteral("标题"), true}));
        if (companion.isEmpty())
            QFile::remove(path(kRecoveryCompanionName));
        else
            writeFile(path(kRecoveryCompanionName), companion);
        // Recovery still succeeds from the GBK lines. The rows carry no marks, the title is empty
        // and full screen is off.
        const std::optional<Recovery> back = readRecovery(dir.path());
        ASSERT_TRUE(back);
        EXPECT_EQ(linesOf(back->rows), linesOf(rows));
        for (const ResultRow& r : back->rows)
            EXPECT_FALSE(r.marks);
        EXPECT_TRUE(back->title.isEmpty());
        EXPECT_FALSE(back->fullScreen);
    }
}

} // namespace
