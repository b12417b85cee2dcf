// The contest window as the big screen, with peers on loopback.

#include "common/link/contestlink.h"
#include "common/link/socketarray.h"
#include "common/link/tcplink.h"
#include "tests/desk/contest/form4fixture.h"
#include "tests/support/eventwait.h"

#include <QLabel>
#include <QListWidget>

using namespace tamsel;
using namespace tamsel::test;
using link::ContestLink;
using link::TcpLink;

namespace {

const QString kLoopback = QStringLiteral("127.0.0.1");

// A relay as seen from the big screen: connects, answers the greeting,
// records what it reads.
struct Peer {
    TcpLink link;
    QStringList reads;
    Peer()
    {
        // Each arrival is stored as one entry, so contains() below only matches when "ljcg"
        // arrived as a read of its own.
        QObject::connect(&link, &TcpLink::dataArrival, [this](qint64) { reads << link.readText(); });
    }
    // Success means the greeting text was read back, not merely that the TCP link connected.
    bool connect()
    {
        link.connectTo(kLoopback, ContestLink::kBigScreenPort);
        return waitFor([this] { return reads.contains(QStringLiteral("ljcg")); });
    }
};

class ContestLinkEnd : public ContestWindow {
protected:
    // Closing the link after each test frees the big-screen port for the next one.
    void TearDown() override { form->closeLink(); }
    QStringList statusLines() const { return printedTexts(); }
};

TEST_F(ContestLinkEnd, CtrlKTwicePrintsTwoLines26Apart)
{
    press(Qt::Key_K, Qt::ControlModifier);
    press(Qt::Key_K, Qt::ControlModifier);
    const auto& items = form->surface().items();
    ASSERT_EQ(items.size(), 2u);
    for (const auto& item : items) {
        EXPECT_TRUE(item.text.startsWith(QStringLiteral("打开连接。。。本地IP:")));
        EXPECT_EQ(item.at.x(), 10);
    }
    // Each printed line sits 26 pixels below the one before it.
    EXPECT_EQ(items[1].at.y() - items[0].at.y(), 26);
    EXPECT_EQ((*form->sock)[0].state(), TcpLink::State::Listening);
}

TEST_F(ContestLinkEnd, TheRelayIsGreetedAndItsMessagesAreCarriedOut)
{
    press(Qt::Key_K, Qt::ControlModifier);
    Peer relay;
    ASSERT_TRUE(relay.connect());
    // Slot 0 is the listener, so the first relay is put in slot 1.
    EXPECT_EQ(form->sock->highest(), 1);
    relay.link.send(ContestLink::linkGreeting());
    ASSERT_TRUE(waitFor([&] { return statusLines().contains(QStringLiteral("已经连接成功!")); }));
    relay.link.send(ContestLink::speakerName(QStringLiteral("张三")));
    ASSERT_TRUE(waitFor([&] { return form->Label4->text() == QStringLiteral("张三"); }));
    relay.link.send(ContestLink::vote(true, QStringLiteral("2")));
    ASSERT_TRUE(waitFor([&] { return statusLines().contains(QStringLiteral("2号 赞成")); }));
    relay.link.send(ContestLink::listStart());
    ASSERT_TRUE(waitFor([&] { return form->List1->count() == 0; }));
}

TEST_F(ContestLinkEnd, AnIdleSecondPeerAddsNoLinesAndCtrlLClosesEverySlot)
{
    press(Qt::Key_K, Qt::ControlModifier);
    Peer first, second;
    ASSERT_TRUE(first.connect());
    ASSERT_TRUE(second.connect());
    // The two relays take slots 1 and 2.
    EXPECT_EQ(form->sock->highest(), 2);
    first.link.send(ContestLink::listStart());
    ASSERT_TRUE(waitFor([&] { return form->List1->count() == 0; }));
    first.link.send(QStringLiteral("一行"));
    ASSERT_TRUE(waitFor([&] { return form->List1->count() == 1; }));
    // The wait gives the idle second peer time to add anything; the results must still hold only
    // the first peer's line.
    settle(100);
    EXPECT_EQ(form->results(), QStringList { QStringLiteral("一行") });

    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(statusLines().last(), QStringLiteral("关闭连接。。。"));
    // Slots 0 to 2: the listener and both relays are closed by Ctrl+L.
    for (int i = 0; i <= 2; ++i)
        EXPECT_EQ((*form->sock)[i].state(), TcpLink::State::Closed) << i;
    ASSERT_TRUE(waitFor([&] { return second.link.state() == TcpLink::State::Closed; }));
}

TEST_F(ContestLinkEnd, AClosedSlotIsTakenByTheNextRelay)
{
    press(Qt::Key_K, Qt::ControlModifier);
    {
        Peer first, second;
        ASSERT_TRUE(first.connect());
        ASSERT_TRUE(second.connect());
        first.link.close();
        // The first relay was in slot 1, so that slot is the one that closes.
        ASSERT_TRUE(waitFor([&] { return (*form->sock)[1].state() == TcpLink::State::Closed; }));
    }
    Peer third;
    ASSERT_TRUE(third.connect());
    // The third relay reuses the closed slot instead of growing the array.
    EXPECT_EQ(form->sock->highest(), 2) << "no new slot while one is closed";
}

TEST_F(ContestLinkEnd, APortInUseIsReportedAsAnError)
{
    TcpLink squatter;
    // The squatter holds the big-screen port, so the window's own listen fails when Ctrl+K is
    // pressed.
    ASSERT_TRUE(squatter.listen(ContestLink::kBigScreenPort));
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(statusLines().last(), QStringLiteral("连接错误！"));
}

} // namespace
