#pragma once

#include "hub/judgeboard.h"
#include "hub/judgechannel.h"
#include "hub/phoneseats.h"
#include "hub/redial.h"
#include "hub/relaymemory.h"
#include "hub/relaystate.h"

#include <QWidget>

#include <map>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace tamsel {
class SettingsStore;
}

namespace tamsel::link {
class PacedSender;
class SocketArray;
class TcpLink;
class UdpLink;
} // namespace tamsel::link

namespace tamsel::hub {

class PhoneJudges;
class PhonePanel;

// The relay's operator window. Judges register over UDP and connect to the
// judge listener (slot 0 of `judgeLinks`); each accepted judge keeps a slot of its
// own. Judges on phones join through `phoneJudges` and share the numbers.
// Votes go on to the big screen over `screenLink`, judges' texts go back
// to the judges, and the operator's buttons send names, score lists and
// announcements to the big screen.
//
// With a settings store the window keeps its boxes, whether the big screen
// is to be linked and its judges' hosts there (RelayMemory), so that a relay
// started again after a crash carries on where it stopped.
class RelayWindow : public QWidget {
    Q_OBJECT

public:
    explicit RelayWindow(SettingsStore* store = nullptr, QWidget* parent = nullptr);
    ~RelayWindow() override;

    // The boxes as kept, caption with this computer's address, the
    // big-screen state and the registration socket on the port of
    // serverPortBox − 1; dials the big screen when it was linked when the
    // relay last stopped without 断开. Errors are ignored.
    void load();

    const RelayState& relay() const { return m_relay; }
    int dialAttempts() const { return m_dialAttempts; } // k
    // Whether the operator wants the big screen linked (连接大屏幕 until 断开).
    bool screenWanted() const { return m_wantScreen; }
    const ScreenRedial& screenRedial() const { return m_redial; }
    // The score-list box as the messages carry it: lines joined with CR LF.
    QString scoreListText() const;

    // The judge listener and links, the registration socket, the big-screen link.
    link::SocketArray* judgeLinks = nullptr; // 0 listens for judges; i serves judge i
    link::UdpLink* registrationLink = nullptr;
    link::TcpLink* screenLink = nullptr;

    // Controls, public so the tests can reach them.
    QLabel* screenAddressCaption = nullptr;          // "大屏幕IP："
    QLineEdit* screenAddressBox = nullptr;
    QPushButton* connectScreenButton = nullptr;
    QPushButton* disconnectScreenButton = nullptr;   // 断开
    QLabel* screenStateLabel = nullptr;
    QLineEdit* judgeAddressBox = nullptr; // text of the last registration
    QLineEdit* serverPortBox = nullptr;        // registration port base
    QLineEdit* localPortBox = nullptr;        // answer port base
    QLineEdit* registrationCountBox = nullptr; // hidden
    QLineEdit* relayedTextBox = nullptr;
    QLineEdit* broadcastSlotBox = nullptr; // hidden
    QCheckBox* shareTextsCheck = nullptr;       // 信息共享
    QListWidget* judgeAddressList = nullptr;      // line i − 1: judge i's address
    QListWidget* judgeStateList = nullptr;      // line i − 1: judge i's state or last text
    QPlainTextEdit* scoreListBox = nullptr;
    QLabel* judgeErrorLabel = nullptr;          // "---", "错误" after a judge-socket error
    QPushButton* disconnectAllButton = nullptr;   // 断开所有链接
    QPushButton* loadScoresButton = nullptr;   // 加载成绩列表文件
    QPushButton* copyJudgeLinesButton = nullptr;   // =>
    QPushButton* announceButton = nullptr;   // 公布成绩列表
    QPushButton* wipeScreenButton = nullptr;   // 清屏
    QPushButton* sendScoreListButton = nullptr;   // 发送到大屏幕成绩列表
    QPushButton* sendNameButton = nullptr;   // 发送选手人名
    QPushButton* exitButton = nullptr;   // 退出
    QLabel* statusLine = nullptr;      // what is wrong with a box the operator filled in
    QTableWidget* judgeTable = nullptr; // row n − 1: judge n, what it did and when
    QPushButton* disconnectJudgeButton = nullptr;  // 断开所选评委
    QTimer* linkStatusTimer = nullptr; // 500 ms
    QTimer* screenDialTimer = nullptr; // 800 ms
    QTimer* broadcastTimer = nullptr; // 10 ms
    QTimer* scoreListTimer = nullptr; // 10 ms
    PhonePanel* phonePanel = nullptr;   // the phone link, its QR code, port, lock and new code
    PhoneJudges* phoneJudges = nullptr; // the phone port and the joined pages

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void connectScreen();
    void disconnectScreen();
    void sendLoadScores();
    void copyJudgeLines();
    void sendAnnounce();
    void sendWipe();
    void sendScoreList();
    void sendSpeakerName();
    void disconnectSelectedJudge();
    void refreshLinkStatus();
    void dialScreen();
    void broadcastToNextJudge();
    void sendNextScoreLine();
    void onRegistration();
    void onJudgeConnectionRequest(int index, int requestId);
    void onJudgeData(int index);
    void onJudgeConnected();
    void onJudgeError(int index);
    void onJudgeClosed(int index);
    void onScreenData();
    void onScreenConnectionRequest(int requestId);
    void onScreenLinked();
    // The link went down (or is found down) while the operator wants it.
    void onScreenLost();

    void buildControls();
    // Judges on phones (relaywindowphones.cpp).
    void buildPhones();
    void listenForPhones();
    void showPhoneLink();
    void onPhoneSeated(int number, const QString& address);
    void onPhoneRefused(const QString& address, PhoneSeats::Outcome why);
    bool onPhoneVote(int number, bool agree);
    // A judge's vote on to the big screen and into the judge table.
    void forwardVote(int number, const JudgeReply& reply);
    // The line after the last judge's when every number is held.
    void showRefusal(const QString& address);
    void layOut();
    void bindRegistration();
    // The boxes that hold something usable are kept for the next start.
    void keepBoxes();
    void restoreBoxes();
    void setScreenWanted(bool wanted);
    // A vote of judge n that does not reach the big screen: the judge is told.
    void tellVoteLost(int number);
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
    bool m_wantScreen = false;
    ScreenRedial m_redial;
    RelayMemory m_memory;
    // The shared text being passed to every judge, held only until it has been.
    QString m_relayedText;
    std::map<const QObject*, QString> m_problems;
    std::unique_ptr<JudgeChannels> m_channels; // judge n's link, desktop or phone
};

} // namespace tamsel::hub
