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
// as scores (score mode); texts the relay passes on are collected in Text6.
class JudgeForm : public QWidget {
    Q_OBJECT

public:
    explicit JudgeForm(QWidget* parent = nullptr);
    ~JudgeForm() override;

    // Fills Text1 with this computer's address and starts the status timer.
    void Form_Load();

    // Sockets.
    link::TcpLink* Winsock1 = nullptr; // link to the relay
    link::UdpLink* udpsk = nullptr;    // registration

    // Controls, named as the judge's manual and the tests know them.
    QLabel* Label3[2] = {};            // "获得本机IP" over Text1, "服务器IP" over Text2
    QLabel* Label4[2] = {};            // "服务器端口" over Text3, "本地端口" over Text4
    QLineEdit* Text1 = nullptr;        // this computer's address: the registration
    QLineEdit* Text2 = nullptr;        // the relay's address
    QLineEdit* Text3 = nullptr;        // server port
    QLineEdit* Text4 = nullptr;        // local port
    QLineEdit* Text7 = nullptr;        // judge number (hidden)
    QPushButton* Command2 = nullptr;   // 连接
    QPushButton* Command1 = nullptr;   // 取消
    QRadioButton* Option1 = nullptr;   // 投票模式
    QRadioButton* Option2 = nullptr;   // 打分模式
    QPlainTextEdit* Text6 = nullptr;   // received texts
    QLineEdit* Text5 = nullptr;        // text to send
    QCheckBox* Check1 = nullptr;       // 发送信息带编号
    QPushButton* Command3 = nullptr;   // 发送信息
    QPushButton* Command4 = nullptr;   // 清空
    QPushButton* Command5 = nullptr;   // 赞成票
    QPushButton* Command6 = nullptr;   // 反对票
    QLabel* Label1 = nullptr;          // status line
    QTimer* Timer1 = nullptr;          // 500 ms, status line
    QTimer* Timer2 = nullptr;          // 500 ms, connection attempts

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Command2_Click();
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Option1_Click();
    void Option2_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void udpsk_DataArrival();
    void Winsock1_DataArrival();
    void Winsock1_ConnectionRequest(int requestId);
    void Winsock1_Close();
    void Winsock1_Error();
    void udpsk_Error();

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
