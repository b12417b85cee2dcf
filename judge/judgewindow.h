#pragma once

#include "judge/judgeports.h"

#include <QWidget>

class QBoxLayout;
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
    QLabel* statusLine = nullptr;
    QTimer* statusTimer = nullptr;          // 500 ms, status line
    QTimer* relayDialTimer = nullptr;          // 500 ms, connection attempts

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void registerWithRelay();
    void cancelRegistration();
    void sendText();
    void clearReceived();
    void voteAgree();
    void voteOppose();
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
    // The relay this judge registered with: the only peer it answers or lets in.
    QString m_relayAddress;
    QBoxLayout* m_votes = nullptr;
};

} // namespace tamsel::judge
