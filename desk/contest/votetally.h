#pragma once

#include <QtGlobal>

#include <map>

namespace tamsel::contest {

// The vote marks on the big screen for the current speaker: each judge's
// latest vote counts once (a judge who changes its mind moves its mark).
class VoteTally {
public:
    void vote(qint64 judge, bool agree) { m_votes[judge] = agree; }
    void clear() { m_votes.clear(); }
    int agree() const;
    int oppose() const;

private:
    std::map<qint64, bool> m_votes;
};

} // namespace tamsel::contest
