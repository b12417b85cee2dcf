// The contest window as the big screen of the contest link.

#include "common/link/contestlink.h"
#include "common/link/netaddress.h"
#include "common/link/socketarray.h"
#include "desk/contest/contestprompts.h"
#include "desk/contest/contestresults.h"
#include "desk/contest/contestwindow.h"

#include <QLabel>
#include <QListWidget>

namespace tamsel::contest {

using link::BigScreenMessage;
using link::ContestLink;
using link::TcpLink;

void ContestWindow::openLink()
{
    TcpLink& listener = (*relayLinks)[0];
    listener.close();
    const bool listening = listener.listen(ContestLink::kBigScreenPort);
    printLinkStatus(QStringLiteral("打开连接。。。本地IP:") + link::localAddress());
    // A port taken by another program is a socket error like any other.
    if (!listening)
        printStatus(QStringLiteral("连接错误！"));
}

void ContestWindow::closeLink()
{
    // Every accepted link closes with the listener, not only the first.
    relayLinks->closeAll();
    printLinkStatus(QStringLiteral("关闭连接。。。"));
}

void ContestWindow::onConnectionRequest(int, int requestId)
{
    int slot = relayLinks->highestClosed();
    if (slot == 0)
        slot = relayLinks->add();
    if ((*relayLinks)[slot].accept(requestId))
        (*relayLinks)[slot].send(ContestLink::linkGreeting());
}

void ContestWindow::onDataArrival(int index)
{
    // Only the slot that signalled is read: an idle peer adds nothing.
    const QByteArray read = (*relayLinks)[index].read();
    if (read.isEmpty())
        return;
    handleMessage(ContestLink::dispatchBigScreen(read));
}

void ContestWindow::handleMessage(const BigScreenMessage& m)
{
    switch (m.kind) {
    case BigScreenMessage::Kind::SpeakerName:
        wipe();
        speakerLabel->show();
        speakerLabel->setText(m.text);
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
        clockLabel->hide();
        speakerLabel->hide();
        hundredthsLabel->hide();
        wipe();
        break;
    case BigScreenMessage::Kind::LoadScores:
        // A box that waits would hold this handler and let every repeat open another.
        if (!fillFromTotals())
            m_prompts->notify(this, kTotalsMissingMessage);
        break;
    case BigScreenMessage::Kind::EmptyLine:
        resultsList->addItem(QString());
        break;
    case BigScreenMessage::Kind::ListLine:
        resultsList->addItem(m.text);
        break;
    }
}

} // namespace tamsel::contest
