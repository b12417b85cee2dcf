// The tray icon as a StatusNotifierItem, the tray of today's panels: a
// panel that starts after the program (as one does after an autostarted
// program), one that restarts, view switches in between. Runs on a session
// bus of its own (dbus-run-session); the panel is sniwatcher.

#include "common/platform/qtimpl.h"
#include "common/platform/services.h"
#include "common/store/settingsstore.h"
#include "desk/start/countdownwidget.h"
#include "desk/start/deskwindows.h"
#include "desk/start/traycommands.h"
#include "tests/support/eventwait.h"
#include "tests/support/fakes.h"

#include <QAction>
#include <QDBusConnection>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tamsel;
using namespace tamsel::desk;

namespace {

// A panel's watcher in a process of its own, and the lines it printed.
class Panel {
public:
    ~Panel() { stop(); }

    bool start()
    {
        m_process.setProgram(QStringLiteral(TAMSEL_SNI_WATCHER));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        return m_process.waitForStarted(5000) && waitForLine(QStringLiteral("watching"));
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    void tell(const QString& line) { m_process.write((line + u'\n').toUtf8()); }

    // Waits until a line starting with `prefix` has come, and gives it.
    bool waitForLine(const QString& prefix, QString* line = nullptr)
    {
        return test::waitFor([&] {
            read();
            for (const QString& l : std::as_const(m_lines))
                if (l.startsWith(prefix)) {
                    if (line != nullptr)
                        *line = l;
                    return true;
                }
            return false;
        });
    }
    int count(const QString& prefix)
    {
        read();
        return int(std::count_if(m_lines.cbegin(), m_lines.cend(), [&](const QString& l) { return l.startsWith(prefix); }));
    }

private:
    void read()
    {
        while (m_process.canReadLine())
            m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
    QStringList m_lines;
};

class TrayNotifierItem : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run it under dbus-run-session";
        platform::services().tray = &tray;
        DeskSettings s;
        s.mute = 1;
        ASSERT_TRUE(saveMset(s, dir.path()));
    }

    QTemporaryDir dir;
    QTemporaryDir storeDir;
    test::FakeServices fakes;
    SettingsStore store{storeDir.path()};
    platform::QtTray tray;
};

} // namespace

// No panel yet when the program starts; the icon comes when one does, once,
// and stays the one item through view switches.
TEST_F(TrayNotifierItem, APanelThatStartsLaterGetsTheIconOnce)
{
    DeskWindows windows(dir.path(), store);
    windows.start();
    ASSERT_TRUE(tray.notifierItem().onBus());
    EXPECT_FALSE(tray.notifierItem().watcherPresent());
    EXPECT_FALSE(tray.available()) << "no panel and no XEmbed tray: the widget offers the menu";
    test::settle(300);

    Panel panel;
    ASSERT_TRUE(panel.start());
    QString item;
    ASSERT_TRUE(panel.waitForLine(QStringLiteral("registered ")));
    ASSERT_TRUE(panel.waitForLine(QStringLiteral("item "), &item));
    // The panel reads the title, the state, the icon in its sizes and the menu.
    const QString menu = QStringList{kCaptionCalendar, QStringLiteral("主要设置"), QStringLiteral("日程提醒"),
                                     QStringLiteral("比赛记时"), QStringLiteral("红色警报"), QStringLiteral("官方网站"),
                                     QStringLiteral("退出")}
                             .join(u'|');
    EXPECT_TRUE(item.startsWith(QStringLiteral("item %1 status Active icons 16x16,").arg(CountdownWidget::kTrayTip)))
        << item.toStdString();
    EXPECT_TRUE(item.contains(QStringLiteral(",32x32 "))) << item.toStdString();
    EXPECT_TRUE(item.endsWith(QStringLiteral(" menu ") + menu)) << item.toStdString();
    EXPECT_TRUE(tray.available());

    // Two view switches unload and load the widget, which removes and adds
    // the icon: the panel keeps the one item.
    windows.menuCommand(MenuViewSwitch);
    windows.menuCommand(MenuViewSwitch);
    test::settle(500);
    EXPECT_EQ(panel.count(QStringLiteral("registered ")), 1);
    EXPECT_EQ(tray.notifierItem().registrations(), 1);
    EXPECT_TRUE(tray.notifierItem().isShown());
}

// A panel that restarts is told of the item again, once; its menu and its
// click reach the program.
TEST_F(TrayNotifierItem, APanelThatRestartsGetsTheIconAgainAndItsMenuWorks)
{
    DeskWindows windows(dir.path(), store);
    windows.start();
    {
        Panel first;
        ASSERT_TRUE(first.start());
        ASSERT_TRUE(first.waitForLine(QStringLiteral("item ")));
    }
    EXPECT_TRUE(test::waitFor([&] { return !tray.notifierItem().watcherPresent(); }));
    Panel second;
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(second.waitForLine(QStringLiteral("item ")));
    test::settle(300);
    EXPECT_EQ(second.count(QStringLiteral("registered ")), 1);
    EXPECT_EQ(tray.notifierItem().registrations(), 2);

    // The panel's menu runs the program's command; the icon's click brings
    // the view (here the settings) back.
    second.tell(QStringLiteral("click 主要设置"));
    EXPECT_TRUE(test::waitFor([&] { return windows.countdownWidget().settings().windowMode == kWindowModeSettings; }));
    windows.countdownWidget().hide();
    second.tell(QStringLiteral("activate"));
    EXPECT_TRUE(test::waitFor([&] { return windows.countdownWidget().isVisible(); }));
}
