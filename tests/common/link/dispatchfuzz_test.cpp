// Reads from the network are untrusted: any bytes at all go through the three
// dispatchers without a crash, and what comes out always agrees with what
// came in.

#include "common/link/contestlink.h"
#include "common/text/gbk.h"

#include <gtest/gtest.h>

#include <random>

using namespace tamsel::link;

namespace {

// Prefixes and whole messages for all three dispatchers, plus the fragments "@#", "#" and "".
// Reads built from them land on the edges between message kinds.
const char* const kKnown[] = {"@#toup", "@#toupy", "@#toupn", "#rennam", "#list1c", "ljcg", "#gbxycj",
    "#huanyuan", "#gbcj", "#>>#", "@#agreed", "@#unagreed", "fhbk", "@#@pwhm", "@#", "#", ""};

// Random reads: noise, known messages with random tails, and known messages
// with one byte changed or cut short, in about equal parts.
class ReadMaker {
public:
    explicit ReadMaker(std::uint32_t seed)
        : m_rng(seed)
    {
    }

    // Three shapes are drawn with equal chance. The third appends a number, then either overwrites
    // one byte with any value or cuts the read to a random length, down to empty.
    QByteArray next()
    {
        switch (pick(3)) {
        case 0:
            return noise(pick(48));
        case 1:
            return known() + noise(pick(12));
        default: {
            QByteArray b = known() + QByteArray::number(pick(1000));
            if (b.isEmpty())
                return b;
            if (pick(2) == 0)
                b[pick(int(b.size()))] = char(pick(256));
            else
                b.truncate(pick(int(b.size()) + 1));
            return b;
        }
        }
    }

private:
    // Draws from 0 to n-1, and 0 when n is at most 1, so pick(0) is allowed.
    int pick(int n) { return std::uniform_int_distribution<int>(0, std::max(0, n - 1))(m_rng); }

    QByteArray known() { return QByteArray(kKnown[pick(int(std::size(kKnown)))]); }

    // About one byte in four is drawn from 0x80 to 0xFF, the rest from 0 to 127.
    QByteArray noise(int length)
    {
        QByteArray b(length, Qt::Uninitialized);
        // Mostly the bytes messages are made of, with GBK lead and trail bytes.
        for (char& c : b)
            c = pick(4) == 0 ? char(0x80 + pick(128)) : char(pick(128));
        return b;
    }

    std::mt19937 m_rng;
};

// These six messages are matched only as whole reads.
bool isExactBigScreenText(const QString& s)
{
    for (QStringView t : {ContestLink::kListStart, ContestLink::kLinkGreeting, ContestLink::kAnnounce,
             ContestLink::kWipe, ContestLink::kLoadScores, ContestLink::kEmptyLine})
        if (s == t)
            return true;
    return false;
}

// m.text never has more characters than the read has bytes. Both the name and the vote prefix are
// seven characters long, so the text starts at index 7 and a vote's letter sits at index 6.
void checkBigScreen(const QByteArray& read, const QString& s)
{
    using Kind = BigScreenMessage::Kind;
    const BigScreenMessage m = ContestLink::dispatchBigScreen(read);
    ASSERT_LE(m.text.size(), read.size());
    switch (m.kind) {
    case Kind::SpeakerName:
        ASSERT_TRUE(s.startsWith(ContestLink::kNamePrefix));
        ASSERT_EQ(m.text, s.mid(7));
        break;
    case Kind::Vote:
        ASSERT_TRUE(s.startsWith(ContestLink::kVotePrefix));
        ASSERT_EQ(m.text, s.mid(7));
        ASSERT_EQ(m.vote == BigScreenMessage::Vote::Agree, s.size() > 6 && s[6] == u'y');
        ASSERT_EQ(m.vote == BigScreenMessage::Vote::Oppose, s.size() > 6 && s[6] == u'n');
        break;
    // ListLine is the fallback. It must not hide a whole command or a prefix that the dispatcher
    // should have matched.
    case Kind::ListLine:
        ASSERT_EQ(m.text, s);
        ASSERT_FALSE(isExactBigScreenText(s));
        ASSERT_FALSE(s.startsWith(ContestLink::kNamePrefix) || s.startsWith(ContestLink::kVotePrefix));
        break;
    default:
        ASSERT_TRUE(isExactBigScreenText(s));
        ASSERT_TRUE(m.text.isEmpty());
    }
}

// The oppose and agree prefixes are ten and eight characters long, which is why the text starts at
// index 10 or 8.
void checkRelay(const QByteArray& read, const QString& s)
{
    using Kind = RelayMessage::Kind;
    const RelayMessage m = ContestLink::dispatchRelay(read);
    ASSERT_LE(m.text.size(), read.size());
    switch (m.kind) {
    case Kind::Oppose:
        ASSERT_TRUE(s.startsWith(ContestLink::kOpposePrefix));
        ASSERT_EQ(m.text, s.mid(10));
        ASSERT_EQ(m.toBigScreen(), QStringLiteral("@#toupn") + m.text);
        break;
    case Kind::Agree:
        ASSERT_TRUE(s.startsWith(ContestLink::kAgreePrefix));
        ASSERT_EQ(m.text, s.mid(8));
        ASSERT_EQ(m.toBigScreen(), QStringLiteral("@#toupy") + m.text);
        break;
    case Kind::Greeting:
        ASSERT_EQ(s, ContestLink::kGreeting);
        break;
    case Kind::Empty:
        ASSERT_TRUE(read.isEmpty());
        break;
    case Kind::Text:
        ASSERT_EQ(m.text, s);
        ASSERT_FALSE(s.isEmpty() || s == ContestLink::kGreeting);
        ASSERT_FALSE(s.startsWith(ContestLink::kAgreePrefix) || s.startsWith(ContestLink::kOpposePrefix));
        ASSERT_TRUE(m.toBigScreen().isEmpty());
        break;
    }
}

// Number and Greeting are the only kinds taken from the read. Every other non-empty read comes
// back whole as Text.
void checkJudge(const QByteArray& read, const QString& s)
{
    using Kind = JudgeMessage::Kind;
    const JudgeMessage m = ContestLink::dispatchJudge(read);
    ASSERT_LE(m.text.size(), read.size());
    switch (m.kind) {
    case Kind::Number:
        ASSERT_TRUE(s.startsWith(ContestLink::kNumberPrefix));
        ASSERT_EQ(m.text, s.mid(7));
        break;
    case Kind::Empty:
        ASSERT_TRUE(read.isEmpty());
        break;
    case Kind::Text:
        ASSERT_EQ(m.text, s);
        ASSERT_FALSE(s.isEmpty() || s == ContestLink::kGreeting || s.startsWith(ContestLink::kNumberPrefix));
        break;
    case Kind::Greeting:
        ASSERT_EQ(s, ContestLink::kGreeting);
        break;
    }
}

// Decodes the read once. The same string is used both to compare the quick path with fromGbk and
// as the reference for all three checkers.
void checkAll(const QByteArray& read)
{
    // The quick path for plain ASCII must read exactly as the codec does.
    const QString s = ContestLink::fromWire(read);
    ASSERT_EQ(s, tamsel::text::fromGbk(read));
    ASSERT_NO_FATAL_FAILURE(checkBigScreen(read, s));
    ASSERT_NO_FATAL_FAILURE(checkRelay(read, s));
    ASSERT_NO_FATAL_FAILURE(checkJudge(read, s));
}

TEST(DispatchFuzz, HundredThousandRandomReadsEach)
{
    // The seed is fixed so a failing read can be reproduced from the index and hex in the failure
    // message.
    const std::uint32_t seed = 20240611;
    ReadMaker maker(seed);
    // One counter for each of BigScreenMessage's nine kinds. The loop below fails if a kind never
    // came up.
    int kinds[9] = {};
    for (int i = 0; i < 100'000; ++i) {
        const QByteArray read = maker.next();
        ASSERT_NO_FATAL_FAILURE(checkAll(read)) << "read " << i << " of seed " << seed << ": "
                                                << read.toHex().constData();
        ++kinds[int(ContestLink::dispatchBigScreen(read).kind)];
    }
    // The reads reach every branch of the big screen's dispatch.
    for (int k = 0; k < 9; ++k)
        EXPECT_GT(kinds[k], 0) << "kind " << k;
}

// One-megabyte reads: random bytes, one repeated letter, a million digits after the vote and
// oppose prefixes, and random bytes after the name and number prefixes. The last read is a single
// high byte repeated.
TEST(DispatchFuzz, HugeReadsWithoutABreak)
{
    std::mt19937 rng(7);
    QByteArray soup(1 << 20, Qt::Uninitialized);
    for (char& c : soup)
        c = char(rng());
    const QByteArray digits(1 << 20, '9');
    const QByteArray reads[] = {
        soup,
        QByteArray(1 << 20, 'a'),
        QByteArray("@#toupy") + digits,
        QByteArray("#rennam") + soup,
        QByteArray("@#unagreed") + digits,
        QByteArray("@#@pwhm") + soup,
        QByteArray(1 << 20, '\xB0'), // lead bytes only
    };
    for (const QByteArray& read : reads)
        ASSERT_NO_FATAL_FAILURE(checkAll(read));
}

// Puts each high byte after each known message, so a read ends in a byte that may start a two-byte
// sequence with nothing after it.
TEST(DispatchFuzz, EveryLeadByteAtTheEnd)
{
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (const char* known : kKnown)
            ASSERT_NO_FATAL_FAILURE(checkAll(QByteArray(known) + char(lead)));
}

} // namespace
