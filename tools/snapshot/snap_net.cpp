/*
 * Registers the "net" snapshot group with pictures of the relay window and the judge window. Each
 * window is built, shown and then filled step by step through its public controls: title, labels,
 * lists, text boxes and enabled states. It is saved after each stage, so later pictures build on
 * the state of earlier ones. Buttons are clicked only for the phone lock, the screen connect with
 * an empty address and the judge's mode options.
 */
#include "tools/snapshot/snapshot.h"

#include "hub/phonepanel.h"
#include "hub/relaywindow.h"
#include "judge/judgewindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using tamsel::hub::RelayWindow;
using tamsel::judge::JudgeWindow;

// The pictures never load the windows and never press a button that could
// reach the network; they fill the controls the way a running contest would.
const bool registered = tamsel::snapshot::add(QStringLiteral("net"), [](const tamsel::snapshot::Saver& save) {
    {
        RelayWindow relay;
        relay.setWindowTitle(QStringLiteral("服务器    本机IP:192.168.1.2"));
        relay.screenStateLabel->setText(QStringLiteral("未建立连接."));
        relay.show();
        save(QStringLiteral("net_relay_fresh"), relay);

        relay.screenAddressBox->setText(QStringLiteral("192.168.1.3"));
        relay.connectScreenButton->setEnabled(false);
        relay.disconnectScreenButton->setEnabled(true);
        relay.screenStateLabel->setText(QStringLiteral("大屏幕已连接！"));
        relay.judgeAddressBox->setText(QStringLiteral("192.168.1.13"));
        const char16_t* const addresses[] = {u"192.168.1.11", u"192.168.1.12", u"192.168.1.13"};
        const char16_t* const lines[] = {u"1号建立连接成功！", u"2号评委：95", u"未连接..."};
        // The two lists are filled in step, so row i of the address list matches row i of the
        // state list.
        for (int i = 0; i < 3; ++i) {
            relay.judgeAddressList->addItem(QString::fromUtf16(addresses[i]));
            relay.judgeStateList->addItem(QString::fromUtf16(lines[i]));
        }
        relay.relayedTextBox->setText(QStringLiteral("2号评委：95"));
        relay.shareTextsCheck->setChecked(true);
        relay.scoreListBox->setPlainText(QStringLiteral("成绩列表\n1号 90\n\n2号 85"));
        save(QStringLiteral("net_relay_contest"), relay);

        // A judge on a phone among them, and joins locked.
        relay.judgeAddressList->addItem(QStringLiteral("手机 192.168.1.21"));
        relay.judgeStateList->addItem(QStringLiteral("4号建立连接成功！"));
        // Clicked once for the locked picture and once more after it is saved.
        relay.phonePanel->lockPhonesButton->click();
        save(QStringLiteral("net_relay_phones_locked"), relay);
        relay.phonePanel->lockPhonesButton->click();

        // An empty address is refused before anything is dialled.
        relay.connectScreenButton->setEnabled(true);
        relay.disconnectScreenButton->setEnabled(false);
        relay.screenStateLabel->setText(QStringLiteral("大屏幕未连接..."));
        relay.screenAddressBox->setText(QString());
        relay.connectScreenButton->click();
        save(QStringLiteral("net_relay_bad_address"), relay);
    }
    {
        JudgeWindow judge;
        judge.ownAddressBox->setText(QStringLiteral("192.168.1.12"));
        judge.show();
        save(QStringLiteral("net_judge_fresh"), judge);

        judge.serverPortBox->setText(QStringLiteral("7002"));
        judge.localPortBox->setText(QStringLiteral("8002"));
        judge.connectButton->setEnabled(false);
        judge.setWindowTitle(QStringLiteral("评委2号"));
        judge.statusLine->setText(QStringLiteral("已经连接  "));
        judge.receivedBox->setPlainText(QStringLiteral("接收信息\n2号评委：95\n1号评委：92"));
        judge.withNumberCheck->setChecked(true);
        judge.textToSendBox->setText(QStringLiteral("93"));
        save(QStringLiteral("net_judge_score"), judge);

        // Vote mode with the score fields still filled; the score option is clicked again before
        // the port picture.
        judge.voteModeOption->click();
        save(QStringLiteral("net_judge_vote"), judge);

        judge.scoreModeOption->click();
        judge.connectButton->setEnabled(true);
        // Both the invalid port text and the matching status line are set by hand, with connect
        // enabled again as before any connection.
        judge.serverPortBox->setText(QStringLiteral("70a0"));
        judge.statusLine->setText(QStringLiteral("服务器端口“70a0”无效，应为1到65535之间的数字。"));
        save(QStringLiteral("net_judge_bad_port"), judge);
    }
});

} // namespace
