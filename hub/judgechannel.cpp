/*
 * Maps a judge number to the channel the relay's loops use. For numbers 1 and up, the phone lookup
 * is asked first. Otherwise the number gets a wrapper over the TCP slot of that number. A number
 * outside 0…highest gets the one shared channel that is never connected. Tcp wrappers are made on
 * first use and kept in m_tcp at the index of their slot.
 */
#include "hub/judgechannel.h"

#include "common/link/socketarray.h"
#include "common/link/tcplink.h"

namespace tamsel::hub {

// A desktop judge: slot n of the TCP links, as the relay has always used it.
class JudgeChannels::Tcp final : public JudgeChannel {
public:
    explicit Tcp(link::TcpLink& link)
        : m_link(link)
    {
    }
    Kind kind() const override { return Kind::Desktop; }
    bool connected() const override { return m_link.state() == link::TcpLink::State::Connected; }
    bool send(const QString& text) override { return m_link.send(text); }
    void close() override { m_link.close(); }
    QString peerAddress() const override { return m_link.peerAddress(); }

private:
    link::TcpLink& m_link;
};

class JudgeChannels::None final : public JudgeChannel {
public:
    Kind kind() const override { return Kind::Desktop; }
    bool connected() const override { return false; }
    bool send(const QString&) override { return false; }
    void close() override { }
    QString peerAddress() const override { return {}; }
};

JudgeChannels::JudgeChannels(link::SocketArray& links, PhoneLookup phones)
    : m_links(links)
    , m_phones(std::move(phones))
    , m_none(std::make_unique<None>())
{
}

JudgeChannels::~JudgeChannels() = default;

JudgeChannel& JudgeChannels::at(int number)
{
    // Number 0 never goes to the phone lookup, so it always means TCP slot 0. A phone that holds n
    // hides slot n.
    if (number >= 1 && m_phones) {
        if (JudgeChannel* phone = m_phones(number))
            return *phone;
    }
    if (number < 0 || number > m_links.highest())
        return *m_none;
    // Slots are never removed, so a wrapper stays valid once made.
    while (int(m_tcp.size()) <= number)
        m_tcp.push_back(std::make_unique<Tcp>(m_links[int(m_tcp.size())]));
    return *m_tcp[std::size_t(number)];
}

} // namespace tamsel::hub
