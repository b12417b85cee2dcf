#pragma once

#include "judge/judgeports.h"
#include "judge/linkrecovery.h"

#include <QWidget>

class QBoxLayout;
class QHostAddress;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace tamsel::link {
class TcpLink;
class UdpLink;
} // namespace tamsel::link

namespace tamsel::judge {

// The judge's window: registers with the relay over UDP, keeps one TCP link
// to it, learns its judge number, and sends votes (vote mode) or texts such
// as scores (score mode); texts the relay passes on are collected in receivedBox.
// From 连接 until 取消 it gets a dropped link back by itself (LinkRecovery),
// and says when a vote did not get through (voteNoticeLabel); a vote is never
// kept to be sent later, when it would count for another speaker.
class JudgeWindow : public QWidget {
    Q_OBJECT

public:
    explicit JudgeWindow(QWidget* parent = nullptr);
    ~JudgeWindow() override;

    // Fills ownAddressBox with this computer's address and starts the status timer.
    void load();

    // The relay link and the registration socket.
    link::TcpLink* relayLink = nullptr;
    link::UdpLink* registrationLink = nullptr;

    // Controls, public so the tests can reach them.
    QLabel* ownAddressCaption = nullptr;
    QLabel* serverAddressCaption = nullptr;
    QLabel* serverPortCaption = nullptr;
    QLabel* localPortCaption = nullptr;
    QLineEdit* ownAddressBox = nullptr; // sent as the registration
    QLineEdit* serverAddressBox = nullptr;
    QLineEdit* serverPortBox = nullptr;
    QLineEdit* localPortBox = nullptr;
    QLineEdit* judgeNumberBox = nullptr; // hidden
    QPushButton* connectButton = nullptr;   // 连接
    QPushButton* cancelButton = nullptr;   // 取消
    QRadioButton* voteModeOption = nullptr;   // 投票模式
    QRadioButton* scoreModeOption = nullptr;   // 打分模式
    QPlainTextEdit* receivedBox = nullptr;
    QLineEdit* textToSendBox = nullptr;
    QCheckBox* withNumberCheck = nullptr;       // 发送信息带编号
    QPushButton* sendTextButton = nullptr;   // 发送信息
    QPushButton* clearReceivedButton = nullptr;   // 清空
    QPushButton* agreeButton = nullptr;   // 赞成票
    QPushButton* opposeButton = nullptr;   // 反对票
    QLabel* voteNoticeLabel = nullptr; // "投票未送达，请重投", shown until a vote gets through
    QLabel* statusLine = nullptr;
    QTimer* statusTimer = nullptr;          // 500 ms, status line
    QTimer* relayDialTimer = nullptr;          // 500 ms, connection attempts
    QTimer* rejoinTimer = nullptr; // registering again after the link dropped

    const LinkRecovery& recovery() const { return m_recovery; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void registerWithRelay();
    // Sends the registration from the boxes; false when a box is unusable.
    bool sendRegistration();
    QHostAddress bindAddress() const;
    void cancelRegistration();
    void sendText();
    void clearReceived();
    void voteAgree();
    void voteOppose();
    void castVote(const QString& message);
    void showVoteLost();
    void rejoinTick();
    // The link went down: register again when the judge wants a link.
    void onLinkLost();
    void enterVoteMode();
    void enterScoreMode();
    void refreshStatus();
    void dialRelay();
    void onRegistrationAnswer();
    void onRelayData();
    void onRelayConnectionRequest(int requestId);
    void onRelayClosed();
    void onRelayError();
    void onRegistrationError();

    void buildControls();
    void layOut();
    void showScoreControls(bool score);
    void listenFallback();
    bool linked() const;
    QString relayAddress() const;
    JudgeBoxes boxes() const;
    // A box's problem stands in the status line, over the status timer's
    // text, until a box is edited or used successfully.
    void report(const QString& problem);
    void setStatus(const QString& text);

    QString m_problem;
    LinkRecovery m_recovery;
    bool m_linkUp = false; // greeted by the relay on the current link
    // The relay this judge registered with: the only peer it answers or lets in.
    QString m_relayAddress;
    QBoxLayout* m_votes = nullptr;
};

} // namespace tamsel::judge
