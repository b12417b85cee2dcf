#include "common/link/pacedsender.h"

#include <algorithm>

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
    if (qsizetype(m_queue.size()) >= kMaxPending) {
        ++m_dropped;
        return;
    }
    m_queue.push_back(std::move(item));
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
    const auto same = std::find_if(m_states.begin(), m_states.end(), [key](const Item& i) { return i.key == key; });
    if (same != m_states.end())
        *same = {link, message, ifDown, key};
    else if (qsizetype(m_states.size()) >= kMaxPending)
        ++m_dropped;
    else
        m_states.push_back({link, message, ifDown, key});
    if (!m_timer.isActive())
        pump();
}

void PacedSender::clear()
{
    m_queue.clear();
    m_states.clear();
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
    while (std::deque<Item>* lane = nextLane()) {
        Item& head = lane->front();
        if (!head.link || head.link->state() != TcpLink::State::Connected) {
            if (head.link && head.ifDown == IfDown::Wait) {
                m_timer.start(m_intervalMs);
                return;
            }
            lane->pop_front();
            continue;
        }
        const QPointer<TcpLink> link = head.link;
        const QString message = std::move(head.message);
        lane->pop_front();
        link->send(message); // a failed send loses the message; nothing is retried
        m_sinceSend.start();
        const bool more = pending() > 0;
        if (more)
            m_timer.start(m_intervalMs);
        emit sent(message);
        if (!more && pending() == 0)
            emit finished();
        return;
    }
    emit finished();
}

} // namespace tamsel::link
