/*
 * Runs the judge's window: it registers with a relay by a UDP datagram, raises its port boxes by
 * the relay's answer, then dials the relay over TCP every 500 ms until linked, and sends texts or
 * votes over that link. Three timers drive the status line, the dialing and the rejoining.
 * m_recovery keeps the port boxes as they were at 连接 and decides when a lost link registers again.
 * m_relayAddress, set at registration, is the only peer whose answers and connection requests are
 * taken.
 */
#include "judge/judgewindow.h"

#include "common/link/contestlink.h"
#include "common/link/netaddress.h"
#include "common/link/tcplink.h"
#include "common/link/udplink.h"
#include "common/platform/services.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace tamsel::judge {
namespace {

using link::ContestLink;
using link::TcpLink;

// Shared by an accepted incoming link and a successful listen fallback.
const QString kConnectedNow = QStringLiteral("已建立连接了 ");

// All times handed to m_recovery come from the platform clock service, so they share one time
// base.
qint64 nowMs()
{
    return platform::services().clock->tickMs();
}

} // namespace

JudgeWindow::JudgeWindow(QWidget* parent)
    : QWidget(parent)
{
    // Replaced by the judge-number caption once the relay sends a number.
    setWindowTitle(QStringLiteral("tamseljudge"));
    buildControls();
    layOut();
    // Must follow layOut, because showScoreControls adjusts stretch through the installed layout.
    // Score mode matches scoreModeOption being checked.
    showScoreControls(true);
}

JudgeWindow::~JudgeWindow() = default;

void JudgeWindow::buildControls()
{
    // Parented to the window, so Qt deletes both sockets with it.
    relayLink = new TcpLink(this);
    registrationLink = new link::UdpLink(this);

    ownAddressCaption = new QLabel(QStringLiteral("获得本机IP"), this);
    serverAddressCaption = new QLabel(QStringLiteral("服务器IP"), this);
    serverPortCaption = new QLabel(QStringLiteral("服务器端口"), this);
    localPortCaption = new QLabel(QStringLiteral("本地端口"), this);
    ownAddressBox = new QLineEdit(QStringLiteral("193.168.1.4"), this);
    serverAddressBox = new QLineEdit(QStringLiteral("192.168.1.2"), this);
    serverPortBox = new QLineEdit(QStringLiteral("7000"), this);
    localPortBox = new QLineEdit(QStringLiteral("8000"), this);
    ownAddressCaption->setBuddy(ownAddressBox);
    serverAddressCaption->setBuddy(serverAddressBox);
    serverPortCaption->setBuddy(serverPortBox);
    localPortCaption->setBuddy(localPortBox);
    judgeNumberBox = new QLineEdit(this);
    // Holds the number the relay assigns; texts and votes carry it, and it is empty until the
    // relay sends one.
    judgeNumberBox->setVisible(false);
    connectButton = new QPushButton(QStringLiteral("连接"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    voteModeOption = new QRadioButton(QStringLiteral("投票模式"), this);
    scoreModeOption = new QRadioButton(QStringLiteral("打分模式"), this);
    scoreModeOption->setChecked(true);
    receivedBox = new QPlainTextEdit(QStringLiteral("接收信息"), this);
    receivedBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    receivedBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    receivedBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    textToSendBox = new QLineEdit(QStringLiteral("发送信息"), this);
    withNumberCheck = new QCheckBox(QStringLiteral("发送信息带编号"), this);
    sendTextButton = new QPushButton(QStringLiteral("发送信息"), this);
    clearReceivedButton = new QPushButton(QStringLiteral("清空"), this);
    agreeButton = new QPushButton(QStringLiteral("赞成票"), this);
    opposeButton = new QPushButton(QStringLiteral("反对票"), this);
    // Hidden until a vote cannot be sent, the link is lost, or the relay itself sends the
    // vote-lost text.
    voteNoticeLabel = new QLabel(ContestLink::kVoteLost.toString(), this);
    voteNoticeLabel->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    voteNoticeLabel->setVisible(false);
    statusLine = new QLabel(QStringLiteral("提示:"), this);
    statusLine->setWordWrap(true);

    statusTimer = new QTimer(this);
    statusTimer->setInterval(500);
    relayDialTimer = new QTimer(this);
    relayDialTimer->setInterval(500);
    rejoinTimer = new QTimer(this);
    // Ticks faster than the other timers; each tick only asks m_recovery whether a new
    // registration is due.
    rejoinTimer->setInterval(250);

    const std::pair<QObject*, const char16_t*> names[] = { { relayLink, u"relayLink" },
        { registrationLink, u"registrationLink" }, { ownAddressCaption, u"ownAddressCaption" },
        { serverAddressCaption, u"serverAddressCaption" }, { serverPortCaption, u"serverPortCaption" },
        { localPortCaption, u"localPortCaption" }, { ownAddressBox, u"ownAddressBox" },
        { serverAddressBox, u"serverAddressBox" }, { serverPortBox, u"serverPortBox" },
        { localPortBox, u"localPortBox" }, { judgeNumberBox, u"judgeNumberBox" }, { connectButton, u"connectButton" },
        { cancelButton, u"cancelButton" }, { voteModeOption, u"voteModeOption" },
        { scoreModeOption, u"scoreModeOption" }, { receivedBox, u"receivedBox" }, { textToSendBox, u"textToSendBox" },
        { withNumberCheck, u"withNumberCheck" }, { sendTextButton, u"sendTextButton" },
        { clearReceivedButton, u"clearReceivedButton" }, { agreeButton, u"agreeButton" },
        { opposeButton, u"opposeButton" }, { voteNoticeLabel, u"voteNoticeLabel" }, { statusLine, u"statusLine" },
        { statusTimer, u"statusTimer" }, { relayDialTimer, u"relayDialTimer" }, { rejoinTimer, u"rejoinTimer" } };
    // Object names let findChild and style sheets reach each control by name.
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromUtf16(name));

    connect(connectButton, &QPushButton::clicked, this, &JudgeWindow::registerWithRelay);
    connect(cancelButton, &QPushButton::clicked, this, &JudgeWindow::cancelRegistration);
    connect(sendTextButton, &QPushButton::clicked, this, &JudgeWindow::sendText);
    connect(clearReceivedButton, &QPushButton::clicked, this, &JudgeWindow::clearReceived);
    connect(agreeButton, &QPushButton::clicked, this, &JudgeWindow::voteAgree);
    connect(opposeButton, &QPushButton::clicked, this, &JudgeWindow::voteOppose);
    connect(voteModeOption, &QRadioButton::clicked, this, &JudgeWindow::enterVoteMode);
    connect(scoreModeOption, &QRadioButton::clicked, this, &JudgeWindow::enterScoreMode);
    connect(statusTimer, &QTimer::timeout, this, &JudgeWindow::refreshStatus);
    connect(relayDialTimer, &QTimer::timeout, this, &JudgeWindow::dialRelay);
    connect(rejoinTimer, &QTimer::timeout, this, &JudgeWindow::rejoinTick);
    connect(registrationLink, &link::UdpLink::dataArrival, this, &JudgeWindow::onRegistrationAnswer);
    connect(registrationLink, &link::UdpLink::error, this, &JudgeWindow::onRegistrationError);
    connect(relayLink, &TcpLink::dataArrival, this, &JudgeWindow::onRelayData);
    connect(relayLink, &TcpLink::connectionRequest, this, &JudgeWindow::onRelayConnectionRequest);
    connect(relayLink, &TcpLink::closed, this, &JudgeWindow::onRelayClosed);
    connect(relayLink, &TcpLink::error, this, &JudgeWindow::onRelayError);
    for (QLineEdit* box : {ownAddressBox, serverAddressBox, serverPortBox, localPortBox})
        connect(box, &QLineEdit::textEdited, this, [this] { report({}); });
}

void JudgeWindow::layOut()
{
    const QFontMetrics fm(font());
    const int boxWidth = fm.horizontalAdvance(QStringLiteral("255.255.255.255")) + fm.averageCharWidth() * 3;
    for (QLineEdit* box : {ownAddressBox, serverAddressBox, serverPortBox, localPortBox})
        box->setMinimumWidth(boxWidth);

    auto* boxes = new QGridLayout;
    boxes->setVerticalSpacing(fm.height() / 4);
    boxes->addWidget(ownAddressCaption, 0, 0);
    boxes->addWidget(serverAddressCaption, 0, 1);
    boxes->addWidget(ownAddressBox, 1, 0);
    boxes->addWidget(serverAddressBox, 1, 1);
    boxes->addWidget(serverPortCaption, 2, 0);
    boxes->addWidget(localPortCaption, 2, 1);
    boxes->addWidget(serverPortBox, 3, 0);
    boxes->addWidget(localPortBox, 3, 1);
    boxes->addWidget(connectButton, 4, 0);
    boxes->addWidget(cancelButton, 4, 1);
    boxes->setRowMinimumHeight(4, fm.height() * 2);

    auto* modes = new QHBoxLayout;
    modes->addWidget(voteModeOption);
    modes->addWidget(scoreModeOption);
    modes->addStretch(1);

    // Score mode: what came in, what goes out. Vote mode: two big buttons
    // in the same place.
    receivedBox->setMinimumHeight(fm.height() * 7);
    auto* sendRow = new QHBoxLayout;
    sendRow->addWidget(withNumberCheck);
    sendRow->addStretch(1);
    sendRow->addWidget(sendTextButton);
    sendRow->addWidget(clearReceivedButton);

    for (QPushButton* vote : {agreeButton, opposeButton}) {
        vote->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        vote->setMinimumHeight(fm.height() * 4);
        QFont big = vote->font();
        big.setPointSizeF(big.pointSizeF() * 1.5);
        big.setBold(true);
        vote->setFont(big);
    }
    // Kept as a member so showScoreControls can move the stretch between the received box and the
    // vote buttons.
    m_votes = new QHBoxLayout;
    auto* votes = m_votes;
    votes->addWidget(agreeButton);
    votes->addWidget(opposeButton);

    // Passing this installs the layout on the window; showScoreControls finds it again through
    // layout().
    auto* top = new QVBoxLayout(this);
    top->addLayout(boxes);
    top->addLayout(modes);
    top->addWidget(receivedBox, 1);
    top->addWidget(textToSendBox);
    top->addLayout(sendRow);
    // Both receivedBox and the vote row start with stretch 1; showScoreControls sets the real
    // factors right after.
    top->addLayout(votes, 1);
    top->addWidget(voteNoticeLabel);
    top->addWidget(statusLine);
    top->addWidget(judgeNumberBox);
}

void JudgeWindow::load()
{
    ownAddressBox->setText(link::localAddress());
    statusTimer->start();
}

JudgeBoxes JudgeWindow::boxes() const
{
    return {ownAddressBox->text(), serverAddressBox->text(), serverPortBox->text(), localPortBox->text()};
}

// m_relayAddress is set only by sendRegistration. Before that, the server box is used if it
// parses; an empty result makes onRelayConnectionRequest refuse every request.
QString JudgeWindow::relayAddress() const
{
    if (!m_relayAddress.isEmpty())
        return m_relayAddress;
    // Not registered yet: the relay its box names.
    return link::checkAddressBox(JudgePorts::kServerAddress, serverAddressBox->text()).value.value_or(QString());
}

bool JudgeWindow::linked() const
{
    return relayLink->state() == TcpLink::State::Connected;
}

void JudgeWindow::report(const QString& problem)
{
    // An empty problem only clears the stored one and leaves the line as it is; refreshStatus
    // rewrites it on its next tick.
    m_problem = problem;
    if (!problem.isEmpty())
        statusLine->setText(problem);
}

void JudgeWindow::setStatus(const QString& text)
{
    statusLine->setText(text);
}

void JudgeWindow::showScoreControls(bool score)
{
    for (QWidget* w : std::initializer_list<QWidget*> {
             receivedBox, textToSendBox, withNumberCheck, sendTextButton, clearReceivedButton })
        w->setVisible(score);
    agreeButton->setVisible(!score);
    opposeButton->setVisible(!score);
    // The room below the mode buttons goes to whichever controls are shown.
    if (auto* top = qobject_cast<QBoxLayout*>(layout())) {
        top->setStretchFactor(receivedBox, score ? 1 : 0);
        top->setStretchFactor(m_votes, score ? 0 : 1);
    }
}

// ----- buttons -------------------------------------------------------------------

void JudgeWindow::registerWithRelay()
{
    // Read before sending, so m_recovery keeps the ports as typed at 连接; later answers raise the
    // boxes, and rejoinTick puts these values back.
    const QString serverPort = serverPortBox->text();
    const QString localPort = localPortBox->text();
    if (!sendRegistration())
        return;
    m_recovery.start(serverPort, localPort);
    // Stays disabled until 取消 or until an answer's ports fail the check.
    connectButton->setEnabled(false);
}

bool JudgeWindow::sendRegistration()
{
    const link::Checked<RegistrationPlan> plan = JudgePorts::registration(boxes());
    // Called even on success, so a problem from an earlier attempt is cleared.
    report(plan.problem);
    if (!plan)
        return false;
    // Bound and closed: the send below opens it again on the bound port,
    // where the answer comes back.
    m_relayAddress = plan->serverAddress;
    registrationLink->bind(plan->localPort, bindAddress());
    registrationLink->close();
    registrationLink->sendTo(plan->serverAddress, plan->remotePort, plan->datagram);
    return true;
}

QHostAddress JudgeWindow::bindAddress() const
{
    const QString own = JudgePorts::bindAddress(boxes());
    // Any IPv4 interface unless JudgePorts::bindAddress picked a loopback address.
    return own.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(own);
}

void JudgeWindow::cancelRegistration()
{
    m_recovery.stop();
    rejoinTimer->stop();
    connectButton->setEnabled(true);
    relayDialTimer->stop();
    // Back to the same defaults buildControls puts in the boxes.
    serverPortBox->setText(QStringLiteral("7000"));
    localPortBox->setText(QStringLiteral("8000"));
    report({});
}

void JudgeWindow::sendText()
{
    // The hidden box supplies the judge number; the checkbox decides whether the text is sent with
    // it.
    relayLink->send(
        ContestLink::judgeText(judgeNumberBox->text(), textToSendBox->text(), withNumberCheck->isChecked()));
    textToSendBox->clear();
}

void JudgeWindow::clearReceived()
{
    receivedBox->clear();
}

void JudgeWindow::voteAgree()
{
    castVote(ContestLink::agree(judgeNumberBox->text()));
}

void JudgeWindow::voteOppose()
{
    castVote(ContestLink::oppose(judgeNumberBox->text()));
}

void JudgeWindow::castVote(const QString& message)
{
    // Without a link the vote is not kept for later: the judge is told.
    if (!relayLink->send(message)) {
        showVoteLost();
        return;
    }
    // After a successful send the time goes to m_recovery, and any earlier lost-vote notice is
    // hidden.
    m_recovery.voteSent(nowMs());
    voteNoticeLabel->setVisible(false);
}

void JudgeWindow::showVoteLost()
{
    voteNoticeLabel->setVisible(true);
}

void JudgeWindow::enterVoteMode()
{
    showScoreControls(false);
}

void JudgeWindow::enterScoreMode()
{
    showScoreControls(true);
}

void JudgeWindow::closeEvent(QCloseEvent* event)
{
    // Timers stop before the sockets close, so no tick redials or registers again while the window
    // closes.
    m_recovery.stop();
    statusTimer->stop();
    relayDialTimer->stop();
    rejoinTimer->stop();
    relayLink->close();
    registrationLink->close();
    QWidget::closeEvent(event);
}

// ----- timers --------------------------------------------------------------------

void JudgeWindow::refreshStatus()
{
    // The order sets the priority: a box problem, then a live link, then a rejoin in progress,
    // then not connected. Every tick overwrites texts other handlers set, within 500 ms.
    if (!m_problem.isEmpty())
        setStatus(m_problem);
    else if (linked())
        setStatus(QStringLiteral("已经连接  "));
    else if (m_recovery.rejoining())
        setStatus(QStringLiteral("与服务器的连接已断开，正在自动重新连接..."));
    else
        setStatus(QStringLiteral("未连接... "));
}

void JudgeWindow::rejoinTick()
{
    // Stops itself once m_recovery no longer rejoins, e.g. after a greeting called
    // m_recovery.linked().
    if (!m_recovery.rejoining()) {
        rejoinTimer->stop();
        return;
    }
    if (!m_recovery.registerDue(nowMs()))
        return;
    // From the boxes as they were at 连接: the answer raises them again.
    serverPortBox->setText(m_recovery.serverPort());
    localPortBox->setText(m_recovery.localPort());
    // No dialing with stale ports while the new registration waits; onRegistrationAnswer starts
    // the dial timer again.
    relayDialTimer->stop();
    sendRegistration();
}

void JudgeWindow::dialRelay()
{
    // The timer stops itself once the link is up, whether it was dialed or accepted.
    if (linked()) {
        relayDialTimer->stop();
        return;
    }
    const link::Checked<LinkPorts> ports = JudgePorts::linkPorts(boxes());
    report(ports.problem);
    if (!ports)
        return;
    // Each attempt starts from a closed socket, so a half-open earlier attempt does not block the
    // local port.
    relayLink->close();
    // A local port that cannot be taken makes this attempt fail; the next
    // tick tries again.
    relayLink->connectTo(ports->serverAddress, ports->remotePort, ports->localPort, bindAddress());
}

// ----- sockets -------------------------------------------------------------------

void JudgeWindow::onRegistrationAnswer()
{
    // Read first so the datagram is taken off the socket even when it is ignored.
    const QByteArray answer = registrationLink->read();
    // Only the relay it asked may tell the judge where to connect.
    if (registrationLink->senderAddress() != relayAddress())
        return;
    setStatus(QStringLiteral("探测到服务器，正在连接!"));
    // An answer that cannot be read leaves the boxes unchanged, but dialing still starts. With
    // boxes 7000 and 8000 and answer 3, the dial goes to port 7003 from local port 8003.
    if (const std::optional<qint64> n = ContestLink::readRegistrationAnswer(answer)) {
        const link::Checked<RaisedPorts> raised = JudgePorts::raised(boxes(), *n);
        report(raised.problem);
        if (!raised) {
            // Ports raised out of range end this registration: 连接 can be pressed again, and
            // m_recovery is not told of an answer.
            registrationLink->close();
            connectButton->setEnabled(true);
            return;
        }
        serverPortBox->setText(raised->serverPort);
        localPortBox->setText(raised->localPort);
    }
    m_recovery.answered(nowMs());
    registrationLink->close();
    // The relay listens before it answers: the first attempt goes at once.
    relayDialTimer->start();
    dialRelay();
}

void JudgeWindow::onRelayData()
{
    using Kind = link::JudgeMessage::Kind;
    // Each read is classified as one message; the four kinds below are handled one by one.
    const link::JudgeMessage m = ContestLink::dispatchJudge(relayLink->read());
    switch (m.kind) {
    case Kind::Number:
        judgeNumberBox->setText(m.text);
        // Built from the box text just set, e.g. "评委3号" for number 3.
        setWindowTitle(JudgePorts::caption(judgeNumberBox->text()));
        break;
    case Kind::Empty:
        setStatus(QStringLiteral("有链接请求!"));
        break;
    case Kind::Text: {
        // A relay text equal to the vote-lost notice also shows the notice, and is still added to
        // the received texts.
        if (m.text == ContestLink::kVoteLost)
            showVoteLost();
        // Inserted at the document's end whatever the user's cursor position, with a leading
        // newline; the view is then scrolled to the end.
        QTextCursor end(receivedBox->document());
        end.movePosition(QTextCursor::End);
        end.insertText(u'\n' + m.text);
        receivedBox->moveCursor(QTextCursor::End);
        receivedBox->ensureCursorVisible();
        break;
    }
    // The greeting is answered, and the link is then counted as up. m_linkUp lets onRelayError and
    // onLinkLost tell a lost link from a failed attempt.
    case Kind::Greeting:
        setStatus(QStringLiteral("已经连接成功!"));
        relayLink->send(ContestLink::greeting());
        registrationLink->close();
        m_linkUp = true;
        m_recovery.linked();
        rejoinTimer->stop();
        break;
    }
}

void JudgeWindow::onRelayConnectionRequest(int requestId)
{
    // Listening after its link went down, the judge lets only its own relay
    // back in: anyone else could rename it and take its votes.
    const QString relay = relayAddress();
    // With no known relay address, every request is refused.
    if (relay.isEmpty() || TcpLink::requestPeerAddress(requestId) != relay)
        return;
    if (!relayLink->accept(requestId))
        return;
    setStatus(kConnectedNow);
    registrationLink->close();
}

void JudgeWindow::onRelayClosed()
{
    // While m_recovery still wants the link, a close leads to a new registration instead of
    // listening.
    if (m_recovery.wanted()) {
        onLinkLost();
        return;
    }
    m_linkUp = false;
    // Back to waiting on the same local port.
    const quint16 port = relayLink->localPort();
    relayLink->close();
    // Port 0 means the socket had no local port, so it stays closed.
    if (port != 0)
        relayLink->listen(port);
}

void JudgeWindow::onRelayError()
{
    setStatus(QStringLiteral("错误P"));
    // A link that was up, or one being got back, registers again instead.
    if (m_recovery.wanted() && (m_linkUp || m_recovery.rejoining())) {
        onLinkLost();
        return;
    }
    listenFallback();
}

void JudgeWindow::onLinkLost()
{
    // Reads and clears the flag in one step.
    const bool wasUp = std::exchange(m_linkUp, false);
    relayLink->close();
    if (!wasUp && m_recovery.rejoining())
        return; // an attempt that failed: the dial timer tries again
    // A true result from m_recovery.linkLost shows the lost-vote notice.
    if (m_recovery.linkLost(nowMs()))
        showVoteLost();
    relayDialTimer->stop();
    rejoinTimer->start(); // the first registration goes at its first tick
}

// Listens on the local-port box when not linked. A successful listen returns at once, leaving the
// dial timer as it was. If the port is taken, the server-port box is raised by one (7000 becomes
// 7001) and dialing restarts.
void JudgeWindow::listenFallback()
{
    if (!linked()) {
        relayLink->close();
        const link::Checked<LinkPorts> ports = JudgePorts::linkPorts(boxes());
        report(ports.problem);
        if (ports && relayLink->listen(ports->localPort))
            return;
        // lastError is consulted only when the ports were valid and listen was tried.
        if (ports && relayLink->lastError() == QAbstractSocket::AddressInUseError) {
            setStatus(QStringLiteral("端口忙请等待。。。 "));
            if (const link::Checked<QString> next = JudgePorts::nextServerPort(boxes()))
                serverPortBox->setText(*next);
        }
    }
    if (linked()) {
        setStatus(kConnectedNow);
        registrationLink->close();
    } else {
        relayDialTimer->start();
    }
}

void JudgeWindow::onRegistrationError()
{
    // Only the status line changes; the registration state and the timers stay as they were.
    setStatus(QStringLiteral("错误U"));
}

} // namespace tamsel::judge
