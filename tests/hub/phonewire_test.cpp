// What the relay and a judge page say to each other, how old a vote may be,
// the join link and the phone port box.

#include "hub/phonewire.h"
#include "hub/qrcode.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace tamsel::hub;
namespace wire = tamsel::hub::phonewire;

namespace {

// Each builder must match the expected text byte for byte, so keys come out in sorted order with
// no spaces. A vote answer carries "v" only when the vote was taken ("ok"), and a refused one
// ("no") has no "v". Relayed text keeps its quotes and CR/LF as JSON escapes.
TEST(PhoneWire, RelayMessagesAreCompactJson)
{
    const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
    const std::pair<QString, const char*> cases[] = {
        {wire::seat(3, key, 17), R"({"k":"0123456789abcdef0123456789abcdef","n":3,"s":17,"t":"seat"})"},
        {wire::beat(18), R"({"s":18,"t":"hb"})"},
        {wire::voteAnswer(5, true, true), R"({"id":5,"t":"ok","v":"y"})"},
        {wire::voteAnswer(6, true, false), R"({"id":6,"t":"ok","v":"n"})"},
        {wire::voteAnswer(7, false, true), R"({"id":7,"t":"no"})"},
        {wire::relayedText(QStringLiteral("2号评委：\"95\"\r\n")), R"({"s":"2号评委：\"95\"\r\n","t":"text"})"},
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(message, QString::fromUtf8(expected));
}

// One input to readPageMessage and the result it should give. agree, id and beat are compared only
// when the expected kind is Vote.
struct PageCase {
    const char* name;
    QByteArray message;
    wire::PageMessage::Kind kind;
    bool agree = false;
    qint64 id = 0;
    qint64 beat = -1;
};
// Makes gtest print a failing case by its name alone instead of dumping the raw QByteArray.
void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

class PageMessage : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageMessage, IsReadOrIgnored)
{
    const PageCase& c = GetParam();
    const wire::PageMessage m = wire::readPageMessage(c.message);
    EXPECT_EQ(m.kind, c.kind);
    // For non-vote results only the kind is checked, so their other fields may hold anything.
    if (c.kind == wire::PageMessage::Kind::Vote) {
        EXPECT_EQ(m.agree, c.agree);
        EXPECT_EQ(m.id, c.id);
        EXPECT_EQ(m.beat, c.beat);
    }
}

using PK = wire::PageMessage::Kind;
// A vote needs "v" as "y" or "n", a whole non-negative numeric "id" and a whole numeric "s" beat.
// Key order does not matter, and an extra field such as "n" is ignored. Any other "v", a missing
// beat, a negative, fractional, huge or quoted number, an unknown "t", non-JSON, a top-level
// array, empty input or an over-long message all read as Other.
INSTANTIATE_TEST_SUITE_P(Cases, PageMessage,
    ::testing::Values(PageCase{"Heartbeat", R"({"t":"hb"})", PK::Heartbeat},
        PageCase{"Agree", R"({"t":"vote","v":"y","id":5,"s":18})", PK::Vote, true, 5, 18},
        PageCase{"Oppose", R"({"id":0,"s":1,"v":"n","t":"vote"})", PK::Vote, false, 0, 1},
        PageCase{"AVoteCarriesNoNumber", R"({"t":"vote","v":"y","id":1,"s":2,"n":7})", PK::Vote, true, 1, 2},
        PageCase{"OtherVote", R"({"t":"vote","v":"maybe","id":5,"s":18})", PK::Other},
        PageCase{"NoBeat", R"({"t":"vote","v":"y","id":5})", PK::Other},
        PageCase{"NegativeId", R"({"t":"vote","v":"y","id":-1,"s":3})", PK::Other},
        PageCase{"FractionalBeat", R"({"t":"vote","v":"y","id":1,"s":2.5})", PK::Other},
        PageCase{"HugeId", R"({"t":"vote","v":"y","id":1e300,"s":2})", PK::Other},
        PageCase{"TextId", R"({"t":"vote","v":"y","id":"1","s":2})", PK::Other},
        PageCase{"UnknownType", R"({"t":"hello"})", PK::Other},
        PageCase{"NotJson", "@#agreed3", PK::Other}, PageCase{"AnArray", R"([{"t":"hb"}])", PK::Other},
        PageCase{"Empty", "", PK::Other},
        PageCase{"TooLong", R"({"t":"hb","pad":")" + QByteArray(5000, 'x') + R"("})", PK::Other}),
    [](const auto& p) { return std::string(p.param.name); });

// One freshness check: how many beats followed the vote's beat, how long after that beat the vote
// is judged, and whether it should still count.
struct BeatCase {
    const char* name;
    qint64 beatsAfter; // beats sent after the vote's beat
    qint64 ageMs;      // since the vote's beat went out
    bool fresh;
};
void PrintTo(const BeatCase& c, std::ostream* os)
{
    *os << c.name;
}

class BeatFreshness : public ::testing::TestWithParam<BeatCase> {};

// Five warm-up beats kBeatMs apart from 100000 ms make the fifth the vote's beat, sent at `now`.
// The later beats are spread evenly over ageMs. For InTime, one beat goes out at sentAt +
// kFreshMs/2 and the check is made at sentAt + kFreshMs.
TEST_P(BeatFreshness, AVoteIsAsOldAsItsBeat)
{
    const BeatCase& c = GetParam();
    wire::BeatClock clock;
    qint64 now = 100000;
    for (int i = 0; i < 5; ++i)
        clock.beat(now += wire::kBeatMs);
    const qint64 voteBeat = clock.current();
    const qint64 sentAt = now;
    for (qint64 i = 0; i < c.beatsAfter; ++i)
        clock.beat(sentAt + (i + 1) * c.ageMs / (c.beatsAfter + 1));
    // The vote is judged at the moment ageMs after its own beat went out, not after the latest
    // beat.
    EXPECT_EQ(clock.fresh(voteBeat, sentAt + c.ageMs), c.fresh);
}

// A vote exactly kFreshMs old is still fresh even after another beat, and one millisecond more
// makes it stale. RelayFrozenWithoutBeating shows that age is measured in elapsed time, so a relay
// that stops beating does not keep old votes alive.
INSTANTIATE_TEST_SUITE_P(Cases, BeatFreshness,
    ::testing::Values(BeatCase{"AtOnce", 0, 0, true}, BeatCase{"InTime", 1, wire::kFreshMs, true},
        BeatCase{"OneMillisecondLate", 2, wire::kFreshMs + 1, false},
        BeatCase{"RelayFrozenWithoutBeating", 0, 5000, false}, BeatCase{"ManyBeatsAgo", 20, 20000, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Beats are numbered from 1. Nothing is fresh before the first beat. After beat(1000), beat 1 at
// time 1000 is fresh. A number not yet issued, zero, a negative number, or a check time earlier
// than the beat's send time are never fresh.
TEST(BeatFreshnessEdges, UnknownBeatsAreNeverFresh)
{
    wire::BeatClock clock;
    EXPECT_FALSE(clock.fresh(0, 0)) << "before any beat";
    clock.beat(1000);
    EXPECT_TRUE(clock.fresh(1, 1000));
    EXPECT_FALSE(clock.fresh(2, 1000)) << "a beat not sent yet";
    EXPECT_FALSE(clock.fresh(0, 1000));
    EXPECT_FALSE(clock.fresh(-1, 1000));
    EXPECT_FALSE(clock.fresh(1, 999)) << "the clock went back";
}

// The link is plain http to address:port with the join code under /j/.
TEST(JoinLink, NamesAddressPortAndCode)
{
    EXPECT_EQ(wire::joinLink(QStringLiteral("192.168.1.2"), 8808, QStringLiteral("0a1b2c3d4e5f")),
        QStringLiteral("http://192.168.1.2:8808/j/0a1b2c3d4e5f"));
}

struct PortCase {
    const char* text;
    bool accepted;
};

// The text is trimmed before parsing. Ports 1–65535 are accepted except the contest program's own:
// 6999, 7000–7099, 8000–8099, 9000, and 10000 and up. Non-digits, empty text, 0 and 65536 are
// refused.
TEST(PhonePortBox, TakesAPortThatIsNotTheContestsOwn)
{
    const PortCase cases[] = {{"8808", true}, {" 8808 ", true}, {"80", true}, {"6998", true}, {"6999", false},
        {"7000", false}, {"7099", false}, {"7100", true}, {"7999", true}, {"8000", false}, {"8080", false},
        {"8099", false}, {"8100", true}, {"9000", false}, {"9001", true}, {"9999", true}, {"10000", false},
        {"11000", false}, {"65535", false}, {"0", false}, {"65536", false}, {"88a8", false}, {"", false}};
    for (const PortCase& c : cases) {
        const tamsel::link::Checked<quint16> port = wire::checkPortBox(u"手机端口", QString::fromLatin1(c.text));
        EXPECT_EQ(bool(port), c.accepted) << c.text;
        // An accepted port has an empty problem text, and a refused one always has one.
        EXPECT_EQ(port.problem.isEmpty(), c.accepted) << c.text;
        if (c.accepted) {
            // The value equals the trimmed text parsed as an unsigned short, e.g. " 8808 " gives
            // 8808.
            EXPECT_EQ(*port, QString::fromLatin1(c.text).trimmed().toUShort()) << c.text;
        } else {
            // The problem text starts with the label passed in, so the message names the box it
            // came from.
            EXPECT_TRUE(port.problem.startsWith(QStringLiteral("手机端口"))) << c.text;
        }
    }
    EXPECT_EQ(wire::checkPortBox(u"手机端口", u"8080").problem,
        QStringLiteral("手机端口“8080”是比赛程序自己的端口（6999、7000–7099、8000–8099、9000、10000及以上），请换一个。"));
}

// The picture of the link: a QR code of the right size with its three
// finder squares (the decoding itself is checked on the relay window).
TEST(QrCode, HasTheFinderSquares)
{
    // The width must be at least 21 and of the form 17 + 4·version. In each of the three 7×7
    // finder corners the outer ring is dark, the top row and left column of the ring inside it are
    // light, and the centre module at (3,3) is dark.
    const QrMatrix m = qrMatrix("http://192.168.100.200:8808/j/0a1b2c3d4e5f");
    ASSERT_GE(m.size, 21);
    EXPECT_EQ((m.size - 17) % 4, 0) << "a QR version's width";
    for (const auto& [x0, y0] : {std::pair{0, 0}, std::pair{m.size - 7, 0}, std::pair{0, m.size - 7}}) {
        for (int i = 0; i < 7; ++i) {
            EXPECT_TRUE(m.at(x0 + i, y0) && m.at(x0 + i, y0 + 6) && m.at(x0, y0 + i) && m.at(x0 + 6, y0 + i));
            if (i >= 1 && i <= 5) {
                EXPECT_FALSE(m.at(x0 + i, y0 + 1) || m.at(x0 + 1, y0 + i));
            }
        }
        EXPECT_TRUE(m.at(x0 + 3, y0 + 3));
    }
    // Input too long for the largest QR version yields a matrix of size 0 rather than a partial
    // code.
    EXPECT_EQ(qrMatrix(QByteArray(4000, 'a')).size, 0) << "too long for any QR code";
}

} // namespace
