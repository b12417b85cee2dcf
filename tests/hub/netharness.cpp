/*
 * Drives the relay and judge windows the way a user would, by typing into boxes and clicking, and
 * adds two scripted peers. ScriptedScreen listens on the big screen's port, greets each relay link
 * and records every message. ScriptedJudge registers by datagram and then connects over TCP.
 * Contest owns one screen, one relay and the judges it adds, and destroys them judges first.
 * linkScreen has to succeed before the screen can see any vote, and addJudge registers judges one
 * at a time, so judge(j) is the j-th window added.
 */
#include "tests/hub/netharness.h"

#include "common/link/contestlink.h"
#include "common/link/tcplink.h"
#include "hub/relaywindow.h"
#include "judge/judgewindow.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace tamsel::test {

using link::ContestLink;
using link::TcpLink;


// Tries label, line edit, button and plain text area in that order; any other widget gives "<no
// text>", so a case naming one fails on its text.
QString textOf(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* box = qobject_cast<QLineEdit*>(control))
        return box->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
        return edit->toPlainText();
    return QStringLiteral("<no text>");
}

void expectControl(QWidget& window, const ControlCase& c)
{
    // The control is found by object name. ASSERT_NE returns from this function, so the other
    // checks are skipped when the name is missing.
    auto* control = window.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(textOf(control), c.text);
    EXPECT_EQ(control->isVisible(), c.shown);
    EXPECT_EQ(control->isEnabled(), c.enabled);
}

void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    // Typing nothing would leave the selected text in place, so an empty text is cleared with
    // Delete.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

void useLoopback(hub::RelayWindow& relay)
{
    typeInto(relay.screenAddressBox, kLoopback);
    typeInto(relay.judgeAddressBox, kLoopback);
}

void useLoopback(judge::JudgeWindow& judge)
{
    typeInto(judge.ownAddressBox, kLoopback);
    typeInto(judge.serverAddressBox, kLoopback);
}

// ----- scripted big screen ---------------------------------------------------------

ScriptedScreen::ScriptedScreen()
{
    // Slot 0 is the listener, so highestClosed() returning 0 means no closed slot can be reused
    // and a new one is added. The greeting goes out only if the accept succeeds.
    QObject::connect(&sock, &link::SocketArray::connectionRequest, [this](int, int id) {
        int i = sock.highestClosed();
        if (i == 0)
            i = sock.add();
        if (sock[i].accept(id))
            sock[i].send(ContestLink::linkGreeting());
    });
    QObject::connect(&sock, &link::SocketArray::dataArrival, [this](int i, qint64) {
        const QString message = sock[i].readText();
        // Empty reads are neither recorded nor counted.
        if (message.isEmpty())
            return;
        reads << message;
        if (message == ContestLink::linkGreeting())
            ++greetingsAnswered;
    });
    sock[0].listen(ContestLink::kBigScreenPort, QHostAddress(QHostAddress::LocalHost));
}

bool ScriptedScreen::listening() const
{
    return sock[0].state() == TcpLink::State::Listening;
}

bool ScriptedScreen::waitForRead(const QString& message, int ms)
{
    return waitFor([&] { return reads.contains(message); }, ms);
}

// ----- scripted judge ----------------------------------------------------------------

ScriptedJudge::ScriptedJudge(const QString& fromHost)
    : host(fromHost)
{
    QObject::connect(&tcp, &TcpLink::dataArrival, [this](qint64) {
        const QByteArray bytes = tcp.read();
        // Bytes are counted even when keepReads is false, so long texts can be measured without
        // keeping them.
        bytesRead += bytes.size();
        if (!keepReads)
            return;
        const QString r = ContestLink::fromWire(bytes);
        reads << r;
        if (answerGreeting && r == ContestLink::greeting())
            tcp.send(ContestLink::greeting());
    });
}

qint64 ScriptedJudge::registerWith(const QString& text, quint16 answerPort, int waitMs)
{
    QByteArray answer;
    // The answer lands in this local; if the bind fails or no answer comes, readRegistrationAnswer
    // gets nothing usable and 0 is returned.
    QObject::connect(&udp, &link::UdpLink::dataArrival, [&](qint64) { answer = udp.read(); });
    if (!udp.bind(answerPort, QHostAddress(host)))
        return 0;
    udp.sendTo(kLoopback, 6999, text);
    waitFor([&] { return !answer.isEmpty(); }, waitMs);
    udp.disconnect();
    udp.close();
    return ContestLink::readRegistrationAnswer(answer).value_or(0);
}

bool ScriptedJudge::join()
{
    const qint64 n = registerWith();
    if (n == 0)
        return false;
    // Local port 0 lets the system choose any free port; an answer of 3 gives relay port 7003.
    tcp.connectTo(kLoopback, quint16(7000 + n), 0, QHostAddress(host));
    if (!waitFor([&] { return reads.size() >= 2; }, 5000))
        return false;
    // Skips the seven characters of "@#@pwhm", so "@#@pwhm12" gives 12. The number is stored
    // before the prefix is checked.
    number = reads.at(1).mid(7).toLongLong();
    return reads.at(0) == ContestLink::greeting() && reads.at(1).startsWith(QStringLiteral("@#@pwhm"));
}

// ----- whole contests ----------------------------------------------------------------

bool registerJudge(judge::JudgeWindow& judge, int ms)
{
    click(judge.connectButton);
    // A number alone is not enough: the title must also have moved away from "tamseljudge".
    return waitFor(
        [&] { return !judge.judgeNumberBox->text().isEmpty() && judge.windowTitle() != QStringLiteral("tamseljudge"); },
        ms);
}

Contest::Contest()
    : m_screen(std::make_unique<ScriptedScreen>())
    , m_relay(std::make_unique<hub::RelayWindow>())
{
    m_relay->load();
    useLoopback(*m_relay);
    m_relay->show();
}

Contest::~Contest()
{
    // Judges leave first, then the relay, then the big screen.
    m_judges.clear();
    m_relay.reset();
    m_screen.reset();
}

bool Contest::linkScreen()
{
    // Only greetings that arrive after this click count, so calling it again on a screen that is
    // already linked still waits for a fresh exchange.
    const int before = m_screen->greetingsAnswered;
    click(m_relay->connectScreenButton);
    return waitFor([&] {
        return m_screen->greetingsAnswered > before && m_relay->screenLink->state() == TcpLink::State::Connected;
    });
}

judge::JudgeWindow* Contest::addJudge()
{
    auto judge = std::make_unique<judge::JudgeWindow>();
    judge->load();
    useLoopback(*judge);
    judge->show();
    if (!registerJudge(*judge))
        return nullptr;
    // Records the relay's registration count as it stands once this judge is numbered.
    counts.push_back(m_relay->relay().registrations());
    m_judges.push_back(std::move(judge));
    return m_judges.back().get();
}

std::unique_ptr<judge::JudgeWindow> Contest::release(judge::JudgeWindow* judge)
{
    // A judge that is not held here gives nullptr. After an erase the later judges move down, so
    // judge(number) no longer matches their numbers.
    const auto it = std::find_if(
        m_judges.begin(), m_judges.end(), [judge](const auto& j) { return j.get() == judge; });
    if (it == m_judges.end())
        return nullptr;
    std::unique_ptr<judge::JudgeWindow> out = std::move(*it);
    m_judges.erase(it);
    return out;
}

} // namespace tamsel::test
