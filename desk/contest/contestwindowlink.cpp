// The contest window as the big screen of the contest link.

#include "common/link/boxcheck.h"
#include "common/link/contestlink.h"
#include "common/link/netaddress.h"
#include "common/link/socketarray.h"
#include "desk/contest/contestprompts.h"
#include "desk/contest/contestresults.h"
#include "desk/contest/contestwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace tamsel::contest {

using link::BigScreenMessage;
using link::ContestLink;
using link::TcpLink;

void ContestWindow::openLink()
{
    applyRelayAddress(); // as the box reads now, left or not
    TcpLink& listener = (*relayLinks)[0];
    listener.close();
    const bool listening = listener.listen(ContestLink::kBigScreenPort);
    printLinkStatus(QStringLiteral("打开连接。。。本地IP:") + link::localAddress());
    // A port taken by another program is a socket error like any other.
    if (!listening)
        printStatus(QStringLiteral("连接错误！"));
    m_gate.open();
    showStatus();
}

void ContestWindow::closeLink()
{
    // Every accepted link closes with the listener, not only the first.
    relayLinks->closeAll();
    m_relaySlot = 0;
    m_gate.close();
    printLinkStatus(QStringLiteral("关闭连接。。。"));
    showStatus();
}

void ContestWindow::applyRelayAddress()
{
    QString address = relayAddressBox->text().trimmed();
    if (!address.isEmpty()) {
        const auto checked = link::checkAddressBox(u"中继地址", address);
        if (!checked) {
            notice(checked.problem);
            return;
        }
        address = *checked;
    }
    relayAddressBox->setText(address);
    m_gate.setRelayAddress(address);
    if (m_relaySlot != 0 && !m_gate.isRelay((*relayLinks)[m_relaySlot].peerAddress())) {
        (*relayLinks)[m_relaySlot].close();
        m_relaySlot = 0;
        m_gate.dropped();
    }
    showStatus();
}

void ContestWindow::onConnectionRequest(int, int requestId)
{
    // A request left unaccepted is refused: a stranger never gets a socket.
    if (!m_gate.admit(TcpLink::requestPeerAddress(requestId))) {
        showStatus();
        return;
    }
    // One relay at a time: the relay that links again (it restarted, or its
    // old link died unnoticed) takes the place of its old link.
    for (int i = 1; i <= relayLinks->highest(); ++i)
        (*relayLinks)[i].close();
    int slot = relayLinks->highestClosed();
    if (slot == 0)
        slot = relayLinks->add();
    m_relaySlot = slot;
    if ((*relayLinks)[slot].accept(requestId))
        (*relayLinks)[slot].send(ContestLink::linkGreeting());
    else
        onLinkClosed(slot);
    showStatus();
}

void ContestWindow::onLinkClosed(int index)
{
    if (index != m_relaySlot)
        return;
    m_relaySlot = 0;
    m_gate.dropped();
    showStatus();
}

void ContestWindow::onDataArrival(int index)
{
    // Only the slot that signalled is read, and only the relay's is open.
    const QByteArray read = (*relayLinks)[index].read();
    if (read.isEmpty())
        return;
    // Commands that arrive glued are carried out one by one, never kept as a line.
    for (const QByteArray& part : splitGluedCommands(read))
        handleMessage(ContestLink::dispatchBigScreen(part));
}

void ContestWindow::notice(const QString& text)
{
    m_notice = text;
    if (text.isEmpty())
        m_noticeShown->stop();
    else
        m_noticeShown->start();
    showStatus();
}

void ContestWindow::showStatus()
{
    QStringList parts { m_gate.status(), m_notice };
    parts.removeAll(QString());
    statusLine->setText(parts.join(QStringLiteral("；")));
    statusLine->setVisible(!parts.isEmpty());
    statusLine->raise();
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
        if (keepUnsavedResults())
            clearResults();
        break;
    case BigScreenMessage::Kind::LinkGreeting:
        printStatus(QStringLiteral("已经连接成功!"));
        break;
    case BigScreenMessage::Kind::Announce:
        announceResults(false);
        break;
    case BigScreenMessage::Kind::Wipe:
        clockLabel->hide();
        speakerLabel->hide();
        hundredthsLabel->hide();
        wipe();
        break;
    case BigScreenMessage::Kind::LoadScores:
        // Said in the window: a box would take the operator's keys, and repeats add nothing.
        if (!fillFromTotals())
            notice(kTotalsMissingMessage);
        break;
    case BigScreenMessage::Kind::EmptyLine:
    case BigScreenMessage::Kind::ListLine:
        resultsList->addItem(m.kind == BigScreenMessage::Kind::ListLine ? m.text : QString());
        keepRecoverySoon();
        break;
    }
}

} // namespace tamsel::contest
