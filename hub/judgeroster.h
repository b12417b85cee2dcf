#pragma once

#include "common/link/contestlink.h"

#include <QString>

#include <array>
#include <vector>

namespace tamsel::hub {

// Who holds each judge number. A registration reserves a number for the
// address it came from; only that address may then connect as that judge.
// Numbers are bounded, and a number comes free again when its judge's link
// closes or when a reservation is not taken up in time, so a relay that runs
// all day never numbers judges beyond kMaxJudges.
//
// A host that keeps registering holds at most kWaitingPerAddress numbers
// that no judge has connected to: beyond that, its newest reservation is
// handed out again (the listener is already there, so a flood costs no
// socket work). One host's flood therefore leaves the other numbers to the
// other hosts.
//
// Hosts that register and never connect cannot keep a judge out either:
// with every number held, the oldest reservation nobody took up gives way
// to the new registration, once it has waited kGiveWayAfterMs (a judge
// connects within a few tries of half a second, so a fresh reservation is
// not taken from a judge on its way in).
class JudgeRoster {
public:
    static constexpr int kMaxJudges = link::ContestLink::kMaxJudges;
    static constexpr int kWaitingPerAddress = 8;
    // A judge tries to connect every half second; one that has not come in
    // this long after registering has given up.
    static constexpr qint64 kWaitMs = 30000;
    // A reservation younger than this does not give way.
    static constexpr qint64 kGiveWayAfterMs = 3000;

    enum class Hold { Free, Waiting, Connected };

    // A number for a registration from `address` at `nowMs` (a monotonic
    // clock): 1 … kMaxJudges, or 0 when it is refused (every number is held
    // by a connected judge or by a reservation still too young to give way).
    // A host whose judge had a number before gets it back while it is free;
    // others get the lowest number nobody held yet, then the lowest free
    // one, then the oldest reservation nobody took up.
    int reserve(const QString& address, qint64 nowMs);
    // Number n was last held by `address` (in an earlier run): it is free,
    // and that host gets it back as if its judge had just left.
    void remember(int number, const QString& address);

    // Whether a connection from `address` may take judge number n: n was
    // reserved for that address, or was last held by it and is free.
    bool admits(int number, const QString& address) const;
    void connected(int number);
    // The judge's link closed: its number is free again.
    void released(int number);
    // Reservations older than kWaitMs are dropped; returns their numbers.
    std::vector<int> expire(qint64 nowMs);

    Hold hold(int number) const;
    // The address that registered as n (kept after it is released).
    QString address(int number) const;

private:
    struct Seat {
        Hold hold = Hold::Free;
        QString address;
        qint64 reservedAt = 0;
    };
    Seat* seat(int number);
    const Seat* seat(int number) const;

    std::array<Seat, kMaxJudges> m_seats;
};

} // namespace tamsel::hub
