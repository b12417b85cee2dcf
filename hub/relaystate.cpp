/*
 * Turns the relay's inputs into decisions without touching sockets. Registration datagrams become
 * reserved judge numbers in the shared roster, and judge reads become JudgeReply values. Votes
 * passed to the big screen are remembered by time, so a lost screen link can name the judges to
 * warn. The broadcast cursor and the score-list index each move one step per call, so the caller
 * drives them from its timer.
 */
#include "hub/relaystate.h"

#include "common/link/boxcheck.h"
#include "common/link/contestlink.h"

#include <limits>

namespace tamsel::hub {

using link::ContestLink;

std::optional<Registration> RelayState::registration(const QByteArray& datagram, const QString& sender, qint64 nowMs)
{
    const std::optional<QString> text = ContestLink::readRegistration(datagram);
    // A datagram that fails parsing or the address check counts nothing and reserves nothing.
    if (!text || !link::checkAddressBox(QStringView(), *text))
        return std::nullopt;
    // The count stops at the largest qint64 instead of wrapping.
    if (m_registrations < std::numeric_limits<qint64>::max())
        ++m_registrations;
    Registration r;
    r.peerText = *text;
    r.count = m_registrations;
    r.number = m_roster.reserve(sender, nowMs);
    // Refused: number 0, with answer and listenPort left empty, though the count has still gone
    // up.
    if (r.number == 0)
        return r;
    r.answer = ContestLink::registrationAnswer(r.number);
    r.listenPort = ContestLink::judgeLinkPort(r.number);
    return r;
}

QString RelayState::refusedLine(const QString& sender)
{
    return QStringLiteral("评委已满%1位，已拒绝%2的登记").arg(JudgeRoster::kMaxJudges).arg(sender);
}

QString RelayState::intruderLine(int number, const QString& from)
{
    return QStringLiteral("已拒绝%1冒用%2号评委的连接").arg(from).arg(number);
}

QString RelayState::shownText(const QString& text)
{
    if (text.size() <= kShownChars)
        return text;
    // A 1500-character text shows as its first 1000 characters followed by a note giving 1500.
    return text.left(kShownChars) + QStringLiteral("…（共%1字）").arg(text.size());
}

JudgeReply RelayState::judgeRead(int slot, const QByteArray& read)
{
    using Kind = link::RelayMessage::Kind;
    const link::RelayMessage m = ContestLink::dispatchRelay(read);
    JudgeReply r;
    switch (m.kind) {
    case Kind::Oppose:
    case Kind::Agree:
        // The vote carries the slot number; any number inside the message is not used.
        return vote(slot, m.kind == Kind::Agree);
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

JudgeReply RelayState::vote(int slot, bool agree)
{
    JudgeReply r;
    r.kind = JudgeReply::Kind::Vote;
    r.agree = agree;
    r.toScreen = ContestLink::vote(agree, QString::number(slot));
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

void RelayState::votePassedOn(int slot, qint64 nowMs)
{
    m_votesPassedOn[slot] = nowMs;
}

std::vector<int> RelayState::votesLostWithScreen(qint64 nowMs)
{
    std::vector<int> atRisk;
    for (const auto& [slot, at] : m_votesPassedOn)
        if (nowMs - at < ContestLink::kVoteInFlightMs)
            atRisk.push_back(slot);
    m_votesPassedOn.clear();
    return atRisk;
}

RelayState::BroadcastStep RelayState::broadcastStep(int highestSlot)
{
    BroadcastStep step;
    // With highestSlot 3 and the cursor at 1, calls give slots 1, 2 and 3, the third marked last
    // with the cursor reset to 1. A highestSlot below the cursor ends the broadcast at once.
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
    // Empty once the index has passed the last line.
    return scoreListPending() ? m_scoreLines[m_scoreIndex] : QString();
}

void RelayState::scoreListAdvance()
{
    // Advancing past the end does nothing, so extra ticks leave the index at the end.
    if (scoreListPending())
        ++m_scoreIndex;
}

} // namespace tamsel::hub
