#include "hub/relaystate.h"

#include "common/link/contestlink.h"

#include <limits>

namespace tamsel::hub {

using link::ContestLink;

std::optional<Registration> RelayState::registration(const QByteArray& datagram)
{
    const std::optional<QString> text = ContestLink::readRegistration(datagram);
    if (!text)
        return std::nullopt;
    if (m_registrations < std::numeric_limits<qint64>::max())
        ++m_registrations;
    Registration r;
    r.peerText = *text;
    r.count = m_registrations;
    r.answer = ContestLink::registrationAnswer(m_registrations);
    r.listenPort = ContestLink::judgeLinkPort(m_registrations);
    return r;
}

int RelayState::chooseSlot(const std::vector<bool>& slotClosed, qint64 registrations)
{
    int remembered = 0;
    for (std::size_t i = 0; i < slotClosed.size(); ++i)
        if (slotClosed[i])
            remembered = int(i) + 1;
    if (remembered == 0 || remembered == registrations)
        return int(slotClosed.size()) + 1;
    return remembered;
}

JudgeReply RelayState::judgeRead(int slot, const QByteArray& read)
{
    using Kind = link::RelayMessage::Kind;
    const link::RelayMessage m = ContestLink::dispatchRelay(read);
    const QString number = QString::number(slot);
    JudgeReply r;
    switch (m.kind) {
    case Kind::Oppose:
    case Kind::Agree:
        r.kind = JudgeReply::Kind::Vote;
        r.toScreen = ContestLink::vote(m.kind == Kind::Agree, number);
        break;
    case Kind::Greeting:
        r.kind = JudgeReply::Kind::Greeting;
        r.toJudge = ContestLink::judgeNumber(slot);
        r.statusLine = greetedLine(slot);
        break;
    case Kind::Text:
        r.kind = JudgeReply::Kind::Text;
        r.statusLine = m.text;
        r.text = m.text;
        break;
    case Kind::Empty:
        break;
    }
    return r;
}

QString RelayState::greetedLine(int slot)
{
    return QString::number(slot) + QStringLiteral("号建立连接成功！");
}

QString RelayState::connectedLine(int slot)
{
    return greetedLine(slot) + QStringLiteral("可发送命令.");
}

RelayState::BroadcastStep RelayState::broadcastStep(int highestSlot)
{
    BroadcastStep step;
    step.slot = m_broadcastNext;
    ++m_broadcastNext;
    step.last = m_broadcastNext > highestSlot;
    if (step.last)
        m_broadcastNext = 1;
    return step;
}

void RelayState::startScoreList(QStringView boxText)
{
    m_scoreLines = ContestLink::scoreListLines(boxText);
    m_scoreIndex = 0;
}

QString RelayState::scoreListMessage() const
{
    return scoreListPending() ? m_scoreLines[m_scoreIndex] : QString();
}

void RelayState::scoreListAdvance()
{
    if (scoreListPending())
        ++m_scoreIndex;
}

} // namespace tamsel::hub
