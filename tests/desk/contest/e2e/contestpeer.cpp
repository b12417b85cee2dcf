// One program of a whole contest on loopback, driven line by line from the
// test over standard input; answers go to standard output, one line each,
// "ok ..." or "fail ...". Roles: desk FOLDER (the contest window of
// tamseldesk, listening as the big screen), hub (the relay), judge.
// Every address box is set to 127.0.0.1 before anything is sent.

#include "common/link/contestlink.h"
#include "common/link/socketarray.h"
#include "common/link/tcplink.h"
#include "common/platform/qtimpl.h"
#include "common/store/settingsstore.h"
#include "desk/contest/contestprompts.h"
#include "desk/contest/form4.h"
#include "desk/start/deskwindows.h"
#include "hub/serverform.h"
#include "judge/judgeform.h"
#include "tests/support/eventwait.h"
#include "tests/support/xdotool.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

using namespace tamsel;
using tamsel::test::waitFor;

const QString kLoopback = QStringLiteral("127.0.0.1");

void answer(const QString& line)
{
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

// Messages are written to standard error instead of waiting for a click.
struct LoggedPrompts final : contest::ContestPrompts {
    void showMessage(QWidget*, const QString& text) override
    {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    }
    void notify(QWidget* parent, const QString& text) override { showMessage(parent, text); }
    bool askYesNo(QWidget*, const QString& text, const QString&) override
    {
        std::fprintf(stderr, "question: %s\n", text.toUtf8().constData());
        return yes;
    }
    std::optional<QString> askText(QWidget*, const QString&) override { return std::nullopt; }
    bool yes = false;
};

// Escapes line breaks and tabs so a text travels in one answer line.
QString oneLine(QString text)
{
    return text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\t', QStringLiteral("\\t"));
}
QString multiLine(QString text)
{
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

// tamseldesk as its Main builds it, in a prepared program folder with a
// settings store of its own; the contest window is opened through the
// owner of the windows, as the tray menu's 比赛记时 does.
class Desk {
public:
    explicit Desk(const QString& folder)
        : windows(folder, store)
    {
    }
    void run(const QString& command, const QString& argument)
    {
        if (command == u"answer") {
            prompts.yes = argument == u"yes";
            answer(QStringLiteral("ok"));
            return;
        }
        if (command == u"open") {
            windows.start();
            windows.openContest();
            if (!windows.contestWindow()) {
                answer(QStringLiteral("fail no contest window"));
                return;
            }
            windows.contestWindow()->setPrompts(&prompts);
            answer(QStringLiteral("ok"));
            return;
        }
        if (!windows.contestWindow()) {
            answer(QStringLiteral("fail no contest window"));
            return;
        }
        contest::Form4& form = *windows.contestWindow();
        if (command == u"listen") {
            const auto listening = [&] { return (*form.sock)[0].state() == link::TcpLink::State::Listening; };
            if (!test::focusWindow(form) || !test::typeKeys({ QStringLiteral("ctrl+k") }))
                answer(QStringLiteral("fail xdotool"));
            else
                answer(waitFor(listening, 10000) ? QStringLiteral("ok") : QStringLiteral("fail not listening"));
        } else if (command == u"state") {
            answer(QStringLiteral("speaker\t") + oneLine(form.Label4->text()) + u'\t'
                + (form.Label4->isVisible() ? u'1' : u'0'));
            answer(QStringLiteral("clock\t") + (form.Label1->isVisible() ? u'1' : u'0'));
            answer(QStringLiteral("frame\t%1\t%2\t%3\t%4")
                       .arg(form.width())
                       .arg(form.height())
                       .arg(form.Label4->y())
                       .arg(form.Label4->height()));
            for (const QString& line : form.results())
                answer(QStringLiteral("list\t") + oneLine(line));
            for (const auto& item : form.surface().items())
                answer((item.kind == contest::SurfaceItem::Kind::Ellipse ? QStringLiteral("ellipse\t")
                                                                         : QStringLiteral("text\t"))
                    + QStringLiteral("%1\t%2\t%3\t").arg(item.at.x()).arg(item.at.y()).arg(item.rgb, 6, 16, QChar(u'0'))
                    + oneLine(item.text));
            answer(QStringLiteral("ok"));
        } else if (command == u"record") {
            const auto lines = form.results().size();
            if (!test::focusWindow(form) || !test::typeKeys({ QStringLiteral("F4") }))
                answer(QStringLiteral("fail xdotool"));
            else
                answer(waitFor([&] { return form.results().size() > lines; }, 10000) ? QStringLiteral("ok")
                                                                                     : QStringLiteral("fail not recorded"));
        } else if (command == u"shot") {
            answer(form.grab().save(argument) ? QStringLiteral("ok") : QStringLiteral("fail"));
        } else {
            answer(QStringLiteral("fail unknown"));
        }
    }

private:
    QTemporaryDir storeDir;
    SettingsStore store { storeDir.path() };
    desk::DeskWindows windows;
    LoggedPrompts prompts;
};

class Hub {
public:
    void run(const QString& command, const QString& argument)
    {
        if (command == u"open") {
            form.Form_Load();
            form.dpmip->setText(kLoopback);
            form.Text1->setText(kLoopback);
            form.show();
            answer(QStringLiteral("ok"));
        } else if (command == u"link") {
            form.connect_but->click();
            const bool linked
                = waitFor([&] { return form.DPMsock->state() == link::TcpLink::State::Connected; }, 15000);
            answer(linked ? QStringLiteral("ok") : QStringLiteral("fail not linked"));
        } else if (command == u"judges") {
            answer(QStringLiteral("ok %1").arg(form.List2->count()));
        } else if (command == u"name") {
            form.CJTJ->setPlainText(argument);
            form.Command8->click();
            answer(QStringLiteral("ok"));
        } else if (command == u"scores") {
            form.CJTJ->setPlainText(multiLine(argument));
            form.Command6->click();
            answer(QStringLiteral("ok"));
        } else if (command == u"announce") {
            form.Command4->click();
            answer(QStringLiteral("ok"));
        } else if (command == u"loadscores") {
            form.Command2->click();
            answer(QStringLiteral("ok"));
        } else {
            answer(QStringLiteral("fail unknown"));
        }
    }

private:
    hub::ServerForm form;
};

class Judge {
public:
    void run(const QString& command, const QString&)
    {
        if (command == u"register") {
            form.Form_Load();
            form.Text1->setText(kLoopback);
            form.Text2->setText(kLoopback);
            form.show();
            form.Command2->click();
            const bool numbered = waitFor([&] { return form.windowTitle().startsWith(QStringLiteral("评委")); }, 15000);
            answer(numbered ? QStringLiteral("ok ") + form.Text7->text() : QStringLiteral("fail no number"));
        } else if (command == u"agree" || command == u"oppose") {
            form.Option1->click();
            (command == u"agree" ? form.Command5 : form.Command6)->click();
            answer(QStringLiteral("ok"));
        } else {
            answer(QStringLiteral("fail unknown"));
        }
    }

private:
    judge::JudgeForm form;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::installCjkFontSubstitutions();
    const QStringList args = QApplication::arguments();
    const QString role = args.value(1);
    std::unique_ptr<Desk> desk;
    std::unique_ptr<Hub> hub;
    std::unique_ptr<Judge> judge;
    if (role == u"desk")
        desk = std::make_unique<Desk>(args.value(2));
    else if (role == u"hub")
        hub = std::make_unique<Hub>();
    else if (role == u"judge")
        judge = std::make_unique<Judge>();
    else
        return 2;

    QSocketNotifier input(0, QSocketNotifier::Read);
    QTextStream in(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        const QString line = in.readLine();
        if (line.isNull() || line == u"quit") {
            input.setEnabled(false);
            QApplication::quit();
            return;
        }
        const QString command = line.section(u' ', 0, 0);
        const QString argument = line.section(u' ', 1);
        if (desk)
            desk->run(command, argument);
        else if (hub)
            hub->run(command, argument);
        else
            judge->run(command, argument);
    });
    answer(QStringLiteral("ready"));
    return QApplication::exec();
}
