#include "common/link/pacedsender.h"

namespace tamsel::link {

PacedSender::PacedSender(QObject* parent, int intervalMs)
    : QObject(parent)
    , m_intervalMs(intervalMs)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PacedSender::pump);
}

void PacedSender::send(TcpLink* link, const QString& message, IfDown ifDown)
{
    m_queue.push_back({link, message, ifDown});
    if (!m_timer.isActive())
        pump();
}

void PacedSender::send(TcpLink* link, const QStringList& messages, IfDown ifDown)
{
    for (const QString& m : messages)
        m_queue.push_back({link, m, ifDown});
    if (!m_timer.isActive())
        pump();
}

void PacedSender::clear()
{
    m_queue.clear();
}

void PacedSender::pump()
{
    // The next send waits a whole interval after the last one, even when the
    // timer fired late, so two messages never leave close together.
    if (m_sinceSend.isValid() && m_sinceSend.elapsed() < m_intervalMs) {
        m_timer.start(int(m_intervalMs - m_sinceSend.elapsed()));
        return;
    }
    while (!m_queue.empty()) {
        Item& head = m_queue.front();
        if (!head.link || head.link->state() != TcpLink::State::Connected) {
            if (head.link && head.ifDown == IfDown::Wait) {
                m_timer.start(m_intervalMs);
                return;
            }
            m_queue.pop_front();
            continue;
        }
        const QPointer<TcpLink> link = head.link;
        const QString message = std::move(head.message);
        m_queue.pop_front();
        link->send(message); // a failed send loses the message; nothing is retried
        m_sinceSend.start();
        const bool more = !m_queue.empty();
        if (more)
            m_timer.start(m_intervalMs);
        emit sent(message);
        if (!more && m_queue.empty())
            emit finished();
        return;
    }
    emit finished();
}

} // namespace tamsel::link
