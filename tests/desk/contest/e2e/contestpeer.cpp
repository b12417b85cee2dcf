// One program of a whole contest on loopback, driven line by line from the
// test over standard input; answers go to standard output, one line each,
// "ok ..." or "fail ...". Roles: desk FOLDER (the contest window of
// tamseldesk, listening as the big screen), hub (the relay), judge, and
// stranger (another host, 127.0.0.2, speaking to the big screen directly).
// Every address box is set to 127.0.0.1 before anything is sent.

#include "common/link/contestlink.h"
#include "common/link/socketarray.h"
#include "common/link/tcplink.h"
#include "common/platform/qtimpl.h"
#include "common/store/settingsstore.h"
#include "desk/contest/contestprompts.h"
#include "desk/contest/contestwindow.h"
#include "desk/start/deskwindows.h"
#include "hub/relaywindow.h"
#include "judge/judgewindow.h"
#include "tests/support/eventwait.h"
#include "tests/support/xdotool.h"

#include <QApplication>
#include <QCheckBox>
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
#include <functional>
#include <memory>

namespace {

using namespace tamsel;
using tamsel::test::waitFor;

const QString kLoopback = QStringLiteral("127.0.0.1");

// Each answer is one UTF-8 line, flushed at once because the test reads standard output line by
// line while this program keeps running; without the flush an answer could sit in the buffer while
// the test waits for it.
void answer(const QString& line)
{
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

// Messages are written to standard error instead of waiting for a click.
struct LoggedPrompts final : contest::ContestPrompts {
    // Goes to standard error so that no prompt text is mixed into the answers on standard output.
    void showMessage(QWidget*, const QString& text) override
    {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    }
    // Returns the `yes` field, which the desk's "answer" command sets, so every question raised
    // afterwards gets the same reply; until then it is false.
    bool askYesNo(QWidget*, const QString& text, const QString&, bool) override
    {
        std::fprintf(stderr, "question: %s\n", text.toUtf8().constData());
        return yes;
    }
    // Returns `typed`, which stays empty until a "title" command stores its argument there.
    std::optional<QString> askText(QWidget*, const QString&) override { return typed; }
    bool yes = false;
    std::optional<QString> typed; // what the input box is answered with
};

// Escapes line breaks and tabs so a text travels in one answer line.
QString oneLine(QString text)
{
    // The backslash is doubled first so that the backslashes added for "\n" and "\t" are not
    // doubled again; a label holding a line break between "a" and "b" becomes the five characters
    // a\nb.
    return text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\t', QStringLiteral("\\t"));
}
// Undoes only the "\n" escape, not "\\" or "\t", so any backslash-n written in a command argument
// becomes a line break; the hub's "scores" command uses it to fill a box with several lines from
// one input line.
QString multiLine(QString text)
{
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

// tamseldesk as runDesk builds it, in a prepared program folder with a
// settings store of its own; the contest window is opened through the
// owner of the windows, as the tray menu's 比赛记时 does.
class Desk {
public:
    // `store` is declared before `windows`, so the store already exists when `windows` is built on
    // top of it here.
    explicit Desk(const QString& folder)
        : windows(folder, store)
    {
    }
    // "answer" and "open" work before the contest window exists; every other command first needs a
    // successful "open" and otherwise answers "fail no contest window". Each command writes
    // exactly one answer, except "state".
    void run(const QString& command, const QString& argument)
    {
        if (command == u"answer") {
            // Any argument other than "yes" makes later questions answered no.
            prompts.yes = argument == u"yes";
            answer(QStringLiteral("ok"));
            return;
        }
        if (command == u"open") {
            // The prompts are set only after the window is opened, so commands that raise a box
            // must come after "open".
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
        contest::ContestWindow& window = *windows.contestWindow();
        // A hot key typed through the X server into the focused window.
        const auto typed = [&](const QString& key, const std::function<bool()>& done, const QString& failure) {
            // If focusing or typing through xdotool fails, the command answers at once without
            // waiting; otherwise it waits up to 10 seconds for `done` and names the failure if it
            // never becomes true.
            if (!test::focusWindow(window) || !test::typeKeys({ key }))
                answer(QStringLiteral("fail xdotool"));
            else
                answer(waitFor(done, 10000) ? QStringLiteral("ok") : QStringLiteral("fail ") + failure);
        };
        // Ctrl+K counts as done once slot 0 of the window's relay links is listening.
        if (command == u"listen") {
            typed(QStringLiteral("ctrl+k"),
                [&] { return (*window.relayLinks)[0].state() == link::TcpLink::State::Listening; },
                QStringLiteral("not listening"));
        } else if (command == u"start") {
            typed(QStringLiteral("F1"), [&] { return window.tickTimer->isActive(); }, QStringLiteral("not counting"));
        } else if (command == u"title") {
            // The argument becomes what the next askText returns, so a title edit that asks for
            // text receives it without a click.
            prompts.typed = argument;
            window.editTitle();
            answer(QStringLiteral("ok"));
        } else if (command == u"count" || command == u"fullscreen") {
            // A count-down of this many seconds, or full screen, set and confirmed in the panel.
            window.openSettingsPanel();
            // "count" writes the argument into the seconds box, "fullscreen" ticks the check; both
            // go through confirm and close as the operator would.
            if (command == u"count")
                window.secondsBox->setText(argument);
            else
                window.fullScreenCheck->setChecked(true);
            window.confirmSettings();
            window.closeSettingsPanel();
            // "count" always answers ok; "fullscreen" answers ok only if the window reports
            // full-screen mode after the panel is confirmed.
            answer(command == u"count" || window.isFullScreenMode() ? QStringLiteral("ok") : QStringLiteral("fail"));
        } else if (command == u"save") {
            window.saveResults();
            answer(QStringLiteral("ok"));
        } else if (command == u"state") {
            // "state" writes one tab-separated line per field and then a closing "ok", so the test
            // knows where the dump ends. Texts go through oneLine so a multi-line label cannot
            // split a line, and visibility is written as 1 or 0. A hidden status line is reported
            // as empty text.
            answer(QStringLiteral("speaker\t") + oneLine(window.speakerLabel->text()) + u'\t'
                + (window.speakerLabel->isVisible() ? u'1' : u'0'));
            answer(QStringLiteral("clock\t") + (window.clockLabel->isVisible() ? u'1' : u'0'));
            answer(QStringLiteral("counting\t") + (window.tickTimer->isActive() ? u'1' : u'0'));
            answer(QStringLiteral("status\t")
                + oneLine(window.statusLine->isVisible() ? window.statusLine->text() : QString()));
            answer(QStringLiteral("title\t") + oneLine(window.titleLabel->text()) + u'\t'
                + (window.isFullScreenMode() ? u'1' : u'0'));
            // Window width and height, then the speaker label's top and height, for checks on the
            // layout.
            answer(QStringLiteral("frame\t%1\t%2\t%3\t%4")
                       .arg(window.width())
                       .arg(window.height())
                       .arg(window.speakerLabel->y())
                       .arg(window.speakerLabel->height()));
            for (const QString& line : window.results())
                answer(QStringLiteral("list\t") + oneLine(line));
            // One line per drawn item: kind, x, y, colour as six zero-padded lowercase hex digits,
            // then the text; a colour of 255 is written as 0000ff.
            for (const auto& item : window.surface().items())
                answer((item.kind == contest::SurfaceItem::Kind::Ellipse ? QStringLiteral("ellipse\t")
                                                                         : QStringLiteral("text\t"))
                    + QStringLiteral("%1\t%2\t%3\t").arg(item.at.x()).arg(item.at.y()).arg(item.rgb, 6, 16, QChar(u'0'))
                    + oneLine(item.text));
            answer(QStringLiteral("ok"));
        } else if (command == u"record") {
            // The result count is taken before F4 so any new line counts as the record, whatever
            // its text.
            const auto lines = window.results().size();
            typed(QStringLiteral("F4"), [&] { return window.results().size() > lines; }, QStringLiteral("not recorded"));
        } else if (command == u"shot") {
            // QPixmap::save picks the image format from the file name's suffix in the argument.
            answer(window.grab().save(argument) ? QStringLiteral("ok") : QStringLiteral("fail"));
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
            // Loading comes first so that the loopback addresses written next replace whatever it
            // put into the boxes.
            relay.load();
            relay.screenAddressBox->setText(kLoopback);
            relay.judgeAddressBox->setText(kLoopback);
            relay.show();
            answer(QStringLiteral("ok"));
        } else if (command == u"link") {
            // Waits up to 15 seconds for the screen link to reach the connected state.
            relay.connectScreenButton->click();
            const bool linked
                = waitFor([&] { return relay.screenLink->state() == link::TcpLink::State::Connected; }, 15000);
            answer(linked ? QStringLiteral("ok") : QStringLiteral("fail not linked"));
        } else if (command == u"judges") {
            // Answers the number of entries in the judge list, e.g. "ok 2" after two judges
            // registered.
            answer(QStringLiteral("ok %1").arg(relay.judgeStateList->count()));
        } else if (command == u"name") {
            // The same score list box is used for a speaker's name and for the list of scores; the
            // name is sent as typed, one line.
            relay.scoreListBox->setPlainText(argument);
            relay.sendNameButton->click();
            answer(QStringLiteral("ok"));
        } else if (command == u"scores") {
            relay.scoreListBox->setPlainText(multiLine(argument));
            relay.sendScoreListButton->click();
            answer(QStringLiteral("ok"));
        } else if (command == u"announce") {
            relay.announceButton->click();
            answer(QStringLiteral("ok"));
        } else if (command == u"loadscores") {
            relay.loadScoresButton->click();
            answer(QStringLiteral("ok"));
        } else {
            answer(QStringLiteral("fail unknown"));
        }
    }

private:
    hub::RelayWindow relay;
};

class Judge {
public:
    void run(const QString& command, const QString&)
    {
        if (command == u"register") {
            judgeWindow.load();
            // Both the judge's own address and the server address are set to loopback before
            // connecting.
            judgeWindow.ownAddressBox->setText(kLoopback);
            judgeWindow.serverAddressBox->setText(kLoopback);
            judgeWindow.show();
            judgeWindow.connectButton->click();
            // The title starting with 评委 is taken as the sign that the judge was given a number;
            // the answer carries that number, e.g. "ok 3".
            const bool numbered
                = waitFor([&] { return judgeWindow.windowTitle().startsWith(QStringLiteral("评委")); }, 15000);
            answer(numbered ? QStringLiteral("ok ") + judgeWindow.judgeNumberBox->text()
                            : QStringLiteral("fail no number"));
        } else if (command == u"agree" || command == u"oppose") {
            // The vote mode option is clicked before every vote, so agree and oppose work whatever
            // mode the window was in.
            judgeWindow.voteModeOption->click();
            (command == u"agree" ? judgeWindow.agreeButton : judgeWindow.opposeButton)->click();
            answer(QStringLiteral("ok"));
        } else {
            answer(QStringLiteral("fail unknown"));
        }
    }

private:
    judge::JudgeWindow judgeWindow;
};

// Another host on the network: links to the big screen directly and sends
// a message the moment it can, `count` times.
class Stranger {
public:
    void run(const QString& command, const QString& argument)
    {
        if (command != u"send") {
            answer(QStringLiteral("fail unknown"));
            return;
        }
        // The argument is "count message": the first word is the count (a non-number gives 0, so
        // nothing is sent) and the rest is the message.
        const int count = argument.section(u' ', 0, 0).toInt();
        const QString message = argument.section(u' ', 1);
        link::TcpLink peer;
        QStringList reads;
        // The handlers capture locals by reference, which is why the command stays inside waitFor
        // below until the link closes or 10 seconds pass.
        QObject::connect(&peer, &link::TcpLink::dataArrival, [&](qint64) { reads << peer.readText(); });
        QObject::connect(&peer, &link::TcpLink::connected, [&] {
            for (int i = 0; i < count; ++i)
                peer.send(message);
        });
        peer.connectTo(kLoopback, link::ContestLink::kBigScreenPort, 0, QHostAddress(QStringLiteral("127.0.0.2")));
        const bool shut = waitFor([&] { return peer.state() == link::TcpLink::State::Closed; }, 10000);
        // "ok refused" only when the link closed within 10 seconds and nothing was read from it;
        // any text read, or a link still open, gives "fail taken".
        answer(shut && reads.isEmpty() ? QStringLiteral("ok refused") : QStringLiteral("fail taken"));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::installCjkFontSubstitutions();
    const QStringList args = QApplication::arguments();
    // The first argument picks the role; "desk" also takes the program folder as the second. An
    // unknown role ends with exit code 2 before "ready" is written.
    const QString role = args.value(1);
    std::unique_ptr<Desk> desk;
    std::unique_ptr<Hub> hub;
    std::unique_ptr<Judge> judge;
    std::unique_ptr<Stranger> stranger;
    if (role == u"desk")
        desk = std::make_unique<Desk>(args.value(2));
    else if (role == u"hub")
        hub = std::make_unique<Hub>();
    else if (role == u"judge")
        judge = std::make_unique<Judge>();
    else if (role == u"stranger")
        stranger = std::make_unique<Stranger>();
    else
        return 2;

    // A notifier on descriptor 0 lets standard input be read inside the Qt event loop without
    // blocking it; each activation handles one line.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QTextStream in(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        const QString line = in.readLine();
        // A null line means standard input has ended; the notifier is disabled so a closed input
        // cannot fire it again, then the program quits.
        if (line.isNull() || line == u"quit") {
            input.setEnabled(false);
            QApplication::quit();
            return;
        }
        // The first word is the command and the rest the argument, empty when the line has one
        // word. Exactly one role object exists, so the last branch is the stranger.
        const QString command = line.section(u' ', 0, 0);
        const QString argument = line.section(u' ', 1);
        if (desk)
            desk->run(command, argument);
        else if (hub)
            hub->run(command, argument);
        else if (judge)
            judge->run(command, argument);
        else
            stranger->run(command, argument);
    });
    // "ready" tells the test the role is built and commands may be sent.
    answer(QStringLiteral("ready"));
    return QApplication::exec();
}
