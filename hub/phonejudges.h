#pragma once

#include "hub/judgechannel.h"
#include "hub/phoneseats.h"
#include "hub/phonewire.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QTcpSocket;
class QTimer;
class QWebSocket;
class QWebSocketServer;

namespace tamsel::link {
class TcpLink;
}

namespace tamsel::hub {

// Judges on phones. One port serves both the judge page and the page's
// WebSocket: each connection's request head is read here (size-limited and
// timed), a GET of the link is answered with the page, an upgrade is handed
// to Qt's WebSocket server, anything else is refused with its HTTP status.
// A page that joins takes a judge number from the relay's roster (see
// PhoneSeats); its taps go to the relay through `forwardVote`, and the
// relay's loops reach it through channel().
class PhoneJudges : public QObject {
    Q_OBJECT

public:
    // A connection that has not sent its whole head by then is closed.
    static constexpr int kHeadTimeoutMs = 5000;
    // Heads waiting at once, from one address and in all; beyond that the
    // oldest waiting one is closed.
    static constexpr int kHeadsPerAddress = 8;
    static constexpr int kMaxHeads = 256;

    PhoneJudges(JudgeRoster& roster, QObject* parent = nullptr);
    ~PhoneJudges() override;

    // Listens on every address of this computer. False when the port cannot
    // be taken (errorString() says why). Pages joined on another port are
    // told the relay is going away: their link no longer works.
    bool listen(quint16 port);
    void stopListening();
    bool listening() const;
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }

    PhoneSeats& seats() { return m_seats; }
    const PhoneSeats& seats() const { return m_seats; }
    // Locks or opens joins. Locking does not touch phones already joined.
    void setLocked(bool locked) { m_seats.setLocked(locked); }
    // A new code: the old link answers 403 from now on.
    void renewCode() { m_seats.renewCode(); }

    // Judge n's channel while n is a phone's: its page's link, or, while the
    // phone is away and n is kept for it, one that is not connected (closing
    // it still revokes the phone). nullptr when n is not a phone's.
    JudgeChannel* channel(int number);
    // The operator drops judge n: its key is revoked, its page shows 已断开.
    void drop(int number);
    // The relay is closing: every page is told so and will try again.
    void goAway();
    // Pages joined now.
    int joined() const { return int(m_links.size()); }
    // Connections still sending their request head.
    int waitingHeads() const { return int(m_heads.size()); }

    // Hands a tap of judge n on to the big screen; true when it went on.
    std::function<bool(int number, bool agree)> forwardVote;

signals:
    void seated(int number, const QString& address);
    void refused(const QString& address, tamsel::hub::PhoneSeats::Outcome why);
    // Judge n's page is gone (closed, silent too long, replaced or dropped).
    void left(int number);
    // Out of descriptors the port stops accepting for a while.
    void acceptPausedChanged(bool paused);

private:
    class PhoneLink;
    class AwayPhone;

    void onRequest(int requestId);
    void readHeadOf(QTcpSocket* socket);
    void finishHead(QTcpSocket* socket);
    void answerAndClose(QTcpSocket* socket, const QByteArray& response);
    void onUpgraded();
    void admit(QWebSocket* socket);
    void onPageMessage(int number, QWebSocket* socket, const QString& message);
    void onPageGone(int number, QWebSocket* socket);
    void endLink(int number, phonewire::Close code);
    void beat();
    qint64 nowMs() const;

    JudgeRoster& m_roster;
    PhoneSeats m_seats;
    phonewire::BeatClock m_beats;
    link::TcpLink* m_listener = nullptr;
    QWebSocketServer* m_sockets = nullptr;
    QTimer* m_beatTimer = nullptr;
    quint16 m_port = 0;
    QString m_error;
    struct Head {
        QString address;
        qint64 since = 0;
    };
    std::map<QTcpSocket*, Head> m_heads;
    std::map<int, std::unique_ptr<PhoneLink>> m_links;
    std::map<int, std::unique_ptr<AwayPhone>> m_away;
};

} // namespace tamsel::hub
