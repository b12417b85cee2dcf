/*
 * Keeps a judge's rejoin state as flags and times in milliseconds passed in by the caller. start
 * and stop set whether a link is wanted, linkLost begins rejoining and reports a recent vote,
 * answered and registerDue pace the registrations, and linked ends rejoining.
 */
#include "judge/linkrecovery.h"

namespace tamsel::judge {

void LinkRecovery::start(const QString& serverPort, const QString& localPort)
{
    m_serverPort = serverPort;
    m_localPort = localPort;
    m_wanted = true;
    m_rejoining = false;
}

void LinkRecovery::stop()
{
    m_wanted = false;
    m_rejoining = false;
}

void LinkRecovery::voteSent(qint64 nowMs)
{
    m_voted = true;
    m_votedAt = nowMs;
}

bool LinkRecovery::linkLost(qint64 nowMs)
{
    // A vote counts as at risk only if it was sent less than kVoteInFlightMs before the drop.
    // m_voted is cleared so one vote is reported once at most.
    const bool voteAtRisk = m_voted && nowMs - m_votedAt < kVoteInFlightMs;
    m_voted = false;
    // A second drop during rejoining leaves the registration pacing as it is.
    if (m_wanted && !m_rejoining) {
        m_rejoining = true;
        m_registered = false;
        m_answered = false;
    }
    return voteAtRisk;
}

void LinkRecovery::answered(qint64 nowMs)
{
    m_answered = true;
    m_answeredAt = nowMs;
}

void LinkRecovery::linked()
{
    m_rejoining = false;
}

bool LinkRecovery::registerDue(qint64 nowMs)
{
    if (!m_rejoining)
        return false;
    // For example, after a drop at 0 the first call returns true at once. Calls then return false
    // until 1000, or, after an answer at 2000, until 7000.
    if (m_answered) {
        // Told where to connect: give the attempts time first.
        if (nowMs - m_answeredAt < kLinkWithinMs)
            return false;
    } else if (m_registered && nowMs - m_registeredAt < kRegisterEveryMs) {
        return false;
    }
    m_registered = true;
    m_registeredAt = nowMs;
    m_answered = false;
    return true;
}

} // namespace tamsel::judge
