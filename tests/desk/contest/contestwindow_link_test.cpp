// The contest window as the big screen, with peers on loopback.

#include "common/link/contestlink.h"
#include "common/link/socketarray.h"
#include "common/link/tcplink.h"
#include "common/text/gbk.h"
#include "desk/contest/contestresults.h"
#include "tests/desk/contest/contestwindowfixture.h"
#include "tests/support/eventwait.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>

using namespace tamsel;
using namespace tamsel::test;
using link::ContestLink;
using link::TcpLink;

namespace {

const QString kLoopback = QStringLiteral("127.0.0.1");
const QString kStrangerHost = QStringLiteral("127.0.0.2"); // another host of the loopback net

// A relay as seen from the big screen: connects, answers the greeting,
// records what it reads.
struct Peer {
    TcpLink link;
    QStringList reads;
    Peer()
    {
        QObject::connect(&link, &TcpLink::dataArrival, [this](qint64) { reads << link.readText(); });
    }
    bool connect(const QString& from = kLoopback)
    {
        link.connectTo(kLoopback, ContestLink::kBigScreenPort, 0, QHostAddress(from));
        return waitFor([this] { return reads.contains(QStringLiteral("ljcg")); });
    }
    // Connects and sends everything the moment it can; true when the big
    // screen then shut it out without a word.
    bool refusedAfterSending(const QString& from, const QStringList& messages)
    {
        QObject::connect(&link, &TcpLink::connected, [&] {
            for (const QString& m : messages)
                link.send(m);
        });
        link.connectTo(kLoopback, ContestLink::kBigScreenPort, 0, QHostAddress(from));
        return waitFor([this] { return link.state() == TcpLink::State::Closed; }) && reads.isEmpty();
    }
};

class ContestLinkEnd : public ContestWindowTest {
protected:
    void TearDown() override { form->closeLink(); }
    QStringList statusLines() const { return printedTexts(); }
    // A count-down set and confirmed, the panel closed: F1 starts it.
    void armClock()
    {
        form->openSettingsPanel();
        form->secondsBox->setText(QStringLiteral("30"));
        form->confirmSettings();
        form->closeSettingsPanel();
    }
    int marks() const
    {
        int n = 0;
        for (const auto& item : form->surface().items())
            n += item.kind == contest::SurfaceItem::Kind::Ellipse ? 1 : 0;
        return n;
    }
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
    EXPECT_EQ(items[1].at.y() - items[0].at.y(), 26);
    EXPECT_EQ((*form->relayLinks)[0].state(), TcpLink::State::Listening);
    EXPECT_EQ(form->statusLine->text(), QStringLiteral("等待中继连接"));
}

TEST_F(ContestLinkEnd, TheRelayIsGreetedAndItsMessagesAreCarriedOut)
{
    press(Qt::Key_K, Qt::ControlModifier);
    Peer relay;
    ASSERT_TRUE(relay.connect());
    EXPECT_EQ(form->relayLinks->highest(), 1);
    EXPECT_EQ(form->statusLine->text(), QStringLiteral("中继127.0.0.1已连接"));
    relay.link.send(ContestLink::linkGreeting());
    ASSERT_TRUE(waitFor([&] { return statusLines().contains(QStringLiteral("已经连接成功!")); }));
    relay.link.send(ContestLink::speakerName(QStringLiteral("张三")));
    ASSERT_TRUE(waitFor([&] { return form->speakerLabel->text() == QStringLiteral("张三"); }));
    relay.link.send(ContestLink::vote(true, QStringLiteral("2")));
    ASSERT_TRUE(waitFor([&] { return statusLines().contains(QStringLiteral("2号 赞成")); }));
    relay.link.send(ContestLink::listStart());
    ASSERT_TRUE(waitFor([&] { return form->resultsList->count() == 0; }));
}

// The relay that links again (it restarted) takes the place of its old link,
// in the same slot; Ctrl+L closes it.
TEST_F(ContestLinkEnd, TheRelayLinkingAgainReplacesItsOldLinkAndCtrlLClosesIt)
{
    press(Qt::Key_K, Qt::ControlModifier);
    Peer first, second;
    ASSERT_TRUE(first.connect());
    ASSERT_TRUE(second.connect());
    ASSERT_TRUE(waitFor([&] { return first.link.state() == TcpLink::State::Closed; }));
    EXPECT_EQ(form->relayLinks->highest(), 1);
    second.link.send(ContestLink::listStart());
    ASSERT_TRUE(waitFor([&] { return form->resultsList->count() == 0; }));
    second.link.send(QStringLiteral("一行"));
    ASSERT_TRUE(waitFor([&] { return form->resultsList->count() == 1; }));
    EXPECT_EQ(form->results(), QStringList { QStringLiteral("一行") });

    second.link.close();
    ASSERT_TRUE(waitFor([&] { return form->statusLine->text() == QStringLiteral("等待中继127.0.0.1连接"); }));
    Peer third;
    ASSERT_TRUE(third.connect());
    EXPECT_EQ(form->relayLinks->highest(), 1) << "no new slot while one is closed";

    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(statusLines().last(), QStringLiteral("关闭连接。。。"));
    for (int i = 0; i <= form->relayLinks->highest(); ++i)
        EXPECT_EQ((*form->relayLinks)[i].state(), TcpLink::State::Closed) << i;
    EXPECT_FALSE(form->statusLine->isVisible());
    ASSERT_TRUE(waitFor([&] { return third.link.state() == TcpLink::State::Closed; }));
}

TEST_F(ContestLinkEnd, APortInUseIsReportedAsAnError)
{
    TcpLink squatter;
    ASSERT_TRUE(squatter.listen(ContestLink::kBigScreenPort));
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(statusLines().last(), QStringLiteral("连接错误！"));
}

// While the relay is linked, another host can neither clear, nor load, nor
// vote, nor announce: it is refused and named, and the operator's keys work.
TEST_F(ContestLinkEnd, AStrangerIsRefusedNamedAndChangesNothing)
{
    writeFile(path(contest::kTotalsFileName), text::toGbk(QStringLiteral("1\r\n外来成绩\r\n")));
    press(Qt::Key_K, Qt::ControlModifier);
    Peer relay;
    ASSERT_TRUE(relay.connect());
    relay.link.send(ContestLink::vote(true, QStringLiteral("1")));
    ASSERT_TRUE(waitFor([&] { return marks() == 1; }));
    press(Qt::Key_F4);
    const QStringList recorded = form->results();
    armClock();

    struct Attack {
        const char* name;
        QStringList messages;
    };
    const Attack attacks[] = {
        { "clear", { ContestLink::listStart() } },
        { "votes", { ContestLink::vote(true, QStringLiteral("5")), ContestLink::vote(false, QStringLiteral("6")) } },
        { "totals flood", QStringList(100, ContestLink::loadScores()) },
        { "announce", { ContestLink::announce() } },
    };
    int refusals = 0;
    for (const Attack& a : attacks) {
        SCOPED_TRACE(a.name);
        Peer stranger;
        EXPECT_TRUE(stranger.refusedAfterSending(kStrangerHost, a.messages));
        ++refusals;
        // Refused before anything is read: the status line counts it as it closes.
        const QString counted = refusals > 1 ? QStringLiteral("（共%1次）").arg(refusals) : QStringLiteral("已拒绝");
        EXPECT_TRUE(waitFor([&] { return form->statusLine->text().contains(counted); }));
        EXPECT_EQ(form->results(), recorded) << "nothing cleared, no line added";
        EXPECT_EQ(marks(), 1);
        EXPECT_TRUE(form->speakerLabel->isVisible()) << "no announcement";
        EXPECT_TRUE(form->statusLine->text().startsWith(QStringLiteral("中继127.0.0.1已连接；已拒绝127.0.0.2的连接")))
            << form->statusLine->text().toStdString();
        if (refusals > 1) {
            EXPECT_TRUE(form->statusLine->text().endsWith(QStringLiteral("（共%1次）").arg(refusals)));
        }
        EXPECT_FALSE(QFile::exists(path(contest::resultsFileName(0)))) << "nothing saved for a stranger";
    }
    EXPECT_EQ((*form->relayLinks)[1].state(), TcpLink::State::Connected) << "the relay stays linked";
    press(Qt::Key_F1);
    EXPECT_TRUE(form->tickTimer->isActive()) << "F1 still starts the count";
    EXPECT_EQ(marks(), 0) << "the start brings the clock back over the last votes, as Alt+N does";
    relay.link.send(ContestLink::vote(false, QStringLiteral("2")));
    EXPECT_TRUE(waitFor([&] { return marks() == 1; })) << "the relay still votes";
}

// The operator names the relay: only that host links; naming another closes
// a link from elsewhere; a box that holds no address is said and changes nothing.
TEST_F(ContestLinkEnd, OnlyTheRelayTheOperatorNamedLinks)
{
    form->openSettingsPanel();
    form->relayAddressBox->setText(QStringLiteral(" 127.000.0.2 "));
    form->applyRelayAddress();
    EXPECT_EQ(form->relayAddressBox->text(), kStrangerHost);
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(form->statusLine->text(), QStringLiteral("等待中继127.0.0.2连接"));
    Peer fromOne;
    EXPECT_TRUE(fromOne.refusedAfterSending(kLoopback, { ContestLink::listStart() }));
    EXPECT_EQ(form->results(), contest::instructionLines());
    Peer fromTwo;
    ASSERT_TRUE(fromTwo.connect(kStrangerHost));
    EXPECT_EQ(form->statusLine->text(), QStringLiteral("中继127.0.0.2已连接；已拒绝127.0.0.1的连接"));

    form->relayAddressBox->setText(QStringLiteral("relay.local"));
    form->applyRelayAddress();
    EXPECT_TRUE(form->statusLine->text().contains(QStringLiteral("中继地址")));
    EXPECT_EQ((*form->relayLinks)[1].state(), TcpLink::State::Connected);

    form->relayAddressBox->setText(kLoopback);
    form->applyRelayAddress();
    EXPECT_EQ((*form->relayLinks)[1].state(), TcpLink::State::Closed);
    ASSERT_TRUE(waitFor([&] { return fromTwo.link.state() == TcpLink::State::Closed; }));
    Peer relay;
    EXPECT_TRUE(relay.connect());
}

// The relay asks again and again for a totals file the big screen lacks: the
// notice is said once in the window, never in a box that takes the keys;
// hot keys and votes go on.
TEST_F(ContestLinkEnd, MissingTotalsAreSaidInTheWindowAndTheKeysStayWithTheOperator)
{
    form->setPrompts(nullptr); // the real boxes, were any to come
    armClock();
    press(Qt::Key_K, Qt::ControlModifier);
    Peer relay;
    ASSERT_TRUE(relay.connect());
    for (int i = 0; i < 50; ++i)
        relay.link.send(ContestLink::loadScores()); // glued or not
    ASSERT_TRUE(waitFor([&] { return form->statusLine->text().contains(contest::kTotalsMissingMessage); }));
    relay.link.send(ContestLink::vote(true, QStringLiteral("1")));
    // The vote came after every "#gbcj" on the same link: all of them have been read.
    ASSERT_TRUE(waitFor([&] { return marks() == 1; }));
    EXPECT_EQ(form->statusLine->text().count(contest::kTotalsMissingMessage), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox*>(w) && w->isVisible()) << "no box";
    EXPECT_EQ(form->results(), contest::instructionLines()) << "no message was glued into a results line";
    press(Qt::Key_F1);
    EXPECT_TRUE(form->tickTimer->isActive());
    press(Qt::Key_F5);
    EXPECT_FALSE(form->tickTimer->isActive());
}

} // namespace
