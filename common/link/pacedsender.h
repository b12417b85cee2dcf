#pragma once

#include "common/link/contestlink.h"
#include "common/link/tcplink.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <deque>

namespace tamsel::link {

// Sends queued messages one per tick (10 ms by default), so that each one
// reaches its peer in a read of its own: a receiver handles everything one
// read returns as one message. Messages go out in the order queued, to the
// link given with each; at least one interval lies between two sends, also
// across separate bursts. Send every message of one link through one sender
// to keep them apart from each other too.
//
// Score list to the big screen (waits while the link is down):
//   pacer.clear();
//   pacer.send(&screen, ContestLink::scoreList(box), PacedSender::IfDown::Wait);
// A judge text to every judge slot (a slot that cannot take it is skipped):
//   for (int i = 1; i <= sock.highest(); ++i) pacer.send(&sock[i], text, PacedSender::IfDown::Skip);
// A judge's vote, a state that a newer vote of the same judge replaces:
//   pacer.sendState(&screen, judgeSlot, ContestLink::vote(...), PacedSender::IfDown::Skip);
//
// Fairness under a flood: messages queued with send() go out before any
// state, each key holds at most one waiting state (in the place its first
// one took), and at most kMaxPending messages wait in each lane; beyond
// that new ones are dropped and counted. A state that never goes out is
// reported (stateLost), so its sender can be told.
class PacedSender : public QObject {
    Q_OBJECT
public:
    // What a queued message does when its link is not connected at its turn.
    enum class IfDown {
        Wait, // stay at the head of the queue and try again at the next tick
        Skip, // drop it and go on with the next message at once
    };

    explicit PacedSender(QObject* parent = nullptr, int intervalMs = ContestLink::kPacingMs);

    static constexpr qsizetype kMaxPending = 1000;

    void send(TcpLink* link, const QString& message, IfDown ifDown = IfDown::Wait);
    void send(TcpLink* link, const QStringList& messages, IfDown ifDown = IfDown::Wait);
    // Queues a state under `key`, or replaces the state of that key still
    // waiting; it goes out after every message queued with send().
    void sendState(TcpLink* link, int key, const QString& message, IfDown ifDown = IfDown::Wait);

    // The states waiting now go out before anything queued after this
    // call (a vote cast before the next speaker's name stays before it).
    void settleStates();
    // Drops every message not sent yet.
    void clear();
    qsizetype pending() const { return qsizetype(m_queue.size() + m_states.size()); }
    // Waiting messages queued with send(), the states left out.
    qsizetype queued() const { return qsizetype(m_queue.size()); }
    // Messages refused because their lane was full, since construction.
    qint64 dropped() const { return m_dropped; }
    int intervalMs() const { return m_intervalMs; }

signals:
    void sent(const QString& message); // a message went out (or its send failed and it was lost)
    void finished();                   // the queue ran empty
    // A state of `key` was dropped (its link was down at its turn, its lane
    // was full, the queue was cleared) or its send failed; a state replaced
    // by a newer one of its key is not lost.
    void stateLost(int key);

private:
    struct Item {
        QPointer<TcpLink> link;
        QString message;
        IfDown ifDown;
        int key = 0; // a state's key; 0 for messages queued with send()
        bool state = false;
    };
    void enqueue(Item item);
    void lose(const Item& item);
    void pump();
    std::deque<Item>* nextLane();

    std::deque<Item> m_queue;  // in order, ahead of the states
    std::deque<Item> m_states; // one per key
    qint64 m_dropped = 0;
    QTimer m_timer;
    QElapsedTimer m_sinceSend;
    int m_intervalMs;
};

} // namespace tamsel::link
