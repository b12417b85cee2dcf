#include "tools/snapshot/snapshot.h"

#include "hub/serverform.h"
#include "judge/judgeform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using tamsel::hub::ServerForm;
using tamsel::judge::JudgeForm;

// The pictures never load the windows and never press a button that could
// reach the network; they fill the controls the way a running contest would.
const bool registered = tamsel::snapshot::add(QStringLiteral("net"), [](const tamsel::snapshot::Saver& save) {
    {
        ServerForm form;
        form.setWindowTitle(QStringLiteral("服务器    本机IP:192.168.1.2"));
        form.state_lab->setText(QStringLiteral("未建立连接."));
        form.show();
        save(QStringLiteral("net_serverform_fresh"), form);

        form.dpmip->setText(QStringLiteral("192.168.1.3"));
        form.connect_but->setEnabled(false);
        form.Command9->setEnabled(true);
        form.state_lab->setText(QStringLiteral("大屏幕已连接！"));
        form.Text1->setText(QStringLiteral("192.168.1.13"));
        const char16_t* const addresses[] = {u"192.168.1.11", u"192.168.1.12", u"192.168.1.13"};
        const char16_t* const lines[] = {u"1号建立连接成功！", u"2号评委：95", u"未连接..."};
        for (int i = 0; i < 3; ++i) {
            form.List1->addItem(QString::fromUtf16(addresses[i]));
            form.List2->addItem(QString::fromUtf16(lines[i]));
        }
        form.Textt->setText(QStringLiteral("2号评委：95"));
        form.Check1->setChecked(true);
        form.CJTJ->setPlainText(QStringLiteral("成绩列表\n1号 90\n\n2号 85"));
        save(QStringLiteral("net_serverform_contest"), form);

        // An empty address is refused before anything is dialled.
        form.connect_but->setEnabled(true);
        form.Command9->setEnabled(false);
        form.state_lab->setText(QStringLiteral("大屏幕未连接..."));
        form.dpmip->setText(QString());
        form.connect_but->click();
        save(QStringLiteral("net_serverform_bad_address"), form);
    }
    {
        JudgeForm form;
        form.Text1->setText(QStringLiteral("192.168.1.12"));
        form.show();
        save(QStringLiteral("net_judgeform_fresh"), form);

        form.Text3->setText(QStringLiteral("7002"));
        form.Text4->setText(QStringLiteral("8002"));
        form.Command2->setEnabled(false);
        form.setWindowTitle(QStringLiteral("评委2号"));
        form.Label1->setText(QStringLiteral("已经连接  "));
        form.Text6->setPlainText(QStringLiteral("接收信息\n2号评委：95\n1号评委：92"));
        form.Check1->setChecked(true);
        form.Text5->setText(QStringLiteral("93"));
        save(QStringLiteral("net_judgeform_score"), form);

        form.Option1->click();
        save(QStringLiteral("net_judgeform_vote"), form);

        form.Option2->click();
        form.Command2->setEnabled(true);
        form.Text3->setText(QStringLiteral("70a0"));
        form.Label1->setText(QStringLiteral("服务器端口“70a0”无效，应为1到65535之间的数字。"));
        save(QStringLiteral("net_judgeform_bad_port"), form);
    }
});

} // namespace
