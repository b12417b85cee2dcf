#pragma once

#include "tests/support/eventwait.h"

// Driving the relay and judge windows on loopback: waiting on the event
// loop, typing into boxes, a scripted big screen, and whole contests of real
// windows. Every address box is set to 127.0.0.1 before anything is sent.

#include "common/link/socketarray.h"
#include "common/link/tcplink.h"
#include "common/link/udplink.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace tamsel::hub {
class RelayWindow;
}
namespace tamsel::judge {
class JudgeWindow;
}

namespace tamsel::test {

inline const QString kLoopback = QStringLiteral("127.0.0.1");


// A control as the window opens: its caption or text, whether it shows and
// whether it can be used.
struct ControlCase {
    const char* name;
    QString text;
    bool shown = true;
    bool enabled = true;
};
inline void PrintTo(const ControlCase& c, std::ostream* os)
{
    *os << c.name;
}
// The caption or text of a label, box, button or text area.
QString textOf(QWidget* control);
// Checks the control of the shown window against the case.
void expectControl(QWidget& window, const ControlCase& c);

// Replaces a box's text the way a user does: select all, type.
void typeInto(QLineEdit* box, const QString& text);
void click(QAbstractButton* button);

// Every address box of the window becomes 127.0.0.1.
void useLoopback(hub::RelayWindow& relay);
void useLoopback(judge::JudgeWindow& judge);

// The big screen, scripted: listens on 127.0.0.1:11000, greets a relay
// with "ljcg" and records every read as one message (decoded from GBK).
class ScriptedScreen {
public:
    ScriptedScreen();
    bool listening() const;
    QStringList reads;        // every read, in order
    int greetingsAnswered = 0; // "ljcg" reads
    link::SocketArray sock;
    // Waits until `message` has been read; false if it never comes.
    bool waitForRead(const QString& message, int ms = 10000);
};

// A judge client reduced to its messages: registers from <host>:9000,
// connects from any free port and records what the relay sends. Hosts are
// addresses of the loopback net (127.0.0.2 is a host of its own there).
struct ScriptedJudge {
    link::UdpLink udp;
    link::TcpLink tcp;
    QStringList reads;
    qint64 bytesRead = 0; // everything the relay sent, in bytes
    bool keepReads = true; // false: only counted (long texts)
    qint64 number = 0;
    bool answerGreeting = true;
    QString host;

    explicit ScriptedJudge(const QString& fromHost = kLoopback);
    // The registration answer, or 0 when none came.
    qint64 registerWith(const QString& text = kLoopback, quint16 answerPort = 9000, int waitMs = 5000);
    // Registers, connects to 7000 + n and waits for the relay's number.
    bool join();
};

// A relay linked to a scripted big screen, with judges registered one after
// another. Windows are shown (offscreen) so that clicks land as a user's do.
class Contest {
public:
    Contest();
    ~Contest();

    hub::RelayWindow& relay() { return *m_relay; }
    ScriptedScreen& screen() { return *m_screen; }
    judge::JudgeWindow& judge(int number) { return *m_judges.at(std::size_t(number - 1)); }
    int judgeCount() const { return int(m_judges.size()); }

    // Presses 连接大屏幕 and waits until the greetings are exchanged.
    bool linkScreen();
    // A new judge window on loopback, registered and numbered; nullptr if
    // it never got its number. The registration counts seen after each
    // registration are kept in `counts`.
    judge::JudgeWindow* addJudge();
    // Takes a judge window out of the contest; the caller owns it now.
    std::unique_ptr<judge::JudgeWindow> release(judge::JudgeWindow* judge);

    std::vector<qint64> counts;

private:
    std::unique_ptr<ScriptedScreen> m_screen;
    std::unique_ptr<hub::RelayWindow> m_relay;
    std::vector<std::unique_ptr<judge::JudgeWindow>> m_judges;
};

// Presses 连接 on a judge and waits for its number.
bool registerJudge(judge::JudgeWindow& judge, int ms = 10000);

} // namespace tamsel::test
