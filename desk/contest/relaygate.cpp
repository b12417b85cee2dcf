#include "desk/contest/relaygate.h"

#include "common/link/contestlink.h"

#include <array>

namespace tamsel::contest {

using link::ContestLink;

void RelayGate::setRelayAddress(const QString& address)
{
    // Cleared while a relay is linked, that relay stays; otherwise the next
    // link decides, or the operator's choice replaces one that came first.
    m_bound = address.isEmpty() && m_linked ? relay() : QString();
    m_set = address;
}

void RelayGate::open()
{
    m_open = true;
    m_refused.clear();
    m_refusals = 0;
    if (!m_linked)
        m_bound.clear();
}

void RelayGate::close()
{
    m_open = false;
    m_linked = false;
}

bool RelayGate::admit(const QString& peer)
{
    if (m_open && m_set.isEmpty() && m_bound.isEmpty())
        m_bound = peer;
    if (!peer.isEmpty() && peer == relay()) {
        m_linked = true;
        return true;
    }
    m_refused = peer;
    ++m_refusals;
    return false;
}

bool RelayGate::isRelay(const QString& peer) const
{
    return !peer.isEmpty() && peer == relay();
}

void RelayGate::dropped()
{
    m_linked = false;
}

QString RelayGate::status() const
{
    if (!m_open)
        return {};
    QString text;
    if (m_linked)
        text = QStringLiteral("中继%1已连接").arg(relay());
    else if (relay().isEmpty())
        text = QStringLiteral("等待中继连接");
    else
        text = QStringLiteral("等待中继%1连接").arg(relay());
    if (m_refusals > 0) {
        text += QStringLiteral("；已拒绝%1的连接").arg(m_refused.isEmpty() ? QStringLiteral("未知地址") : m_refused);
        if (m_refusals > 1)
            text += QStringLiteral("（共%1次）").arg(m_refusals);
    }
    return text;
}

namespace {

// The length of the vote at the start of `rest` ("@#toup", y or n, digits),
// or 0 when it does not start with one.
qsizetype voteLength(QByteArrayView rest)
{
    const QByteArray prefix = ContestLink::toWire(ContestLink::kVotePrefix.toString());
    if (!rest.startsWith(prefix) || rest.size() <= prefix.size() + 1)
        return 0;
    const char letter = rest[prefix.size()];
    if (letter != 'y' && letter != 'n')
        return 0;
    qsizetype end = prefix.size() + 1;
    while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9')
        ++end;
    return end > prefix.size() + 1 ? end : 0;
}

} // namespace

QList<QByteArray> splitGluedCommands(const QByteArray& read)
{
    static const std::array<QByteArray, 6> bare = {
        ContestLink::toWire(ContestLink::kListStart.toString()),
        ContestLink::toWire(ContestLink::kLinkGreeting.toString()),
        ContestLink::toWire(ContestLink::kAnnounce.toString()),
        ContestLink::toWire(ContestLink::kWipe.toString()),
        ContestLink::toWire(ContestLink::kLoadScores.toString()),
        ContestLink::toWire(ContestLink::kEmptyLine.toString()),
    };
    QList<QByteArray> parts;
    qsizetype at = 0;
    while (at < read.size()) {
        const QByteArrayView rest = QByteArrayView(read).sliced(at);
        qsizetype length = voteLength(rest);
        for (const QByteArray& word : bare)
            if (length == 0 && rest.startsWith(word))
                length = word.size();
        // Anything else in the read: it is one message, as it always was.
        if (length == 0)
            return { read };
        parts << read.sliced(at, length);
        at += length;
    }
    return parts.size() > 1 ? parts : QList<QByteArray> { read };
}

} // namespace tamsel::contest
