// The phone port's request-head reader and its rules, and the responses it
// sends: tables of heads, the prefix property, and a fuzz run.

#include "hub/requesthead.h"
#include "tests/support/fuzzseed.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

using namespace tamsel::hub;

namespace {

// The relay's current code in every request below. The cases show it must match the path exactly,
// case included.
const QString kCode = QStringLiteral("0a1b2c3d4e5f");
// A well-formed key is 32 lowercase hex characters. Upper case, or 31 characters, is refused.
const QByteArray kKey = "0123456789abcdef0123456789abcdef";

// Builds a WebSocket upgrade head whose Origin matches its Host, which the rules accept. A null
// origin leaves the Origin line out, while an empty but non-null one would send an empty value.
// Extra fields go in just before the blank line.
QByteArray upgradeHead(const QByteArray& target, const QByteArray& origin = "http://judge.test:8808",
    const QByteArray& extra = {})
{
    return "GET " + target
        + " HTTP/1.1\r\nHost: judge.test:8808\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
        + (origin.isNull() ? QByteArray() : "Origin: " + origin + "\r\n") + extra + "\r\n";
}

// A plain page request with a Host and no Origin or Upgrade field. The method can be swapped to
// test HEAD and POST.
QByteArray pageHead(const QByteArray& target, const QByteArray& method = "GET")
{
    return method + ' ' + target + " HTTP/1.1\r\nHost: 192.168.1.2:8808\r\nUser-Agent: phone\r\n\r\n";
}

// ----- reading a head ------------------------------------------------------------------------

struct HeadCase {
    const char* name;
    QByteArray bytes;
    HeadRead::Status status;
};
void PrintTo(const HeadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadHead : public ::testing::TestWithParam<HeadCase> {};

TEST_P(ReadHead, ReadsOrRefuses)
{
    const HeadCase& c = GetParam();
    // A complete read's length runs through the first blank line and stops there, so anything
    // after it, such as a body, is left out.
    const HeadRead r = readHead(c.bytes);
    EXPECT_EQ(r.status, c.status);
    if (r.status == HeadRead::Status::Complete) {
        EXPECT_EQ(r.length, c.bytes.indexOf("\r\n\r\n") + 4);
    }
}

// Builds a head with count fields named X-0, X-1 and so on; 64 are accepted and 65 are refused.
QByteArray withFields(int count)
{
    QByteArray head = "GET /j/x HTTP/1.1\r\n";
    for (int i = 0; i < count; ++i)
        head += "X-" + QByteArray::number(i) + ": v\r\n";
    return head + "\r\n";
}

QByteArray paddedTo(qsizetype total)
{
    // A head whose blank line ends exactly at byte `total`.
    const QByteArray start = "GET / HTTP/1.1\r\nX-Pad: ";
    // The start is 23 bytes and the closing "\r\n\r\n" is 4, so the padding is total minus 27
    // bytes of 'a'. For example, paddedTo(100) gives 73 of them; total must be at least 27.
    return start + QByteArray(total - start.size() - 4, 'a') + "\r\n\r\n";
}

// These cases pin both edges. A head ending exactly at kMaxHeadBytes is read, and one byte longer
// is TooLarge. Bytes with no blank line become TooLarge once they reach the limit, so an endless
// stream is cut off by size alone. That includes one using bare line feeds, which never end a
// head. BinaryGarbage states its length, 9, so the NUL inside the literal does not cut it short.
INSTANTIATE_TEST_SUITE_P(Cases, ReadHead,
    ::testing::Values(HeadCase{"Simple", pageHead("/j/abc"), HeadRead::Status::Complete},
        HeadCase{"BodyAfterTheHeadIsNotPartOfIt", pageHead("/j/abc") + "extra", HeadRead::Status::Complete},
        HeadCase{"NoBlankLineYet", "GET /j/abc HTTP/1.1\r\nHost: x\r\n", HeadRead::Status::Incomplete},
        HeadCase{"Empty", "", HeadRead::Status::Incomplete},
        HeadCase{"BareLineFeedsNeverEnd", "GET / HTTP/1.1\nHost: x\n\n", HeadRead::Status::Incomplete},
        HeadCase{"EndsAtTheLimit", paddedTo(kMaxHeadBytes), HeadRead::Status::Complete},
        HeadCase{"EndsOneBytePastTheLimit", paddedTo(kMaxHeadBytes + 1), HeadRead::Status::TooLarge},
        HeadCase{"EndlessJustBelowTheLimit", QByteArray(kMaxHeadBytes - 1, 'a'), HeadRead::Status::Incomplete},
        HeadCase{"EndlessAtTheLimit", QByteArray(kMaxHeadBytes, 'a'), HeadRead::Status::TooLarge},
        HeadCase{"FoldedLine", "GET / HTTP/1.1\r\nHost: x\r\n  more\r\n\r\n", HeadRead::Status::Malformed},
        HeadCase{"SpaceBeforeColon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", HeadRead::Status::Malformed},
        HeadCase{"NoColon", "GET / HTTP/1.1\r\nHost\r\n\r\n", HeadRead::Status::Malformed},
        HeadCase{"ControlCharacterInValue", "GET / HTTP/1.1\r\nHost: a\x01z\r\n\r\n", HeadRead::Status::Malformed},
        HeadCase{"LoneCarriageReturnInValue", "GET / HTTP/1.1\r\nHost: a\rb\r\n\r\n", HeadRead::Status::Malformed},
        HeadCase{"Utf8InValue", "GET / HTTP/1.1\r\nUser-Agent: \xe6\x89\x8b\xe6\x9c\xba\r\n\r\n",
            HeadRead::Status::Complete},
        HeadCase{"SixtyFourFields", withFields(64), HeadRead::Status::Complete},
        HeadCase{"SixtyFiveFields", withFields(65), HeadRead::Status::Malformed},
        HeadCase{"TwoPartRequestLine", "GET /\r\n\r\n", HeadRead::Status::Malformed},
        HeadCase{"FourPartRequestLine", "GET / x HTTP/1.1\r\n\r\n", HeadRead::Status::Malformed},
        HeadCase{"OtherVersion", "GET / HTTP/2.0\r\n\r\n", HeadRead::Status::Malformed},
        HeadCase{"TargetWithoutSlash", "GET http://x/ HTTP/1.1\r\n\r\n", HeadRead::Status::Malformed},
        HeadCase{"MethodNotAToken", "G(T / HTTP/1.1\r\n\r\n", HeadRead::Status::Malformed},
        HeadCase{"BinaryGarbage", QByteArray("\x16\x03\x01\x02\x00\r\n\r\n", 9), HeadRead::Status::Malformed}),
    [](const auto& p) { return std::string(p.param.name); });

// Field names are found in lower case whatever case they were sent in, and values lose spaces and
// tabs on both sides. HTTP/1.0 is read like any other valid version. A field with no value still
// counts once, with an empty value.
TEST(ReadHeadFields, NamesAreLowerCaseAndValuesTrimmed)
{
    const HeadRead r = readHead("GET /j/a?k=1 HTTP/1.0\r\nHOST:  judge.test:8808 \t\r\nX-Empty:\r\n\r\n");
    ASSERT_EQ(r.status, HeadRead::Status::Complete);
    EXPECT_EQ(r.head.method, "GET");
    EXPECT_EQ(r.head.target, "/j/a?k=1");
    EXPECT_EQ(r.head.version, "HTTP/1.0");
    EXPECT_EQ(r.head.field("host"), "judge.test:8808");
    EXPECT_EQ(r.head.fieldCount("x-empty"), 1);
    EXPECT_TRUE(r.head.field("x-empty").isEmpty());
    EXPECT_EQ(r.head.fieldCount("origin"), 0);
}

// Every head is Incomplete up to its last byte: a head that arrives a byte
// at a time is never read early.
TEST(ReadHeadFields, EveryPrefixOfAHeadIsIncomplete)
{
    // Every prefix, from the empty one up to one byte short, must be Incomplete, never Malformed
    // or Complete. The full head, with its key query, must then be Complete.
    const QByteArray head = upgradeHead("/j/" + kCode.toLatin1() + "/ws?k=" + kKey);
    for (qsizetype n = 0; n < head.size(); ++n)
        ASSERT_EQ(readHead(head.first(n)).status, HeadRead::Status::Incomplete) << n;
    EXPECT_EQ(readHead(head).status, HeadRead::Status::Complete);
}

// ----- what the relay does with a head ---------------------------------------------------------

struct RequestCase {
    // status is checked only for Refused cases, and currentCode and key only for Upgrade cases;
    // the defaults fill whatever a case does not use.
    RequestCase(const char* n, QByteArray h, PhoneRequest::Kind k, int s = 0, bool current = false, QString k2 = {})
        : name(n)
        , head(std::move(h))
        , kind(k)
        , status(s)
        , currentCode(current)
        , key(std::move(k2))
    {
    }
    const char* name;
    QByteArray head;
    PhoneRequest::Kind kind;
    int status;       // Refused
    bool currentCode; // Upgrade
    QString key;      // Upgrade
};
void PrintTo(const RequestCase& c, std::ostream* os)
{
    *os << c.name;
}

class JudgeRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(JudgeRequest, FollowsThePhonePortsRules)
{
    const RequestCase& c = GetParam();
    const HeadRead read = readHead(c.head);
    ASSERT_EQ(read.status, HeadRead::Status::Complete);
    // judgeRequest sees the parsed head and the current code; only the fields that matter for the
    // expected kind are compared.
    const PhoneRequest r = judgeRequest(read.head, kCode);
    EXPECT_EQ(r.kind, c.kind);
    if (c.kind == PhoneRequest::Kind::Refused) {
        EXPECT_EQ(r.status, c.status);
    }
    if (c.kind == PhoneRequest::Kind::Upgrade) {
        EXPECT_EQ(r.currentCode, c.currentCode);
        EXPECT_EQ(r.key, c.key);
    }
}

using K = PhoneRequest::Kind;
const QByteArray kWs = "/j/" + kCode.toLatin1() + "/ws";

INSTANTIATE_TEST_SUITE_P(Cases, JudgeRequest,
    ::testing::Values(RequestCase{"ThePage", pageHead("/j/" + kCode.toLatin1()), K::Page},
        RequestCase{"ThePageWithASlash", pageHead("/j/" + kCode.toLatin1() + "/"), K::Page},
        RequestCase{"ThePageWithAQuery", pageHead("/j/" + kCode.toLatin1() + "?from=qr"), K::Page},
        RequestCase{"HeadOfThePage", pageHead("/j/" + kCode.toLatin1(), "HEAD"), K::Page},
        RequestCase{"NoCode", pageHead("/"), K::Refused, 403},
        RequestCase{"EmptyCode", pageHead("/j/"), K::Refused, 403},
        RequestCase{"WrongCode", pageHead("/j/0a1b2c3d4e5e"), K::Refused, 403},
        RequestCase{"CodeInOtherCase", pageHead("/j/0A1B2C3D4E5F"), K::Refused, 403},
        RequestCase{"LongerCode", pageHead("/j/" + kCode.toLatin1() + "0"), K::Refused, 403},
        RequestCase{"Favicon", pageHead("/favicon.ico"), K::Refused, 404},
        RequestCase{"BelowThePage", pageHead("/j/" + kCode.toLatin1() + "/x"), K::Refused, 404},
        RequestCase{"Post", pageHead("/j/" + kCode.toLatin1(), "POST"), K::Refused, 405},
        RequestCase{"NoHost", "GET /j/" + kCode.toLatin1() + " HTTP/1.1\r\n\r\n", K::Refused, 400},
        RequestCase{"TwoHosts", "GET /j/" + kCode.toLatin1() + " HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n",
            K::Refused, 400},
        RequestCase{"Join", upgradeHead(kWs), K::Upgrade, 0, true},
        RequestCase{"ComeBack", upgradeHead(kWs + "?k=" + kKey), K::Upgrade, 0, true, QString::fromLatin1(kKey)},
        RequestCase{"ComeBackThroughAnOldLink", upgradeHead("/j/000000000000/ws?k=" + kKey), K::Upgrade, 0, false,
            QString::fromLatin1(kKey)},
        RequestCase{"JoinThroughAnOldLink", upgradeHead("/j/000000000000/ws"), K::Refused, 403},
        RequestCase{"JoinWithoutACode", upgradeHead("/j//ws"), K::Refused, 403},
        RequestCase{"ForeignOrigin", upgradeHead(kWs, "http://evil.example"), K::Refused, 403},
        RequestCase{"SecureOriginOfTheSameHost", upgradeHead(kWs, "https://judge.test:8808"), K::Refused, 403},
        RequestCase{"OriginOnAnotherPort", upgradeHead(kWs, "http://judge.test:8809"), K::Refused, 403},
        RequestCase{"OriginInOtherCase", upgradeHead(kWs, "http://JUDGE.test:8808"), K::Upgrade, 0, true},
        RequestCase{"NoOrigin", upgradeHead(kWs, QByteArray()), K::Refused, 403},
        RequestCase{"TwoOrigins", upgradeHead(kWs, "http://judge.test:8808", "Origin: http://judge.test:8808\r\n"),
            K::Refused, 403},
        RequestCase{"KeyInUpperCase", upgradeHead(kWs + "?k=" + kKey.toUpper()), K::Refused, 400},
        RequestCase{"ShortKey", upgradeHead(kWs + "?k=" + kKey.left(31)), K::Refused, 400},
        RequestCase{"OtherQuery", upgradeHead(kWs + "?n=3"), K::Refused, 400},
        RequestCase{"BadKeyThroughAnOldLink", upgradeHead("/j/000000000000/ws?k=zz"), K::Refused, 403},
        RequestCase{"NotAnUpgrade", pageHead(kWs), K::Refused, 403},
        RequestCase{"PlainGetOfTheSocket",
            "GET " + kWs + " HTTP/1.1\r\nHost: judge.test:8808\r\nOrigin: http://judge.test:8808\r\n\r\n", K::Refused,
            400},
        RequestCase{"OldSocketVersion",
            upgradeHead(kWs).replace("Sec-WebSocket-Version: 13", "Sec-WebSocket-Version: 8"), K::Refused, 400},
        RequestCase{"SocketKeyMissing",
            upgradeHead(kWs).replace("Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n", ""), K::Refused, 400},
        RequestCase{"UpgradeToSomethingElse", upgradeHead(kWs).replace("Upgrade: websocket", "Upgrade: h2c"),
            K::Refused, 400},
        RequestCase{"Http10Upgrade", upgradeHead(kWs).replace("HTTP/1.1", "HTTP/1.0"), K::Refused, 400}),
    [](const auto& p) { return std::string(p.param.name); });

// With an empty current code, even the bare /j/ path, whose code is empty too, is refused.
TEST(JudgeRequestCode, NoCodeAtAllRefusesEveryLink)
{
    const HeadRead read = readHead(pageHead("/j/"));
    ASSERT_EQ(read.status, HeadRead::Status::Complete);
    EXPECT_EQ(judgeRequest(read.head, QString()).kind, K::Refused);
}

// ----- responses ---------------------------------------------------------------------------------

// The head of a response and its body, split at the blank line.
std::pair<QByteArray, QByteArray> split(const QByteArray& response)
{
    const qsizetype end = response.indexOf("\r\n\r\n");
    return {response.first(end + 2), response.sliced(end + 4)};
}

TEST(Responses, LengthTypeAndClose)
{
    // The two characters take three UTF-8 bytes each, hence Content-Length 6.
    const auto [head, body] = split(httpResponse(200, "text/plain; charset=utf-8", "你好"));
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(head.contains("\r\nContent-Length: 6\r\n"));
    EXPECT_TRUE(head.contains("\r\nContent-Type: text/plain; charset=utf-8\r\n"));
    EXPECT_TRUE(head.contains("\r\nConnection: close\r\n"));
    EXPECT_TRUE(head.contains("\r\nCache-Control: no-store\r\n"));
    EXPECT_TRUE(head.contains("\r\nReferrer-Policy: no-referrer\r\n"));
    EXPECT_EQ(body, "你好");
    // With true as the last argument, the response keeps the body's length but sends no body.
    const auto [headOnly, none] = split(httpResponse(200, "text/plain", "abc", true));
    EXPECT_TRUE(headOnly.contains("\r\nContent-Length: 3\r\n")) << "HEAD says how long GET would be";
    EXPECT_TRUE(none.isEmpty());
}

TEST(Responses, RefusalsCarryTheirStatusAndALineInChinese)
{
    const std::pair<int, const char*> statuses[] = {{400, "400 Bad Request"}, {403, "403 Forbidden"},
        {404, "404 Not Found"}, {405, "405 Method Not Allowed"}, {431, "431 Request Header Fields Too Large"}};
    // Each refusal starts with its status line and states a Content-Length equal to the body that
    // follows.
    for (const auto& [status, line] : statuses) {
        const QByteArray response = refusal(status);
        EXPECT_TRUE(response.startsWith("HTTP/1.1 " + QByteArray(line) + "\r\n")) << status;
        const auto [head, body] = split(response);
        EXPECT_TRUE(head.contains("\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n")) << status;
    }
    // The 403 body carries a fixed Chinese line, matched as UTF-8 bytes.
    EXPECT_TRUE(refusal(403).contains(QStringLiteral("请重新扫描评委二维码").toUtf8()));
}

TEST(Responses, ThePageIsTheJudgePage)
{
    const auto [head, body] = split(pageResponse(false));
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(head.contains("\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n"));
    EXPECT_TRUE(head.contains("\r\nContent-Type: text/html; charset=utf-8\r\n"));
    // Each piece of text the page needs is looked for in the body as UTF-8 bytes;
    // pageResponse(true) gives no body at all.
    for (const char16_t* text : {u"赞成", u"反对", u"号评委", u"投票未送达，请重投", u"已投赞成 ✓", u"localStorage"})
        EXPECT_TRUE(body.contains(QString::fromUtf16(text).toUtf8())) << QString::fromUtf16(text).toStdString();
    EXPECT_TRUE(split(pageResponse(true)).second.isEmpty());
}

// ----- fuzz ------------------------------------------------------------------------------------

// Random heads and damaged good ones: the reader never reads past its limit
// or past the bytes, a complete head is consistent, and the rules accept an
// upgrade only with the Origin of its own Host.
TEST(ReadHeadFuzz, AnyBytes)
{
    // The seed is printed with any failure under the name TAMSEL_FUZZ_SEED, so a failing round can
    // be traced to it.
    const quint32 seed = tamsel::test::fuzzSeed();
    SCOPED_TRACE(testing::Message() << "TAMSEL_FUZZ_SEED=" << seed);
    QRandomGenerator random(seed);
    const QByteArray seeds[] = {upgradeHead(kWs), upgradeHead(kWs + "?k=" + kKey), pageHead("/j/" + kCode.toLatin1()),
        upgradeHead(kWs, "http://evil.example")};
    // Biased toward the characters of request heads and the key.
    const QByteArray alphabet = QByteArray("GETHP/1.: \r\n?k=jws") + kKey;
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        // One round in four is up to 599 random bytes. Each byte is fully random with a chance of
        // one in three, and otherwise a letter of the alphabet.
        if (round % 4 == 0) {
            bytes.resize(random.bounded(600));
            for (char& c : bytes)
                c = random.bounded(3) == 0 ? char(random.bounded(256)) : alphabet[random.bounded(int(alphabet.size()))];
        } else {
            // The other rounds take a good or foreign-origin head and make one to five edits. An
            // edit overwrites a byte, removes 1 to 7 bytes, inserts a run of 1 to 39 copies of one
            // letter, or inserts a copy of part of itself. That copy is up to 2999 bytes, which
            // mid cuts at the end, so heads can grow past the size limit.
            bytes = seeds[random.bounded(int(std::size(seeds)))];
            for (int edits = random.bounded(1, 6); edits > 0; --edits) {
                const int at = random.bounded(int(bytes.size()));
                switch (random.bounded(4)) {
                case 0:
                    bytes[at] = char(random.bounded(256));
                    break;
                case 1:
                    bytes.remove(at, random.bounded(1, 8));
                    break;
                case 2:
                    bytes.insert(at, QByteArray(random.bounded(1, 40), alphabet[random.bounded(int(alphabet.size()))]));
                    break;
                default:
                    bytes.insert(at, bytes.mid(random.bounded(int(bytes.size())), random.bounded(1, 3000)));
                    break;
                }
            }
        }
        // Only complete reads are checked further; the others need only not crash.
        const HeadRead r = readHead(bytes);
        if (r.status != HeadRead::Status::Complete)
            continue;
        // A complete head never exceeds the limit or the bytes given, and it always ends in the
        // blank line that closed it.
        ASSERT_LE(r.length, kMaxHeadBytes);
        ASSERT_LE(r.length, bytes.size());
        ASSERT_EQ(bytes.mid(r.length - 4, 4), "\r\n\r\n");
        const PhoneRequest request = judgeRequest(r.head, kCode);
        if (request.kind == K::Upgrade) {
            ASSERT_EQ(r.head.fieldCount("origin"), 1);
            ASSERT_EQ(r.head.field("origin").toLower(), ("http://" + r.head.field("host")).toLower());
            ASSERT_TRUE(request.currentCode || request.key.size() == 32);
        }
    }
}

} // namespace
