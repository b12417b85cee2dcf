/*
 * Drives a ContestClock through a fake window that folds each returned ClockUpdate into plain
 * fields, with a millisecond counter the tests move by hand, so no real timer or widget is
 * involved. The usual order of calls follows the operator: setEntries through type, confirm
 * through ok, start, then tick and poll through run while the matching flags are on. The static
 * helpers are checked on their own: clockTextOf, hundredthsTextOf, join, the key filters and
 * findWarningSound. Clock values are hundredths of a second, so 30300 is five minutes and three
 * seconds.
 */
#include "desk/contest/contestclock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace tamsel::contest;
using namespace Qt::StringLiterals;

namespace {

using Kind = PlayerCommand::Kind;

// The controls the clock drives, as a window would hold them, with a
// millisecond counter the test moves by hand.
struct Window {
    // The clock under test; every update it returns is passed through apply, so the fields below
    // show only what the clock asked the window to show.
    ContestClock clock;
    // The counter handed to start and tick; it moves only when a test changes it or calls run.
    // Because it starts at 50'000, the expected values check that the clock counts from its start
    // time and not from zero.
    qint64 now = 50'000;
    // Whether the confirm panel is still open; pressStart passes it to start, and the start cases
    // show start then refusing with kOkFirst.
    bool okVisible = false;

    // Main and hundredths display texts; display joins them, so "0:1:29" and ":99" read
    // "0:1:29:99".
    QString label1, label2;
    // Mirrors of the hour, minute and second boxes, indexed in that order.
    QString entries[3];
    bool entriesEnabled = true;
    // Button states start false and are set by the update from load.
    bool start = false, stop = false, settings = false, reset = false;
    // timer1 stands for the tick timer and timer2 for the warning poller; run calls tick or poll
    // only while the matching flag is on.
    bool timer1 = false, timer2 = false;
    // Every message box text in order, never cleared, so a test sees all messages since the window
    // was made.
    QStringList shownMessages;
    // Player commands in the order they were asked for, across all updates.
    std::vector<PlayerCommand> player;
    int powerOffs = 0;
    // One-shot requests are counted rather than stored, so a test can check that one came exactly
    // once.
    int cursorResets = 0, wipes = 0, recentres = 0;

    // Applying load at construction gives each test the start-up state that the load test checks.
    Window() { apply(clock.load()); }

    // An unset optional leaves its field alone, so an update changes only what it names; messages,
    // player commands and one-shot counts add up instead.
    void apply(const ClockUpdate& u)
    {
        shownMessages << u.messages;
        if (u.clockText)
            label1 = *u.clockText;
        if (u.hundredthsText)
            label2 = *u.hundredthsText;
        for (int i = 0; i < 3; ++i)
            if (u.entries[std::size_t(i)])
                entries[i] = *u.entries[std::size_t(i)];
        // Writes target only when the update carries a value.
        auto set = [](bool& target, const std::optional<bool>& v) {
            if (v)
                target = *v;
        };
        set(entriesEnabled, u.entriesEnabled);
        set(start, u.startEnabled);
        set(stop, u.stopEnabled);
        set(settings, u.settingsEnabled);
        set(reset, u.resetEnabled);
        set(timer1, u.tickTimerOn);
        set(timer2, u.pollerOn);
        player.insert(player.end(), u.player.begin(), u.player.end());
        powerOffs += u.powerOffNow ? 1 : 0;
        cursorResets += u.resetPrintCursor ? 1 : 0;
        wipes += u.wipeWindow ? 1 : 0;
        recentres += u.recentreWindow ? 1 : 0;
    }

    // Writes the boxes directly and hands the same texts to the clock, as typing would; no update
    // is applied here.
    void type(const QString& h, const QString& m, const QString& s)
    {
        entries[0] = h;
        entries[1] = m;
        entries[2] = s;
        clock.setEntries(h, m, s);
    }
    void ok() { apply(clock.confirm()); }
    // start receives the current counter and whether the confirm panel is open.
    void pressStart() { apply(clock.start(now, okVisible)); }
    void pressStop() { apply(clock.stop()); }
    void pressReset() { apply(clock.reset()); }

    // Lets ms milliseconds pass with tickTimer firing every `step` ms (when on)
    // and the warning poller alongside (when on).
    void run(qint64 ms, qint64 step = 1, const QString& warningFile = {})
    {
        // Each pass moves the counter by step, and the last pass is cut short at end, so
        // run(12'345, 1000) gives twelve steps of 1000 and one of 345. Tick goes before poll in
        // each pass.
        const qint64 end = now + ms;
        while (now < end) {
            now = std::min(end, now + step);
            if (timer1)
                apply(clock.tick(now));
            if (timer2)
                apply(clock.poll(warningFile));
        }
    }

    // The full display text, main part followed by hundredths.
    QString display() const { return label1 + label2; }
    QStringList entryTexts() const { return {entries[0], entries[1], entries[2]}; }

    // Counts Play commands only; the warning tests use it as the number of times the sound went
    // off.
    long plays() const
    {
        return std::count_if(player.begin(), player.end(), [](const PlayerCommand& c) { return c.kind == Kind::Play; });
    }
};

// ---------------------------------------------------------------------------
// Splitting and joining

struct SplitCase {
    // Clock value in hundredths of a second.
    std::int32_t value;
    const char16_t* clock;
    const char16_t* hundredths;
};

class ClockSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ClockSplit, DisplayTexts)
{
    // For example, 8999 is 89 seconds and 99 hundredths, shown as "0:1:29" and ":99".
    const SplitCase& c = GetParam();
    EXPECT_EQ(ContestClock::clockTextOf(c.value), QString::fromUtf16(c.clock));
    EXPECT_EQ(ContestClock::hundredthsTextOf(c.value), QString::fromUtf16(c.hundredths));
}

// Negative values are split by truncating division, so -150 gives "0:0:-1" and ":-50". The int32
// maximum 2147483647 is 21474836 seconds and 47 hundredths: 5965 hours use 21474000 seconds,
// leaving 836, which is 13 minutes 56.
INSTANTIATE_TEST_SUITE_P(Values, ClockSplit,
    ::testing::Values(SplitCase{0, u"0:0:0", u":0"}, SplitCase{30300, u"0:5:3", u":0"},
        SplitCase{30307, u"0:5:3", u":7"}, SplitCase{8999, u"0:1:29", u":99"},
        SplitCase{359999, u"0:59:59", u":99"}, SplitCase{360000, u"1:0:0", u":0"},
        SplitCase{450000, u"1:15:0", u":0"},
        // Negative values keep the sign in every remainder.
        SplitCase{-3, u"0:0:0", u":-3"}, SplitCase{-150, u"0:0:-1", u":-50"},
        SplitCase{-360001, u"-1:0:0", u":-1"},
        SplitCase{std::numeric_limits<std::int32_t>::max(), u"5965:13:56", u":47"},
        SplitCase{std::numeric_limits<std::int32_t>::min(), u"-5965:-13:-56", u":-48"}));

struct JoinCase {
    const char16_t* h;
    const char16_t* m;
    const char16_t* s;
    // std::nullopt when the joined value does not fit in int32.
    std::optional<std::int32_t> value;
};

class ClockJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(ClockJoin, Value)
{
    const JoinCase& c = GetParam();
    // join reads the leading digits of each text, treats none as zero, and does not limit minutes
    // or seconds: "1", "75", "0" is (3600 + 4500) × 100 = 810000, and "12abc", "x", "7" is 4320000
    // + 700 = 4320700. "5965", "13", "56" joins to 2147483600, and one more second would pass the
    // int32 maximum.
    EXPECT_EQ(ContestClock::join(QString::fromUtf16(c.h), QString::fromUtf16(c.m), QString::fromUtf16(c.s)), c.value);
}

INSTANTIATE_TEST_SUITE_P(Values, ClockJoin,
    ::testing::Values(JoinCase{u"00", u"05", u"00", 30000}, JoinCase{u"0", u"1", u"30", 9000},
        JoinCase{u"", u"", u"", 0}, JoinCase{u"", u"2", u"", 12000}, JoinCase{u"1", u"75", u"0", 810000},
        JoinCase{u"5965", u"13", u"56", 2147483600}, JoinCase{u"5965", u"13", u"57", std::nullopt},
        JoinCase{u"5966", u"0", u"0", std::nullopt}, JoinCase{u"99999999999999999999", u"0", u"0", std::nullopt},
        JoinCase{u"0", u"0", u"99999999999999999999999", std::nullopt}, JoinCase{u"12abc", u"x", u"7", 4320700}));

// ---------------------------------------------------------------------------
// Starting

struct StartCase {
    const char* name;
    bool countUp;
    bool okVisible;
    const char16_t* minutes;
    const char16_t* seconds;
    QStringList messages;
    bool runs;
};

// Lets gtest name a failing case by its name field instead of dumping the struct.
void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClockStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ClockStart, MessagesAndWhetherItRuns)
{
    const StartCase& c = GetParam();
    // Each case starts from the load state, so the clock's value comes only from the confirmed
    // boxes.
    Window w;
    w.clock.setCountUp(c.countUp);
    w.type(QStringLiteral("00"), QString::fromUtf16(c.minutes), QString::fromUtf16(c.seconds));
    w.ok();
    // Set after ok, so the panel state affects only the start press.
    w.okVisible = c.okVisible;
    w.pressStart();
    EXPECT_EQ(w.shownMessages, c.messages);
    EXPECT_EQ(w.timer1, c.runs);
    EXPECT_EQ(w.clock.running(), c.runs);
    // Start, settings and reset end up disabled exactly when the clock runs, while stop is enabled
    // and the entries disabled in every case.
    EXPECT_EQ(w.start, !c.runs);
    EXPECT_EQ(w.settings, !c.runs);
    EXPECT_EQ(w.reset, !c.runs);
    EXPECT_TRUE(w.stop);
    EXPECT_FALSE(w.entriesEnabled); // whatever happened
}

// When start complains about both the panel and the time, kOkFirst comes first, as the combined
// cases show.
const QString kOkFirst = QStringLiteral("请先点击确定！");
const QString kNoTime = QStringLiteral("请输入时间");
const QString kBadTime = QStringLiteral("请输入正确时间");

// A count-down refuses a zero or out-of-range time, while a count-up shows kBadTime for 75 minutes
// and still runs; an open panel stops either one.
INSTANTIATE_TEST_SUITE_P(Cases, ClockStart,
    ::testing::Values(StartCase{"CountDown", false, false, u"01", u"30", {}, true},
        StartCase{"CountDownAllZero", false, false, u"00", u"00", {kNoTime}, false},
        StartCase{"CountDownMinutesTooBig", false, false, u"75", u"00", {kBadTime}, false},
        StartCase{"CountDownSecondsTooBig", false, false, u"1", u"60", {kBadTime}, false},
        StartCase{"CountDownPanelOpen", false, true, u"01", u"00", {kOkFirst}, false},
        StartCase{"CountDownEverythingWrong", false, true, u"00", u"00", {kOkFirst, kNoTime}, false},
        StartCase{"CountUpFromZero", true, false, u"00", u"00", {}, true},
        StartCase{"CountUpMinutes75", true, false, u"75", u"00", {kBadTime}, true},
        StartCase{"CountUpPanelOpen", true, true, u"75", u"00", {kOkFirst, kBadTime}, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ContestClock, AllZeroCountDownShowsHundredthsZeroAndLeavesStartEnabled)
{
    // Without type or ok the value is zero from load, so start shows kNoTime, writes ":0" to the
    // hundredths label and keeps start enabled; run does nothing because the tick timer stays off.
    Window w;
    w.pressStart();
    EXPECT_EQ(w.shownMessages, QStringList{kNoTime});
    EXPECT_EQ(w.label2, QStringLiteral(":0"));
    EXPECT_TRUE(w.start);
    w.run(1000);
    EXPECT_EQ(w.clock.value(), 0);
}

// ---------------------------------------------------------------------------
// Counting down

TEST(ContestClock, OneMinuteThirtyCountsDownToTimeUpAndRestoresTheEntries)
{
    Window w;
    w.type(QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("30"));
    w.ok();
    // After confirm the display shows the typed texts as they stand, leading zeros included.
    EXPECT_EQ(w.display(), QStringLiteral("00:01:30:0"));
    EXPECT_FALSE(w.entriesEnabled);
    w.pressStart();
    ASSERT_TRUE(w.timer1);

    // The first tick after 10 ms redraws from the value and rewrites the boxes without leading
    // zeros.
    w.run(10);
    EXPECT_EQ(w.display(), QStringLiteral("0:1:29:99"));
    EXPECT_EQ(w.entryTexts(), (QStringList{u"0"_s, u"1"_s, u"29"_s}));
    w.run(990);
    EXPECT_EQ(w.display(), QStringLiteral("0:1:29:0"));
    w.run(60'000);
    EXPECT_EQ(w.display(), QStringLiteral("0:0:29:0"));
    EXPECT_EQ(w.entryTexts(), (QStringList{u"0"_s, u"0"_s, u"29"_s}));

    // 10 + 990 + 60'000 + 28'990 ms is one hundredth short of 90 seconds, so the value is 1; ten
    // more ms reach zero.
    w.run(28'990);
    EXPECT_EQ(w.display(), QStringLiteral("0:0:0:1"));
    EXPECT_TRUE(w.timer1);
    w.run(10);
    EXPECT_FALSE(w.timer1);
    EXPECT_EQ(w.label1, QStringLiteral("时间到！"));
    EXPECT_EQ(w.label2, QString());
    // At time-up the boxes get back the texts held at start, and the value returns to 9000, ready
    // for the same run.
    EXPECT_EQ(w.entryTexts(), (QStringList{u"00"_s, u"01"_s, u"30"_s}));
    EXPECT_TRUE(w.entriesEnabled);
    EXPECT_TRUE(w.start);
    EXPECT_FALSE(w.stop);
    EXPECT_TRUE(w.settings);
    EXPECT_TRUE(w.reset);
    EXPECT_EQ(w.recentres, 1);
    EXPECT_EQ(w.clock.value(), 9000); // ready to run the same count-down again
    EXPECT_EQ(w.player.back(), (PlayerCommand{Kind::Disable, {}}));
    EXPECT_EQ(w.powerOffs, 0);
    EXPECT_TRUE(w.shownMessages.isEmpty());

    // Start again without OK: the same 1:30 once more.
    w.pressStart();
    // 20 ms from the second start is two hundredths off 1:30, giving "0:1:29:98".
    w.run(20);
    EXPECT_EQ(w.display(), QStringLiteral("0:1:29:98"));
}

TEST(ContestClock, ElapsedTimeComesFromTheCounterNotFromTimerEvents)
{
    // Irregular timer events: the display depends only on the counter.
    for (qint64 step : {1, 3, 7, 16, 250, 999}) {
        Window w;
        w.type(QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0"));
        w.ok();
        w.pressStart();
        // 12'345 ms truncate to 1234 hundredths whatever the step, and 12000 - 1234 = 10766 is 107
        // seconds 66, shown as "0:1:47:66".
        w.run(12'345, step);
        EXPECT_EQ(w.clock.value(), 12000 - 1234) << step;
        EXPECT_EQ(w.display(), QStringLiteral("0:1:47:66")) << step;
    }
}

// The window's tick wakes when the count next changes, however late the
// previous wake was: each wake shows the exact count, the warning and the
// time-up come on the hundredth they are due, and there is one wake per
// hundredth at most.
TEST(ContestClock, TheTickWakesOnEachHundredthOfTheCount)
{
    // Five seconds with a two-second warning lead, started at 1003 so that hundredths are measured
    // from the start and not from multiples of ten on the counter.
    Window w;
    w.type(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("5"));
    w.clock.setWarningSound(true);
    w.clock.setWarningLead(QStringLiteral("2"));
    w.ok();
    w.now = 1003;
    w.pressStart();
    // Each wake comes up to nine ms late, cycling through these values.
    const qint64 lateness[] = { 0, 1, 3, 0, 9, 2, 0 };
    // First wake is one hundredth after the start.
    qint64 wake = w.now + ContestClock::kMsPerHundredth; // the first interval
    int wakes = 0;
    qint64 warnedAt = -1;
    while (w.timer1) {
        w.now = wake + lateness[wakes % 7];
        ++wakes;
        w.apply(w.clock.tick(w.now));
        // Poll runs only while the clock reports its poller on, as the window's poller timer
        // would.
        if (w.clock.pollerOn())
            w.apply(w.clock.poll(QStringLiteral("/data/2.mp3")));
        if (warnedAt < 0 && w.plays() == 1)
            warnedAt = w.now;
        if (!w.timer1)
            break;
        // Elapsed whole hundredths come off 500; a wake at 1003 + 257 expects 500 - 25 = 475.
        EXPECT_EQ(w.clock.value(), 500 - (w.now - 1003) / 10) << w.now;
        const int next = w.clock.msToNextHundredth(w.now);
        ASSERT_GE(next, 1);
        ASSERT_LE(next, 10);
        // Adding next to the current counter lands exactly on the next multiple of ten ms after
        // the start.
        EXPECT_EQ((w.now + next - 1003) % 10, 0) << "lands on the next change";
        wake = w.now + next;
    }
    EXPECT_EQ(w.label1, QStringLiteral("时间到！"));
    EXPECT_LE(wakes, 500);
    EXPECT_GE(w.now - 1003, 5000);
    EXPECT_LT(w.now - 1003, 5000 + 10);
    // The warning fires when two seconds remain, on the hundredth three seconds after the start,
    // within one hundredth.
    EXPECT_GE(warnedAt - 1003, 3000);
    EXPECT_LT(warnedAt - 1003, 3000 + 10);
}

TEST(ContestClock, LateTimeUpStillRestoresEntriesAndStops)
{
    // The timer did not fire for two seconds past zero.
    Window w;
    w.type(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("5"));
    w.ok();
    w.pressStart();
    // One step of 7000 ms passes zero by two seconds; time-up still comes, the boxes are restored
    // and the value returns to 500.
    w.run(7000, 7000);
    EXPECT_EQ(w.label1, QStringLiteral("时间到！"));
    EXPECT_EQ(w.entryTexts(), (QStringList{u"0"_s, u"0"_s, u"5"_s}));
    EXPECT_EQ(w.clock.value(), 500);
}

TEST(ContestClock, EmptySnapshotBoxKeepsWhatTheTickWrote)
{
    Window w;
    // The hours box is empty at start; after time-up it holds the "0" a tick wrote, since the
    // empty snapshot text does not overwrite it.
    w.type(QString(), QStringLiteral("0"), QStringLiteral("3"));
    w.ok();
    w.pressStart();
    w.run(3000);
    EXPECT_EQ(w.entryTexts(), (QStringList{u"0"_s, u"0"_s, u"3"_s}));
}

TEST(ContestClock, StopAfterTenSecondsResumesAtFifty)
{
    Window w;
    w.type(QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("00"));
    w.ok();
    w.pressStart();
    // After ten seconds the value is 5000, shown by stop as "0:0:50:0".
    w.run(10'000);
    w.pressStop();
    EXPECT_EQ(w.display(), QStringLiteral("0:0:50:0"));
    EXPECT_FALSE(w.timer1);
    EXPECT_FALSE(w.stop);
    EXPECT_TRUE(w.start && w.settings && w.reset && w.entriesEnabled);
    EXPECT_EQ(w.player.back(), (PlayerCommand{Kind::Silence, {}}));

    // With the tick timer off run calls nothing, so thirty seconds change nothing.
    w.run(30'000); // paused: nothing moves
    EXPECT_EQ(w.display(), QStringLiteral("0:0:50:0"));

    w.pressStart();
    // Start takes the paused value as its new base.
    EXPECT_EQ(w.clock.base(), 5000);
    w.run(1);
    EXPECT_EQ(w.display(), QStringLiteral("0:0:50:0"));
    // 1 + 15 = 16 ms is one whole hundredth, giving "0:0:49:99"; 49'984 more reach fifty seconds
    // in all.
    w.run(15);
    EXPECT_EQ(w.display(), QStringLiteral("0:0:49:99"));
    w.run(49'984);
    EXPECT_EQ(w.label1, QStringLiteral("时间到！"));
    // The snapshot is what the boxes held at the second start.
    EXPECT_EQ(w.entryTexts(), (QStringList{u"0"_s, u"0"_s, u"50"_s}));
}

TEST(ContestClock, CounterGoingBackwardsCountsAsNoTime)
{
    Window w;
    w.type(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    w.ok();
    w.pressStart();
    // A counter 100'000 ms behind the start counts as no time passed: the value stays 6000 and the
    // timer stays on.
    w.apply(w.clock.tick(w.now - 100'000));
    EXPECT_EQ(w.clock.value(), 6000);
    EXPECT_TRUE(w.timer1);
}

// ---------------------------------------------------------------------------
// Counting up

struct CountUpCase {
    const char* name;
    QStringList entry;
    QStringList messages;
    qint64 runMs;
    qint64 stepMs;
    // The display right after confirm, still the typed texts.
    const char16_t* confirmed; // display after OK
    const char16_t* display;   // display after running
    std::int32_t value;
};

void PrintTo(const CountUpCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClockCountUp : public ::testing::TestWithParam<CountUpCase> {};

TEST_P(ClockCountUp, RunsUpFromTheEntry)
{
    const CountUpCase& c = GetParam();
    Window w;
    w.clock.setCountUp(true);
    w.type(c.entry[0], c.entry[1], c.entry[2]);
    w.ok();
    EXPECT_EQ(w.display(), QString::fromUtf16(c.confirmed));
    w.pressStart();
    EXPECT_EQ(w.shownMessages, c.messages);
    w.run(c.runMs, c.stepMs);
    EXPECT_EQ(w.display(), QString::fromUtf16(c.display));
    EXPECT_EQ(w.clock.value(), c.value);
    // A count-up never writes the boxes, and the tick timer is still on because a count-up has no
    // end.
    EXPECT_EQ(w.entryTexts(), c.entry); // the entry boxes are not touched
    EXPECT_TRUE(w.timer1);
}

// 1234 ms add 123 hundredths to 30000, giving 30123. 3'601'234 ms add 360123, giving 390123 or
// "1:5:1:23". 75 minutes show kBadTime yet run from 450000. 5965 hours plus a day would pass the
// int32 maximum, so the value stops there.
INSTANTIATE_TEST_SUITE_P(Cases, ClockCountUp,
    ::testing::Values(CountUpCase{"FromFiveMinutes", {u"00"_s, u"05"_s, u"00"_s}, {}, 1234, 1, u"00:05:00:0",
                          u"0:5:1:23", 30123},
        CountUpCase{"FromFiveMinutesForAnHour", {u"00"_s, u"05"_s, u"00"_s}, {}, 3'601'234, 1000, u"00:05:00:0",
            u"1:5:1:23", 390123},
        CountUpCase{"Minutes75StillRuns", {u"00"_s, u"75"_s, u"00"_s}, {kBadTime}, 2000, 1, u"00:75:00:0",
            u"1:15:2:0", 450200},
        CountUpCase{"SaturatesInsteadOfWrapping", {u"5965"_s, u"0"_s, u"0"_s}, {}, qint64(24) * 3600 * 1000,
            3600 * 1000, u"5965:0:0:0", u"5965:13:56:47", std::numeric_limits<std::int32_t>::max()}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ContestClock, CountUpNeverEndsNorPowersOff)
{
    Window w;
    w.clock.setCountUp(true);
    // Power-off at the end is requested, yet five seconds of count-up never end and never ask for
    // it.
    w.clock.setPowerOffAtEnd(true);
    w.pressStart();
    w.run(5000, 10);
    EXPECT_TRUE(w.timer1);
    EXPECT_EQ(w.powerOffs, 0);
}

// ---------------------------------------------------------------------------
// Entry that does not fit

class ClockOverflow : public ::testing::TestWithParam<QStringList> {};

TEST_P(ClockOverflow, ConfirmRefusesAndKeepsEverything)
{
    const QStringList& e = GetParam();
    Window w;
    w.type(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    w.ok();
    // Confirm disabled the boxes; re-enabling them by hand lets the test see that a refused
    // confirm leaves them enabled.
    w.entriesEnabled = true; // the panel enables them again
    w.type(e[0], e[1], e[2]);
    const ClockUpdate u = w.clock.confirm();
    w.apply(u);
    EXPECT_TRUE(u.refused);
    EXPECT_EQ(w.shownMessages, QStringList{kBadTime});
    // Value and display keep what the earlier confirm gave; the refused update changes neither.
    EXPECT_EQ(w.clock.value(), 6000);
    EXPECT_EQ(w.display(), QStringLiteral("0:1:0:0"));
    EXPECT_TRUE(w.entriesEnabled);
}

// 5965 hours and 59 minutes is 2147400000 + 354000, above the int32 maximum; "-5966" falls below
// the minimum.
INSTANTIATE_TEST_SUITE_P(Entries, ClockOverflow,
    ::testing::Values(QStringList{u"5966"_s, u"0"_s, u"0"_s}, QStringList{u"5965"_s, u"59"_s, u"0"_s},
        QStringList{u"99999999999999999999999999"_s, u"0"_s, u"0"_s},
        QStringList{u"0"_s, u"99999999999"_s, u"0"_s}, QStringList{u"-5966"_s, u"0"_s, u"0"_s}));

TEST(ContestClock, LargestHoursThatFitAreTaken)
{
    Window w;
    w.type(QStringLiteral("5965"), QStringLiteral("0"), QStringLiteral("0"));
    w.ok();
    // 5965 hours is 5965 × 360000 = 2147400000, which fits, so no message is shown.
    EXPECT_EQ(w.clock.value(), 2147400000);
    EXPECT_TRUE(w.shownMessages.isEmpty());
}

TEST(ContestClock, TimeUpWithAnEditedSnapshotThatDoesNotFitLeavesZero)
{
    Window w;
    w.type(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2"));
    w.ok();
    w.pressStart();
    w.run(1000);
    // Stopped at one second left; the new box texts are not confirmed, so start continues from the
    // paused 100.
    w.pressStop();
    w.type(QStringLiteral("99999"), QStringLiteral("0"), QStringLiteral("1"));
    w.pressStart(); // continues from the paused value
    w.run(1000);
    EXPECT_EQ(w.label1, QStringLiteral("时间到！"));
    EXPECT_EQ(w.entryTexts(), (QStringList{u"99999"_s, u"0"_s, u"1"_s}));
    // The snapshot texts are restored at time-up, but they do not join into an int32, so the value
    // is left at zero and the next start shows kNoTime.
    EXPECT_EQ(w.clock.value(), 0);
    w.pressStart();
    EXPECT_EQ(w.shownMessages, QStringList{kNoTime});
}

// ---------------------------------------------------------------------------
// Reset

TEST(ContestClock, ResetClearsEntriesValueAndDisplay)
{
    Window w;
    w.type(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
    w.ok();
    w.pressStart();
    w.run(500);
    // Reset is disabled while running, so this press has no effect.
    w.pressReset(); // disabled while running
    EXPECT_EQ(w.cursorResets, 0);
    w.pressStop();
    w.pressReset();
    EXPECT_EQ(w.entryTexts(), (QStringList{u"00"_s, u"00"_s, u"00"_s}));
    EXPECT_EQ(w.display(), QStringLiteral("00:00:00:0"));
    EXPECT_EQ(w.clock.value(), 0);
    // After reset the value text is "0" and the display shows the start-up zeros.
    EXPECT_EQ(w.clock.valueText(), QStringLiteral("0"));
    EXPECT_EQ(w.cursorResets, 1);
    EXPECT_EQ(w.wipes, 1);
    EXPECT_TRUE(w.start && w.settings && w.reset);
}

TEST(ContestClock, DisabledButtonsDoNothing)
{
    // After start, a second start and a reset return empty updates because their buttons are
    // disabled; after stop, a second stop, a tick and a poll return empty ones too.
    ContestClock clock;
    clock.setEntries(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    (void)clock.confirm();
    (void)clock.start(0, false);
    EXPECT_TRUE(clock.start(5, false).isEmpty());
    EXPECT_TRUE(clock.reset().isEmpty());
    (void)clock.stop();
    EXPECT_TRUE(clock.stop().isEmpty());
    EXPECT_TRUE(clock.tick(100).isEmpty());
    EXPECT_TRUE(clock.poll(QStringLiteral("/x/2.mp3")).isEmpty());
}

TEST(ContestClock, TicksWithinOneHundredthAskForNothing)
{
    ContestClock clock;
    clock.setEntries(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    (void)clock.confirm();
    (void)clock.start(0, false);
    // The tick at zero ms redraws, the one at 9 ms is still inside the same hundredth and asks for
    // nothing, and the one at 10 ms enters the next.
    EXPECT_FALSE(clock.tick(0).isEmpty()); // first tick redraws from the typed texts
    EXPECT_TRUE(clock.tick(9).isEmpty());
    EXPECT_FALSE(clock.tick(10).isEmpty());
}

TEST(ContestClock, LoadShowsTheStartUpStateAndSilencesTheDeskMusic)
{
    Window w;
    // The start-up hundredths text is ":00", unlike the ":0" written after confirm or start.
    EXPECT_EQ(w.display(), QStringLiteral("00:00:00:00"));
    EXPECT_EQ(w.entryTexts(), (QStringList{u"00"_s, u"00"_s, u"00"_s}));
    EXPECT_TRUE(w.start && w.stop && w.settings && w.reset);
    EXPECT_FALSE(w.timer1 || w.timer2);
    // Load asks for Silence and then Disable.
    EXPECT_EQ(w.player, (std::vector<PlayerCommand>{{Kind::Silence, {}}, {Kind::Disable, {}}}));
}

// ---------------------------------------------------------------------------
// Warning sound

class ClockWarning : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.clock.setWarningSound(true);
        // Ten-second lead on a thirty-second count-down, so the sound is due twenty seconds in.
        w.clock.setWarningLead(QStringLiteral("10"));
        w.type(QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("30"));
    }
    Window w;
    const QString file = QStringLiteral("/contest/Data/2.mp3");
};

TEST_F(ClockWarning, PlaysOnceWhenTheValueFirstReachesTheLead)
{
    w.ok();
    EXPECT_TRUE(w.timer2);
    w.pressStart();
    // 19'990 ms leave 1001 hundredths; polls before the warning keep the player at Silence.
    w.run(19'990, 1, file);
    EXPECT_EQ(w.plays(), 0);
    EXPECT_EQ(w.player.back(), (PlayerCommand{Kind::Silence, {}}));
    // At 19'991 ms the truncated value is still 1001.
    w.run(1, 1, file); // one tick short of 1000
    EXPECT_EQ(w.plays(), 0);
    // At 20'000 ms the value reaches 1000, the sound plays once and the poller turns itself off.
    w.run(9, 1, file);
    EXPECT_EQ(w.clock.value(), 1000);
    EXPECT_EQ(w.plays(), 1);
    EXPECT_EQ(w.player.back(), (PlayerCommand{Kind::Play, file}));
    EXPECT_FALSE(w.timer2);
    w.run(11'000, 1, file);
    EXPECT_EQ(w.plays(), 1);
    EXPECT_EQ(w.label1, QStringLiteral("时间到！"));
    // Time-up silences the sound.
    EXPECT_EQ(w.player.back(), (PlayerCommand{Kind::Disable, {}}));
}

TEST_F(ClockWarning, PausingAndResumingDoesNotRearm)
{
    w.ok();
    w.pressStart();
    w.run(5000, 1, file);
    // Stop turns the poller off, and resuming does not arm it again, so nothing plays.
    w.pressStop();
    EXPECT_FALSE(w.timer2);
    w.pressStart();
    w.run(30'000, 1, file);
    EXPECT_EQ(w.plays(), 0);
    // A new confirm arms it again.
    w.ok();
    w.pressStart();
    w.run(30'000, 1, file);
    EXPECT_EQ(w.plays(), 1);
}

TEST_F(ClockWarning, MissingFileIsSkippedAndThePollerGoesOn)
{
    w.ok();
    w.pressStart();
    // An empty path is skipped: nothing plays and the poller stays on, ready for a later poll.
    w.run(25'000, 1, QString());
    EXPECT_EQ(w.plays(), 0);
    EXPECT_TRUE(w.timer2);
}

struct WarningCase {
    const char* name;
    bool countUp;
    bool sound;
    const char16_t* lead;
    bool armed;
    long plays;
};

class ClockWarningOptions : public ::testing::TestWithParam<WarningCase> {};

TEST_P(ClockWarningOptions, ArmingAndPlaying)
{
    const WarningCase& c = GetParam();
    Window w;
    w.clock.setCountUp(c.countUp);
    w.clock.setWarningSound(c.sound);
    w.clock.setWarningLead(QString::fromUtf16(c.lead));
    w.type(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("30"));
    w.ok();
    EXPECT_EQ(w.timer2, c.armed);
    w.pressStart();
    w.run(40'000, 1, QStringLiteral("/d/Data/2.mp3"));
    EXPECT_EQ(w.plays(), c.plays);
}

// A lead of zero arms the poller but never sounds; a lead longer than the count sounds once; an
// unticked sound or a count-up never arms.
INSTANTIATE_TEST_SUITE_P(Cases, ClockWarningOptions,
    ::testing::Values(WarningCase{"Lead10", false, true, u"10", true, 1},
        WarningCase{"LeadZeroNeverSounds", false, true, u"00", true, 0},
        WarningCase{"LeadLongerThanTheCount", false, true, u"100", true, 1},
        WarningCase{"SoundUnticked", false, false, u"10", false, 0},
        WarningCase{"CountUp", true, true, u"10", false, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ContestClock, PollBeforeStartKeepsThePlayerSilentWithoutPlaying)
{
    Window w;
    w.clock.setWarningSound(true);
    w.clock.setWarningLead(QStringLiteral("99"));
    w.type(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("30"));
    w.ok();
    // Clears the commands from load and confirm, so only the polls are left to compare.
    w.player.clear();
    // With the tick timer off, three one-ms steps run only the poller; each poll asks for Enable
    // then Silence and nothing plays before start.
    w.run(3, 1, QStringLiteral("/d/2.mp3"));
    EXPECT_EQ(w.player, (std::vector<PlayerCommand>{{Kind::Enable, {}}, {Kind::Silence, {}}, {Kind::Enable, {}},
                            {Kind::Silence, {}}, {Kind::Enable, {}}, {Kind::Silence, {}}}));
}

// ---------------------------------------------------------------------------
// Power-off at the end

struct PowerCase {
    const char* name;
    bool ticked;
    int powerOffs;
};

class ClockPowerOff : public ::testing::TestWithParam<PowerCase> {};

TEST_P(ClockPowerOff, OnlyOnceAtZeroWhenTicked)
{
    Window w;
    w.clock.setPowerOffAtEnd(GetParam().ticked);
    w.type(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2"));
    w.ok();
    w.pressStart();
    // 1990 ms leave one hundredth, so no power-off yet.
    w.run(1990, 10);
    EXPECT_EQ(w.powerOffs, 0);
    w.run(10'000, 10);
    EXPECT_EQ(w.powerOffs, GetParam().powerOffs);
    // More ticks after the end never ask again.
    for (int i = 0; i < 10; ++i)
        w.apply(w.clock.tick(w.now + i));
    EXPECT_EQ(w.powerOffs, GetParam().powerOffs);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockPowerOff,
    ::testing::Values(PowerCase{"Ticked", true, 1}, PowerCase{"Unticked", false, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Key filters

struct KeyCase {
    const char* name;
    int box; // 0..2 entries, 3 = warning lead
    const char16_t* before;
    char16_t key;
    bool accept;
    const char16_t* message;
    const char16_t* replacement; // nullptr: untouched
};

class ClockKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ClockKeys, Verdict)
{
    // A verdict holds whether to accept the key, a message and an optional replacement for the box
    // text.
    const KeyCase& c = GetParam();
    const QString before = QString::fromUtf16(c.before);
    const KeyVerdict v = c.box == 3 ? ContestClock::filterLeadKey(before, QChar(c.key))
                                    : ContestClock::filterEntryKey(Entry(c.box), before, QChar(c.key));
    EXPECT_EQ(v.accept, c.accept);
    EXPECT_EQ(v.message, QString::fromUtf16(c.message));
    if (c.replacement)
        EXPECT_EQ(v.replacement, QString::fromUtf16(c.replacement));
    else
        EXPECT_FALSE(v.replacement.has_value());
}

// Hours take any ASCII digit or backspace at any length and reject letters, minus and full-width
// digits. A minute or second box already above 59 rejects every key, backspace included, with the
// range message and the replacement "0"; below that, a letter is rejected silently. The lead box
// rejects keys once it holds more than 9999 and is replaced with "10".
INSTANTIATE_TEST_SUITE_P(Cases, ClockKeys,
    ::testing::Values(KeyCase{"HoursDigit", 0, u"00", u'7', true, u"", nullptr},
        KeyCase{"HoursLetter", 0, u"00", u'a', false, u"", nullptr},
        KeyCase{"HoursMinus", 0, u"", u'-', false, u"", nullptr},
        KeyCase{"HoursFullWidthDigit", 0, u"", u'７', false, u"", nullptr},
        KeyCase{"HoursAnyLength", 0, u"123456", u'9', true, u"", nullptr},
        KeyCase{"HoursBackspace", 0, u"12", u'\b', true, u"", nullptr},
        KeyCase{"MinutesUnder60", 1, u"59", u'1', true, u"", nullptr},
        KeyCase{"Minutes60", 1, u"60", u'1', false, u"数字范围0-59", u"0"},
        KeyCase{"Minutes75Backspace", 1, u"75", u'\b', false, u"数字范围0-59", u"0"},
        KeyCase{"SecondsTooBigLetter", 2, u"99", u'x', false, u"数字范围0-59", u"0"},
        KeyCase{"SecondsLetter", 2, u"5", u'x', false, u"", nullptr},
        KeyCase{"SecondsEmpty", 2, u"", u'4', true, u"", nullptr},
        KeyCase{"LeadDigit", 3, u"00", u'1', true, u"", nullptr},
        KeyCase{"LeadLetter", 3, u"10", u'.', false, u"", nullptr},
        KeyCase{"Lead9999", 3, u"9999", u'9', true, u"", nullptr},
        KeyCase{"LeadAbove9999", 3, u"10000", u'1', false, u"数字范围1-9999", u"10"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Warning file lookup

TEST(ContestClock, WarningSoundIsFoundWithoutRegardToCase)
{
    // No Data folder and a Data folder without the file both give an empty result; "DATA/2.MP3" is
    // found despite its case and returned as an absolute path.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(findWarningSound(dir.path()), QString());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("DATA")));
    EXPECT_EQ(findWarningSound(dir.path()), QString());
    QFile f(dir.filePath(QStringLiteral("DATA/2.MP3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(findWarningSound(dir.path()), QDir(dir.path()).absoluteFilePath(QStringLiteral("DATA/2.MP3")));
}

} // namespace
