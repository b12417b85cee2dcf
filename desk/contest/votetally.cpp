/*
 * Agree counts the judges whose latest vote is true; oppose is every other judge, so the two
 * always sum to all judges.
 */
#include "desk/contest/votetally.h"

#include <algorithm>

namespace tamsel::contest {

int VoteTally::agree() const
{
    return int(std::count_if(m_votes.begin(), m_votes.end(), [](const auto& v) { return v.second; }));
}

int VoteTally::oppose() const
{
    return int(m_votes.size()) - agree();
}

} // namespace tamsel::contest
