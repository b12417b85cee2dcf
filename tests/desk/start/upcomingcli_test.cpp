// The command-line forms: what they print from a program folder's schedule
// and how they refuse bad input.

#include "common/text/linefile.h"
#include "desk/start/upcomingcli.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tamsel;
using namespace tamsel::desk;

namespace {

class CommandLine : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // A fixed today keeps every expected date independent of the clock.
    const QDate today{2020, 6, 5};

    void SetUp() override
    {
        QDir(dir.path()).mkpath(QStringLiteral("Data"));
        // Each file starts with its row count, 3; date.dat and thing.dat pair by row, so 2001/6/6
        // is 公历A, 1999/6/5 is 公历B and 2000/2/29 is 闰日.
        write("date.dat", {QStringLiteral("3"), QStringLiteral("2001/6/6"), QStringLiteral("1999/6/5"),
                           QStringLiteral("2000/2/29")});
        write("thing.dat", {QStringLiteral("3"), QStringLiteral("公历A"), QStringLiteral("公历B"), QStringLiteral("闰日")});
        // Lunar rows pair the same way; 13/1 names no month and is the row reported as bad.
        write("lunardate.dat", {QStringLiteral("3"), QStringLiteral("闰4/15"), QStringLiteral("13/1"), QStringLiteral("8/15")});
        write("lunarthing.dat", {QStringLiteral("3"), QStringLiteral("农历L"), QStringLiteral("坏行"), QStringLiteral("中秋")});
    }

    void write(const char* name, const QStringList& lines)
    {
        // The data files are written in GBK, as writeGbkLines produces them.
        ASSERT_TRUE(text::writeGbkLines(dir.filePath(QStringLiteral("Data/") + QString::fromLatin1(name)), lines));
    }

    CommandLineResult run(std::initializer_list<const char*> args)
    {
        QStringList list;
        for (const char* a : args)
            list << QString::fromUtf8(a);
        return runCommandLine(list, dir.path(), today);
    }
};

TEST_F(CommandLine, UpcomingListsEveryDayInOrderGregorianFirst)
{
    // Two days cover 06-05 and 06-06; on a shared day the Gregorian entries come before the lunar
    // one.
    const CommandLineResult r = run({"--upcoming", "2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QStringLiteral("2020-06-05\t公历B\n2020-06-06\t公历A\n2020-06-06\t农历L\n"));
    // The bad lunar row is named on the error stream; the others still count.
    EXPECT_TRUE(r.err.contains(QStringLiteral("13/1"))) << r.err.toStdString();
    // The bad row yields exactly one error line.
    EXPECT_EQ(r.err.count(u'\n'), 1);

    // Thirty days from today by default; a date moves the start.
    EXPECT_EQ(run({"--upcoming"}).out, QStringLiteral("2020-06-05\t公历B\n2020-06-06\t公历A\n2020-06-06\t农历L\n"));
    // From 2020-06-07 the 2020 June dates are already past; 400 days reach mid-July 2021, and in
    // 2021 the leap-month row 闰4/15 lands on the ordinary fourth month, 05-26.
    EXPECT_EQ(run({"--upcoming", "400", "2020-06-07"}).out,
              QStringLiteral("2020-10-01\t中秋\n2021-05-26\t农历L\n2021-06-05\t公历B\n2021-06-06\t公历A\n"));
    // Only leap years carry 29 February; nothing past the calendar's last year.
    EXPECT_EQ(run({"--upcoming", "366", "2023-03-01"}).out.count(QStringLiteral("闰日")), 1);
    // 3650 days would run into 2059, yet the output must stop within 2049.
    const QString late = run({"--upcoming", "3650", "2049-06-01"}).out;
    EXPECT_TRUE(late.contains(QStringLiteral("2049-06-05\t公历B\n2049-06-06\t公历A\n"))) << late.toStdString();
    EXPECT_TRUE(late.contains(QStringLiteral("中秋")));
    EXPECT_FALSE(late.contains(QStringLiteral("2050-")));
}

TEST_F(CommandLine, RemindersPrintsTheWidgetsTextOrAnEmptyLine)
{
    // Tomorrow's names come first, joined by ~, then today's, then a closing phrase.
    EXPECT_EQ(run({"--reminders"}).out, QStringLiteral("明天是公历A~农历L~今天是公历B~记得吗？\n"));
    EXPECT_EQ(run({"--reminders", "2020-10-01"}).out, QStringLiteral("今天是中秋~记得吗？\n"));
    // A date with nothing due still succeeds and prints one empty line.
    const CommandLineResult none = run({"--reminders", "2020-07-01"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, QStringLiteral("\n"));
}

TEST_F(CommandLine, BadInputIsOneLineNamingTheWrongArgumentAndStatusTwo)
{
    struct BadCase {
        std::initializer_list<const char*> args;
        const char* named;
    };
    // DAYS must be a whole number from 1 to 100000; dates must be zero-padded yyyy-MM-dd; a lone
    // argument that is not a number is read as the date, so a DAYS after a date is one too many.
    const BadCase bad[] = {
        {{"--upcoming", "abc"}, "--upcoming: DAYS is \"abc\""},
        {{"--upcoming", "-5"}, "DAYS is \"-5\""},
        {{"--upcoming", "0"}, "DAYS is \"0\""},
        {{"--upcoming", "1.5"}, "DAYS is \"1.5\""},
        {{"--upcoming", "100001"}, "DAYS is \"100001\""},
        {{"--upcoming", "99999999999"}, "DAYS is \"99999999999\""},
        {{"--upcoming", "30", "2020-02-30"}, "--upcoming: the date is \"2020-02-30\""},
        {{"--upcoming", "2020/06/05"}, "the date is \"2020/06/05\""},
        {{"--upcoming", "30", "abc"}, "the date is \"abc\""},
        {{"--upcoming", "30", "2020-06-05", "x"}, "\"x\" is one too many"},
        {{"--upcoming", "2020-06-05", "30"}, "\"30\" is one too many"},
        {{"--reminders", "2020-6-5"}, "--reminders: the date is \"2020-6-5\""},
        {{"--reminders", "tomorrow"}, "the date is \"tomorrow\""},
        {{"--reminders", "2020-06-05", "2020-06-06"}, "\"2020-06-06\" is one too many"},
    };
    for (const BadCase& c : bad) {
        const CommandLineResult r = run(c.args);
        std::string shown;
        for (const char* a : c.args)
            shown += std::string(a) + " ";
        // Every refusal: status 2, nothing on standard output, one error line beginning with the
        // program name.
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_TRUE(r.out.isEmpty()) << shown;
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("tamseldesk: "))) << shown;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.named))) << shown << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << shown << r.err.toStdString();
    }
}

TEST(CommandLineRequest, OnlyTheTwoFormsLeaveTheWindowOut)
{
    // Writable arrays because the function takes char** as main does.
    char program[] = "tamseldesk";
    char upcoming[] = "--upcoming";
    char reminders[] = "--reminders";
    char other[] = "--upcomingx";
    char* a[] = {program, upcoming};
    char* b[] = {program, reminders};
    char* c[] = {program, other};
    char* d[] = {program};
    EXPECT_TRUE(isCommandLineRequest(2, a));
    EXPECT_TRUE(isCommandLineRequest(2, b));
    // argv[1] must match a form exactly; a longer flag, or no argument at all, is not a
    // command-line request.
    EXPECT_FALSE(isCommandLineRequest(2, c));
    EXPECT_FALSE(isCommandLineRequest(1, d));
}

} // namespace
