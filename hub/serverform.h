#pragma once

#include "hub/judgeboard.h"
#include "hub/relaystate.h"

#include <QWidget>

#include <map>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace tamsel::link {
class PacedSender;
class SocketArray;
class TcpLink;
class UdpLink;
} // namespace tamsel::link

namespace tamsel::hub {

// The relay's operator window. Judges register over UDP and connect to the
// judge listener (slot 0 of `sock`); each accepted judge keeps a slot of its
// own. Votes go on to the big screen over `DPMsock`, judges' texts go back
// to the judges, and the operator's buttons send names, score lists and
// announcements to the big screen.
class ServerForm : public QWidget {
    Q_OBJECT

public:
    explicit ServerForm(QWidget* parent = nullptr);
    ~ServerForm() override;

    // Caption with this computer's address, the big-screen state and the
    // registration socket on the port of Text6 − 1. Errors are ignored.
    void Form_Load();

    const RelayState& relay() const { return m_relay; }
    int dialAttempts() const { return m_dialAttempts; } // k
    // The CJTJ box as the messages carry it: lines joined with CR LF.
    QString cjtjText() const;

    // Sockets.
    link::SocketArray* sock = nullptr; // 0 listens for judges; i serves judge i
    link::UdpLink* udpsk = nullptr;    // registration
    link::TcpLink* DPMsock = nullptr;  // big screen

    // Controls, named as the operator's manual and the tests know them.
    QLabel* Label4 = nullptr;          // "大屏幕IP："
    QLineEdit* dpmip = nullptr;        // big screen's address
    QPushButton* connect_but = nullptr;
    QPushButton* Command9 = nullptr;   // 断开
    QLabel* state_lab = nullptr;       // big-screen link state
    QLineEdit* Text1 = nullptr;        // text of the last registration
    QLineEdit* Text6 = nullptr;        // registration port base
    QLineEdit* Text7 = nullptr;        // answer port base
    QLineEdit* Textsk = nullptr;       // registration count (hidden)
    QLineEdit* Textt = nullptr;        // the relayed text
    QLineEdit* Text3 = nullptr;        // next slot of a broadcast (hidden)
    QCheckBox* Check1 = nullptr;       // 信息共享
    QListWidget* List1 = nullptr;      // line i − 1: judge i's address
    QListWidget* List2 = nullptr;      // line i − 1: judge i's state or last text
    QPlainTextEdit* CJTJ = nullptr;    // name or score list to send
    QLabel* Label2 = nullptr;          // "---", "错误" after a judge-socket error
    QPushButton* Command1 = nullptr;   // 断开所有链接
    QPushButton* Command2 = nullptr;   // 加载成绩列表文件
    QPushButton* Command3 = nullptr;   // =>
    QPushButton* Command4 = nullptr;   // 公布成绩列表
    QPushButton* Command5 = nullptr;   // 清屏
    QPushButton* Command6 = nullptr;   // 发送到大屏幕成绩列表
    QPushButton* Command8 = nullptr;   // 发送选手人名
    QPushButton* exit_but = nullptr;   // 退出
    QLabel* statusLine = nullptr;      // what is wrong with a box the operator filled in
    QTableWidget* JudgeTable = nullptr; // row n − 1: judge n, what it did and when
    QPushButton* Command10 = nullptr;  // 断开所选评委
    QTimer* Timer1 = nullptr;          // 500 ms, link status
    QTimer* TimDPM = nullptr;          // 800 ms, big-screen attempts
    QTimer* Timer2 = nullptr;          // 10 ms, relay broadcast
    QTimer* Timer3 = nullptr;          // 10 ms, score-list transfer

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void connect_but_Click();
    void Command9_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command8_Click();
    void exit_but_Click();
    void Command10_Click();
    void Timer1_Timer();
    void TimDPM_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void udpsk_DataArrival();
    void sock_ConnectionRequest(int index, int requestId);
    void sock_DataArrival(int index);
    void sock_Connect();
    void sock_Error(int index);
    void sock_Close(int index);
    void DPMsock_DataArrival();
    void DPMsock_ConnectionRequest(int requestId);

    void buildControls();
    void layOut();
    void bindRegistration();
    // The judge listener (slot 0) moves to 7000 + n; a judge still expected
    // on its earlier port keeps a listener of its own there.
    void listenFor(int number);
    void closeWaitingListener(int number);
    // A connection for judge number n: taken into slot n when it comes from
    // the address that registered as n, refused otherwise.
    void admit(int number, int requestId);
    // Slots (and their lines) exist up to n.
    void ensureSlot(int number);
    // Numbers whose link is gone, or whose judge never came, are free again.
    void freeLostNumbers();
    void showJudgeRow(int number);
    void dropAllLinks();
    bool linked() const;
    // Every message to the big screen goes out through one pacer, so that
    // two of them (two judges' votes at once) never reach it in one read.
    void toScreen(const QString& message);
    bool screenIdle() const;
    // The judge listener waits for a free descriptor: the status line says so.
    void showAcceptPause(bool paused);
    void setSlotLine(QListWidget* list, int slot, const QString& text);
    // A box's problem stands in the status line until the box is used
    // successfully.
    void report(const QObject* box, const QString& problem);

    RelayState m_relay;
    JudgeBoard m_board;
    int m_listenerNumber = 0; // the judge number slot 0 listens for
    std::map<int, link::TcpLink*> m_waitingListeners; // judge number → its own listener
    link::PacedSender* m_screenPacer = nullptr;
    int m_dialAttempts = 0;
    bool m_screenGreeted = false; // the big screen's "ljcg" came on this link
    std::map<const QObject*, QString> m_problems;
};

} // namespace tamsel::hub
