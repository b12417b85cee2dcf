/*
 * Registers the "contest" snapshot group. Each block builds a fresh ContestWindow in its own
 * temporary folder at a chosen screen size and drives it the way an operator or the link would. It
 * hands the window to the saver after each state worth a picture. Window bundles the folder, the
 * silent prompts and the form, so leaving a block's scope tears the window down before the next
 * one starts. Link messages pass through ContestLink::dispatchBigScreen before handleMessage, as
 * the big screen receives them. Screens wider than 1920 are pictured only when the primary
 * screen's device pixel ratio is 1.
 */
#include "tools/snapshot/snapshot.h"

#include "common/link/contestlink.h"
#include "desk/contest/contestprompts.h"
#include "desk/contest/contestwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <vector>

namespace {

using tamsel::contest::ContestWindow;
using tamsel::link::ContestLink;

// Spins a nested event loop for `ms` milliseconds so timers and queued events are processed while
// the scene code keeps its place; the single-shot timer quits the loop.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Member order matters: dir and prompts are declared before form, so they are constructed first
// (form needs dir.path()) and destroyed after it.
struct Window {
    QTemporaryDir dir;
    tamsel::contest::SilentContestPrompts prompts;
    ContestWindow form;
    // Installs the silent prompts and sets the screen size before load() and show(), so the shown
    // window is the one the saver grabs.
    explicit Window(QSize screen)
        : form(dir.path())
    {
        form.setPrompts(&prompts);
        form.setScreenSize(screen);
        form.load();
        form.show();
    }
    // Goes full screen the way a user would: open the settings panel, tick the full-screen box,
    // confirm, then close the panel so it does not cover the picture.
    void fullScreen()
    {
        form.openSettingsPanel();
        form.fullScreenCheck->setChecked(true);
        form.confirmSettings();
        form.closeSettingsPanel();
    }
    // Decodes `message` with dispatchBigScreen, as the big screen does with what arrives from the
    // link, and feeds the result to handleMessage.
    void receive(const QString& message) { form.handleMessage(ContestLink::dispatchBigScreen(message)); }
};

const bool registered = tamsel::snapshot::add(QStringLiteral("contest"), [](const tamsel::snapshot::Saver& save) {
    {
        // The first window gets its own scope so it is gone before the loops below create theirs;
        // the names are added only after the panel is open, for the second picture.
        Window w(QSize(1366, 768));
        save(QStringLiteral("contest_normal_load"), w.form);
        w.form.openSettingsPanel();
        w.form.namesCombo->addItems({ QStringLiteral("张三"), QStringLiteral("李四") });
        save(QStringLiteral("contest_settings_panel"), w.form);
    }
    // A 4K screen drawn at 2x would be 7680 pixels wide: at 1x only.
    const bool atOne = QGuiApplication::primaryScreen()->devicePixelRatio() == 1;
    // Screen sizes for the announcement pages; 3840x2160 joins only at pixel ratio 1, for the same
    // reason as in the loop below.
    std::vector<QSize> projectors { QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080) };
    if (atOne)
        projectors.push_back(QSize(3840, 2160));
    // With "05" in the minutes box at each size, pictured 1230 ms after startClock; at a ratio
    // other than 1 only 1366x768 and 1920x1080 are pictured.
    for (const QSize screen : { QSize(1366, 768), QSize(1920, 1080), QSize(3840, 2160) }) {
        if (screen.width() > 1920 && !atOne)
            continue;
        Window w(screen);
        w.form.openSettingsPanel();
        w.form.minutesBox->setText(QStringLiteral("05"));
        w.fullScreen();
        w.form.startClock();
        // Runs the event loop so the clock's timers fire before the picture.
        wait(1230);
        save(QStringLiteral("contest_fullscreen_%1x%2_counting").arg(screen.width()).arg(screen.height()), w.form);
    }
    {
        Window w(QSize(1366, 768));
        w.fullScreen();
        w.receive(ContestLink::speakerName(QStringLiteral("3号选手 王五")));
        // judge % 3 != 0 makes judges 3 and 6 vote false and judges 1, 2, 4 and 5 true: four votes
        // to two.
        for (int judge = 1; judge <= 6; ++judge)
            w.receive(ContestLink::vote(judge % 3 != 0, QString::number(judge)));
        save(QStringLiteral("contest_six_votes"), w.form);
    }
    {
        // A notice from the link stands in the status line, not in a box.
        Window w(QSize(1366, 768));
        w.fullScreen();
        w.receive(ContestLink::speakerName(QStringLiteral("3号选手 王五")));
        w.receive(ContestLink::loadScores());
        save(QStringLiteral("contest_notice"), w.form);
    }
    {
        Window w(QSize(1366, 768));
        w.fullScreen();
        w.receive(ContestLink::listStart());
        w.receive(QStringLiteral("总成绩"));
        // Nine score lines between the list start and announce: i = 1 gives 98 points, i = 9 gives
        // 82.
        for (int i = 1; i <= 9; ++i)
            w.receive(QStringLiteral("%1号选手  %2分").arg(i).arg(100 - i * 2));
        w.receive(ContestLink::announce());
        save(QStringLiteral("contest_announce_two_columns"), w.form);
    }
    // 30 and 99 speakers with names up to 16 characters, on the screens
    // projectors have; 99 take pages.
    const QString longName = QStringLiteral("欧阳明月清风细雨朝霞晚照春华秋实");
    // Each projector size with 30 and then 99 speakers; every combination gets a fresh window.
    for (const QSize screen : projectors) {
        for (const int speakers : { 30, 99 }) {
            Window w(screen);
            w.fullScreen();
            w.receive(ContestLink::listStart());
            for (int i = 1; i <= speakers; ++i)
                w.receive(QStringLiteral("%1#%2:0:4:59:7").arg(i).arg(longName.left(2 + (i * 7) % 15)));
            w.receive(ContestLink::announce());
            const QString name = QStringLiteral("contest_announce_%1_%2x%3").arg(speakers).arg(screen.width()).arg(screen.height());
            save(name, w.form);
            // Only the 99-speaker list is paged: ten NextPage hot keys, then a second picture with
            // a _last_page suffix.
            if (speakers == 99) {
                for (int page = 0; page < 10; ++page)
                    w.form.hotKey(tamsel::contest::HotKey::NextPage);
                save(name + QStringLiteral("_last_page"), w.form);
            }
        }
    }
    // fullScreen() closes the panel, so it is opened once more to be pictured over the full-screen
    // view.
    if (atOne) {
        Window w(QSize(3840, 2160));
        w.form.openSettingsPanel();
        w.form.namesCombo->addItems({ QStringLiteral("张三"), QStringLiteral("李四") });
        w.fullScreen();
        w.form.openSettingsPanel();
        save(QStringLiteral("contest_settings_panel_3840x2160"), w.form);
    }
    {
        Window w(QSize(1366, 768));
        // The see-through hot key on a window that was never made full screen.
        w.form.hotKey(tamsel::contest::HotKey::SeeThrough);
        save(QStringLiteral("contest_see_through"), w.form);
    }
});

} // namespace
