/*
 * Keeps one Seat per judge number in a fixed array at index number − 1, and moves each seat
 * between Free, Waiting and Connected. reserve picks a number for an address and marks it Waiting.
 * admits then checks a connecting address against the seat's stored address. connected and
 * released switch between Connected and Free, and expire returns stale Waiting seats to Free. A
 * seat keeps its address after release, so the same host can get its number back.
 */
#include "hub/judgeroster.h"

namespace tamsel::hub {

JudgeRoster::Seat* JudgeRoster::seat(int number)
{
    // Numbers outside 1…kMaxJudges give nullptr, so the public calls ignore them, or answer Free
    // and an empty address.
    return number >= 1 && number <= kMaxJudges ? &m_seats[std::size_t(number - 1)] : nullptr;
}

const JudgeRoster::Seat* JudgeRoster::seat(int number) const
{
    return number >= 1 && number <= kMaxJudges ? &m_seats[std::size_t(number - 1)] : nullptr;
}

int JudgeRoster::reserve(const QString& address, qint64 nowMs)
{
    int waiting = 0;
    int newestWaiting = 0;
    int oldestWaiting = 0; // of any host, old enough to give way
    int firstFree = 0;
    int unusedFree = 0;
    int ownFree = 0;
    // One pass collects every candidate. These are the oldest Waiting seat of any host that is
    // past kGiveWayAfterMs, and this address's Waiting count and newest Waiting seat. Among Free
    // seats they are the first one, the first never addressed, and the first last held by this
    // address.
    for (int n = 1; n <= kMaxJudges; ++n) {
        const Seat& s = m_seats[std::size_t(n - 1)];
        if (s.hold == Hold::Waiting && nowMs - s.reservedAt >= kGiveWayAfterMs
            && (oldestWaiting == 0 || s.reservedAt < m_seats[std::size_t(oldestWaiting - 1)].reservedAt))
            oldestWaiting = n;
        if (s.hold == Hold::Waiting && s.address == address) {
            ++waiting;
            // The comparison is >=, so on equal reservedAt the higher number counts as newest.
            if (newestWaiting == 0 || s.reservedAt >= m_seats[std::size_t(newestWaiting - 1)].reservedAt)
                newestWaiting = n;
        } else if (s.hold == Hold::Free) {
            if (firstFree == 0)
                firstFree = n;
            if (unusedFree == 0 && s.address.isEmpty())
                unusedFree = n;
            if (ownFree == 0 && s.address == address)
                ownFree = n;
        }
    }
    int n = 0;
    // An address already holding 8 Waiting seats gets its newest one again, with reservedAt
    // renewed, and no other seat changes.
    if (waiting >= kWaitingPerAddress)
        n = newestWaiting;
    else
        n = ownFree != 0 ? ownFree : unusedFree != 0 ? unusedFree : firstFree != 0 ? firstFree : oldestWaiting;
    // This happens only when no seat is Free and no Waiting seat is old enough to give way.
    if (n == 0)
        return 0;
    Seat& s = m_seats[std::size_t(n - 1)];
    s.hold = Hold::Waiting;
    s.address = address;
    s.reservedAt = nowMs;
    return n;
}

void JudgeRoster::remember(int number, const QString& address)
{
    if (Seat* s = seat(number); s && s->hold == Hold::Free)
        s->address = address;
}

bool JudgeRoster::admits(int number, const QString& address) const
{
    const Seat* s = seat(number);
    // An empty address is never admitted. A Waiting seat passes for its own address, and so does a
    // Free seat last held by it.
    return s && s->hold != Hold::Connected && !address.isEmpty() && s->address == address;
}

void JudgeRoster::connected(int number)
{
    if (Seat* s = seat(number))
        s->hold = Hold::Connected;
}

void JudgeRoster::released(int number)
{
    // Only a Connected seat is freed; a Waiting reservation is left to expire.
    if (Seat* s = seat(number); s && s->hold == Hold::Connected)
        s->hold = Hold::Free;
}

std::vector<int> JudgeRoster::expire(qint64 nowMs)
{
    std::vector<int> dropped;
    for (int n = 1; n <= kMaxJudges; ++n) {
        Seat& s = m_seats[std::size_t(n - 1)];
        // A seat reserved at 1000 is dropped by expire(31000), since 30000 >= kWaitMs.
        if (s.hold == Hold::Waiting && nowMs - s.reservedAt >= kWaitMs) {
            s.hold = Hold::Free;
            dropped.push_back(n);
        }
    }
    return dropped;
}

JudgeRoster::Hold JudgeRoster::hold(int number) const
{
    const Seat* s = seat(number);
    return s ? s->hold : Hold::Free;
}

QString JudgeRoster::address(int number) const
{
    const Seat* s = seat(number);
    return s ? s->address : QString();
}

} // namespace tamsel::hub
