// The contest window as the big screen, with peers on loopback.

#include "common/link/contestlink.h"
#include "common/link/socketarray.h"
#include "common/link/tcplink.h"
#include "desk/contest/contestresults.h"
#include "tests/desk/contest/contestwindowfixture.h"
#include "tests/support/eventwait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPaintEvent>

#include <map>
#include <memory>
#include <vector>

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
        QObject::connect(&link, &TcpLink::dataArrival, [this](qint64) { reads << link.readText(); });
    }
    bool connect()
    {
        link.connectTo(kLoopback, ContestLink::kBigScreenPort);
        return waitFor([this] { return reads.contains(QStringLiteral("ljcg")); });
    }
};

// An operator in front of the real message boxes: each box is answered a
// while after it appears; how many were up at once is remembered.
class BoxOperator : public QObject {
public:
    explicit BoxOperator(int answerAfterMs)
        : m_answerAfterMs(answerAfterMs)
    {
        connect(&m_look, &QTimer::timeout, this, &BoxOperator::look);
        m_look.start(10);
    }
    static QList<QMessageBox*> boxesUp()
    {
        QList<QMessageBox*> up;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                up << box;
        return up;
    }
    int mostAtOnce = 0;
    QStringList texts; // of every box seen, in order

private:
    void look()
    {
        const QList<QMessageBox*> up = boxesUp();
        mostAtOnce = std::max(mostAtOnce, int(up.size()));
        for (QMessageBox* box : up) {
            auto seen = m_seen.find(box);
            if (seen == m_seen.end()) {
                m_seen[box].start();
                texts << box->text();
            } else if (seen->second.elapsed() >= m_answerAfterMs) {
                m_seen.erase(seen);
                box->button(QMessageBox::Ok)->click();
            }
        }
    }
    QTimer m_look;
    int m_answerAfterMs;
    std::map<QMessageBox*, QElapsedTimer> m_seen;
};

// Notes whether a part of the window was painted while a message box was up.
class PaintUnderBox : public QObject {
public:
    QRect watched;
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !watched.isEmpty()
            && static_cast<QPaintEvent*>(event)->rect().intersects(watched) && !BoxOperator::boxesUp().isEmpty())
            painted = true;
        return false;
    }
};

class ContestLinkEnd : public ContestWindowTest {
protected:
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
    EXPECT_EQ(items[1].at.y() - items[0].at.y(), 26);
    EXPECT_EQ((*form->relayLinks)[0].state(), TcpLink::State::Listening);
}

TEST_F(ContestLinkEnd, TheRelayIsGreetedAndItsMessagesAreCarriedOut)
{
    press(Qt::Key_K, Qt::ControlModifier);
    Peer relay;
    ASSERT_TRUE(relay.connect());
    EXPECT_EQ(form->relayLinks->highest(), 1);
    relay.link.send(ContestLink::linkGreeting());
    ASSERT_TRUE(waitFor([&] { return statusLines().contains(QStringLiteral("已经连接成功!")); }));
    relay.link.send(ContestLink::speakerName(QStringLiteral("张三")));
    ASSERT_TRUE(waitFor([&] { return form->speakerLabel->text() == QStringLiteral("张三"); }));
    relay.link.send(ContestLink::vote(true, QStringLiteral("2")));
    ASSERT_TRUE(waitFor([&] { return statusLines().contains(QStringLiteral("2号 赞成")); }));
    relay.link.send(ContestLink::listStart());
    ASSERT_TRUE(waitFor([&] { return form->resultsList->count() == 0; }));
}

TEST_F(ContestLinkEnd, AnIdleSecondPeerAddsNoLinesAndCtrlLClosesEverySlot)
{
    press(Qt::Key_K, Qt::ControlModifier);
    Peer first, second;
    ASSERT_TRUE(first.connect());
    ASSERT_TRUE(second.connect());
    EXPECT_EQ(form->relayLinks->highest(), 2);
    first.link.send(ContestLink::listStart());
    ASSERT_TRUE(waitFor([&] { return form->resultsList->count() == 0; }));
    first.link.send(QStringLiteral("一行"));
    ASSERT_TRUE(waitFor([&] { return form->resultsList->count() == 1; }));
    settle(100);
    EXPECT_EQ(form->results(), QStringList { QStringLiteral("一行") });

    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(statusLines().last(), QStringLiteral("关闭连接。。。"));
    for (int i = 0; i <= 2; ++i)
        EXPECT_EQ((*form->relayLinks)[i].state(), TcpLink::State::Closed) << i;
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
        ASSERT_TRUE(waitFor([&] { return (*form->relayLinks)[1].state() == TcpLink::State::Closed; }));
    }
    Peer third;
    ASSERT_TRUE(third.connect());
    EXPECT_EQ(form->relayLinks->highest(), 2) << "no new slot while one is closed";
}

TEST_F(ContestLinkEnd, APortInUseIsReportedAsAnError)
{
    TcpLink squatter;
    ASSERT_TRUE(squatter.listen(ContestLink::kBigScreenPort));
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(statusLines().last(), QStringLiteral("连接错误！"));
}

TEST_F(ContestLinkEnd, FiftyPeersAskingForMissingTotalsGetOneBoxAndAVoteIsStillPainted)
{
    form->setPrompts(nullptr); // the real boxes
    BoxOperator operatorAtTheScreen(1000);
    press(Qt::Key_K, Qt::ControlModifier);
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < 50; ++i) {
        peers.push_back(std::make_unique<Peer>());
        ASSERT_TRUE(peers.back()->connect()) << i;
    }
    for (auto& peer : peers)
        peer->link.send(ContestLink::loadScores());
    ASSERT_TRUE(waitFor([] { return !BoxOperator::boxesUp().isEmpty(); }));

    // While the box is up, a judge votes: the vote is read on its own and painted.
    PaintUnderBox paints;
    form->installEventFilter(&paints);
    peers.front()->link.send(ContestLink::vote(true, QStringLiteral("1")));
    ASSERT_TRUE(waitFor([&] {
        for (const auto& item : form->surface().items())
            if (item.kind == contest::SurfaceItem::Kind::Ellipse && paints.watched.isEmpty())
                paints.watched = QRectF(item.at.x() - item.radiusX, item.at.y() - item.radiusY, 2 * item.radiusX,
                    2 * item.radiusY)
                                     .toAlignedRect();
        return paints.painted;
    }, 5000)) << "the vote was not painted while the box was up";
    EXPECT_TRUE(statusLines().contains(QStringLiteral("1号 赞成")));

    ASSERT_TRUE(waitFor([] { return BoxOperator::boxesUp().isEmpty(); }, 20000));
    settle(200);
    EXPECT_EQ(operatorAtTheScreen.mostAtOnce, 1);
    ASSERT_FALSE(operatorAtTheScreen.texts.isEmpty());
    EXPECT_EQ(operatorAtTheScreen.texts.front(), contest::kTotalsMissingMessage);
    EXPECT_EQ(form->results(), contest::instructionLines()) << "no message was glued into a results line";
}

} // namespace
