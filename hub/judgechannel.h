#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tamsel::link {
class SocketArray;
}

namespace tamsel::hub {

// What the relay's loops need of the link behind a judge number, whichever
// kind carries it: a desktop judge's TCP slot or a phone's page.
class JudgeChannel {
public:
    enum class Kind { Desktop, Phone };

    virtual ~JudgeChannel() = default;
    virtual Kind kind() const = 0;
    virtual bool connected() const = 0;
    // A judge's text relayed to this judge; false when it could not go.
    virtual bool send(const QString& text) = 0;
    // The operator drops this judge.
    virtual void close() = 0;
    // Dotted, empty when not connected.
    virtual QString peerAddress() const = 0;
};

// Judge number n's channel: the phone's while a phone holds n (or n is kept
// for an absent phone), else slot n of the relay's TCP links.
class JudgeChannels {
public:
    using PhoneLookup = std::function<JudgeChannel*(int number)>;

    JudgeChannels(link::SocketArray& links, PhoneLookup phones);
    ~JudgeChannels();

    // 0 … the highest slot; any other number has a channel that is never connected.
    JudgeChannel& at(int number);

private:
    class Tcp;
    class None;
    link::SocketArray& m_links;
    PhoneLookup m_phones;
    std::vector<std::unique_ptr<Tcp>> m_tcp;
    std::unique_ptr<None> m_none;
};

} // namespace tamsel::hub
