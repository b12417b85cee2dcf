/*
 * Checks the relay's bookkeeping that works without any network. RelayState registers judges
 * through its JudgeRoster, which ties each number to the host that reserved it, expires or hands
 * over stale reservations and remembers numbers from an earlier run. RelayMemory stores boxes, the
 * screen wish and judge numbers in a SettingsStore folder so that a second store on the same
 * folder reads them back. ScreenRedial produces a growing wait between redials with a status line.
 * JudgeBoard renders table rows, and RelayState also parses judge messages, tracks votes in
 * flight, steps a broadcast cursor and feeds a score list line by line.
 */
#include "common/store/settingsstore.h"
#include "common/text/gbk.h"
#include "hub/judgeboard.h"
#include "hub/redial.h"
#include "hub/relaymemory.h"
#include "hub/relaystate.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tamsel::hub;

namespace {

// ----- registration -------------------------------------------------------------------

const QString kJudgeHost = QStringLiteral("127.0.0.4");

// Each registration from the same address gets the next number n. The answer is n as text and the
// listen port is 7000 + n. The seat is left Waiting for the connecting host, and count and
// registrations() both track how many registrations succeeded.
TEST(RelayRegistration, JudgesOneAfterAnotherAreNumberedInTurn)
{
    RelayState relay;
    for (int n = 1; n <= 3; ++n) {
        // The first argument is the received byte text to parse as an address, the second the host
        // the connection came from, and the third the time in milliseconds.
        const std::optional<Registration> r = relay.registration("127.0.0.4", kJudgeHost, 0);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->count, n);
        EXPECT_EQ(r->number, n);
        EXPECT_EQ(r->answer, QString::number(n));
        EXPECT_EQ(r->listenPort, quint16(7000 + n));
        EXPECT_EQ(r->peerText, QStringLiteral("127.0.0.4"));
        EXPECT_EQ(relay.roster().hold(n), JudgeRoster::Hold::Waiting);
        EXPECT_EQ(relay.roster().address(n), kJudgeHost);
    }
    EXPECT_EQ(relay.registrations(), 3);
}

// Only a four-part dotted address with every part at most 255 and nothing trailing is accepted,
// including IPv6 text and non-ASCII bytes being refused. Surrounding spaces are trimmed. Refused
// input does not count as a registration.
TEST(RelayRegistration, OnlyADottedAddressRegisters)
{
    RelayState relay;
    for (const QByteArray& junk : {QByteArray(), QByteArray("x"), QByteArray("127.0.0"), QByteArray("1.2.3.256"),
             QByteArray("localhost"), QByteArray("1.2.3.4x"), QByteArray("::1"), QByteArray("\xff\xfe")})
        EXPECT_FALSE(relay.registration(junk, kJudgeHost, 0)) << junk.constData();
    EXPECT_EQ(relay.registrations(), 0);
    ASSERT_TRUE(relay.registration(" 127.0.0.7 ", kJudgeHost, 0));
    EXPECT_EQ(relay.registrations(), 1);
}

// The hundredth judge still gets a Registration, but with number 0, no answer and no port, so the
// caller can log refusedLine. Once seat 40 is released, the same host gets number 40 and port
// 7040.
TEST(RelayRegistration, HundredthJudgeIsRefusedAndAClosedNumberIsGivenAgain)
{
    RelayState relay;
    for (int n = 1; n <= JudgeRoster::kMaxJudges; ++n) {
        // Gives each seat its own loopback host, e.g. n = 250 gives 127.10.1.51.
        const QString host = QStringLiteral("127.10.%1.%2").arg(n / 200).arg(n % 200 + 1);
        const std::optional<Registration> r = relay.registration(host.toLatin1(), host, 0);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->number, n);
        ASSERT_TRUE(relay.roster().admits(n, host));
        // Connecting every seat means none is a reservation that could give way, so the hundredth
        // is truly refused.
        relay.roster().connected(n);
    }
    const std::optional<Registration> hundredth = relay.registration("127.9.9.9", QStringLiteral("127.9.9.9"), 0);
    ASSERT_TRUE(hundredth);
    EXPECT_EQ(hundredth->number, 0);
    EXPECT_TRUE(hundredth->answer.isEmpty());
    EXPECT_FALSE(hundredth->listenPort);
    EXPECT_EQ(RelayState::refusedLine(QStringLiteral("127.9.9.9")), QStringLiteral("评委已满99位，已拒绝127.9.9.9的登记"));

    relay.roster().released(40);
    const std::optional<Registration> later = relay.registration("127.9.9.9", QStringLiteral("127.9.9.9"), 0);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->number, 40);
    EXPECT_EQ(later->listenPort, quint16(7040));
}

// One host requesting 60000 times never gets a number above kWaitingPerAddress. The next host
// still gets the very next number and its own port, and the flooder is not admitted to it.
TEST(RelayRegistration, OneHostsFloodLeavesNumbersForTheOthers)
{
    RelayState relay;
    const QString flooder = QStringLiteral("127.0.0.2");
    int highest = 0;
    for (int i = 0; i < 60000; ++i) {
        const std::optional<Registration> r = relay.registration("127.0.0.2", flooder, i);
        ASSERT_TRUE(r);
        ASSERT_GE(r->number, 1);
        highest = std::max(highest, r->number);
    }
    EXPECT_EQ(highest, JudgeRoster::kWaitingPerAddress);
    const std::optional<Registration> judge = relay.registration("127.0.0.3", QStringLiteral("127.0.0.3"), 60000);
    ASSERT_TRUE(judge);
    EXPECT_EQ(judge->number, JudgeRoster::kWaitingPerAddress + 1);
    EXPECT_EQ(judge->listenPort, quint16(7000 + JudgeRoster::kWaitingPerAddress + 1));
    // admits checks the seat against the host that reserved it, so the flooder cannot take the
    // other judge's number.
    EXPECT_TRUE(relay.roster().admits(judge->number, QStringLiteral("127.0.0.3")));
    EXPECT_FALSE(relay.roster().admits(judge->number, flooder));
}

// ----- who may take a number ----------------------------------------------------------

TEST(JudgeRosterAdmits, OnlyTheAddressThatRegisteredAndOnlyOnce)
{
    // admits is true only for a Waiting number reserved by that same host. Number 0, an unreserved
    // number, an empty host and a connected number are all refused. After release, the number
    // opens again to its own host only.
    JudgeRoster roster;
    const QString judge = QStringLiteral("127.1.1.20");
    const QString squatter = QStringLiteral("127.1.1.66");
    ASSERT_EQ(roster.reserve(judge, 0), 1);
    EXPECT_FALSE(roster.admits(1, squatter));
    EXPECT_FALSE(roster.admits(2, judge)) << "a number nobody registered";
    EXPECT_FALSE(roster.admits(0, judge));
    EXPECT_FALSE(roster.admits(1, QString()));
    ASSERT_TRUE(roster.admits(1, judge));
    roster.connected(1);
    EXPECT_FALSE(roster.admits(1, judge)) << "taken";
    roster.released(1);
    EXPECT_TRUE(roster.admits(1, judge)) << "its own judge may come back";
    EXPECT_FALSE(roster.admits(1, squatter));
}

TEST(JudgeRosterAdmits, AReservationNotTakenUpExpiresAndItsHostGetsItBack)
{
    // reserve records the request time, and expire(now) frees reservations that have waited
    // kWaitMs or longer, returning their numbers. Freed and released numbers stay tied to their
    // former hosts, so new hosts get fresh numbers (3, then 4) and the former hosts get theirs
    // back. Only when every other number is taken does a new host get the lowest free one.
    JudgeRoster roster;
    const QString a = QStringLiteral("127.0.1.1");
    const QString b = QStringLiteral("127.0.1.2");
    ASSERT_EQ(roster.reserve(a, 0), 1);
    ASSERT_EQ(roster.reserve(b, 10), 2);
    EXPECT_TRUE(roster.expire(JudgeRoster::kWaitMs - 1).empty());
    // Seat 1 was reserved at 0 and seat 2 at 10, so at exactly kWaitMs only seat 1 has waited long
    // enough; one millisecond earlier neither has.
    EXPECT_EQ(roster.expire(JudgeRoster::kWaitMs), std::vector<int>{1});
    EXPECT_EQ(roster.hold(1), JudgeRoster::Hold::Free);
    EXPECT_EQ(roster.hold(2), JudgeRoster::Hold::Waiting);
    EXPECT_EQ(roster.reserve(QStringLiteral("127.0.1.3"), 20), 3) << "a number nobody held before another host's";
    roster.connected(2);
    roster.released(2);
    EXPECT_EQ(roster.reserve(QStringLiteral("127.0.1.4"), 30), 4);
    EXPECT_EQ(roster.reserve(b, 40), 2) << "a restarted judge gets its number back";
    EXPECT_EQ(roster.reserve(a, 50), 1);
    for (int n = 5; n <= JudgeRoster::kMaxJudges; ++n)
        ASSERT_EQ(roster.reserve(QStringLiteral("127.11.0.%1").arg(n), 60), n);
    roster.connected(3);
    roster.released(3);
    EXPECT_EQ(roster.reserve(QStringLiteral("127.12.0.1"), 70), 3) << "then the lowest free one";
}

// ----- every number held -------------------------------------------------------------

// One seat of a full roster: reserved at `at` (ms) by its own host, or
// taken up by a connected judge.
struct SeatSetup {
    qint64 at;
    bool connected;
};

// A full roster scenario: the first seats as listed, and now is when the newcomer asks for a
// number.
struct FullCase {
    const char* name;
    std::vector<SeatSetup> seats; // seat n − 1; the rest up to 99 connected
    qint64 now;
    int expected; // 0: refused
};

void PrintTo(const FullCase& c, std::ostream* os)
{
    *os << c.name;
}

// A distinct address for seat n, e.g. 5 gives 127.20.0.5.
QString hostOf(int n)
{
    return QStringLiteral("127.20.0.%1").arg(n);
}

class RosterFull : public ::testing::TestWithParam<FullCase> {};

// With all 99 seats held, a newcomer takes the seat of the oldest unconnected reservation, but
// only if it is at least kGiveWayAfterMs old. That seat becomes Waiting for the newcomer, and its
// previous host is no longer admitted.
TEST_P(RosterFull, TheOldestReservationNobodyTookUpGivesWay)
{
    const FullCase& c = GetParam();
    JudgeRoster roster;
    for (int n = 1; n <= JudgeRoster::kMaxJudges; ++n) {
        const std::size_t i = std::size_t(n - 1);
        // Seats beyond the listed ones are reserved at 0 and connected, so they never give way.
        const SeatSetup seat = i < c.seats.size() ? c.seats[i] : SeatSetup{0, true};
        ASSERT_EQ(roster.reserve(hostOf(n), seat.at), n);
        if (seat.connected)
            roster.connected(n);
    }
    const QString newcomer = QStringLiteral("127.21.0.1");
    const int n = roster.reserve(newcomer, c.now);
    EXPECT_EQ(n, c.expected);
    if (n == 0)
        return;
    EXPECT_TRUE(roster.admits(n, newcomer));
    EXPECT_FALSE(roster.admits(n, hostOf(n))) << "the host that gave way is a stranger to it now";
    EXPECT_EQ(roster.hold(n), JudgeRoster::Hold::Waiting);
}

constexpr qint64 kWay = JudgeRoster::kGiveWayAfterMs;

// Connected seats never give way, even when older: in OneReservationOldEnough, seats 1 and 3 were
// reserved at 0, yet seat 2 (at 100) is chosen. In OldestOfSeveral, seat 2 at 200 is the oldest.
// OldestNotOldEnoughYet is one millisecond short of 200 + kWay, so the newcomer is refused.
// Exactly kWay is enough.
INSTANTIATE_TEST_SUITE_P(Cases, RosterFull,
    ::testing::Values(FullCase{"EveryJudgeConnected", {}, 10 * kWay, 0},
        FullCase{"OneReservationOldEnough", {{0, true}, {100, false}, {0, true}}, 100 + kWay, 2},
        FullCase{"OldestOfSeveral", {{500, false}, {200, false}, {900, false}}, 900 + kWay, 2},
        FullCase{"OldestNotOldEnoughYet", {{500, false}, {200, false}}, 200 + kWay - 1, 0},
        FullCase{"OnlyTheOldEnoughCount", {{300, false}, {5000, false}}, 300 + kWay, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RosterFull, SquattersRegisteringInTurnNeverKeepAJudgeOut)
{
    // 99 hosts, each registering again every 10 s, one every 101 ms.
    JudgeRoster roster;
    // Every squatter request must succeed, so a host asking again keeps a seat rather than being
    // refused.
    qint64 now = 0;
    for (int round = 0; round < 3; ++round)
        for (int h = 1; h <= JudgeRoster::kMaxJudges; ++h, now += 101)
            ASSERT_NE(roster.reserve(hostOf(h), now), 0) << "round " << round << " host " << h;
    const QString judge = QStringLiteral("127.21.0.9");
    const int n = roster.reserve(judge, now);
    ASSERT_NE(n, 0);
    // It connects half a second later, while the squatters go on.
    for (int h = 1; h <= 5; ++h, now += 101)
        roster.reserve(hostOf(h), now);
    // The judge's seat must still admit it after five more squatter requests, so a reservation
    // just made is not the one handed over.
    ASSERT_TRUE(roster.admits(n, judge));
}

TEST(JudgeRosterAdmits, ANumberRememberedFromAnEarlierRunGoesBackToItsHost)
{
    // remember(n, host) ties a number to a host from an earlier run without holding it: the seat
    // stays Free and new hosts skip it. Its host gets it back on reserve. Remembering over a
    // connected number leaves that number's address unchanged.
    JudgeRoster roster;
    const QString a = QStringLiteral("127.0.3.1");
    const QString b = QStringLiteral("127.0.3.2");
    roster.remember(2, a);
    roster.remember(1, b);
    EXPECT_EQ(roster.hold(1), JudgeRoster::Hold::Free);
    EXPECT_EQ(roster.reserve(QStringLiteral("127.0.3.3"), 0), 3) << "a new host takes a number nobody had";
    EXPECT_EQ(roster.reserve(a, 0), 2);
    EXPECT_EQ(roster.reserve(b, 0), 1);
    roster.connected(1);
    roster.remember(1, a);
    EXPECT_EQ(roster.address(1), b) << "a number in use is not rewritten";
}

// ----- what the relay keeps between runs ------------------------------------------------

TEST(RelayMemory, KeepsBoxesLinkAndJudgesUntilANormalEnd)
{
    // A fresh temporary folder gives each run empty settings; the folder is removed when the test
    // ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        tamsel::SettingsStore store(folder.path());
        RelayMemory memory(&store);
        EXPECT_TRUE(memory.boxes().screenAddress.isEmpty());
        EXPECT_FALSE(memory.screenWanted());
        memory.keepBoxes({QStringLiteral("127.0.0.9"), QStringLiteral("7100"), QStringLiteral("8100")});
        memory.keepScreenWanted(true);
        memory.keepJudge(3, QStringLiteral("127.0.3.3"));
        memory.keepJudge(1, QStringLiteral("127.0.3.1"));
        // Number 100 is above kMaxJudges and does not come back when read below.
        memory.keepJudge(100, QStringLiteral("127.0.3.100"));
    }
    // A relay started again (a new store reads the file).
    tamsel::SettingsStore store(folder.path());
    RelayMemory memory(&store);
    EXPECT_EQ(memory.boxes().screenAddress, QStringLiteral("127.0.0.9"));
    EXPECT_EQ(memory.boxes().serverPort, QStringLiteral("7100"));
    EXPECT_EQ(memory.boxes().localPort, QStringLiteral("8100"));
    EXPECT_TRUE(memory.screenWanted());
    using Kept = std::vector<std::pair<int, QString>>;
    // Judges come back sorted by number, whatever order they were kept in.
    EXPECT_EQ(memory.judges(), (Kept{{1, QStringLiteral("127.0.3.1")}, {3, QStringLiteral("127.0.3.3")}}));
    // Clearing the judges and the screen wish leaves the stored boxes untouched.
    memory.forgetJudges();
    memory.keepScreenWanted(false);
    EXPECT_TRUE(memory.judges().empty());
    EXPECT_FALSE(memory.screenWanted());
    EXPECT_EQ(memory.boxes().screenAddress, QStringLiteral("127.0.0.9")) << "the boxes stay";

    // A RelayMemory with no store keeps nothing: keepJudge is accepted but judges() stays empty.
    RelayMemory none;
    none.keepJudge(1, QStringLiteral("127.0.3.1"));
    EXPECT_TRUE(none.judges().empty());
}

// ----- dialling the big screen again ------------------------------------------------------

TEST(ScreenRedial, WaitsTwiceAsLongEachTimeUpToTheCap)
{
    // Each nextDelayMs call counts one attempt and doubles the wait from 800 ms, capped at
    // kLongestMs. The first six waits are 800, 1600, 3200, 6400, then 12800 capped to 10000. end()
    // clears both active() and the count.
    ScreenRedial redial;
    EXPECT_FALSE(redial.active());
    redial.begin();
    std::vector<int> waits;
    for (int i = 0; i < 40; ++i)
        waits.push_back(redial.nextDelayMs());
    EXPECT_EQ(std::vector<int>(waits.begin(), waits.begin() + 6), (std::vector<int>{800, 1600, 3200, 6400, 10000, 10000}));
    EXPECT_EQ(waits.back(), ScreenRedial::kLongestMs);
    EXPECT_EQ(redial.attempts(), 40);
    redial.end();
    EXPECT_FALSE(redial.active());
    EXPECT_EQ(redial.attempts(), 0);
}

TEST(ScreenRedial, StatusLineSaysHowItGoes)
{
    // The first attempt reports only the wait, in seconds with one decimal. After three calls, the
    // line also says two earlier tries failed and gives the 3.2 s wait.
    ScreenRedial redial;
    redial.begin();
    int wait = redial.nextDelayMs();
    EXPECT_EQ(redial.statusLine(wait), QStringLiteral("大屏幕连接已断开，0.8秒后自动重连"));
    wait = redial.nextDelayMs();
    wait = redial.nextDelayMs();
    EXPECT_EQ(redial.statusLine(wait), QStringLiteral("大屏幕连接已断开，已自动重连2次未成功，3.2秒后再试"));
}

// ----- the judge table ----------------------------------------------------------------

TEST(JudgeBoard, RowsSayWhoSinceWhenWhatAndHowItVoted)
{
    JudgeBoard board;
    const QDateTime at(QDate(2026, 12, 15), QTime(9, 0, 0));
    EXPECT_EQ(JudgeBoard::headers(), (QStringList{QStringLiteral("编号"), QStringLiteral("地址"), QStringLiteral("连接时刻"),
                                         QStringLiteral("最后消息"), QStringLiteral("最后投票"), QStringLiteral("投票时刻"),
                                         QStringLiteral("已投票数")}));
    // A row never connected shows only its number, the not-connected text in the time column and a
    // vote count of 0.
    EXPECT_EQ(board.cells(2), (QStringList{QStringLiteral("2"), {}, QStringLiteral("未连接"), {}, {}, {}, QStringLiteral("0")}));
    board.connected(2, QStringLiteral("127.0.1.2"), at);
    board.vote(2, true, at.addSecs(5));
    board.vote(2, false, at.addSecs(7));
    board.message(2, QStringLiteral("2号评委：\r\n") + QString(70, u'好'), at.addSecs(9));
    EXPECT_EQ(board.rows(), 2);
    // CR and LF each become a space, and the text is cut after 60 characters (5 + 2 spaces + 53)
    // with an ellipsis, after the message time. Only the later vote (oppose at +7 s) is shown,
    // while both votes count.
    EXPECT_EQ(board.cells(2), (QStringList{QStringLiteral("2"), QStringLiteral("127.0.1.2"), QStringLiteral("09:00:00"),
                                  QStringLiteral("09:00:09 2号评委：  ") + QString(53, u'好') + u'…',
                                  QStringLiteral("反对"), QStringLiteral("09:00:07"), QStringLiteral("2")}));
    // closed is true only for a row that was connected. A second close and an unknown row give
    // false. Closing resets the connection column but keeps the vote count.
    EXPECT_TRUE(board.closed(2));
    EXPECT_FALSE(board.closed(2)) << "already";
    EXPECT_FALSE(board.closed(7));
    EXPECT_EQ(board.cells(2)[2], QStringLiteral("未连接"));
    EXPECT_EQ(board.cells(2)[6], QStringLiteral("2"));
    // Only what the table shows is kept of a long text.
    board.message(2, QString(1 << 20, u'长'), at.addSecs(30));
    // The stored lastMessage is already the cut text plus the ellipsis, so a message of about a
    // million characters keeps only kShownChars + 1 of them.
    EXPECT_EQ(board.row(2).lastMessage.size(), JudgeBoard::kShownChars + 1);
    EXPECT_TRUE(board.cells(2)[3].endsWith(u'…'));
    // Connecting again resets the row: new address and time, message and vote columns empty, count
    // back to 0.
    board.connected(2, QStringLiteral("127.0.1.9"), at.addSecs(60));
    EXPECT_EQ(board.cells(2), (QStringList{QStringLiteral("2"), QStringLiteral("127.0.1.9"), QStringLiteral("09:01:00"), {},
                                  {}, {}, QStringLiteral("0")}));
}

// ----- judge messages -------------------------------------------------------------------

struct ReadCase {
    const char* name;
    int slot;
    QByteArray read;
    JudgeReply::Kind kind;
    QString toScreen;
    QString toJudge;
    QString statusLine;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class RelayRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RelayRead, TurnsIntoThisReply)
{
    const ReadCase& c = GetParam();
    const JudgeReply r = RelayState::judgeRead(c.slot, c.read);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.toScreen, c.toScreen);
    EXPECT_EQ(r.toJudge, c.toJudge);
    EXPECT_EQ(r.statusLine, c.statusLine);
    // text is filled only for Text replies and then equals the status line.
    EXPECT_EQ(r.text, c.kind == JudgeReply::Kind::Text ? c.statusLine : QString());
}

using K = JudgeReply::Kind;

// A vote is "@#agreed" or "@#unagreed" at the start. Any number or junk after it is ignored, and
// the screen message always carries the connection's own slot, so a number in the text cannot
// redirect the vote. "fhbk" alone is a greeting, answered with "@#@pwhm" plus the slot. Received
// bytes are decoded as GBK. Wrong case, extra characters and other commands are plain text, and
// empty input gives Nothing.
INSTANTIATE_TEST_SUITE_P(Cases, RelayRead,
    ::testing::Values(ReadCase{"Agree", 2, "@#agreed2", K::Vote, QStringLiteral("@#toupy2"), {}, {}},
        ReadCase{"Oppose", 12, "@#unagreed12", K::Vote, QStringLiteral("@#toupn12"), {}, {}},
        ReadCase{"AgreeInAnotherJudgesName", 3, "@#agreed1", K::Vote, QStringLiteral("@#toupy3"), {}, {}},
        ReadCase{"OpposeInAnotherJudgesName", 3, "@#unagreed2", K::Vote, QStringLiteral("@#toupn3"), {}, {}},
        ReadCase{"VoteWithoutNumber", 4, "@#agreed", K::Vote, QStringLiteral("@#toupy4"), {}, {}},
        ReadCase{"VoteWithJunkAfterIt", 5, "@#agreed5fhbk", K::Vote, QStringLiteral("@#toupy5"), {}, {}},
        ReadCase{"Greeting", 2, "fhbk", K::Greeting, {}, QStringLiteral("@#@pwhm2"),
            QStringLiteral("2号建立连接成功！")},
        ReadCase{"Text", 2, "95", K::Text, {}, {}, QStringLiteral("95")},
        ReadCase{"NumberedTextInGbk", 2, "2\xBA\xC5\xC6\xC0\xCE\xAF\xA3\xBA" "95", K::Text, {}, {},
            QStringLiteral("2号评委：95")},
        ReadCase{"BigScreenCommandIsJustText", 1, "#gbcj", K::Text, {}, {}, QStringLiteral("#gbcj")},
        ReadCase{"GreetingWithMore", 1, "fhbkx", K::Text, {}, {}, QStringLiteral("fhbkx")},
        ReadCase{"CaseMatters", 1, "@#AGREED1", K::Text, {}, {}, QStringLiteral("@#AGREED1")},
        ReadCase{"Empty", 1, "", K::Nothing, {}, {}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RelayRead, LongTextsAreShownCutWithTheirLength)
{
    // Texts up to kShownChars characters pass unchanged. A longer one is cut to kShownChars and
    // followed by its full length; the 1001 in the expected text shows kShownChars is 1000 here.
    EXPECT_EQ(RelayState::shownText(QStringLiteral("95")), QStringLiteral("95"));
    const QString exact(RelayState::kShownChars, u'好');
    EXPECT_EQ(RelayState::shownText(exact), exact);
    EXPECT_EQ(RelayState::shownText(exact + QStringLiteral("末")), exact + QStringLiteral("…（共1001字）"));
}

TEST(RelayRead, ConnectedLineInvitesCommands)
{
    EXPECT_EQ(RelayState::connectedLine(3), QStringLiteral("3号建立连接成功！可发送命令."));
}

// ----- votes on their way ------------------------------------------------------------------

TEST(RelayVotes, OnlyVotesJustPassedOnMayHaveGoneDownWithTheBigScreen)
{
    RelayState relay;
    constexpr qint64 kInFlight = tamsel::link::ContestLink::kVoteInFlightMs;
    // Only each judge's latest hand-over time counts. At 5001, judge 3's vote is kInFlight + 1 ms
    // old and judge 1's is older still, so only judge 2 (last at 5500) is listed. Listing a judge
    // clears it.
    relay.votePassedOn(1, 1000);
    relay.votePassedOn(2, 5000);
    relay.votePassedOn(3, 5000 - kInFlight);
    relay.votePassedOn(2, 5500); // its latest vote counts
    EXPECT_EQ(relay.votesLostWithScreen(5000 + 1), (std::vector<int>{2}));
    EXPECT_TRUE(relay.votesLostWithScreen(5000 + 2).empty()) << "each judge is told once";
}

// ----- broadcast cursor -----------------------------------------------------------------

TEST(RelayBroadcast, VisitsEverySlotInOrderThenRestartsAtOne)
{
    RelayState relay;
    // broadcastNext peeks at the cursor without moving it; broadcastStep(count) returns the slot
    // there, says whether it is the last of count, and advances, wrapping back to 1 after the
    // last.
    EXPECT_EQ(relay.broadcastNext(), 1);
    std::vector<int> visited;
    for (;;) {
        const RelayState::BroadcastStep step = relay.broadcastStep(3);
        visited.push_back(step.slot);
        if (step.last)
            break;
        // Bounds the loop in case last is never set.
        ASSERT_LT(visited.size(), 10u);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(relay.broadcastNext(), 1);
}

TEST(RelayBroadcast, SlotAddedDuringABroadcastIsReached)
{
    RelayState relay;
    // The count is read on every step, so raising it from 2 to 3 mid-broadcast makes slot 2 not
    // the last and reaches slot 3.
    EXPECT_FALSE(relay.broadcastStep(2).last);
    EXPECT_EQ(relay.broadcastNext(), 2);
    const RelayState::BroadcastStep second = relay.broadcastStep(3);
    EXPECT_EQ(second.slot, 2);
    EXPECT_FALSE(second.last);
    const RelayState::BroadcastStep third = relay.broadcastStep(3);
    EXPECT_EQ(third.slot, 3);
    EXPECT_TRUE(third.last);
}

TEST(RelayBroadcast, SingleJudgeIsOneStep)
{
    RelayState relay;
    // With a single judge the first step is also the last, and the cursor is back at 1 afterwards.
    const RelayState::BroadcastStep step = relay.broadcastStep(1);
    EXPECT_EQ(step.slot, 1);
    EXPECT_TRUE(step.last);
    EXPECT_EQ(relay.broadcastNext(), 1);
}

// ----- score list ---------------------------------------------------------------------

QStringList drain(RelayState& relay)
{
    // Collects every pending line, advancing after each, until nothing is left.
    QStringList sent;
    while (relay.scoreListPending()) {
        sent << relay.scoreListMessage();
        relay.scoreListAdvance();
    }
    return sent;
}

struct ScoreCase {
    const char* name;
    QString box;
    QStringList messages;
};

void PrintTo(const ScoreCase& c, std::ostream* os)
{
    *os << c.name;
}

class RelayScoreList : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(RelayScoreList, SendsTheseLines)
{
    RelayState relay;
    // The box is split on CRLF, and each empty piece, including the one after a final CRLF, is
    // sent as "#>>#". An empty box sends nothing at all. Once drained, scoreListMessage is empty.
    relay.startScoreList(GetParam().box);
    EXPECT_EQ(drain(relay), GetParam().messages);
    EXPECT_TRUE(relay.scoreListMessage().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RelayScoreList,
    ::testing::Values(
        ScoreCase{"FourLines", QStringLiteral("成绩列表\r\n1号 90\r\n\r\n2号 85"),
            {QStringLiteral("成绩列表"), QStringLiteral("1号 90"), QStringLiteral("#>>#"), QStringLiteral("2号 85")}},
        ScoreCase{"EndingInALineBreak", QStringLiteral("成绩列表\r\n1号 90\r\n"),
            {QStringLiteral("成绩列表"), QStringLiteral("1号 90"), QStringLiteral("#>>#")}},
        ScoreCase{"AsTheBoxStartsOut", QStringLiteral("成绩列表\r\n"), {QStringLiteral("成绩列表"), QStringLiteral("#>>#")}},
        ScoreCase{"Empty", QString(), {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RelayScoreList, StartingAgainBeginsAtTheFirstLine)
{
    // Starting again drops the old list mid-way and begins at the new box's first line. Advancing
    // past the end leaves nothing pending.
    RelayState relay;
    relay.startScoreList(QStringLiteral("a\r\nb"));
    relay.scoreListAdvance();
    EXPECT_EQ(relay.scoreListMessage(), QStringLiteral("b"));
    relay.startScoreList(QStringLiteral("c\r\nd"));
    EXPECT_EQ(drain(relay), (QStringList{QStringLiteral("c"), QStringLiteral("d")}));
    relay.scoreListAdvance(); // past the end stays there
    EXPECT_FALSE(relay.scoreListPending());
}

} // namespace
