/*
 * The judge's window registers with the relay over UDP, learns from its answer which ports to use,
 * then dials the relay over TCP and sends texts and votes on that link. Command2 sends the
 * registration datagram; udpsk_DataArrival takes an answer only from the relay's address, may
 * rewrite the port boxes, and starts Timer2, which redials every 500 ms until linked. Messages on
 * Winsock1 are sorted by ContestLink::dispatchJudge: a number is kept in the hidden Text7 and
 * shown in the caption, texts are appended to Text6, and a greeting is answered. When the link
 * closes or fails, Winsock1 listens on its local port and admits only the relay's address. A
 * problem found while checking the boxes is kept in m_problem, so Timer1's status refresh does not
 * overwrite it.
 */
#include "judge/judgeform.h"

#include "common/link/contestlink.h"
#include "common/link/netaddress.h"
#include "common/link/tcplink.h"
#include "common/link/udplink.h"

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

namespace tamsel::judge {
namespace {

using link::ContestLink;
using link::TcpLink;

// Shown both when an incoming connection from the relay is accepted and when listenFallback finds
// the link already up.
const QString kConnectedNow = QStringLiteral("已建立连接了 ");

} // namespace

JudgeForm::JudgeForm(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("tamseljudge"));
    buildControls();
    layOut();
    // Must follow layOut: showScoreControls changes stretch factors on the top layout and on
    // m_votes, which layOut creates.
    showScoreControls(true);
}

JudgeForm::~JudgeForm() = default;

void JudgeForm::buildControls()
{
    Winsock1 = new TcpLink(this);
    udpsk = new link::UdpLink(this);

    Label3[0] = new QLabel(QStringLiteral("获得本机IP"), this);
    Label3[1] = new QLabel(QStringLiteral("服务器IP"), this);
    Label4[0] = new QLabel(QStringLiteral("服务器端口"), this);
    Label4[1] = new QLabel(QStringLiteral("本地端口"), this);
    Text1 = new QLineEdit(QStringLiteral("193.168.1.4"), this);
    Text2 = new QLineEdit(QStringLiteral("192.168.1.2"), this);
    Text3 = new QLineEdit(QStringLiteral("7000"), this);
    Text4 = new QLineEdit(QStringLiteral("8000"), this);
    Label3[0]->setBuddy(Text1);
    Label3[1]->setBuddy(Text2);
    Label4[0]->setBuddy(Text3);
    Label4[1]->setBuddy(Text4);
    Text7 = new QLineEdit(this);
    Text7->setVisible(false);
    Command2 = new QPushButton(QStringLiteral("连接"), this);
    Command1 = new QPushButton(QStringLiteral("取消"), this);
    Option1 = new QRadioButton(QStringLiteral("投票模式"), this);
    Option2 = new QRadioButton(QStringLiteral("打分模式"), this);
    Option2->setChecked(true);
    Text6 = new QPlainTextEdit(QStringLiteral("接收信息"), this);
    Text6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text6->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text6->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text5 = new QLineEdit(QStringLiteral("发送信息"), this);
    Check1 = new QCheckBox(QStringLiteral("发送信息带编号"), this);
    Command3 = new QPushButton(QStringLiteral("发送信息"), this);
    Command4 = new QPushButton(QStringLiteral("清空"), this);
    Command5 = new QPushButton(QStringLiteral("赞成票"), this);
    Command6 = new QPushButton(QStringLiteral("反对票"), this);
    Label1 = new QLabel(QStringLiteral("提示:"), this);
    Label1->setWordWrap(true);

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    Timer2 = new QTimer(this);
    Timer2->setInterval(500);

    // Each socket, control and timer gets an object name, so findChild can find it by that name.
    const std::pair<QObject*, const char16_t*> names[] = {{Winsock1, u"Winsock1"}, {udpsk, u"udpsk"},
        {Label3[0], u"Label3_0"}, {Label3[1], u"Label3_1"}, {Label4[0], u"Label4_0"}, {Label4[1], u"Label4_1"},
        {Text1, u"Text1"}, {Text2, u"Text2"}, {Text3, u"Text3"}, {Text4, u"Text4"}, {Text7, u"Text7"},
        {Command2, u"Command2"}, {Command1, u"Command1"}, {Option1, u"Option1"}, {Option2, u"Option2"},
        {Text6, u"Text6"}, {Text5, u"Text5"}, {Check1, u"Check1"}, {Command3, u"Command3"}, {Command4, u"Command4"},
        {Command5, u"Command5"}, {Command6, u"Command6"}, {Label1, u"Label1"}, {Timer1, u"Timer1"},
        {Timer2, u"Timer2"}};
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromUtf16(name));

    connect(Command2, &QPushButton::clicked, this, &JudgeForm::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &JudgeForm::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &JudgeForm::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &JudgeForm::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &JudgeForm::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &JudgeForm::Command6_Click);
    connect(Option1, &QRadioButton::clicked, this, &JudgeForm::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &JudgeForm::Option2_Click);
    connect(Timer1, &QTimer::timeout, this, &JudgeForm::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &JudgeForm::Timer2_Timer);
    connect(udpsk, &link::UdpLink::dataArrival, this, &JudgeForm::udpsk_DataArrival);
    connect(udpsk, &link::UdpLink::error, this, &JudgeForm::udpsk_Error);
    connect(Winsock1, &TcpLink::dataArrival, this, &JudgeForm::Winsock1_DataArrival);
    connect(Winsock1, &TcpLink::connectionRequest, this, &JudgeForm::Winsock1_ConnectionRequest);
    connect(Winsock1, &TcpLink::closed, this, &JudgeForm::Winsock1_Close);
    connect(Winsock1, &TcpLink::error, this, &JudgeForm::Winsock1_Error);
    // Editing any address or port box clears the kept problem; the label keeps its old text until
    // Timer1's next tick shows the link state.
    for (QLineEdit* box : {Text1, Text2, Text3, Text4})
        connect(box, &QLineEdit::textEdited, this, [this] { report({}); });
}

void JudgeForm::layOut()
{
    const QFontMetrics fm(font());
    // Wide enough for a dotted IPv4 address with three characters to spare.
    const int boxWidth = fm.horizontalAdvance(QStringLiteral("255.255.255.255")) + fm.averageCharWidth() * 3;
    for (QLineEdit* box : {Text1, Text2, Text3, Text4})
        box->setMinimumWidth(boxWidth);

    auto* boxes = new QGridLayout;
    boxes->setVerticalSpacing(fm.height() / 4);
    boxes->addWidget(Label3[0], 0, 0);
    boxes->addWidget(Label3[1], 0, 1);
    boxes->addWidget(Text1, 1, 0);
    boxes->addWidget(Text2, 1, 1);
    boxes->addWidget(Label4[0], 2, 0);
    boxes->addWidget(Label4[1], 2, 1);
    boxes->addWidget(Text3, 3, 0);
    boxes->addWidget(Text4, 3, 1);
    boxes->addWidget(Command2, 4, 0);
    boxes->addWidget(Command1, 4, 1);
    boxes->setRowMinimumHeight(4, fm.height() * 2);

    auto* modes = new QHBoxLayout;
    modes->addWidget(Option1);
    modes->addWidget(Option2);
    modes->addStretch(1);

    // Score mode: what came in, what goes out. Vote mode: two big buttons
    // in the same place.
    Text6->setMinimumHeight(fm.height() * 7);
    auto* sendRow = new QHBoxLayout;
    sendRow->addWidget(Check1);
    sendRow->addStretch(1);
    sendRow->addWidget(Command3);
    sendRow->addWidget(Command4);

    for (QPushButton* vote : {Command5, Command6}) {
        vote->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        vote->setMinimumHeight(fm.height() * 4);
        QFont big = vote->font();
        big.setPointSizeF(big.pointSizeF() * 1.5);
        big.setBold(true);
        vote->setFont(big);
    }
    // Kept in a member so showScoreControls can give this row the spare height in vote mode.
    m_votes = new QHBoxLayout;
    auto* votes = m_votes;
    votes->addWidget(Command5);
    votes->addWidget(Command6);

    auto* top = new QVBoxLayout(this);
    top->addLayout(boxes);
    top->addLayout(modes);
    top->addWidget(Text6, 1);
    top->addWidget(Text5);
    top->addLayout(sendRow);
    top->addLayout(votes, 1);
    top->addWidget(Label1);
    top->addWidget(Text7);
}

void JudgeForm::Form_Load()
{
    // Timer1 starts only here, so the status line stays unrefreshed until Form_Load is called;
    // Timer2 starts later, after a registration answer or a failed listen.
    Text1->setText(link::localAddress());
    Timer1->start();
}

JudgeBoxes JudgeForm::boxes() const
{
    return {Text1->text(), Text2->text(), Text3->text(), Text4->text()};
}

QString JudgeForm::relayAddress() const
{
    // Set by Command2 to the address the registration went to and never cleared; Command1 leaves
    // it as it is.
    if (!m_relayAddress.isEmpty())
        return m_relayAddress;
    // Not registered yet: the relay its box names.
    return link::checkAddressBox(JudgePorts::kServerAddress, Text2->text()).value.value_or(QString());
}

bool JudgeForm::linked() const
{
    return Winsock1->state() == TcpLink::State::Connected;
}

void JudgeForm::report(const QString& problem)
{
    // An empty problem only clears the kept one; a non-empty one is shown at once and stays until
    // it is cleared.
    m_problem = problem;
    if (!problem.isEmpty())
        Label1->setText(problem);
}

void JudgeForm::setStatus(const QString& text)
{
    Label1->setText(text);
}

void JudgeForm::showScoreControls(bool score)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Text6, Text5, Check1, Command3, Command4})
        w->setVisible(score);
    Command5->setVisible(!score);
    Command6->setVisible(!score);
    // The room below the mode buttons goes to whichever controls are shown.
    if (auto* top = qobject_cast<QBoxLayout*>(layout())) {
        top->setStretchFactor(Text6, score ? 1 : 0);
        top->setStretchFactor(m_votes, score ? 0 : 1);
    }
}

// ----- buttons -------------------------------------------------------------------

void JudgeForm::Command2_Click()
{
    // On a problem nothing is bound or sent, and Connect stays enabled.
    const link::Checked<RegistrationPlan> plan = JudgePorts::registration(boxes());
    report(plan.problem);
    if (!plan)
        return;
    // Bound and closed: the send below opens it again on the bound port,
    // where the answer comes back.
    m_relayAddress = plan->serverAddress;
    udpsk->bind(plan->localPort);
    udpsk->close();
    udpsk->sendTo(plan->serverAddress, plan->remotePort, plan->datagram);
    // Disabled so that no second registration goes out; Cancel, or an answer whose raised ports
    // fail to check, enables it again.
    Command2->setEnabled(false);
}

// Cancel stops redialing and puts the port boxes back to the constructor's defaults; it leaves
// Winsock1 and the remembered relay address untouched.
void JudgeForm::Command1_Click()
{
    Command2->setEnabled(true);
    Timer2->stop();
    Text3->setText(QStringLiteral("7000"));
    Text4->setText(QStringLiteral("8000"));
    report({});
}

void JudgeForm::Command3_Click()
{
    // Passes the judge number from Text7, the text and the state of Check1 to judgeText; the box
    // is cleared once the message is sent.
    Winsock1->send(ContestLink::judgeText(Text7->text(), Text5->text(), Check1->isChecked()));
    Text5->clear();
}

void JudgeForm::Command4_Click()
{
    Text6->clear();
}

void JudgeForm::Command5_Click()
{
    // Each vote carries the judge number held in Text7.
    Winsock1->send(ContestLink::agree(Text7->text()));
}

void JudgeForm::Command6_Click()
{
    Winsock1->send(ContestLink::oppose(Text7->text()));
}

void JudgeForm::Option1_Click()
{
    showScoreControls(false);
}

void JudgeForm::Option2_Click()
{
    showScoreControls(true);
}

void JudgeForm::closeEvent(QCloseEvent* event)
{
    Timer1->stop();
    Timer2->stop();
    Winsock1->close();
    udpsk->close();
    QWidget::closeEvent(event);
}

// ----- timers --------------------------------------------------------------------

void JudgeForm::Timer1_Timer()
{
    // A kept problem takes priority over the link state on every 500 ms tick.
    if (!m_problem.isEmpty())
        setStatus(m_problem);
    else
        setStatus(linked() ? QStringLiteral("已经连接  ") : QStringLiteral("未连接... "));
}

void JudgeForm::Timer2_Timer()
{
    // Timer2 stops itself once linked, so it runs only while dialing.
    if (linked()) {
        Timer2->stop();
        return;
    }
    const link::Checked<LinkPorts> ports = JudgePorts::linkPorts(boxes());
    report(ports.problem);
    if (!ports)
        return;
    // Closing first drops whatever the socket was doing, such as a listener left by listenFallback
    // or a failed earlier attempt, so connectTo starts from a closed socket.
    Winsock1->close();
    // A local port that cannot be taken makes this attempt fail; the next
    // tick tries again.
    Winsock1->connectTo(ports->serverAddress, ports->remotePort, ports->localPort);
}

// ----- sockets -------------------------------------------------------------------

void JudgeForm::udpsk_DataArrival()
{
    // The datagram is read before the sender check, so an answer from any other address is
    // consumed and dropped.
    const QByteArray answer = udpsk->read();
    // Only the relay it asked may tell the judge where to connect.
    if (udpsk->senderAddress() != relayAddress())
        return;
    setStatus(QStringLiteral("探测到服务器，正在连接!"));
    // If the datagram is not a registration answer, the port boxes stay as they are and dialing
    // still starts on them.
    if (const std::optional<qint64> n = ContestLink::readRegistrationAnswer(answer)) {
        const link::Checked<RaisedPorts> raised = JudgePorts::raised(boxes(), *n);
        report(raised.problem);
        // Raised ports that fail to check end this registration: the UDP socket closes and Connect
        // is enabled again.
        if (!raised) {
            udpsk->close();
            Command2->setEnabled(true);
            return;
        }
        Text3->setText(raised->serverPort);
        Text4->setText(raised->localPort);
    }
    Timer2->start();
    // The registration socket is not needed while dialing; the next Command2 opens it again.
    udpsk->close();
}

void JudgeForm::Winsock1_DataArrival()
{
    using Kind = link::JudgeMessage::Kind;
    const link::JudgeMessage m = ContestLink::dispatchJudge(Winsock1->read());
    switch (m.kind) {
    case Kind::Number:
        // The number is kept in a hidden box, so every later text and vote can carry it.
        Text7->setText(m.text);
        setWindowTitle(JudgePorts::caption(Text7->text()));
        break;
    case Kind::Empty:
        setStatus(QStringLiteral("有链接请求!"));
        break;
    case Kind::Text: {
        QTextCursor end(Text6->document());
        end.movePosition(QTextCursor::End);
        // Each text starts a new line at the end of the log; moving the view's cursor to the end
        // keeps the newest line in sight.
        end.insertText(u'\n' + m.text);
        Text6->moveCursor(QTextCursor::End);
        Text6->ensureCursorVisible();
        break;
    }
    case Kind::Greeting:
        setStatus(QStringLiteral("已经连接成功!"));
        // The greeting is answered on the same link, and the registration socket closes because
        // the link is now up.
        Winsock1->send(ContestLink::greeting());
        udpsk->close();
        break;
    }
}

void JudgeForm::Winsock1_ConnectionRequest(int requestId)
{
    // Listening after its link went down, the judge lets only its own relay
    // back in: anyone else could rename it and take its votes.
    const QString relay = relayAddress();
    if (relay.isEmpty() || TcpLink::requestPeerAddress(requestId) != relay)
        return;
    // A refused accept changes nothing: the status stays as it was and the UDP socket stays open.
    if (!Winsock1->accept(requestId))
        return;
    setStatus(kConnectedNow);
    udpsk->close();
}

void JudgeForm::Winsock1_Close()
{
    // Back to waiting on the same local port.
    const quint16 port = Winsock1->localPort();
    Winsock1->close();
    if (port != 0)
        Winsock1->listen(port);
}

void JudgeForm::Winsock1_Error()
{
    setStatus(QStringLiteral("错误P"));
    // An error goes to listenFallback, which either listens for the relay or starts redialing.
    listenFallback();
}

void JudgeForm::listenFallback()
{
    // Only an unlinked socket is closed and set to listen on the local port from the boxes; a
    // successful listen returns and waits for the relay to call in.
    if (!linked()) {
        Winsock1->close();
        const link::Checked<LinkPorts> ports = JudgePorts::linkPorts(boxes());
        report(ports.problem);
        if (ports && Winsock1->listen(ports->localPort))
            return;
        // A busy local port moves Text3 to the next server port, so the dial that Timer2 starts
        // next uses it.
        if (ports && Winsock1->lastError() == QAbstractSocket::AddressInUseError) {
            setStatus(QStringLiteral("端口忙请等待。。。 "));
            if (const link::Checked<QString> next = JudgePorts::nextServerPort(boxes()))
                Text3->setText(*next);
        }
    }
    // Reached when the socket was already linked, when the ports did not check, or when listening
    // failed; in the last two cases redialing starts, and each tick reports the same problem until
    // the boxes are fixed.
    if (linked()) {
        setStatus(kConnectedNow);
        udpsk->close();
    } else {
        Timer2->start();
    }
}

void JudgeForm::udpsk_Error()
{
    setStatus(QStringLiteral("错误U"));
}

} // namespace tamsel::judge
