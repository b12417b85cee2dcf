/*
 * Relays between judges and a big screen. Judges register with UDP datagrams on the server port,
 * then connect over TCP into a socket array whose slot 0 is the listener. A judge's votes go to
 * the screen through a PacedSender, and its texts are echoed back or passed round all judges on a
 * timer. The screen link is dialled with growing redial delays, and a score list is sent to it one
 * line per timer tick. m_relay, m_board and m_memory hold the roster, the table contents and the
 * persisted settings. load() must run after construction before anything binds, listens or polls.
 */
#include "hub/relaywindow.h"

#include "common/link/boxcheck.h"
#include "common/link/contestlink.h"
#include "common/link/netaddress.h"
#include "common/link/pacedsender.h"
#include "common/link/socketarray.h"
#include "common/link/tcplink.h"
#include "common/link/udplink.h"
#include "common/platform/services.h"
#include "hub/phonejudges.h"
#include "hub/phonepanel.h"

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
constexpr QStringView kServerPort = u"服务器端口";
constexpr QStringView kLocalPort = u"本地端口";

// Written by refreshLinkStatus into the state line of any judge slot whose channel is not
// connected.
const QString kNotConnectedSlot = QStringLiteral("未连接...");
// Shown through report() keyed on listener slot 0 while acceptPausedChanged says accepting is
// paused, and cleared with an empty string when it resumes.
const QString kAcceptPaused = QStringLiteral("系统资源不足：暂停接受评委连接，有空闲时自动恢复");

// Builds a sunken horizontal rule owned by parent; layOut puts one between each band of the
// window.
QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The label is parented to the window so Qt deletes it with the window, and it is tied to its box
// as buddy.
QLabel* boxCaption(QStringView text, QWidget* box, QWidget* parent)
{
    auto* label = new QLabel(text.toString(), parent);
    label->setBuddy(box);
    return label;
}

} // namespace

// Only builds and places widgets; no socket is bound and no timer runs until load() is called.
RelayWindow::RelayWindow(SettingsStore* store, QWidget* parent)
    : QWidget(parent)
    , m_memory(store)
{
    setWindowTitle(QStringLiteral("服务器"));
    buildControls();
    layOut();
}

RelayWindow::~RelayWindow()
{
    // The pacer goes before the sockets it sends on.
    delete m_screenPacer;
    m_screenPacer = nullptr;
}

// Every object is created with this window as parent, so Qt owns and deletes them. The links must
// exist before the connect calls below. layOut runs after this and adds phonePanel to the judge
// row, so it has to exist by then.
void RelayWindow::buildControls()
{
    judgeLinks = new link::SocketArray(this);
    registrationLink = new link::UdpLink(this);
    screenLink = new TcpLink(this);
    m_screenPacer = new PacedSender(this);

    screenAddressCaption = new QLabel(QStringLiteral("大屏幕IP："), this);
    screenAddressBox = new QLineEdit(QStringLiteral("192.168.1.3"), this);
    screenAddressCaption->setBuddy(screenAddressBox);
    connectScreenButton = new QPushButton(QStringLiteral("连接大屏幕"), this);
    disconnectScreenButton = new QPushButton(QStringLiteral("断开"), this);
    disconnectScreenButton->setEnabled(false);
    // Eighteen dots hold the label's place until load() writes the first real state.
    screenStateLabel = new QLabel(QString(18, u'.'), this);
    judgeAddressBox = new QLineEdit(QStringLiteral("192.168.0.1"), this);
    serverPortBox = new QLineEdit(QStringLiteral("7000"), this);
    localPortBox = new QLineEdit(QStringLiteral("8000"), this);
    registrationCountBox = new QLineEdit(QStringLiteral("0"), this);
    // Hidden, but onRegistration still writes the registration count into it.
    registrationCountBox->setVisible(false);
    relayedTextBox = new QLineEdit(QStringLiteral("Text3"), this);
    broadcastSlotBox = new QLineEdit(QStringLiteral("1"), this);
    // Hidden; broadcastToNextJudge keeps the next slot of a broadcast in it.
    broadcastSlotBox->setVisible(false);
    shareTextsCheck = new QCheckBox(QStringLiteral("信息共享"), this);
    judgeAddressList = new QListWidget(this);
    judgeStateList = new QListWidget(this);
    scoreListBox = new QPlainTextEdit(QStringLiteral("成绩列表\n"), this);
    judgeErrorLabel = new QLabel(QStringLiteral("---"), this);
    disconnectAllButton = new QPushButton(QStringLiteral("断开所有链接"), this);
    loadScoresButton = new QPushButton(QStringLiteral("加载成绩列表文件"), this);
    copyJudgeLinesButton = new QPushButton(QStringLiteral("=>"), this);
    announceButton = new QPushButton(QStringLiteral("公布成绩列表"), this);
    wipeScreenButton = new QPushButton(QStringLiteral("清屏"), this);
    sendScoreListButton = new QPushButton(QStringLiteral("发送到大屏幕成绩列表"), this);
    sendNameButton = new QPushButton(QStringLiteral("发送选手人名"), this);
    exitButton = new QPushButton(QStringLiteral("退出"), this);
    // Column count comes from the board's headers; ensureSlot adds one row per judge slot.
    judgeTable = new QTableWidget(0, int(JudgeBoard::headers().size()), this);
    judgeTable->setHorizontalHeaderLabels(JudgeBoard::headers());
    judgeTable->verticalHeader()->setVisible(false);
    judgeTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    judgeTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    judgeTable->setSelectionMode(QAbstractItemView::SingleSelection);
    judgeTable->setWordWrap(false);
    disconnectJudgeButton = new QPushButton(QStringLiteral("断开所选评委"), this);
    statusLine = new QLabel(this);
    statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    linkStatusTimer = new QTimer(this);
    // Status poll: every 500 ms refreshLinkStatus frees lost numbers and checks the screen link.
    linkStatusTimer->setInterval(500);
    screenDialTimer = new QTimer(this);
    // Each start(ms) call below, e.g. start(ScreenRedial::kFirstMs), replaces this interval.
    screenDialTimer->setInterval(800);
    broadcastTimer = new QTimer(this);
    scoreListTimer = new QTimer(this);
    // Both pacing timers tick at ContestLink::kPacingMs; a precise timer type keeps ticks from
    // being coarsened, since each tick sends at most one message.
    for (QTimer* pacing : {broadcastTimer, scoreListTimer}) {
        pacing->setInterval(ContestLink::kPacingMs);
        pacing->setTimerType(Qt::PreciseTimer);
    }

    // Each object gets its member's name as objectName, so it can be looked up by name with
    // findChild.
    const std::pair<QObject*, const char16_t*> names[]
        = { { judgeLinks, u"judgeLinks" }, { registrationLink, u"registrationLink" }, { screenLink, u"screenLink" },
              { screenAddressCaption, u"screenAddressCaption" }, { screenAddressBox, u"screenAddressBox" },
              { connectScreenButton, u"connectScreenButton" }, { disconnectScreenButton, u"disconnectScreenButton" },
              { screenStateLabel, u"screenStateLabel" }, { judgeAddressBox, u"judgeAddressBox" },
              { serverPortBox, u"serverPortBox" }, { localPortBox, u"localPortBox" },
              { registrationCountBox, u"registrationCountBox" }, { relayedTextBox, u"relayedTextBox" },
              { broadcastSlotBox, u"broadcastSlotBox" }, { shareTextsCheck, u"shareTextsCheck" },
              { judgeAddressList, u"judgeAddressList" }, { judgeStateList, u"judgeStateList" },
              { scoreListBox, u"scoreListBox" }, { judgeErrorLabel, u"judgeErrorLabel" },
              { disconnectAllButton, u"disconnectAllButton" }, { loadScoresButton, u"loadScoresButton" },
              { copyJudgeLinesButton, u"copyJudgeLinesButton" }, { announceButton, u"announceButton" },
              { wipeScreenButton, u"wipeScreenButton" }, { sendScoreListButton, u"sendScoreListButton" },
              { sendNameButton, u"sendNameButton" }, { exitButton, u"exitButton" }, { statusLine, u"statusLine" },
              { judgeTable, u"judgeTable" }, { disconnectJudgeButton, u"disconnectJudgeButton" },
              { linkStatusTimer, u"linkStatusTimer" }, { screenDialTimer, u"screenDialTimer" },
              { broadcastTimer, u"broadcastTimer" }, { scoreListTimer, u"scoreListTimer" } };
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromUtf16(name));

    connect(connectScreenButton, &QPushButton::clicked, this, &RelayWindow::connectScreen);
    connect(disconnectScreenButton, &QPushButton::clicked, this, &RelayWindow::disconnectScreen);
    connect(disconnectAllButton, &QPushButton::clicked, this, &RelayWindow::dropAllLinks);
    connect(loadScoresButton, &QPushButton::clicked, this, &RelayWindow::sendLoadScores);
    connect(copyJudgeLinesButton, &QPushButton::clicked, this, &RelayWindow::copyJudgeLines);
    connect(announceButton, &QPushButton::clicked, this, &RelayWindow::sendAnnounce);
    connect(wipeScreenButton, &QPushButton::clicked, this, &RelayWindow::sendWipe);
    connect(sendScoreListButton, &QPushButton::clicked, this, &RelayWindow::sendScoreList);
    connect(sendNameButton, &QPushButton::clicked, this, &RelayWindow::sendSpeakerName);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    connect(disconnectJudgeButton, &QPushButton::clicked, this, &RelayWindow::disconnectSelectedJudge);
    connect(linkStatusTimer, &QTimer::timeout, this, &RelayWindow::refreshLinkStatus);
    connect(screenDialTimer, &QTimer::timeout, this, &RelayWindow::dialScreen);
    connect(broadcastTimer, &QTimer::timeout, this, &RelayWindow::broadcastToNextJudge);
    connect(scoreListTimer, &QTimer::timeout, this, &RelayWindow::sendNextScoreLine);
    connect(registrationLink, &link::UdpLink::dataArrival, this, &RelayWindow::onRegistration);
    connect(judgeLinks, &link::SocketArray::connectionRequest, this, &RelayWindow::onJudgeConnectionRequest);
    // The byte count is dropped; onJudgeData reads whatever the slot has buffered.
    connect(judgeLinks, &link::SocketArray::dataArrival, this, [this](int index, qint64) { onJudgeData(index); });
    connect(judgeLinks, &link::SocketArray::connected, this, &RelayWindow::onJudgeConnected);
    connect(
        judgeLinks, &link::SocketArray::error, this, [this](int index, int, const QString&) { onJudgeError(index); });
    connect(judgeLinks, &link::SocketArray::closed, this, &RelayWindow::onJudgeClosed);
    // Only the slot 0 listener reports accept pauses, because it is the one that takes new judge
    // connections.
    connect(&(*judgeLinks)[0], &TcpLink::acceptPausedChanged, this, &RelayWindow::showAcceptPause);
    connect(screenLink, &TcpLink::dataArrival, this, &RelayWindow::onScreenData);
    connect(screenLink, &TcpLink::connectionRequest, this, &RelayWindow::onScreenConnectionRequest);
    connect(screenLink, &TcpLink::connected, this, &RelayWindow::onScreenLinked);
    connect(screenLink, &TcpLink::closed, this, &RelayWindow::onScreenLost);
    // A screen socket error is handled exactly like the link closing.
    connect(screenLink, &TcpLink::error, this, [this](int, const QString&) { onScreenLost(); });
    // When the pacer loses a judge's queued vote, that judge is told through tellVoteLost.
    connect(m_screenPacer, &PacedSender::stateLost, this, &RelayWindow::tellVoteLost);
    // A port box takes effect when the operator leaves it.
    connect(serverPortBox, &QLineEdit::editingFinished, this, &RelayWindow::bindRegistration);
    buildPhones();
    // Valid boxes are persisted as soon as the operator leaves them.
    for (QLineEdit* box : {screenAddressBox, serverPortBox, localPortBox})
        connect(box, &QLineEdit::editingFinished, this, &RelayWindow::keepBoxes);
    // Typing in a box clears its problem from the status line until the box is checked again.
    for (QLineEdit* box : {screenAddressBox, serverPortBox, localPortBox})
        connect(box, &QLineEdit::textEdited, this, [this, box] { report(box, {}); });
}

// Sizes come from font metrics of sample texts, so the layout scales with the font instead of
// using fixed pixels.
void RelayWindow::layOut()
{
    const QFontMetrics fm(font());
    // Wide enough for the longest dotted address plus three average characters of margin.
    const int addressWidth = fm.horizontalAdvance(QStringLiteral("255.255.255.255")) + fm.averageCharWidth() * 3;
    const int portWidth = fm.horizontalAdvance(QStringLiteral("655350")) + fm.averageCharWidth() * 2;
    for (QLineEdit* box : {screenAddressBox, judgeAddressBox})
        box->setMinimumWidth(addressWidth);
    for (QLineEdit* box : {serverPortBox, localPortBox})
        box->setFixedWidth(portWidth);
    screenStateLabel->setMinimumWidth(
        fm.horizontalAdvance(QStringLiteral("大屏幕已建立连接了 ")) + fm.averageCharWidth());

    auto* screenRow = new QHBoxLayout;
    screenRow->addWidget(screenAddressCaption);
    screenRow->addWidget(screenAddressBox);
    screenRow->addWidget(connectScreenButton);
    screenRow->addWidget(disconnectScreenButton);
    screenRow->addSpacing(fm.averageCharWidth() * 2);
    screenRow->addWidget(screenStateLabel, 1);

    auto* registrationRow = new QHBoxLayout;
    registrationRow->addWidget(boxCaption(u"评委IP：", judgeAddressBox, this));
    registrationRow->addWidget(judgeAddressBox);
    registrationRow->addSpacing(fm.averageCharWidth() * 2);
    registrationRow->addWidget(boxCaption(u"服务器端口：", serverPortBox, this));
    registrationRow->addWidget(serverPortBox);
    registrationRow->addSpacing(fm.averageCharWidth() * 2);
    registrationRow->addWidget(boxCaption(u"本地端口：", localPortBox, this));
    registrationRow->addWidget(localPortBox);
    registrationRow->addStretch(1);

    // Judges on the left, the text for the big screen on the right, the
    // button that copies the judges' lines across in between.
    const int listHeight = fm.height() * 12;
    judgeAddressList->setMinimumSize(addressWidth, listHeight);
    judgeStateList->setMinimumSize(
        fm.horizontalAdvance(QStringLiteral("10号建立连接成功！")) + fm.averageCharWidth() * 4, listHeight);
    scoreListBox->setMinimumSize(fm.horizontalAdvance(QStringLiteral("成绩列表成绩列表成绩列表")), listHeight);

    auto* judgeTools = new QHBoxLayout;
    judgeTools->addWidget(shareTextsCheck);
    judgeTools->addWidget(judgeErrorLabel);
    judgeTools->addStretch(1);
    judgeTools->addWidget(disconnectAllButton);

    auto* judges = new QGridLayout;
    judges->addWidget(judgeAddressList, 0, 0);
    judges->addWidget(judgeStateList, 0, 1);
    judges->setColumnStretch(0, 2);
    judges->setColumnStretch(1, 3);
    judges->addWidget(relayedTextBox, 1, 0, 1, 2);
    judges->addLayout(judgeTools, 2, 0, 1, 2);
    judges->setRowStretch(0, 1);

    copyJudgeLinesButton->setFixedWidth(fm.horizontalAdvance(QStringLiteral("=>")) + fm.averageCharWidth() * 4);
    auto* across = new QVBoxLayout;
    across->addStretch(1);
    across->addWidget(copyJudgeLinesButton);
    across->addStretch(1);

    auto* scoreButtons = new QGridLayout;
    scoreButtons->addWidget(sendNameButton, 0, 0);
    scoreButtons->addWidget(sendScoreListButton, 0, 1);
    scoreButtons->addWidget(announceButton, 1, 0);
    scoreButtons->addWidget(wipeScreenButton, 1, 1);
    scoreButtons->addWidget(loadScoresButton, 2, 0, 1, 2);
    auto* scores = new QVBoxLayout;
    scores->addWidget(scoreListBox, 1);
    scores->addLayout(scoreButtons);

    auto* middle = new QHBoxLayout;
    middle->addLayout(judges, 5);
    middle->addLayout(across);
    middle->addLayout(scores, 3);

    // Every judge at a glance, under the lists the relay has always had:
    // columns as wide as their longest usual text, the last message takes
    // what is left.
    const int pad = fm.averageCharWidth() * 3;
    // One sample per column; the empty entry (index 3) marks the column that stretches to fill the
    // rest.
    const QString widest[] = {QStringLiteral("编号99"), QStringLiteral("手机 255.255.255.255"), QStringLiteral("00:00:00"),
        QString(), QStringLiteral("最后投票"), QStringLiteral("00:00:00"), QStringLiteral("已投票数")};
    QHeaderView* columns = judgeTable->horizontalHeader();
    // For example c = 3 finds an empty sample and gets Stretch, while c = 0 gets the width of its
    // sample plus pad.
    for (int c = 0; c < int(std::size(widest)); ++c) {
        if (widest[c].isEmpty())
            columns->setSectionResizeMode(c, QHeaderView::Stretch);
        else
            judgeTable->setColumnWidth(c, fm.horizontalAdvance(widest[c]) + pad);
    }
    // Rows are one and a half font heights tall.
    judgeTable->verticalHeader()->setDefaultSectionSize(fm.height() + fm.height() / 2);
    judgeTable->setMinimumHeight(fm.height() * 10);
    auto* judgeRow = new QHBoxLayout;
    judgeRow->addWidget(judgeTable, 1);
    auto* judgeButtons = new QVBoxLayout;
    judgeButtons->addWidget(disconnectJudgeButton);
    judgeButtons->addStretch(1);
    judgeRow->addLayout(judgeButtons);
    judgeRow->addWidget(phonePanel);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(statusLine, 1);
    bottom->addWidget(exitButton);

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
    // The hidden boxes are still added to the layout so they stay owned and positioned; they take
    // no space while invisible.
    top->addWidget(registrationCountBox);
    top->addWidget(broadcastSlotBox);

    // Opens wider than it must be, so the judges' lines, the score list and,
    // beside the phone panel, the judge table have room.
    resize(top->minimumSize().expandedTo(
        QSize(fm.averageCharWidth() * 140 + phonePanel->sizeHint().width(), 0)));
}

// Order matters: boxes are restored before bindRegistration reads the server port, and remembered
// judges go into the roster before registration opens, so a known number and host can come back.
void RelayWindow::load()
{
    restoreBoxes();
    for (const auto& [number, host] : m_memory.judges())
        m_relay.roster().remember(number, host);
    setWindowTitle(QStringLiteral("服务器") + QStringLiteral("    本机IP:") + link::localAddress());
    screenStateLabel->setText(QStringLiteral("未建立连接."));
    bindRegistration();
    listenForPhones();
    // Resets the attempt count, so relayDialPort starts again from attempt 0 for the first dial.
    m_dialAttempts = 0;
    linkStatusTimer->start();
    if (m_memory.screenWanted())
        connectScreen();
}

// A kept value that is empty leaves the box's built-in default.
void RelayWindow::restoreBoxes()
{
    const RelayMemory::Boxes kept = m_memory.boxes();
    const std::pair<QLineEdit*, QString> boxes[]
        = {{screenAddressBox, kept.screenAddress}, {serverPortBox, kept.serverPort}, {localPortBox, kept.localPort}};
    for (const auto& [box, text] : boxes)
        if (!text.isEmpty())
            box->setText(text);
}

// Each box is checked on its own. For example, a bad server port with a good local port keeps the
// old server port and stores the new local port.
void RelayWindow::keepBoxes()
{
    // A box that holds nothing usable leaves what was kept.
    RelayMemory::Boxes kept = m_memory.boxes();
    if (link::checkAddressBox(kScreenAddress, screenAddressBox->text()))
        kept.screenAddress = screenAddressBox->text();
    if (link::checkPortBox(kServerPort, serverPortBox->text(), ContestLink::kRegistrationOffset))
        kept.serverPort = serverPortBox->text();
    if (link::checkPortBox(kLocalPort, localPortBox->text(), ContestLink::kAnswerOffset))
        kept.localPort = localPortBox->text();
    m_memory.keepBoxes(kept);
}

// Persisted so that load() dials the screen again at the next start. Turning it off also ends any
// redial and clears the screen's problem from the status line.
void RelayWindow::setScreenWanted(bool wanted)
{
    m_wantScreen = wanted;
    m_memory.keepScreenWanted(wanted);
    if (!wanted) {
        m_redial.end();
        report(screenLink, {});
    }
}

// Reports the port's problem, or clears it, keyed on the box. It does not rebind when the link is
// already open on the same port, so leaving the box unchanged keeps registration running.
void RelayWindow::bindRegistration()
{
    const link::Checked<quint16> port
        = link::checkPortBox(kServerPort, serverPortBox->text(), ContestLink::kRegistrationOffset);
    report(serverPortBox, port.problem);
    if (!port)
        return;
    if (registrationLink->state() == link::UdpLink::State::Open && registrationLink->localPort() == *port)
        return;
    registrationLink->bind(*port); // a port that cannot be taken leaves registration closed
}

// Lines go to the screen with CRLF endings; for example "a\nb" becomes "a\r\nb".
QString RelayWindow::scoreListText() const
{
    QString text = scoreListBox->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

bool RelayWindow::linked() const
{
    return screenLink->state() == TcpLink::State::Connected;
}

// Operator messages use IfDown::Skip, unlike the IfDown::Wait used by sendNextScoreLine.
void RelayWindow::toScreen(const QString& message)
{
    m_screenPacer->send(screenLink, message, PacedSender::IfDown::Skip);
}

bool RelayWindow::screenIdle() const
{
    // Judges' votes do not hold the operator's messages back.
    return m_screenPacer->queued() == 0;
}

// The pause notice is keyed on the listener object, so it stays on the status line until a resume
// clears it.
void RelayWindow::showAcceptPause(bool paused)
{
    report(&(*judgeLinks)[0], paused ? kAcceptPaused : QString());
}

// Slots are 1-based while list rows are 0-based. A slot with no row, e.g. 0 giving item(-1),
// returns null and changes nothing.
void RelayWindow::setSlotLine(QListWidget* list, int slot, const QString& text)
{
    if (QListWidgetItem* line = list->item(slot - 1))
        line->setText(text);
}

// m_problems holds one message per object. For example, after an address problem and then a port
// problem, fixing the port brings back the address problem, the one found at m_problems.begin().
void RelayWindow::report(const QObject* box, const QString& problem)
{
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

void RelayWindow::connectScreen()
{
    // A bad address leaves the link state untouched and only shows the problem. Otherwise the
    // boxes are persisted, the screen is marked wanted, any redial is ended, and the first dial
    // happens after ScreenRedial::kFirstMs.
    const link::Checked<QString> address = link::checkAddressBox(kScreenAddress, screenAddressBox->text());
    report(screenAddressBox, address.problem);
    if (!address)
        return;
    keepBoxes();
    setScreenWanted(true);
    m_redial.end();
    report(screenLink, {});
    connectScreenButton->setEnabled(false);
    disconnectScreenButton->setEnabled(true); // stops the dialling
    screenDialTimer->start(ScreenRedial::kFirstMs);
}

// The link is marked unwanted before it is closed, so onScreenLost, reached from the close, does
// not begin a redial.
void RelayWindow::disconnectScreen()
{
    setScreenWanted(false);
    if (linked())
        screenLink->close();
    screenDialTimer->stop();
    connectScreenButton->setEnabled(true);
    disconnectScreenButton->setEnabled(false);
}

// Every connected judge channel up to highest() is closed, and freeLostNumbers then releases them
// in the roster. The pacer is cleared so nothing queued goes out on a later link.
void RelayWindow::dropAllLinks()
{
    for (int i = 0; i <= judgeLinks->highest(); ++i)
        if (m_channels->at(i).connected())
            m_channels->at(i).close();
    freeLostNumbers();
    setScreenWanted(false);
    screenDialTimer->stop();
    m_screenPacer->clear();
    screenLink->close();
    connectScreenButton->setEnabled(true);
}

// Does nothing while unlinked, so no name is queued for a screen that is away.
void RelayWindow::sendSpeakerName()
{
    if (!linked())
        return;
    // Votes cast for the speaker before go out before the next one's name.
    m_screenPacer->settleStates();
    toScreen(ContestLink::speakerName(scoreListText()));
}

// The start message goes only when linked, but the list is prepared and the timer started anyway;
// sendNextScoreLine waits for the link and its greeting.
void RelayWindow::sendScoreList()
{
    if (linked())
        toScreen(ContestLink::listStart());
    m_relay.startScoreList(scoreListText());
    scoreListTimer->start();
}

void RelayWindow::sendAnnounce()
{
    if (linked())
        toScreen(ContestLink::announce());
}

void RelayWindow::sendWipe()
{
    if (!linked())
        return;
    m_screenPacer->settleStates();
    toScreen(ContestLink::wipe());
}

void RelayWindow::sendLoadScores()
{
    if (linked())
        toScreen(ContestLink::loadScores());
}

// With kMaxJudges judges and a refusal line, the state list has kMaxJudges + 1 rows, and min()
// copies only the first kMaxJudges.
void RelayWindow::copyJudgeLines()
{
    QString text = scoreListBox->toPlainText();
    // The judges' lines, not a refusal below them.
    const int judges = std::min(judgeStateList->count(), JudgeRoster::kMaxJudges);
    for (int i = 0; i < judges; ++i)
        text += u'\n' + judgeStateList->item(i)->text();
    scoreListBox->setPlainText(text);
}

// Table row r is judge r + 1. With no selection currentRow() is -1, so number is 0 and nothing is
// closed.
void RelayWindow::disconnectSelectedJudge()
{
    const int number = judgeTable->currentRow() + 1;
    if (number < 1 || number > judgeLinks->highest())
        return;
    m_channels->at(number).close();
    freeLostNumbers();
}

// Phones are told first, while the relay can still reach them. Then every link and the
// registration socket close and the timers stop.
void RelayWindow::closeEvent(QCloseEvent* event)
{
    // Pages are told the relay goes away, so they come back when it returns.
    phoneJudges->goAway();
    phoneJudges->stopListening();
    dropAllLinks();
    // A relay that ends normally starts the next contest with fresh numbers.
    m_memory.forgetJudges();
    registrationLink->close();
    for (QTimer* timer : {linkStatusTimer, broadcastTimer, scoreListTimer})
        timer->stop();
    QWidget::closeEvent(event);
}

// ----- timers --------------------------------------------------------------------

void RelayWindow::refreshLinkStatus()
{
    // Runs on every status tick. Disconnected slots are released and their lines reset. An
    // unlinked screen is closed and passed to onScreenLost, which starts a redial when the
    // operator wants the link.
    freeLostNumbers();
    for (int i = 1; i <= judgeLinks->highest(); ++i)
        if (!m_channels->at(i).connected())
            setSlotLine(judgeStateList, i, kNotConnectedSlot);
    if (!linked()) {
        screenStateLabel->setText(QStringLiteral("大屏幕未连接..."));
        // While the operator wants the link, 断开 is what stops the dialling.
        connectScreenButton->setEnabled(!m_wantScreen);
        disconnectScreenButton->setEnabled(m_wantScreen);
        screenLink->close();
        onScreenLost();
    } else {
        screenStateLabel->setText(QStringLiteral("大屏幕已连接！"));
    }
}

// Called on each dial tick. If the link came up meanwhile, onScreenLinked stops the timer. A bad
// address ends the wanted state and the dialling, since no retry could succeed.
void RelayWindow::dialScreen()
{
    if (linked()) {
        onScreenLinked();
        return;
    }
    const link::Checked<QString> address = link::checkAddressBox(kScreenAddress, screenAddressBox->text());
    report(screenAddressBox, address.problem);
    if (!address) {
        screenDialTimer->stop();
        setScreenWanted(false);
        connectScreenButton->setEnabled(true);
        disconnectScreenButton->setEnabled(false);
        return;
    }
    screenLink->close();
    // A fresh link needs a fresh greeting before the score list may continue.
    m_screenGreeted = false;
    // A local port that cannot be taken just makes this attempt fail.
    screenLink->connectTo(*address, ContestLink::kBigScreenPort, ContestLink::relayDialPort(m_dialAttempts));
    screenStateLabel->setText(QStringLiteral("大屏幕正在连接..."));
    ++m_dialAttempts;
    // During a redial each attempt takes the next delay from m_redial and shows the wait on the
    // status line.
    if (m_redial.active()) {
        const int waitMs = m_redial.nextDelayMs();
        screenDialTimer->setInterval(waitMs);
        report(screenLink, m_redial.statusLine(waitMs));
    }
}

// The interval goes back to kFirstMs, so the next dial after a later loss starts from the first
// delay.
void RelayWindow::onScreenLinked()
{
    screenDialTimer->stop();
    screenDialTimer->setInterval(ScreenRedial::kFirstMs);
    m_redial.end();
    report(screenLink, {});
    connectScreenButton->setEnabled(false);
    disconnectScreenButton->setEnabled(true);
}

// Votes passed on shortly before the loss, by the current tick, are reported lost to their judges.
// A redial starts only if the operator wants the link, it is down, and no dialling is already
// running.
void RelayWindow::onScreenLost()
{
    // Votes that had just gone may have gone down with the link.
    for (const int slot : m_relay.votesLostWithScreen(platform::services().clock->tickMs()))
        tellVoteLost(slot);
    // The operator's own dialling, or a redial, is already under way.
    if (!m_wantScreen || linked() || screenDialTimer->isActive())
        return;
    m_redial.begin();
    const int waitMs = m_redial.nextDelayMs();
    screenDialTimer->start(waitMs);
    report(screenLink, m_redial.statusLine(waitMs));
    connectScreenButton->setEnabled(false);
    disconnectScreenButton->setEnabled(true);
}

// One judge per tick: step.slot below 1 means no judge gets the text on this tick. The next slot
// is mirrored in the hidden box, and the last step stops the timer.
void RelayWindow::broadcastToNextJudge()
{
    const RelayState::BroadcastStep step = m_relay.broadcastStep(judgeLinks->highest());
    if (step.slot >= 1)
        m_channels->at(step.slot).send(m_relayedText); // a slot that cannot take it is skipped
    broadcastSlotBox->setText(QString::number(m_relay.broadcastNext()));
    if (step.last) {
        broadcastTimer->stop();
        m_relayedText = QString(); // passed on: the memory goes back
    }
}

// Sends at most one line per tick and advances only after the line is handed to the pacer.
// IfDown::Wait keeps the line if the link drops before it goes out.
void RelayWindow::sendNextScoreLine()
{
    if (!m_relay.scoreListPending()) {
        scoreListTimer->stop();
        return;
    }
    // Waits at its line while the big screen is away or has not greeted
    // yet (its greeting's answer goes first), or another message is still
    // on its way.
    if (!linked() || !m_screenGreeted || !screenIdle())
        return;
    m_screenPacer->send(screenLink, m_relay.scoreListMessage(), PacedSender::IfDown::Wait);
    m_relay.scoreListAdvance();
    if (!m_relay.scoreListPending())
        scoreListTimer->stop();
}

// ----- sockets -------------------------------------------------------------------

void RelayWindow::onRegistration()
{
    // Empty reads are ignored. The local port box is checked before anything else, because the
    // answer goes to the judge on that port.
    const QByteArray datagram = registrationLink->read();
    if (datagram.isEmpty())
        return;
    const QString judgeAddress = registrationLink->senderAddress();
    const link::Checked<quint16> answerPort
        = link::checkPortBox(kLocalPort, localPortBox->text(), ContestLink::kAnswerOffset);
    report(localPortBox, answerPort.problem);
    if (!answerPort)
        return;
    // An empty result means the datagram is not answered at all; number 0 means the judge is
    // refused.
    const std::optional<Registration> r
        = m_relay.registration(datagram, judgeAddress, platform::services().clock->tickMs());
    if (!r)
        return;
    judgeAddressBox->setText(r->peerText);
    registrationCountBox->setText(QString::number(r->count));
    if (r->number == 0) {
        showRefusal(judgeAddress);
        return;
    }
    // The slot and its lines are created, the address is shown, and the listener is opened before
    // the answer is sent.
    ensureSlot(r->number);
    setSlotLine(judgeAddressList, r->number, judgeAddress);
    // The listener is open before the judge hears its number.
    listenFor(r->number);
    registrationLink->sendTo(judgeAddress, *answerPort, r->answer);
}

// ensureSlot(kMaxJudges) creates every judge row first, so the refusal row, at index kMaxJudges,
// always follows them. The extra row is added only once, and later refusals overwrite it.
void RelayWindow::showRefusal(const QString& address)
{
    // Said on the line after the last judge's, where the judge would have been.
    ensureSlot(JudgeRoster::kMaxJudges);
    if (judgeAddressList->count() == JudgeRoster::kMaxJudges) {
        judgeAddressList->addItem(QString());
        judgeStateList->addItem(QString());
    }
    judgeAddressList->item(JudgeRoster::kMaxJudges)->setText(address);
    judgeStateList->item(JudgeRoster::kMaxJudges)->setText(RelayState::refusedLine(address));
    statusLine->setText(RelayState::refusedLine(address));
}

// Slot 0 listens on the port of the most recently registered number. If the number it listened for
// before is still Waiting, that number gets its own TcpLink on its port. For example, judge 2
// registers, then judge 3 before 2 connects: slot 0 moves to 3's port and a separate listener
// keeps 2's port open.
void RelayWindow::listenFor(int number)
{
    TcpLink& listener = (*judgeLinks)[0];
    if (m_listenerNumber == number && listener.state() == TcpLink::State::Listening)
        return;
    // The number's own waiting listener is closed first, so its port is free before slot 0 listens
    // on it.
    closeWaitingListener(number);
    listener.close();
    const int earlier = std::exchange(m_listenerNumber, number);
    if (earlier != 0 && earlier != number && m_relay.roster().hold(earlier) == JudgeRoster::Hold::Waiting) {
        auto* own = new TcpLink(this);
        // If the earlier port cannot be taken, the spare listener is deleted and that judge can
        // only connect after registering again.
        if (own->listen(*ContestLink::judgeLinkPort(earlier))) {
            connect(own, &TcpLink::connectionRequest, this, [this, earlier](int id) { admit(earlier, id); });
            m_waitingListeners[earlier] = own;
        } else {
            delete own;
        }
    }
    if (const std::optional<quint16> port = ContestLink::judgeLinkPort(number))
        listener.listen(*port);
}

// The entry is erased before closing, so a signal raised by close() cannot find it in the map
// again.
void RelayWindow::closeWaitingListener(int number)
{
    const auto it = m_waitingListeners.find(number);
    if (it == m_waitingListeners.end())
        return;
    TcpLink* own = it->second;
    m_waitingListeners.erase(it);
    own->close();
    own->deleteLater(); // may be inside its own signal
}

// Grows one slot at a time and inserts each new line at row highest() - 1. For example, going from
// 2 to 3 slots inserts at row 2, above any refusal row, which stays last.
void RelayWindow::ensureSlot(int number)
{
    while (judgeLinks->highest() < number) {
        judgeLinks->add();
        // Lines beyond the judges' (a refusal) stay below them.
        judgeAddressList->insertItem(judgeLinks->highest() - 1, QString());
        judgeStateList->insertItem(judgeLinks->highest() - 1, QString());
        judgeTable->setRowCount(judgeLinks->highest());
        showJudgeRow(judgeLinks->highest());
    }
}

// Cells are created on first use, and text is set only when it differs, so unchanged rows do not
// repaint.
void RelayWindow::showJudgeRow(int number)
{
    if (number < 1 || number > judgeTable->rowCount())
        return;
    const QStringList cells = m_board.cells(number);
    for (int column = 0; column < cells.size(); ++column) {
        QTableWidgetItem* cell = judgeTable->item(number - 1, column);
        if (!cell) {
            cell = new QTableWidgetItem;
            judgeTable->setItem(number - 1, column, cell);
        }
        if (cell->text() != cells[column])
            cell->setText(cells[column]);
    }
}

// Each disconnected slot is released in the roster, and its row is redrawn when the board reports
// a change. Numbers whose hold has expired lose their waiting listeners.
void RelayWindow::freeLostNumbers()
{
    for (int i = 1; i <= judgeLinks->highest(); ++i) {
        if (m_channels->at(i).connected())
            continue;
        m_relay.roster().released(i);
        if (m_board.closed(i))
            showJudgeRow(i);
    }
    for (const int n : m_relay.roster().expire(platform::services().clock->tickMs()))
        closeWaitingListener(n);
}

// Only the slot 0 listener raises requests here, and they are admitted under the number it is
// listening for.
void RelayWindow::onJudgeConnectionRequest(int index, int requestId)
{
    if (index == 0)
        admit(m_listenerNumber, requestId);
}

// The roster decides from the number and the peer address. An intruder line is shown only for a
// real number with a known address.
void RelayWindow::admit(int number, int requestId)
{
    const QString from = TcpLink::requestPeerAddress(requestId);
    if (!m_relay.roster().admits(number, from)) {
        // Not accepted: the request is refused when this handler returns.
        if (number >= 1 && !from.isEmpty())
            statusLine->setText(RelayState::intruderLine(number, from));
        return;
    }
    ensureSlot(number);
    TcpLink& judge = (*judgeLinks)[number];
    // If accept fails, the judge is not marked connected and no state changes.
    if (!judge.accept(requestId))
        return;
    // On success the judge is marked connected, remembered for the next start, and its spare
    // listener is closed. Its row is filled in and it receives the greeting.
    m_relay.roster().connected(number);
    m_memory.keepJudge(number, from);
    closeWaitingListener(number);
    setSlotLine(judgeAddressList, number, judge.peerAddress());
    m_board.connected(number, judge.peerAddress(), platform::services().clock->now());
    showJudgeRow(number);
    judge.send(ContestLink::greeting());
}

// Slot 0 is the listener and indexes past highest() have no judge, so both are ignored.
void RelayWindow::onJudgeData(int i)
{
    if (i < 1 || i > judgeLinks->highest())
        return;
    TcpLink& judge = (*judgeLinks)[i];
    const JudgeReply reply = RelayState::judgeRead(i, judge.read());
    switch (reply.kind) {
    case JudgeReply::Kind::Nothing:
        break;
    case JudgeReply::Kind::Vote:
        forwardVote(i, reply);
        break;
    case JudgeReply::Kind::Greeting:
        setSlotLine(judgeStateList, i, reply.statusLine);
        judge.send(reply.toJudge);
        break;
    case JudgeReply::Kind::Text: {
        // The lines and boxes show a long text cut; it is passed on whole
        // and not held once it has been.
        const QString shown = RelayState::shownText(reply.text);
        setSlotLine(judgeStateList, i, shown);
        m_board.message(i, reply.text, platform::services().clock->now());
        showJudgeRow(i);
        relayedTextBox->setText(shown);
        // Without sharing, the text goes back only to its sender. With sharing, the latest text
        // replaces any text still being broadcast, and the running broadcast carries on with it.
        if (!shareTextsCheck->isChecked()) {
            judge.send(reply.text);
        } else {
            m_relayedText = reply.text;
            if (!broadcastTimer->isActive())
                broadcastTimer->start();
        }
        break;
    }
    }
}

// Only desktop channels get the lost-vote message.
void RelayWindow::tellVoteLost(int number)
{
    // A phone hears it in the answer to its tap (onPhoneVote).
    if (JudgeChannel& judge = m_channels->at(number); number >= 1 && judge.kind() == JudgeChannel::Kind::Desktop)
        judge.send(ContestLink::kVoteLost.toString());
}

// A vote is forwarded only while linked. votePassedOn records its tick so votesLostWithScreen can
// find it if the link drops. The board records the vote either way.
void RelayWindow::forwardVote(int i, const JudgeReply& reply)
{
    // A vote is the judge's current choice: a newer one replaces it
    // while it waits, so a flooding judge holds one place only. It is
    // never kept for a big screen that comes back later (by then it
    // would count for another speaker): the judge hears it was lost.
    if (linked()) {
        m_screenPacer->sendState(screenLink, i, reply.toScreen, PacedSender::IfDown::Skip);
        m_relay.votePassedOn(i, platform::services().clock->tickMs());
    } else {
        tellVoteLost(i);
    }
    m_board.vote(i, reply.agree, platform::services().clock->now());
    showJudgeRow(i);
}

// Rewrites the state line of every connected slot, not just the one that connected.
void RelayWindow::onJudgeConnected()
{
    for (int i = 1; i <= judgeLinks->highest(); ++i)
        if (m_channels->at(i).connected())
            setSlotLine(judgeStateList, i, RelayState::connectedLine(i));
}

// The label only says an error happened; freeLostNumbers releases whatever slot it closed.
void RelayWindow::onJudgeError(int)
{
    judgeErrorLabel->setText(QStringLiteral("错误"));
    freeLostNumbers();
}

// Closes this slot's side before releasing its number, so connected() reports false for it.
void RelayWindow::onJudgeClosed(int index)
{
    (*judgeLinks)[index].close();
    freeLostNumbers();
}

// Only data that matches the greeting in wire form counts; any other data from the screen is
// dropped. The greeting is echoed back and marks the screen greeted, which lets the score list
// continue.
void RelayWindow::onScreenData()
{
    if (screenLink->read() != ContestLink::toWire(ContestLink::linkGreeting()))
        return;
    screenStateLabel->setText(QStringLiteral("大屏幕连接成功。"));
    m_screenGreeted = true;
    toScreen(ContestLink::linkGreeting());
}

// The screen may also connect in; the link then waits for the screen's greeting like a dialled
// one.
void RelayWindow::onScreenConnectionRequest(int requestId)
{
    m_screenGreeted = false;
    if (screenLink->accept(requestId))
        screenStateLabel->setText(QStringLiteral("大屏幕已建立连接了 "));
}

} // namespace tamsel::hub
