// A judge program of its own for the tests that kill one: registers with
// the relay on 127.0.0.1 and stays until it is killed.

#include "judge/judgewindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tamsel::judge::JudgeWindow form;
    form.load();
    form.ownAddressBox->setText(QStringLiteral("127.0.0.1"));
    form.serverAddressBox->setText(QStringLiteral("127.0.0.1"));
    form.show();
    QTimer::singleShot(0, form.connectButton, &QPushButton::click);
    return QApplication::exec();
}
