/*
 * Queues messages in two lanes, m_queue for plain sends and m_states for keyed states, and drains
 * them through pump. Each pump call sends at most one message and rearms the single-shot timer
 * while anything waits. send and sendState call pump directly only when the timer is idle, because
 * an armed timer means a pump is already due. m_sinceSend marks the last send across all calls and
 * so enforces the interval. Losses are reported only for states, through stateLost.
 */
#include "common/link/pacedsender.h"

#include <algorithm>
#include <vector>

namespace tamsel::link {

PacedSender::PacedSender(QObject* parent, int intervalMs)
    : QObject(parent)
    , m_intervalMs(intervalMs)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PacedSender::pump);
}

void PacedSender::enqueue(Item item)
{
    // At kMaxPending waiting items the new one is refused and counted; lose reports it only if it
    // is a state, so a refused plain message vanishes silently.
    if (qsizetype(m_queue.size()) >= kMaxPending) {
        ++m_dropped;
        lose(item);
        return;
    }
    m_queue.push_back(std::move(item));
}

void PacedSender::lose(const Item& item)
{
    if (item.state)
        emit stateLost(item.key);
}

void PacedSender::send(TcpLink* link, const QString& message, IfDown ifDown)
{
    enqueue({link, message, ifDown});
    if (!m_timer.isActive())
        pump();
}

void PacedSender::send(TcpLink* link, const QStringList& messages, IfDown ifDown)
{
    for (const QString& m : messages)
        enqueue({link, m, ifDown});
    if (!m_timer.isActive())
        pump();
}

void PacedSender::sendState(TcpLink* link, int key, const QString& message, IfDown ifDown)
{
    // A state for a key already waiting replaces it in place and keeps its turn; the replaced
    // state is not reported. A new key meeting a full lane is dropped and reported.
    const auto same = std::find_if(m_states.begin(), m_states.end(), [key](const Item& i) { return i.key == key; });
    const Item item{link, message, ifDown, key, true};
    if (same != m_states.end()) {
        *same = item;
    } else if (qsizetype(m_states.size()) >= kMaxPending) {
        ++m_dropped;
        lose(item);
    } else {
        m_states.push_back(item);
    }
    if (!m_timer.isActive())
        pump();
}

void PacedSender::settleStates()
{
    // Moving the states behind the plain messages queued so far puts them ahead of any sent later.
    // enqueue's cap still applies, so states that do not fit are dropped and reported.
    std::deque<Item> states;
    states.swap(m_states);
    for (Item& item : states)
        enqueue(std::move(item));
}

void PacedSender::clear()
{
    // Losses are reported only after both lanes are empty, so a stateLost handler that queues
    // again starts fresh. The timer stays armed; its pump then finds nothing and emits finished.
    std::deque<Item> dropped;
    dropped.swap(m_queue);
    for (Item& item : m_states)
        dropped.push_back(std::move(item));
    m_states.clear();
    for (const Item& item : dropped)
        lose(item);
}

std::deque<PacedSender::Item>* PacedSender::nextLane()
{
    if (!m_queue.empty())
        return &m_queue;
    if (!m_states.empty())
        return &m_states;
    return nullptr;
}

void PacedSender::pump()
{
    // The next send waits a whole interval after the last one, even when the
    // timer fired late, so two messages never leave close together.
    if (m_sinceSend.isValid() && m_sinceSend.elapsed() < m_intervalMs) {
        m_timer.start(int(m_intervalMs - m_sinceSend.elapsed()));
        return;
    }
    // Losses are told once this send is done, so that whoever hears of one
    // may queue again.
    std::vector<Item> lost;
    const auto tellLosses = [&] {
        for (const Item& item : lost)
            lose(item);
    };
    while (std::deque<Item>* lane = nextLane()) {
        Item& head = lane->front();
        // A destroyed link (null QPointer) is always lost. A Wait item stays at the head and
        // blocks everything behind it until its link connects.
        if (!head.link || head.link->state() != TcpLink::State::Connected) {
            if (head.link && head.ifDown == IfDown::Wait) {
                m_timer.start(m_intervalMs);
                tellLosses();
                return;
            }
            lost.push_back(std::move(head));
            lane->pop_front();
            continue;
        }
        Item item = std::move(head);
        lane->pop_front();
        // A failed send loses the message; nothing is retried.
        if (!item.link->send(item.message))
            lost.push_back(item);
        m_sinceSend.start();
        // more is taken before the signals; pending is checked again after them because a handler
        // of sent or stateLost may have queued something, in which case finished waits.
        const bool more = pending() > 0;
        if (more)
            m_timer.start(m_intervalMs);
        emit sent(item.message);
        tellLosses();
        if (!more && pending() == 0)
            emit finished();
        return;
    }
    // Reached when both lanes are empty, including a pump on an already empty queue after clear or
    // after every head was skipped.
    tellLosses();
    emit finished();
}

} // namespace tamsel::link
