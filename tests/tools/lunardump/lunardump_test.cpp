/*
 * Runs the lunardump program at LUNARDUMP_PATH as a separate process and checks its output byte
 * for byte. It covers the header, chosen rows of a 2017 range, the first and last days of the full
 * range, and bad argument lists, each of which must get a single usage line on stderr with status
 * 2.
 */
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

// Readable failure messages for output lines.
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

namespace {

struct Outcome {
    int status;
    QByteArray out;
    QByteArray err;
};

Outcome lunardump(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(LUNARDUMP_PATH), arguments);
    // A run that does not finish within 60 s counts as a failure, but the exit code and output
    // read so far are still returned.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QList<QByteArray> lines(const QByteArray& out)
{
    QList<QByteArray> result = out.split('\n');
    // Splitting "a\nb\n" gives a, b and an empty last element. Removing that element checks the
    // final line break and leaves only real lines.
    EXPECT_EQ(result.takeLast(), QByteArray()) << "output ends with a line break";
    return result;
}

} // namespace

TEST(Lunardump, PrintsAHeaderAndOneRowPerDay)
{
    const Outcome run = lunardump({QStringLiteral("2017-01-27"), QStringLiteral("2017-10-02")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QList<QByteArray> rows = lines(run.out);
    // 2017-01-27 to 2017-10-02 inclusive is 5+28+31+30+31+30+31+31+30+2 = 249 days, plus the
    // header.
    ASSERT_EQ(rows.size(), 1 + 249);
    EXPECT_EQ(rows.front(), "date\tlYear\tlMonth\tlDay\tIsLeap\tlSolarTerm\tsHoliday\tsHolidayRecess\tlHoliday"
                            "\twHoliday\tsWeekDay\tGanZhi\tYearAttribute");
    EXPECT_EQ(rows[1], "2017-01-27\t2016\t12\t30\t0\t\t\t0\t除夕\t\t6\t丁酉\t鸡");
    // Row k holds the day k−1 after 2017-01-27, so rows[68] is 67 days on, which is 2017-04-04.
    EXPECT_EQ(rows[68], "2017-04-04\t2017\t3\t8\t0\t清明\t\t0\t\t\t3\t丁酉\t鸡");
    EXPECT_EQ(rows[108], "2017-05-14\t2017\t4\t19\t0\t\t\t0\t\t母亲节\t1\t丁酉\t鸡");
    EXPECT_EQ(rows[207], "2017-08-21\t2017\t6\t30\t1\t\t\t0\t\t\t2\t丁酉\t鸡");
    EXPECT_EQ(rows.back(), "2017-10-02\t2017\t8\t13\t0\t\t国庆节假日\t1\t\t\t2\t丁酉\t鸡");
    // Thirteen columns means 12 tabs in every row, the header included, even when fields are
    // empty.
    for (const QByteArray& row : rows)
        EXPECT_EQ(row.count('\t'), 12) << row.toStdString();
}

TEST(Lunardump, CoversTheWholeRange)
{
    const Outcome run = lunardump({QStringLiteral("1900-01-31"), QStringLiteral("2050-01-22")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QList<QByteArray> rows = lines(run.out);
    ASSERT_EQ(rows.size(), 1 + 54779);
    EXPECT_TRUE(rows[1].startsWith("1900-01-31\t1900\t1\t1\t0\t")) << rows[1].toStdString();
    EXPECT_TRUE(rows.back().startsWith("2050-01-22\t2049\t12\t29\t0\t")) << rows.back().toStdString();
}

class LunardumpUsage : public ::testing::TestWithParam<QStringList> {};

TEST_P(LunardumpUsage, BadArgumentsGetAOneLineUsageAndStatus2)
{
    const Outcome run = lunardump(GetParam());
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.startsWith("usage: lunardump FROM TO")) << run.err.toStdString();
    // Exactly one newline, and it sits at the end, so the message is a single line.
    EXPECT_EQ(run.err.count('\n'), 1);
    EXPECT_TRUE(run.err.endsWith('\n'));
}

// Each list fails one check: wrong count (0, 1 or 3 arguments), an impossible day (2017-13-01,
// 2017-02-29), wrong shape (2017-1-5, 20170105, trailing space), FROM after TO, or a day just
// outside 1900-01-31 to 2050-01-22.
INSTANTIATE_TEST_SUITE_P(Table, LunardumpUsage, ::testing::Values(
    QStringList{},
    QStringList{QStringLiteral("2017-01-01")},
    QStringList{QStringLiteral("2017-01-01"), QStringLiteral("2017-01-02"), QStringLiteral("2017-01-03")},
    QStringList{QStringLiteral("2017-13-01"), QStringLiteral("2017-12-31")},
    QStringList{QStringLiteral("2017-02-29"), QStringLiteral("2017-03-01")},
    QStringList{QStringLiteral("2017-1-5"), QStringLiteral("2017-01-31")},
    QStringList{QStringLiteral("20170105"), QStringLiteral("2017-01-31")},
    QStringList{QStringLiteral("2017-01-31"), QStringLiteral("2017-01-05")},
    QStringList{QStringLiteral("1900-01-30"), QStringLiteral("1900-02-01")},
    QStringList{QStringLiteral("2050-01-01"), QStringLiteral("2050-01-23")},
    QStringList{QStringLiteral("2017-01-01 "), QStringLiteral("2017-01-02")}));
