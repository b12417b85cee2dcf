#pragma once

#include "common/link/boxcheck.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>

namespace tamsel::hub {

// What the relay and a phone's judge page say to each other over the page's
// WebSocket: small JSON texts. The page only ever says "agree" or "oppose";
// the judge number of a vote is always the seat's.
//
//   relay → page  {"k":"<key>","n":3,"s":17,"t":"seat"}   your number and key
//                 {"s":18,"t":"hb"}                        a beat, every second
//                 {"id":5,"t":"ok","v":"y"}                the vote went on to the big screen
//                 {"id":5,"t":"no"}                        it did not: tap again
//                 {"s":"…","t":"text"}                     a judge's text relayed to the judges
//   page → relay  {"t":"hb"}                               still here
//                 {"id":5,"s":18,"t":"vote","v":"y"}       a tap; s: the last beat it heard
namespace phonewire {

constexpr quint16 kDefaultPort = 8808;
// The relay beats this often; a vote that carries a beat older than
// kFreshMs was held up somewhere (a sleeping phone, a network that came
// back) and is refused rather than landing on a later speaker.
constexpr int kBeatMs = 1000;
constexpr int kFreshMs = 2500;
// A page silent this long is gone (it says "hb" every two seconds).
constexpr int kSilenceMs = 6000;
// Longest message the relay reads from a page.
constexpr qint64 kMaxMessageBytes = 4096;

// How the relay ends a page's socket (the page acts on the code).
enum class Close : quint16 {
    GoingAway = 1001,   // the relay is closing: try again
    Replaced = 4000,    // the same judge opened elsewhere
    Dropped = 4001,     // the operator dropped this judge: 已断开
    Locked = 4003,      // joins are locked and this phone is new
    UnknownKey = 4004,  // the key is not (or no longer) known: join anew
    Full = 4009,        // every judge number is held
    AddressFull = 4029, // too many phones from one address
};

QString seat(int number, const QString& key, qint64 beat);
QString beat(qint64 serial);
QString voteAnswer(qint64 id, bool delivered, bool agree);
QString relayedText(const QString& text);

struct PageMessage {
    enum class Kind { Heartbeat, Vote, Other };
    Kind kind = Kind::Other;
    bool agree = false; // Vote
    qint64 id = 0;      // Vote: echoed in the answer
    qint64 beat = -1;   // Vote: the last beat the page heard
};
// Reads one message from a page; anything unexpected is Other.
PageMessage readPageMessage(const QByteArray& message);

// The relay's beats and when each went out, so that a vote's age can be told
// from the beat it carries.
class BeatClock {
public:
    // A new beat at nowMs (monotonic); returns its serial.
    qint64 beat(qint64 nowMs);
    qint64 current() const { return m_serial; }
    // Whether a vote carrying `serial` arriving at nowMs is fresh: that beat
    // went out at most kFreshMs ago. Unknown beats (too old, future) are not.
    bool fresh(qint64 serial, qint64 nowMs) const;

private:
    static constexpr std::size_t kKept = 8;
    std::array<qint64, kKept> m_sentAt{};
    qint64 m_serial = 0;
};

// The judge link for a phone: http://<address>:<port>/j/<code>.
QString joinLink(const QString& address, quint16 port, const QString& code);

// The phone port box: a port as in the other port boxes, and none of the
// contest's own (6999, 7000–7099, 8000–8099, 9000, 11000, and 10000 on, where
// the relay dials the big screen from 10000 + k).
link::Checked<quint16> checkPortBox(QStringView caption, QStringView box);

} // namespace phonewire
} // namespace tamsel::hub
