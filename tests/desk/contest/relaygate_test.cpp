// Who may drive the big screen, and reads of glued commands.

#include "common/text/gbk.h"
#include "desk/contest/relaygate.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace tamsel::contest;

namespace {

// Two distinct peers: kRelay is the one some cases name as the operator's address, and kStranger
// is any other peer that tries to connect.
const QString kRelay = QStringLiteral("192.0.2.10");
const QString kStranger = QStringLiteral("192.0.2.66");

// One call on the gate; for Admit, admitted is both the expected return of admit() and the
// expected isRelay() right after it.
struct Step {
    enum Op { Open, Close, Admit, Drop, Set } op;
    QString address;
    bool admitted = false; // Admit only
};

// The name is used as the test name and printed on failure; status is the expected status() once
// every step has run.
struct GateCase {
    const char* name;
    std::vector<Step> steps;
    QString status;
};
// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const GateCase& c, std::ostream* os)
{
    *os << c.name;
}

class Gate : public ::testing::TestWithParam<GateCase> { };

TEST_P(Gate, TakesOneRelayAndNamesWhoWasRefused)
{
    // A fresh gate for each case, so no relay or refusal count carries over from another case.
    RelayGate gate;
    int n = 0;
    for (const Step& s : GetParam().steps) {
        // Numbers the steps from 1, so a failure message names the step that broke.
        SCOPED_TRACE(++n);
        switch (s.op) {
        case Step::Open:
            gate.open();
            break;
        case Step::Close:
            gate.close();
            break;
        case Step::Admit:
            EXPECT_EQ(gate.admit(s.address), s.admitted) << s.address.toStdString();
            // An admitted peer must at once count as the relay, and a refused one must not.
            EXPECT_EQ(gate.isRelay(s.address), s.admitted);
            break;
        case Step::Drop:
            gate.dropped();
            break;
        case Step::Set:
            gate.setRelayAddress(s.address);
            break;
        }
    }
    // A gate that was never opened reports an empty status.
    EXPECT_EQ(gate.status(), GetParam().status);
}

// Open, Close and Drop take no address, so it is left empty.
const Step kOpen { Step::Open, {} };
const Step kClose { Step::Close, {} };
const Step kDrop { Step::Drop, {} };
Step admit(const QString& a, bool yes) { return { Step::Admit, a, yes }; }
Step set(const QString& a) { return { Step::Set, a }; }

// The first peer after open() becomes the relay unless an address was set. After a drop, only that
// relay may return, until close() and open() clear it. Refused peers are named, with a count once
// they are refused twice. A peer with an empty address is refused as unknown.
INSTANTIATE_TEST_SUITE_P(Cases, Gate,
    ::testing::Values(GateCase { "WaitsForAnyRelay", { kOpen }, QStringLiteral("等待中继连接") },
        GateCase { "WaitsForTheOperatorsRelay", { set(kRelay), kOpen }, QStringLiteral("等待中继192.0.2.10连接") },
        GateCase { "NothingIsTakenWhileClosed", { admit(kRelay, false) }, QString() },
        GateCase { "TheFirstAfterOpeningIsTheRelay",
            { kOpen, admit(kRelay, true), admit(kStranger, false), admit(kRelay, true) },
            QStringLiteral("中继192.0.2.10已连接；已拒绝192.0.2.66的连接") },
        GateCase { "TheRelayThatDroppedMayComeBackAndNobodyElse",
            { kOpen, admit(kRelay, true), kDrop, admit(kStranger, false), admit(kStranger, false),
                admit(kRelay, true) },
            QStringLiteral("中继192.0.2.10已连接；已拒绝192.0.2.66的连接（共2次）") },
        GateCase { "OpeningAgainWhileLinkedKeepsTheRelay", { kOpen, admit(kRelay, true), kOpen, admit(kStranger, false) },
            QStringLiteral("中继192.0.2.10已连接；已拒绝192.0.2.66的连接") },
        GateCase { "OpeningAgainAfterTheRelayLeftTakesTheNextFirst",
            { kOpen, admit(kRelay, true), kDrop, kClose, kOpen, admit(kStranger, true) },
            QStringLiteral("中继192.0.2.66已连接") },
        GateCase { "OnlyTheOperatorsAddress",
            { set(kRelay), kOpen, admit(kStranger, false), admit(kRelay, true) },
            QStringLiteral("中继192.0.2.10已连接；已拒绝192.0.2.66的连接") },
        GateCase { "TheOperatorsAddressReplacesTheFirstComer",
            { kOpen, admit(kStranger, true), set(kRelay), kDrop, admit(kStranger, false), admit(kRelay, true) },
            QStringLiteral("中继192.0.2.10已连接；已拒绝192.0.2.66的连接") },
        GateCase { "ClearingTheAddressKeepsTheLinkedRelay",
            { set(kRelay), kOpen, admit(kRelay, true), set(QString()), admit(kStranger, false) },
            QStringLiteral("中继192.0.2.10已连接；已拒绝192.0.2.66的连接") },
        GateCase { "APeerWithoutAnAddressIsNobody", { kOpen, admit(QString(), false) },
            QStringLiteral("等待中继连接；已拒绝未知地址的连接") }),
    [](const auto& p) { return std::string(p.param.name); });

// read is one chunk as received; parts are the pieces splitGluedCommands must return, in order.
struct SplitCase {
    const char* name;
    QByteArray read;
    QList<QByteArray> parts;
};
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class GluedRead : public ::testing::TestWithParam<SplitCase> { };

TEST_P(GluedRead, ComesApartOnlyWhenItIsNothingButCommands)
{
    // When the read is not made up entirely of known commands, it comes back whole as a single
    // piece.
    EXPECT_EQ(splitGluedCommands(GetParam().read), GetParam().parts);
}

// Repeats, votes with a y or n letter and a number, and a vote followed by a command all split. A
// vote without its number, an unknown vote letter, a name command followed by text, GBK text after
// a command and an upper-case command each keep the read whole.
INSTANTIATE_TEST_SUITE_P(Reads, GluedRead,
    ::testing::Values(SplitCase { "OneCommand", "#gbcj", { "#gbcj" } },
        SplitCase { "ARepeatedCommand", "#gbcj#gbcj#gbcj", { "#gbcj", "#gbcj", "#gbcj" } },
        SplitCase { "EveryBareCommand", "#list1cljcg#gbxycj#huanyuan#gbcj#>>#",
            { "#list1c", "ljcg", "#gbxycj", "#huanyuan", "#gbcj", "#>>#" } },
        SplitCase { "TwoVotes", "@#toupy1@#toupn12", { "@#toupy1", "@#toupn12" } },
        SplitCase { "AVoteThenACommand", "@#toupy7#huanyuan", { "@#toupy7", "#huanyuan" } },
        SplitCase { "AVoteWithoutItsNumber", "@#toupy@#toupn2", { "@#toupy@#toupn2" } },
        SplitCase { "AVoteWithAnUnknownLetter", "@#toupx1#gbcj", { "@#toupx1#gbcj" } },
        SplitCase { "ANameIsText", "#rennam#gbcj", { "#rennam#gbcj" } },
        SplitCase { "AListLine", "#gbcj" + tamsel::text::toGbk(QStringLiteral("张三")),
            { "#gbcj" + tamsel::text::toGbk(QStringLiteral("张三")) } },
        SplitCase { "ACommandWithACaseOfItsOwn", "#GBCJ#gbcj", { "#GBCJ#gbcj" } }),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
