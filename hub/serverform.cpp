/*
 * The operator's relay window between judges and the big screen. Judges register by UDP datagram;
 * RelayState gives each a number, slot 0 of sock moves to listen on that judge's port, and an
 * admitted connection takes slot n. Each read from slot n is sorted by RelayState::judgeRead into
 * votes, which go to the big screen through the pacer, greetings, and texts, which are echoed or
 * passed to every judge by Timer2. Timer1 tidies every 500 ms, TimDPM dials the big screen every
 * 800 ms until it is linked, and Timer3 sends the score list one line per tick once the screen has
 * greeted. m_relay's roster, m_board's table rows and the m_problems status line are shared by all
 * of these.
 */
#include "hub/serverform.h"

#include "common/link/boxcheck.h"
#include "common/link/contestlink.h"
#include "common/link/netaddress.h"
#include "common/link/pacedsender.h"
#include "common/link/socketarray.h"
#include "common/link/tcplink.h"
#include "common/link/udplink.h"
#include "common/platform/services.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace tamsel::hub {
namespace {

using link::ContestLink;
using link::PacedSender;
using link::TcpLink;

// How the boxes are named in the status line.
constexpr QStringView kScreenAddress = u"大屏幕IP";
// Box names, used at the start of the status-line messages about each box.
constexpr QStringView kServerPort = u"服务器端口";
constexpr QStringView kLocalPort = u"本地端口";

// Written by Timer1 into every slot line whose judge is not connected.
const QString kNotConnectedSlot = QStringLiteral("未连接...");
const QString kAcceptPaused = QStringLiteral("系统资源不足：暂停接受评委连接，有空闲时自动恢复");

// A sunken horizontal line between the window's rows.
QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The caption is the box's buddy, so its shortcut moves focus to the box.
QLabel* boxCaption(QStringView text, QWidget* box, QWidget* parent)
{
    auto* label = new QLabel(text.toString(), parent);
    label->setBuddy(box);
    return label;
}

} // namespace

// Nothing is bound or started here; Form_Load opens registration and starts the status timer.
ServerForm::ServerForm(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("服务器"));
    buildControls();
    layOut();
}

ServerForm::~ServerForm()
{
    // The pacer goes before the sockets it sends on.
    delete m_screenPacer;
    m_screenPacer = nullptr;
}

// Every socket, control and timer is a child of the window, so Qt deletes them with it.
void ServerForm::buildControls()
{
    sock = new link::SocketArray(this);
    udpsk = new link::UdpLink(this);
    DPMsock = new TcpLink(this);
    m_screenPacer = new PacedSender(this);

    Label4 = new QLabel(QStringLiteral("大屏幕IP："), this);
    dpmip = new QLineEdit(QStringLiteral("192.168.1.3"), this);
    Label4->setBuddy(dpmip);
    connect_but = new QPushButton(QStringLiteral("连接大屏幕"), this);
    Command9 = new QPushButton(QStringLiteral("断开"), this);
    Command9->setEnabled(false);
    state_lab = new QLabel(QString(18, u'.'), this);
    Text1 = new QLineEdit(QStringLiteral("192.168.0.1"), this);
    Text6 = new QLineEdit(QStringLiteral("7000"), this);
    Text7 = new QLineEdit(QStringLiteral("8000"), this);
    // Textsk and Text3 stay hidden: one shows the registration count, the other the next broadcast
    // slot.
    Textsk = new QLineEdit(QStringLiteral("0"), this);
    Textsk->setVisible(false);
    Textt = new QLineEdit(QStringLiteral("Text3"), this);
    // A shared text is passed on whole, however long one read makes it.
    Textt->setMaxLength(int(TcpLink::kReadBufferBytes));
    Text3 = new QLineEdit(QStringLiteral("1"), this);
    Text3->setVisible(false);
    Check1 = new QCheckBox(QStringLiteral("信息共享"), this);
    List1 = new QListWidget(this);
    List2 = new QListWidget(this);
    // The score list box; cjtjText turns its lines into CR LF text for the messages.
    CJTJ = new QPlainTextEdit(QStringLiteral("成绩列表\n"), this);
    Label2 = new QLabel(QStringLiteral("---"), this);
    Command1 = new QPushButton(QStringLiteral("断开所有链接"), this);
    Command2 = new QPushButton(QStringLiteral("加载成绩列表文件"), this);
    Command3 = new QPushButton(QStringLiteral("=>"), this);
    Command4 = new QPushButton(QStringLiteral("公布成绩列表"), this);
    Command5 = new QPushButton(QStringLiteral("清屏"), this);
    Command6 = new QPushButton(QStringLiteral("发送到大屏幕成绩列表"), this);
    Command8 = new QPushButton(QStringLiteral("发送选手人名"), this);
    exit_but = new QPushButton(QStringLiteral("退出"), this);
    // One column per JudgeBoard header; rows are added by ensureSlot, one per judge slot.
    JudgeTable = new QTableWidget(0, int(JudgeBoard::headers().size()), this);
    JudgeTable->setHorizontalHeaderLabels(JudgeBoard::headers());
    JudgeTable->verticalHeader()->setVisible(false);
    JudgeTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JudgeTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    JudgeTable->setSelectionMode(QAbstractItemView::SingleSelection);
    JudgeTable->setWordWrap(false);
    Command10 = new QPushButton(QStringLiteral("断开所选评委"), this);
    statusLine = new QLabel(this);
    statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    TimDPM = new QTimer(this);
    TimDPM->setInterval(800);
    Timer2 = new QTimer(this);
    Timer3 = new QTimer(this);
    // Timer2 (broadcast) and Timer3 (score list) tick at the link's pacing interval, and a precise
    // timer keeps that spacing.
    for (QTimer* pacing : {Timer2, Timer3}) {
        pacing->setInterval(ContestLink::kPacingMs);
        pacing->setTimerType(Qt::PreciseTimer);
    }

    // Each object is named after its member, so it can be found by name with findChild.
    const std::pair<QObject*, const char16_t*> names[] = {{sock, u"sock"}, {udpsk, u"udpsk"}, {DPMsock, u"DPMsock"},
        {Label4, u"Label4"}, {dpmip, u"dpmip"}, {connect_but, u"connect_but"}, {Command9, u"Command9"},
        {state_lab, u"state_lab"}, {Text1, u"Text1"}, {Text6, u"Text6"}, {Text7, u"Text7"}, {Textsk, u"Textsk"},
        {Textt, u"Textt"}, {Text3, u"Text3"}, {Check1, u"Check1"}, {List1, u"List1"}, {List2, u"List2"},
        {CJTJ, u"CJTJ"}, {Label2, u"Label2"}, {Command1, u"Command1"}, {Command2, u"Command2"},
        {Command3, u"Command3"}, {Command4, u"Command4"}, {Command5, u"Command5"}, {Command6, u"Command6"},
        {Command8, u"Command8"}, {exit_but, u"exit_but"}, {statusLine, u"statusLine"}, {JudgeTable, u"JudgeTable"},
        {Command10, u"Command10"}, {Timer1, u"Timer1"},
        {TimDPM, u"TimDPM"}, {Timer2, u"Timer2"}, {Timer3, u"Timer3"}};
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromUtf16(name));

    connect(connect_but, &QPushButton::clicked, this, &ServerForm::connect_but_Click);
    connect(Command9, &QPushButton::clicked, this, &ServerForm::Command9_Click);
    connect(Command1, &QPushButton::clicked, this, &ServerForm::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &ServerForm::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &ServerForm::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &ServerForm::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &ServerForm::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &ServerForm::Command6_Click);
    connect(Command8, &QPushButton::clicked, this, &ServerForm::Command8_Click);
    connect(exit_but, &QPushButton::clicked, this, &ServerForm::exit_but_Click);
    connect(Command10, &QPushButton::clicked, this, &ServerForm::Command10_Click);
    connect(Timer1, &QTimer::timeout, this, &ServerForm::Timer1_Timer);
    connect(TimDPM, &QTimer::timeout, this, &ServerForm::TimDPM_Timer);
    connect(Timer2, &QTimer::timeout, this, &ServerForm::Timer2_Timer);
    connect(Timer3, &QTimer::timeout, this, &ServerForm::Timer3_Timer);
    connect(udpsk, &link::UdpLink::dataArrival, this, &ServerForm::udpsk_DataArrival);
    connect(sock, &link::SocketArray::connectionRequest, this, &ServerForm::sock_ConnectionRequest);
    // The byte count, error code and error text are dropped; the handlers need only the slot.
    connect(sock, &link::SocketArray::dataArrival, this, [this](int index, qint64) { sock_DataArrival(index); });
    connect(sock, &link::SocketArray::connected, this, &ServerForm::sock_Connect);
    connect(sock, &link::SocketArray::error, this, [this](int index, int, const QString&) { sock_Error(index); });
    connect(sock, &link::SocketArray::closed, this, &ServerForm::sock_Close);
    // Only the judge listener (slot 0) reports pauses in accepting.
    connect(&(*sock)[0], &TcpLink::acceptPausedChanged, this, &ServerForm::showAcceptPause);
    connect(DPMsock, &TcpLink::dataArrival, this, &ServerForm::DPMsock_DataArrival);
    connect(DPMsock, &TcpLink::connectionRequest, this, &ServerForm::DPMsock_ConnectionRequest);
    // A port box takes effect when the operator leaves it.
    connect(Text6, &QLineEdit::editingFinished, this, &ServerForm::bindRegistration);
    // Typing in a box withdraws its complaint; Text1 is left out because registrations fill it.
    for (QLineEdit* box : {dpmip, Text6, Text7})
        connect(box, &QLineEdit::textEdited, this, [this, box] { report(box, {}); });
}

void ServerForm::layOut()
{
    const QFontMetrics fm(font());
    // Widths follow the font: an address box fits the widest dotted IPv4 address plus three
    // characters, a port box six digits plus two.
    const int addressWidth = fm.horizontalAdvance(QStringLiteral("255.255.255.255")) + fm.averageCharWidth() * 3;
    const int portWidth = fm.horizontalAdvance(QStringLiteral("655350")) + fm.averageCharWidth() * 2;
    for (QLineEdit* box : {dpmip, Text1})
        box->setMinimumWidth(addressWidth);
    for (QLineEdit* box : {Text6, Text7})
        box->setFixedWidth(portWidth);
    // Wide enough for the longest state text, so the row does not shift when the text changes.
    state_lab->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("大屏幕已建立连接了 ")) + fm.averageCharWidth());

    auto* screenRow = new QHBoxLayout;
    screenRow->addWidget(Label4);
    screenRow->addWidget(dpmip);
    screenRow->addWidget(connect_but);
    screenRow->addWidget(Command9);
    screenRow->addSpacing(fm.averageCharWidth() * 2);
    screenRow->addWidget(state_lab, 1);

    auto* registrationRow = new QHBoxLayout;
    registrationRow->addWidget(boxCaption(u"评委IP：", Text1, this));
    registrationRow->addWidget(Text1);
    registrationRow->addSpacing(fm.averageCharWidth() * 2);
    registrationRow->addWidget(boxCaption(u"服务器端口：", Text6, this));
    registrationRow->addWidget(Text6);
    registrationRow->addSpacing(fm.averageCharWidth() * 2);
    registrationRow->addWidget(boxCaption(u"本地端口：", Text7, this));
    registrationRow->addWidget(Text7);
    registrationRow->addStretch(1);

    // Judges on the left, the text for the big screen on the right, the
    // button that copies the judges' lines across in between.
    const int listHeight = fm.height() * 12;
    List1->setMinimumSize(addressWidth, listHeight);
    List2->setMinimumSize(fm.horizontalAdvance(QStringLiteral("10号建立连接成功！")) + fm.averageCharWidth() * 4, listHeight);
    CJTJ->setMinimumSize(fm.horizontalAdvance(QStringLiteral("成绩列表成绩列表成绩列表")), listHeight);

    auto* judgeTools = new QHBoxLayout;
    judgeTools->addWidget(Check1);
    judgeTools->addWidget(Label2);
    judgeTools->addStretch(1);
    judgeTools->addWidget(Command1);

    auto* judges = new QGridLayout;
    judges->addWidget(List1, 0, 0);
    judges->addWidget(List2, 0, 1);
    // The address list and the state list share their width 2:3.
    judges->setColumnStretch(0, 2);
    judges->setColumnStretch(1, 3);
    judges->addWidget(Textt, 1, 0, 1, 2);
    judges->addLayout(judgeTools, 2, 0, 1, 2);
    judges->setRowStretch(0, 1);

    Command3->setFixedWidth(fm.horizontalAdvance(QStringLiteral("=>")) + fm.averageCharWidth() * 4);
    auto* across = new QVBoxLayout;
    across->addStretch(1);
    across->addWidget(Command3);
    across->addStretch(1);

    auto* scoreButtons = new QGridLayout;
    scoreButtons->addWidget(Command8, 0, 0);
    scoreButtons->addWidget(Command6, 0, 1);
    scoreButtons->addWidget(Command4, 1, 0);
    scoreButtons->addWidget(Command5, 1, 1);
    scoreButtons->addWidget(Command2, 2, 0, 1, 2);
    auto* scores = new QVBoxLayout;
    scores->addWidget(CJTJ, 1);
    scores->addLayout(scoreButtons);

    auto* middle = new QHBoxLayout;
    middle->addLayout(judges, 5);
    middle->addLayout(across);
    middle->addLayout(scores, 3);

    // Every judge at a glance, under the lists the relay has always had:
    // columns as wide as their longest usual text, the last message takes
    // what is left.
    const int pad = fm.averageCharWidth() * 3;
    // One entry per column; the empty one (the fourth column) stretches over the room left.
    const QString widest[] = {QStringLiteral("编号99"), QStringLiteral("255.255.255.255"), QStringLiteral("00:00:00"),
        QString(), QStringLiteral("最后投票"), QStringLiteral("00:00:00"), QStringLiteral("已投票数")};
    QHeaderView* columns = JudgeTable->horizontalHeader();
    for (int c = 0; c < int(std::size(widest)); ++c) {
        if (widest[c].isEmpty())
            columns->setSectionResizeMode(c, QHeaderView::Stretch);
        else
            JudgeTable->setColumnWidth(c, fm.horizontalAdvance(widest[c]) + pad);
    }
    // Rows one and a half lines high.
    JudgeTable->verticalHeader()->setDefaultSectionSize(fm.height() + fm.height() / 2);
    JudgeTable->setMinimumHeight(fm.height() * 10);
    auto* judgeRow = new QHBoxLayout;
    judgeRow->addWidget(JudgeTable, 1);
    auto* judgeButtons = new QVBoxLayout;
    judgeButtons->addWidget(Command10);
    judgeButtons->addStretch(1);
    judgeRow->addLayout(judgeButtons);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(statusLine, 1);
    bottom->addWidget(exit_but);

    auto* top = new QVBoxLayout(this);
    top->addLayout(screenRow);
    top->addWidget(separator(this));
    top->addLayout(registrationRow);
    top->addWidget(separator(this));
    top->addLayout(middle, 1);
    top->addWidget(separator(this));
    top->addLayout(judgeRow, 1);
    top->addWidget(separator(this));
    top->addLayout(bottom);
    // The hidden boxes are placed last.
    top->addWidget(Textsk);
    top->addWidget(Text3);

    // Opens wider than it must be, so the judges' lines and the score list
    // have room.
    resize(top->minimumSize().expandedTo(QSize(fm.averageCharWidth() * 140, 0)));
}

// Registration opens on the port of the server-port box, and Timer1 starts tidying; the big screen
// is not dialed until connect_but is clicked.
void ServerForm::Form_Load()
{
    setWindowTitle(QStringLiteral("服务器") + QStringLiteral("    本机IP:") + link::localAddress());
    state_lab->setText(QStringLiteral("未建立连接."));
    bindRegistration();
    m_dialAttempts = 0;
    Timer1->start();
}

void ServerForm::bindRegistration()
{
    // The registration port comes from Text6 with ContestLink::kRegistrationOffset applied.
    const link::Checked<quint16> port = link::checkPortBox(kServerPort, Text6->text(), ContestLink::kRegistrationOffset);
    report(Text6, port.problem);
    if (!port)
        return;
    // Leaving the box unchanged keeps the open socket instead of binding it again.
    if (udpsk->state() == link::UdpLink::State::Open && udpsk->localPort() == *port)
        return;
    udpsk->bind(*port); // a port that cannot be taken leaves registration closed
}

QString ServerForm::cjtjText() const
{
    // Example: "a\nb" becomes "a\r\nb".
    QString text = CJTJ->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

bool ServerForm::linked() const
{
    return DPMsock->state() == TcpLink::State::Connected;
}

void ServerForm::toScreen(const QString& message)
{
    // The operator's messages and the screen greeting use IfDown::Skip; only the score list
    // (Timer3) uses IfDown::Wait.
    m_screenPacer->send(DPMsock, message, PacedSender::IfDown::Skip);
}

bool ServerForm::screenIdle() const
{
    // Judges' votes do not hold the operator's messages back.
    return m_screenPacer->queued() == 0;
}

void ServerForm::showAcceptPause(bool paused)
{
    // The pause is kept under the listener's key, so lifting it clears only that complaint.
    report(&(*sock)[0], paused ? kAcceptPaused : QString());
}

void ServerForm::setSlotLine(QListWidget* list, int slot, const QString& text)
{
    // Slot n is line n − 1; slot 0 or a slot beyond the list has no line and is ignored.
    if (QListWidgetItem* line = list->item(slot - 1))
        line->setText(text);
}

void ServerForm::report(const QObject* box, const QString& problem)
{
    // One problem per box, kept until that box reports an empty problem.
    if (problem.isEmpty())
        m_problems.erase(box);
    else
        m_problems[box] = problem;
    // The problem just found, else one still standing.
    if (!problem.isEmpty())
        statusLine->setText(problem);
    else
        statusLine->setText(m_problems.empty() ? QString() : m_problems.begin()->second);
}

// ----- buttons -------------------------------------------------------------------

void ServerForm::connect_but_Click()
{
    // Only checks the address: TimDPM does the dialing and reads the box again on each attempt.
    const link::Checked<QString> address = link::checkAddressBox(kScreenAddress, dpmip->text());
    report(dpmip, address.problem);
    if (!address)
        return;
    // Disabled while dialing; TimDPM enables the disconnect button once the link is up.
    connect_but->setEnabled(false);
    TimDPM->start();
}

void ServerForm::Command9_Click()
{
    if (linked())
        DPMsock->close();
    // Dialing stops even when the link was not up yet.
    TimDPM->stop();
    connect_but->setEnabled(true);
    Command9->setEnabled(false);
}

void ServerForm::Command1_Click()
{
    dropAllLinks();
}

void ServerForm::dropAllLinks()
{
    // Slot 0 listens and is never Connected, so the judge listener stays open.
    for (int i = 0; i <= sock->highest(); ++i)
        if ((*sock)[i].state() == TcpLink::State::Connected)
            (*sock)[i].close();
    // The closed slots give their numbers back to the roster at once.
    freeLostNumbers();
    TimDPM->stop();
    // Queued screen messages are cleared before the link closes, so none waits for a later link.
    m_screenPacer->clear();
    DPMsock->close();
    connect_but->setEnabled(true);
}

void ServerForm::Command8_Click()
{
    // The speaker name is built from the whole score-list box; nothing is sent while unlinked.
    if (linked())
        toScreen(ContestLink::speakerName(cjtjText()));
}

void ServerForm::Command6_Click()
{
    // The score list is started even while unlinked: Timer3 waits at its first line until the
    // screen is linked and has greeted.
    if (linked())
        toScreen(ContestLink::listStart());
    m_relay.startScoreList(cjtjText());
    Timer3->start();
}

void ServerForm::Command4_Click()
{
    if (linked())
        toScreen(ContestLink::announce());
}

void ServerForm::Command5_Click()
{
    if (linked())
        toScreen(ContestLink::wipe());
}

void ServerForm::Command2_Click()
{
    if (linked())
        toScreen(ContestLink::loadScores());
}

void ServerForm::Command3_Click()
{
    QString text = CJTJ->toPlainText();
    // The judges' lines, not a refusal below them.
    const int judges = std::min(List2->count(), JudgeRoster::kMaxJudges);
    for (int i = 0; i < judges; ++i)
        text += u'\n' + List2->item(i)->text();
    CJTJ->setPlainText(text);
}

void ServerForm::Command10_Click()
{
    // currentRow is −1 with no selection, giving number 0, which is refused just below.
    const int number = JudgeTable->currentRow() + 1;
    if (number < 1 || number > sock->highest())
        return;
    (*sock)[number].close();
    freeLostNumbers();
}

void ServerForm::exit_but_Click()
{
    close();
}

void ServerForm::closeEvent(QCloseEvent* event)
{
    // dropAllLinks also stops TimDPM, so only the other timers remain to be stopped.
    dropAllLinks();
    udpsk->close();
    for (QTimer* timer : {Timer1, Timer2, Timer3})
        timer->stop();
    QWidget::closeEvent(event);
}

// ----- timers --------------------------------------------------------------------

void ServerForm::Timer1_Timer()
{
    // Numbers are released first, then every slot not connected shows the not-connected line.
    freeLostNumbers();
    for (int i = 1; i <= sock->highest(); ++i)
        if ((*sock)[i].state() != TcpLink::State::Connected)
            setSlotLine(List2, i, kNotConnectedSlot);
    // While unlinked the buttons offer dialing again and the screen socket is closed on every
    // tick.
    if (!linked()) {
        state_lab->setText(QStringLiteral("大屏幕未连接..."));
        connect_but->setEnabled(true);
        Command9->setEnabled(false);
        DPMsock->close();
    } else {
        state_lab->setText(QStringLiteral("大屏幕已连接！"));
    }
}

void ServerForm::TimDPM_Timer()
{
    // Each tick after linking: stop dialing and swap the buttons.
    if (linked()) {
        TimDPM->stop();
        connect_but->setEnabled(false);
        Command9->setEnabled(true);
        return;
    }
    const link::Checked<QString> address = link::checkAddressBox(kScreenAddress, dpmip->text());
    report(dpmip, address.problem);
    // A bad address stops dialing and gives connect_but back to the operator.
    if (!address) {
        TimDPM->stop();
        connect_but->setEnabled(true);
        return;
    }
    // Each attempt starts on a closed socket and forgets any earlier greeting.
    DPMsock->close();
    m_screenGreeted = false;
    // A local port that cannot be taken just makes this attempt fail.
    DPMsock->connectTo(*address, ContestLink::kBigScreenPort, ContestLink::relayDialPort(m_dialAttempts));
    state_lab->setText(QStringLiteral("大屏幕正在连接..."));
    ++m_dialAttempts;
}

void ServerForm::Timer2_Timer()
{
    // One slot per tick; slot 0 is the listener and is never sent to. Textt is read on every tick,
    // so a text that arrives during a round goes to the slots still left.
    const RelayState::BroadcastStep step = m_relay.broadcastStep(sock->highest());
    if (TcpLink* judge = sock->at(step.slot); judge && step.slot >= 1)
        judge->send(Textt->text()); // a slot that cannot take it is skipped
    // Text3 shows the slot the next tick will serve.
    Text3->setText(QString::number(m_relay.broadcastNext()));
    if (step.last)
        Timer2->stop();
}

void ServerForm::Timer3_Timer()
{
    // Nothing pending: the timer stops itself.
    if (!m_relay.scoreListPending()) {
        Timer3->stop();
        return;
    }
    // Waits at its line while the big screen is away or has not greeted
    // yet (its greeting's answer goes first), or another message is still
    // on its way.
    if (!linked() || !m_screenGreeted || !screenIdle())
        return;
    // Advancing only after the send keeps a line that waits from being skipped.
    m_screenPacer->send(DPMsock, m_relay.scoreListMessage(), PacedSender::IfDown::Wait);
    m_relay.scoreListAdvance();
    if (!m_relay.scoreListPending())
        Timer3->stop();
}

// ----- sockets -------------------------------------------------------------------

void ServerForm::udpsk_DataArrival()
{
    // An empty read is ignored.
    const QByteArray datagram = udpsk->read();
    if (datagram.isEmpty())
        return;
    const QString judgeAddress = udpsk->senderAddress();
    // The answer port is read from Text7 on every registration; a bad box drops the registration
    // and shows the problem.
    const link::Checked<quint16> answerPort = link::checkPortBox(kLocalPort, Text7->text(), ContestLink::kAnswerOffset);
    report(Text7, answerPort.problem);
    if (!answerPort)
        return;
    // No value means the datagram is ignored. Number 0 means the judge was refused.
    const std::optional<Registration> r = m_relay.registration(datagram, judgeAddress, platform::services().clock->tickMs());
    if (!r)
        return;
    Text1->setText(r->peerText);
    Textsk->setText(QString::number(r->count));
    if (r->number == 0) {
        // Said on the line after the last judge's, where the judge would have been.
        ensureSlot(JudgeRoster::kMaxJudges);
        if (List1->count() == JudgeRoster::kMaxJudges) {
            List1->addItem(QString());
            List2->addItem(QString());
        }
        List1->item(JudgeRoster::kMaxJudges)->setText(judgeAddress);
        List2->item(JudgeRoster::kMaxJudges)->setText(RelayState::refusedLine(judgeAddress));
        return;
    }
    ensureSlot(r->number);
    setSlotLine(List1, r->number, judgeAddress);
    // The listener is open before the judge hears its number.
    listenFor(r->number);
    // The answer goes to the judge's address at the answer port.
    udpsk->sendTo(judgeAddress, *answerPort, r->answer);
}

void ServerForm::listenFor(int number)
{
    TcpLink& listener = (*sock)[0];
    // Already listening for this number: nothing changes.
    if (m_listenerNumber == number && listener.state() == TcpLink::State::Listening)
        return;
    // This judge's own listener is closed first, since slot 0 is about to listen on that same
    // port.
    closeWaitingListener(number);
    listener.close();
    const int earlier = std::exchange(m_listenerNumber, number);
    // A judge whose number is still Waiting keeps a listener on its port that admits only that
    // number; if the port cannot be taken that listener is dropped.
    if (earlier != 0 && earlier != number && m_relay.roster().hold(earlier) == JudgeRoster::Hold::Waiting) {
        auto* own = new TcpLink(this);
        if (own->listen(*ContestLink::judgeLinkPort(earlier))) {
            connect(own, &TcpLink::connectionRequest, this, [this, earlier](int id) { admit(earlier, id); });
            m_waitingListeners[earlier] = own;
        } else {
            delete own;
        }
    }
    // A number with no link port leaves slot 0 closed.
    if (const std::optional<quint16> port = ContestLink::judgeLinkPort(number))
        listener.listen(*port);
}

void ServerForm::closeWaitingListener(int number)
{
    const auto it = m_waitingListeners.find(number);
    if (it == m_waitingListeners.end())
        return;
    TcpLink* own = it->second;
    m_waitingListeners.erase(it);
    own->close();
    own->deleteLater(); // may be inside its own signal
}

void ServerForm::ensureSlot(int number)
{
    // Slots are added one at a time until slot number exists; each new slot gets its list lines
    // and its table row.
    while (sock->highest() < number) {
        sock->add();
        // Lines beyond the judges' (a refusal) stay below them.
        List1->insertItem(sock->highest() - 1, QString());
        List2->insertItem(sock->highest() - 1, QString());
        JudgeTable->setRowCount(sock->highest());
        showJudgeRow(sock->highest());
    }
}

void ServerForm::showJudgeRow(int number)
{
    // Rows outside the table are ignored; missing cells are created.
    if (number < 1 || number > JudgeTable->rowCount())
        return;
    const QStringList cells = m_board.cells(number);
    for (int column = 0; column < cells.size(); ++column) {
        QTableWidgetItem* cell = JudgeTable->item(number - 1, column);
        if (!cell) {
            cell = new QTableWidgetItem;
            JudgeTable->setItem(number - 1, column, cell);
        }
        // An unchanged cell is not written again.
        if (cell->text() != cells[column])
            cell->setText(cells[column]);
    }
}

void ServerForm::freeLostNumbers()
{
    // Every slot not connected gives its number back, and its board row is redrawn only when the
    // board reports a change.
    for (int i = 1; i <= sock->highest(); ++i) {
        if ((*sock)[i].state() == TcpLink::State::Connected)
            continue;
        m_relay.roster().released(i);
        if (m_board.closed(i))
            showJudgeRow(i);
    }
    // Numbers whose judge never came in time lose their own listeners.
    for (const int n : m_relay.roster().expire(platform::services().clock->tickMs()))
        closeWaitingListener(n);
}

void ServerForm::sock_ConnectionRequest(int index, int requestId)
{
    // Only slot 0 takes requests here, and it admits them as the number it listens for.
    if (index == 0)
        admit(m_listenerNumber, requestId);
}

void ServerForm::admit(int number, int requestId)
{
    const QString from = TcpLink::requestPeerAddress(requestId);
    // The roster admits a number only from the address that registered it; the intruder line needs
    // a real number and a known address.
    if (!m_relay.roster().admits(number, from)) {
        // Not accepted: the request is refused when this handler returns.
        if (number >= 1 && !from.isEmpty())
            statusLine->setText(RelayState::intruderLine(number, from));
        return;
    }
    ensureSlot(number);
    TcpLink& judge = (*sock)[number];
    // A failed accept leaves the roster untouched, so the number is still waiting.
    if (!judge.accept(requestId))
        return;
    // The number is marked connected before its own listener is closed, so the judge cannot be
    // admitted twice.
    m_relay.roster().connected(number);
    closeWaitingListener(number);
    setSlotLine(List1, number, judge.peerAddress());
    m_board.connected(number, judge.peerAddress(), platform::services().clock->now());
    showJudgeRow(number);
    // The greeting goes to the judge only after its line and table row are set.
    judge.send(ContestLink::greeting());
}

void ServerForm::sock_DataArrival(int i)
{
    // Slot 0 and slots that no longer exist are ignored.
    if (i < 1 || i > sock->highest())
        return;
    TcpLink& judge = (*sock)[i];
    const JudgeReply reply = RelayState::judgeRead(i, judge.read());
    switch (reply.kind) {
    case JudgeReply::Kind::Nothing:
        break;
    case JudgeReply::Kind::Vote:
        // A vote is the judge's current choice: a newer one replaces it
        // while it waits, so a flooding judge holds one place only.
        if (linked())
            m_screenPacer->sendState(DPMsock, i, reply.toScreen, PacedSender::IfDown::Skip);
        // The table counts the vote even when the big screen is away.
        m_board.vote(i, reply.agree, platform::services().clock->now());
        showJudgeRow(i);
        break;
    case JudgeReply::Kind::Greeting:
        setSlotLine(List2, i, reply.statusLine);
        // The judge's greeting is answered on its own link.
        judge.send(reply.toJudge);
        break;
    case JudgeReply::Kind::Text:
        setSlotLine(List2, i, reply.statusLine);
        m_board.message(i, reply.text, platform::services().clock->now());
        showJudgeRow(i);
        // Texts are written to Textt, which is what both the echo and the broadcast send.
        Textt->setText(reply.text);
        // Without sharing, a text goes back to its sender only. With sharing, Timer2 passes it to
        // every judge, and a round already running is not restarted.
        if (!Check1->isChecked())
            judge.send(reply.text);
        else if (!Timer2->isActive())
            Timer2->start();
        break;
    }
}

void ServerForm::sock_Connect()
{
    // Every connected slot gets its connected line again, whichever slot has just connected.
    for (int i = 1; i <= sock->highest(); ++i)
        if ((*sock)[i].state() == TcpLink::State::Connected)
            setSlotLine(List2, i, RelayState::connectedLine(i));
}

void ServerForm::sock_Error(int)
{
    // The error label is set here only; Label2 is not reset anywhere in this file.
    Label2->setText(QStringLiteral("错误"));
    freeLostNumbers();
}

void ServerForm::sock_Close(int index)
{
    (*sock)[index].close();
    freeLostNumbers();
}

void ServerForm::DPMsock_DataArrival()
{
    // Only a read that matches exactly the wire form of the link greeting counts; anything else
    // from the screen is ignored.
    if (DPMsock->read() != ContestLink::toWire(ContestLink::linkGreeting()))
        return;
    state_lab->setText(QStringLiteral("大屏幕连接成功。"));
    // Greeted: Timer3 may now send score lines; the greeting is answered through the pacer like
    // any other message.
    m_screenGreeted = true;
    toScreen(ContestLink::linkGreeting());
}

void ServerForm::DPMsock_ConnectionRequest(int requestId)
{
    // The big screen may also connect in; a new link must greet again before score lines go to it.
    m_screenGreeted = false;
    if (DPMsock->accept(requestId))
        state_lab->setText(QStringLiteral("大屏幕已建立连接了 "));
}

} // namespace tamsel::hub
