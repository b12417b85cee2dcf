#pragma once

#include "common/link/contestlink.h"

#include <QString>

namespace tamsel::judge {

// What a judge does when its link to the relay drops (the relay was closed,
// crashed or restarted): it registers again from the port boxes it first
// registered with, connects where the answer sends it, and registers again
// when no link came within kLinkWithinMs of an answer, until the link is
// back or the judge presses 取消. It also tells whether a vote sent just
// before the drop may have gone down with the link: nothing on the wire says
// a vote arrived, and a repeated vote counts once on the big screen, so the
// judge is asked to vote again rather than left believing it voted.
class LinkRecovery {
public:
    static constexpr qint64 kRegisterEveryMs = 1000;
    static constexpr qint64 kLinkWithinMs = 5000;
    static constexpr qint64 kVoteInFlightMs = link::ContestLink::kVoteInFlightMs;

    // 连接 with these port boxes: the judge wants a link from now on.
    void start(const QString& serverPort, const QString& localPort);
    // 取消: it no longer does.
    void stop();
    bool wanted() const { return m_wanted; }
    // The link dropped and is not back yet.
    bool rejoining() const { return m_rejoining; }
    // The port boxes as they were at 连接.
    const QString& serverPort() const { return m_serverPort; }
    const QString& localPort() const { return m_localPort; }

    void voteSent(qint64 nowMs);
    // The link dropped at nowMs: rejoining starts when a link is wanted.
    // True when a vote sent just before may have been lost with it.
    bool linkLost(qint64 nowMs);
    void answered(qint64 nowMs);
    void linked();
    // Whether to send the registration again now; when it says so, it
    // counts the registration as sent.
    bool registerDue(qint64 nowMs);

private:
    QString m_serverPort;
    QString m_localPort;
    bool m_wanted = false;
    bool m_rejoining = false;
    bool m_registered = false; // a registration went out since the drop
    qint64 m_registeredAt = 0;
    bool m_answered = false;
    qint64 m_answeredAt = 0;
    bool m_voted = false;
    qint64 m_votedAt = 0;
};

} // namespace tamsel::judge
