// The contest window as the big screen of the contest link.

#include "common/link/contestlink.h"
#include "common/link/netaddress.h"
#include "common/link/socketarray.h"
#include "desk/contest/contestprompts.h"
#include "desk/contest/contestresults.h"
#include "desk/contest/form4.h"

#include <QLabel>
#include <QListWidget>

namespace tamsel::contest {

using link::BigScreenMessage;
using link::ContestLink;
using link::TcpLink;

void Form4::openLink()
{
    TcpLink& listener = (*sock)[0];
    listener.close();
    const bool listening = listener.listen(ContestLink::kBigScreenPort);
    printLinkStatus(QStringLiteral("打开连接。。。本地IP:") + link::localAddress());
    // A port taken by another program is a socket error like any other.
    if (!listening)
        printStatus(QStringLiteral("连接错误！"));
}

void Form4::closeLink()
{
    // Every accepted link closes with the listener, not only the first.
    sock->closeAll();
    printLinkStatus(QStringLiteral("关闭连接。。。"));
}

void Form4::onConnectionRequest(int, int requestId)
{
    int slot = sock->highestClosed();
    if (slot == 0)
        slot = sock->add();
    if ((*sock)[slot].accept(requestId))
        (*sock)[slot].send(ContestLink::linkGreeting());
}

void Form4::onDataArrival(int index)
{
    // Only the slot that signalled is read: an idle peer adds nothing.
    const QByteArray read = (*sock)[index].read();
    if (read.isEmpty())
        return;
    handleMessage(ContestLink::dispatchBigScreen(read));
}

void Form4::handleMessage(const BigScreenMessage& m)
{
    switch (m.kind) {
    case BigScreenMessage::Kind::SpeakerName:
        wipe();
        Label4->show();
        Label4->setText(m.text);
        m_speaker = m.text;
        m_namesBoxPicked = false;
        break;
    case BigScreenMessage::Kind::Vote:
        // The relay numbers no judge beyond its bound: such a vote is not a
        // judge's, and would shrink every mark to make room for it.
        if (m.judge > ContestLink::kMaxJudges)
            break;
        drawVote(m.judge, m.vote == BigScreenMessage::Vote::Agree || m.vote == BigScreenMessage::Vote::Oppose,
            m.vote == BigScreenMessage::Vote::Agree);
        break;
    case BigScreenMessage::Kind::ListStart:
        clearResults();
        break;
    case BigScreenMessage::Kind::LinkGreeting:
        printStatus(QStringLiteral("已经连接成功!"));
        break;
    case BigScreenMessage::Kind::Announce:
        announce();
        break;
    case BigScreenMessage::Kind::Wipe:
        Label1->hide();
        Label4->hide();
        Label2->hide();
        wipe();
        break;
    case BigScreenMessage::Kind::LoadScores:
        // A box that waits would hold this handler and let every repeat open another.
        if (!fillFromTotals())
            m_prompts->notify(this, kTotalsMissingMessage);
        break;
    case BigScreenMessage::Kind::EmptyLine:
        List1->addItem(QString());
        break;
    case BigScreenMessage::Kind::ListLine:
        List1->addItem(m.text);
        break;
    }
}

} // namespace tamsel::contest
