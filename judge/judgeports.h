#pragma once

#include "common/link/boxcheck.h"

#include <QString>
#include <QStringView>

namespace tamsel::judge {

// The boxes of the judge's window that its sockets are set up from.
struct JudgeBoxes {
    QString ownAddress;    // sent as the registration
    QString serverAddress;
    QString serverPort;
    QString localPort;
};

// Where the registration goes: to the server's port − 1, from the local
// port + 1000, carrying this computer's address.
struct RegistrationPlan {
    QString serverAddress;
    quint16 remotePort = 0;
    quint16 localPort = 0;
    QString datagram;
};

// A connection attempt: from the local port to the server's port.
struct LinkPorts {
    QString serverAddress;
    quint16 remotePort = 0;
    quint16 localPort = 0;
};

// The two port boxes after the relay's answer n: both raised by n.
struct RaisedPorts {
    QString serverPort;
    QString localPort;
};

// The judge's port arithmetic on the texts of its boxes. Each call checks
// the boxes it uses and says what is wrong when one cannot be used.
class JudgePorts {
public:
    // How the boxes are named in the problem texts.
    static constexpr QStringView kOwnAddress = u"本机IP";
    static constexpr QStringView kServerAddress = u"服务器IP";
    static constexpr QStringView kServerPort = u"服务器端口";
    static constexpr QStringView kLocalPort = u"本地端口";

    static link::Checked<RegistrationPlan> registration(const JudgeBoxes& boxes);
    static link::Checked<RaisedPorts> raised(const JudgeBoxes& boxes, qint64 answer);
    static link::Checked<LinkPorts> linkPorts(const JudgeBoxes& boxes);
    // The server-port box one higher, as the fallback does when the local
    // port is busy.
    static link::Checked<QString> nextServerPort(const JudgeBoxes& boxes);

    // The window's caption once the relay gave the judge its number.
    static QString caption(QStringView number);

    // The address the judge's sockets talk from: the loopback address of its
    // own box when the relay is on this machine too, so that the relay tells
    // several judges there apart; otherwise empty (the system picks, as a
    // box showing another interface's address must not decide the route).
    static QString bindAddress(const JudgeBoxes& boxes);
};

} // namespace tamsel::judge
