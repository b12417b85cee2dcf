/*
 * Checks computeCycle, which turns the last start, today, a cycle length and a duration in days
 * into the coming range, two ovulation days and the window around each. It then checks the two
 * text lines built from a result, the parsing of a typed number, and the alert and expiry checks
 * on a stored range. The rest covers how CycleData is loaded from and saved to a SettingsStore:
 * case-blind entry names, defaults for unusable entries, and a password that is always held as a
 * digest.
 */
#include "desk/cycle/cycledata.h"

#include "common/store/settingsstore.h"
#include "desk/cycle/passworddigest.h"
#include "tests/desk/cycle/cyclesample.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>

using tamsel::CycleData;
using tamsel::CycleResult;
using tamsel::SettingsStore;
using tamsel::test::day;
using tamsel::test::sampleCycle;

namespace {

// c is the cycle length and d the duration, both in days; expected holds eight dates in the order
// of the comment below.
struct CycleCase {
    const char* name;
    const char* lastStart;
    const char* today;
    qint64 c;
    qint64 d;
    // S, E, O1, O2, first window, second window
    std::array<const char*, 8> expected;
};

class ComputeCycle : public ::testing::TestWithParam<CycleCase> { };

TEST_P(ComputeCycle, Range)
{
    const CycleCase& t = GetParam();
    const CycleResult r = tamsel::computeCycle(day(t.lastStart), day(t.today), t.c, t.d);
    const std::array<QDate, 8> got { r.rangeStart, r.rangeEnd, r.ovulation1, r.ovulation2, r.window1From, r.window1To,
        r.window2From, r.window2To };
    // The index in the message tells which of the eight values differs.
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], day(t.expected[i])) << "value " << i;
}

// In "example", today is 42 days after the start, and 42 mod 28 = 14 is more than D, so S falls 56
// days after the start. E = S + D − 1, ovulation 1 = S − 14 and ovulation 2 = S + 14, and each
// window runs from 5 days before its ovulation to 4 after. With c = 0, S is today, and with D = 0,
// E falls the day before S.
INSTANTIATE_TEST_SUITE_P(Table, ComputeCycle,
    ::testing::Values(
        // 42 days after the start, r = 14 > D: the next period.
        CycleCase { "example", "2017-03-01", "2017-04-12", 28, 5,
            { "2017-04-26", "2017-04-30", "2017-04-12", "2017-05-10", "2017-04-07", "2017-04-16", "2017-05-05",
                "2017-05-14" } },
        CycleCase { "noCycleLength", "2017-03-01", "2017-04-12", 0, 5,
            { "2017-04-12", "2017-04-16", "2017-03-29", "2017-03-29", "2017-03-24", "2017-04-02", "2017-03-24",
                "2017-04-02" } },
        CycleCase { "noCycleLengthNoDuration", "2017-03-01", "2017-04-12", 0, 0,
            { "2017-04-12", "2017-04-11", "2017-03-29", "2017-03-29", "2017-03-24", "2017-04-02", "2017-03-24",
                "2017-04-02" } },
        CycleCase { "futureLastStart", "2017-04-20", "2017-04-12", 28, 5,
            { "2017-04-20", "2017-04-24", "2017-04-06", "2017-05-04", "2017-04-01", "2017-04-10", "2017-04-29",
                "2017-05-08" } },
        // r = -50 mod 28 = -22: S = today + 22, still in the future.
        CycleCase { "farFutureLastStart", "2017-06-01", "2017-04-12", 28, 5,
            { "2017-05-04", "2017-05-08", "2017-04-20", "2017-05-18", "2017-04-15", "2017-04-24", "2017-05-13",
                "2017-05-22" } },
        CycleCase { "oneDay", "2017-03-01", "2017-04-12", 28, 1,
            { "2017-04-26", "2017-04-26", "2017-04-12", "2017-05-10", "2017-04-07", "2017-04-16", "2017-05-05",
                "2017-05-14" } },
        CycleCase { "insidePeriod", "2017-03-01", "2017-03-31", 28, 5,
            { "2017-03-29", "2017-04-02", "2017-03-15", "2017-04-12", "2017-03-10", "2017-03-19", "2017-04-07",
                "2017-04-16" } },
        CycleCase { "firstDay", "2017-03-01", "2017-03-01", 28, 5,
            { "2017-03-01", "2017-03-05", "2017-02-15", "2017-03-15", "2017-02-10", "2017-02-19", "2017-03-10",
                "2017-03-19" } },
        CycleCase { "todayIsE", "2017-03-01", "2017-04-30", 28, 5,
            { "2017-04-26", "2017-04-30", "2017-04-12", "2017-05-10", "2017-04-07", "2017-04-16", "2017-05-05",
                "2017-05-14" } },
        // The day after E (r = D) already belongs to the next cycle.
        CycleCase { "dayAfterE", "2017-03-01", "2017-05-01", 28, 5,
            { "2017-05-24", "2017-05-28", "2017-05-10", "2017-06-07", "2017-05-05", "2017-05-14", "2017-06-02",
                "2017-06-11" } }),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CycleLines, ExampleTexts)
{
    const CycleResult r = tamsel::computeCycle(day("2017-03-01"), day("2017-04-12"), 28, 5);
    // Dates are written year/month/day without zero padding, and the spacing between the parts
    // must match exactly.
    EXPECT_EQ(tamsel::ovulationDayLine(r), QStringLiteral("排卵日：2017/4/12 和2017/5/10"));
    EXPECT_EQ(tamsel::ovulationWindowLine(r),
        QStringLiteral("排卵期：2017/4/7至2017/4/16    和          2017/5/5至2017/5/14"));
}

TEST(CycleLines, DaysBeyondTheCalendarLeaveTheirValuesOut)
{
    // The next start lands after 9999-12-31: nothing can be worked out.
    const CycleResult late = tamsel::computeCycle(day("9999-12-10"), day("9999-12-20"), 28, 5);
    // Dates past the calendar's end are invalid, and with no start both lines come out empty.
    EXPECT_FALSE(late.rangeStart.isValid());
    EXPECT_FALSE(late.rangeEnd.isValid());
    EXPECT_TRUE(tamsel::ovulationDayLine(late).isEmpty());
    EXPECT_TRUE(tamsel::ovulationWindowLine(late).isEmpty());

    // Only the end is out of reach: the start is still given.
    const CycleResult longDuration = tamsel::computeCycle(day("2017-03-01"), day("2017-04-12"), 28, 99'999'999);
    EXPECT_EQ(longDuration.rangeStart, day("2017-03-29"));
    EXPECT_FALSE(longDuration.rangeEnd.isValid());
    // The day line depends only on the start, so it is still written.
    EXPECT_EQ(tamsel::ovulationDayLine(longDuration), QStringLiteral("排卵日：2017/3/15 和2017/4/12"));
}

struct NumberCase {
    const char* text;
    qint64 value;
};

class CycleNumber : public ::testing::TestWithParam<NumberCase> { };

TEST_P(CycleNumber, LeadingNumberRoundedToWholeDays)
{
    // The leading number after any spaces is read and rounded half to even, so 2.5 gives 2 and 3.5
    // gives 4. A text with no number gives 0, negatives are kept, and an oversized value is capped
    // at 100,000,000.
    EXPECT_EQ(tamsel::cycleNumber(QString::fromUtf8(GetParam().text)), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, CycleNumber,
    ::testing::Values(NumberCase { "28", 28 }, NumberCase { "", 0 }, NumberCase { "abc", 0 }, NumberCase { " 7天", 7 },
        NumberCase { "2.5", 2 }, NumberCase { "3.5", 4 }, NumberCase { "-3", -3 },
        NumberCase { "99999999999999999999", 100'000'000 }));

struct AlertCase {
    int enabled;
    const char* today;
    bool active;
    bool expired;
};

class CyclePredicates : public ::testing::TestWithParam<AlertCase> { };

TEST_P(CyclePredicates, AgainstRange)
{
    CycleData data;
    data.rangeStart = day("2017-04-26");
    data.rangeEnd = day("2017-04-30");
    data.alertEnabled = GetParam().enabled;
    // With alerts on, alertActive holds from the start to the end inclusive, and rangeExpired
    // holds from the day after the end. With alerts off, both are false.
    EXPECT_EQ(data.alertActive(day(GetParam().today)), GetParam().active);
    EXPECT_EQ(data.rangeExpired(day(GetParam().today)), GetParam().expired);
}

INSTANTIATE_TEST_SUITE_P(Days, CyclePredicates,
    ::testing::Values(AlertCase { 1, "2017-04-25", false, false }, AlertCase { 1, "2017-04-26", true, false },
        AlertCase { 1, "2017-04-28", true, false }, AlertCase { 1, "2017-04-30", true, false },
        AlertCase { 1, "2017-05-01", false, true }, AlertCase { 1, "2018-01-01", false, true },
        AlertCase { 0, "2017-04-28", false, false }, AlertCase { 0, "2017-05-01", false, false }));

// A one-day range has its start equal to its end, so the next day it has already expired.
TEST(CyclePredicates, OneDayRangeAndRollForward)
{
    CycleData data;
    data.alertEnabled = 1;
    data.lastStart = day("2017-03-01");
    const CycleResult r = tamsel::computeCycle(data.lastStart, day("2017-04-12"), 28, 1);
    data.rangeStart = r.rangeStart;
    data.rangeEnd = r.rangeEnd;
    EXPECT_TRUE(data.alertActive(day("2017-04-26")));
    EXPECT_FALSE(data.alertActive(day("2017-04-27")));
    ASSERT_TRUE(data.rangeExpired(day("2017-04-27")));

    // The roll-forward on the following day brings a range that has not ended.
    const CycleResult next = tamsel::computeCycle(data.lastStart, day("2017-04-27"), 28, 1);
    data.rangeStart = next.rangeStart;
    data.rangeEnd = next.rangeEnd;
    EXPECT_EQ(data.rangeStart, day("2017-05-24"));
    EXPECT_FALSE(data.rangeExpired(day("2017-04-27")));
}

TEST(CycleData, PurgeClearsPasswordNumbersAndDates)
{
    CycleData data = sampleCycle("2017-04-26", "2017-04-30");
    data.password = QStringLiteral("x");
    data.purge();
    EXPECT_TRUE(data.password.isEmpty());
    // purge() leaves both lengths at "0", whereas loading with nothing stored gives "1".
    EXPECT_EQ(data.cycleLength, QStringLiteral("0"));
    EXPECT_EQ(data.duration, QStringLiteral("0"));
    EXPECT_EQ(data.lastStart, day("2015-01-01"));
    EXPECT_EQ(data.rangeStart, day("2015-01-01"));
    EXPECT_EQ(data.rangeEnd, day("2015-01-01"));
}

class CycleStore : public ::testing::Test {
protected:
    // Writes a raw entry into the "tamseldesk" file, bypassing saveCycleData.
    void put(const char* section, const char* key, const QString& value)
    {
        store.setValue(QStringLiteral("tamseldesk"), QString::fromLatin1(section), QString::fromLatin1(key), value);
    }
    QByteArray file() const
    {
        QFile f(store.filePath(QStringLiteral("tamseldesk")));
        // Raw bytes of the stored file, or empty when it cannot be opened.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Declared after dir, so dir is built first: members are initialised in declaration order and
    // the store needs dir.path().
    SettingsStore store { dir.path() };
};

TEST_F(CycleStore, NothingStoredGivesDefaults)
{
    const CycleData data = tamsel::loadCycleData(store);
    EXPECT_EQ(data, CycleData {});
    EXPECT_EQ(data.lastStart, day("2015-01-01"));
    EXPECT_EQ(data.cycleLength, QStringLiteral("1"));
    EXPECT_EQ(data.duration, QStringLiteral("1"));
    EXPECT_EQ(data.alertEnabled, 0);
    EXPECT_TRUE(data.password.isEmpty());
}

// Sections and keys match whatever their case, and dates are read with '/' or '-' and with or
// without a time part.
TEST_F(CycleStore, ReadsEntriesWhateverTheirCase)
{
    put("Form6.DTPicker1", "Value", QStringLiteral("2017/3/1"));
    put("FORM6.dtpicker2", "value", QStringLiteral("2017-4-26"));
    put("form6.DTPicker3", "VALUE", QStringLiteral("2017/4/30 0:00:00"));
    put("Form6.TEXT2", "TEXT", QStringLiteral("28"));
    put("form6.text3", "text", QStringLiteral("5"));
    put("form6.Check1", "Value", QStringLiteral("1"));
    const CycleData data = tamsel::loadCycleData(store);
    EXPECT_EQ(data.lastStart, day("2017-03-01"));
    EXPECT_EQ(data.rangeStart, day("2017-04-26"));
    EXPECT_EQ(data.rangeEnd, day("2017-04-30"));
    EXPECT_EQ(data.cycleLength, QStringLiteral("28"));
    EXPECT_EQ(data.duration, QStringLiteral("5"));
    EXPECT_EQ(data.alertEnabled, 1);
}

// Bad text, an impossible date, zero or negative lengths and a check value of 2 are each ignored,
// and the default stays.
TEST_F(CycleStore, UnusableEntriesKeepDefaults)
{
    put("Form6.DTPicker1", "Value", QStringLiteral("not a date"));
    put("Form6.DTPicker2", "Value", QStringLiteral("2017/2/30"));
    put("Form6.TEXT2", "TEXT", QStringLiteral("0"));
    put("Form6.TEXT3", "TEXT", QStringLiteral("-4"));
    put("Form6.Check1", "value", QStringLiteral("2"));
    CycleData data = tamsel::loadCycleData(store);
    EXPECT_EQ(data, CycleData {});

    // "abc" reads as 0 and "0.4" rounds to 0, and a zero length falls back to "1".
    put("Form6.TEXT2", "TEXT", QStringLiteral("abc"));
    put("Form6.TEXT3", "TEXT", QStringLiteral("0.4"));
    data = tamsel::loadCycleData(store);
    EXPECT_EQ(data.cycleLength, QStringLiteral("1"));
    EXPECT_EQ(data.duration, QStringLiteral("1"));
}

TEST_F(CycleStore, SavesAllSevenEntriesAndReadsThemBack)
{
    CycleData data = sampleCycle("2017-04-26", "2017-04-30");
    data.password = tamsel::password::makeDigest(QStringLiteral("pw"), 10);
    ASSERT_TRUE(tamsel::saveCycleData(store, data));

    const QByteArray bytes = file();
    // Saving writes each section in its own fixed case, with dates as year/month/day without
    // padding.
    for (const char* line : { "[form6.DTPicker1]\nValue=2017/3/1\n", "[form6.DTPicker2]\nValue=2017/4/26\n",
             "[form6.DTPicker3]\nValue=2017/4/30\n", "[form6.Text2]\nTEXT=28\n", "[form6.Text3]\nTEXT=5\n",
             "[form6.Check1]\nValue=1\n" })
        EXPECT_TRUE(bytes.contains(line)) << line;
    // The password is stored as a pbkdf2-sha256 digest that records its iteration count, here 10.
    EXPECT_TRUE(bytes.contains("[form6.Text1]\nTEXT=pbkdf2-sha256$10$"));

    SettingsStore reopened(dir.path());
    // The digest loads back unchanged, so the whole CycleData compares equal.
    EXPECT_EQ(tamsel::loadCycleData(reopened), data);
}

TEST_F(CycleStore, PasswordNeverReachesTheStoreInClearText)
{
    CycleData data;
    data.password = QStringLiteral("geheim-7");
    ASSERT_TRUE(tamsel::saveCycleData(store, data));
    // Only the digest is written; the typed text appears nowhere in the file.
    EXPECT_FALSE(file().contains("geheim-7"));

    const CycleData back = tamsel::loadCycleData(store);
    EXPECT_TRUE(tamsel::password::isDigest(back.password));
    EXPECT_TRUE(tamsel::password::matches(back.password, QStringLiteral("geheim-7")));
}

TEST_F(CycleStore, ClearTextFromEarlierVersionIsAcceptedAndRewritten)
{
    put("form6.Text1", "TEXT", QStringLiteral("旧密码1"));
    ASSERT_TRUE(file().contains(QStringLiteral("旧密码1").toUtf8()));

    // A clear-text password from the store comes back as a digest that matches only that exact
    // text, and loading rewrites the store so the clear text is gone.
    const CycleData data = tamsel::loadCycleData(store);
    EXPECT_TRUE(tamsel::password::isDigest(data.password));
    EXPECT_TRUE(tamsel::password::matches(data.password, QStringLiteral("旧密码1")));
    EXPECT_FALSE(tamsel::password::matches(data.password, QStringLiteral("旧密码")));
    EXPECT_FALSE(file().contains(QStringLiteral("旧密码1").toUtf8()));

    // The digest now in the store is the one handed out; loading again keeps it.
    SettingsStore reopened(dir.path());
    // The digest written on the first load is the one read again, so loading does not hash it anew
    // each time.
    EXPECT_EQ(tamsel::loadCycleData(reopened).password, data.password);
}

} // namespace
