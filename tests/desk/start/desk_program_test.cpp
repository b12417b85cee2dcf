// Starts the real tamseldesk program in an empty folder of its own.

#include "common/text/linefile.h"
#include "desk/settings/desksettings.h"
#include "tests/support/eventwait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

class DeskProgram : public ::testing::Test {
protected:
    QTemporaryDir home;
    QString appDir = home.filePath(QStringLiteral("app"));

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(appDir));
        // The program keeps its files beside a writable executable, so it
        // gets a copy in a fresh folder, with the sound module a portable
        // copy carries beside it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAMSELDESK_BINARY), program()));
        const QString module = QStringLiteral(TAMSELDESK_MUSIC_MODULE);
        ASSERT_TRUE(QFile::copy(module, QDir(appDir).filePath(QFileInfo(module).fileName())));
    }

    QString program() const { return appDir + QStringLiteral("/tamseldesk"); }

    // runtimeDir: the session's runtime folder under the home, or none at all
    // (su, sudo -u, cron).
    void start(QProcess& p, const QString& runtimeDir = QStringLiteral("run"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (!runtimeDir.isEmpty()) {
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(runtimeDir));
            QDir().mkpath(home.filePath(runtimeDir));
            QFile::setPermissions(home.filePath(runtimeDir),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        p.setProcessEnvironment(env);
        p.start(program(), {});
        ASSERT_TRUE(p.waitForStarted(5000));
    }

    static bool waitFor(const std::function<bool()>& condition) { return tamsel::test::waitFor(condition, 15000); }

    // A second start says "程序已打开！"; its box goes when it is told to
    // end, and it still reports the refusal.
    void expectSecondStartRefused(const QString& runtimeDir = QStringLiteral("run"))
    {
        QProcess second;
        start(second, runtimeDir);
        EXPECT_TRUE(waitFor([&] {
            second.waitForReadyRead(50);
            return QString::fromLocal8Bit(second.readAllStandardError()).contains(QStringLiteral("程序已打开！"))
                || second.state() == QProcess::NotRunning;
        }));
        ::kill(pid_t(second.processId()), SIGTERM);
        ASSERT_TRUE(second.waitForFinished(5000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(second.exitCode(), 0) << "a second instance ran";
    }

    QByteArray bytes(const char* name) const
    {
        QFile f(QDir(appDir).filePath(QString::fromUtf8(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(DeskProgram, FirstStartSecondInstanceAndSaveOnTerminate)
{
    QProcess first;
    start(first);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(QDir(appDir).filePath(QStringLiteral("Data/2.mp3"))); }));
    tamsel::test::settle(300);
    for (const char* name : {"Data/1.mp3", "Data/2.mp3", "Data/baobao.jpg", "说明.txt"})
        EXPECT_FALSE(bytes(name).isEmpty()) << name;
    EXPECT_FALSE(QFile::exists(QDir(appDir).filePath(QStringLiteral("Data/TB.ico"))));
    EXPECT_FALSE(QFile::exists(QDir(appDir).filePath(QStringLiteral("Mset.txt"))));

    // A second instance says so and leaves everything alone.
    expectSecondStartRefused();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_FALSE(QFile::exists(QDir(appDir).filePath(QStringLiteral("Mset.txt"))));

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);

    const QStringList lines = tamsel::text::splitGbkLines(bytes("Mset.txt"));
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[10], QStringLiteral(" 255 "));
    EXPECT_EQ(lines[12], QStringLiteral("黑体"));
    EXPECT_TRUE(bytes("Mset.txt").endsWith("\r\n"));
    EXPECT_EQ(bytes("Data/date.dat"), QByteArray("0\r\n\r\n"));
    EXPECT_EQ(bytes("Data/thing.dat"), QByteArray("0\r\n\r\n"));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("config/tamsel/tamseldesk.ini"))));
}

// The instance is the user's on this data folder, whatever runtime folder
// the session has: started once from a desktop and once from su (no
// XDG_RUNTIME_DIR) or another session, the second start is refused.
TEST_F(DeskProgram, OneInstancePerDataFolderWhateverTheRuntimeFolder)
{
    QProcess first;
    start(first, QStringLiteral("run-a"));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(QDir(appDir).filePath(QStringLiteral("Data/baobao.jpg"))); }));
    for (const QString& runtime : {QString(), QStringLiteral("run-b")}) {
        SCOPED_TRACE(runtime.isEmpty() ? "no runtime folder" : "another runtime folder");
        expectSecondStartRefused(runtime);
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(10000));
}

namespace {

struct SoundCase {
    int mute;
    bool multimediaMapped;
};

class DeskSound : public DeskProgram, public ::testing::WithParamInterface<SoundCase> {
protected:
    QByteArray maps(const QProcess& p) const
    {
        QFile f(QStringLiteral("/proc/%1/maps").arg(p.processId()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static bool mapsMultimedia(const QByteArray& maps)
    {
        for (const char* name : {"libQt6Multimedia", "libgst", "tamseldesk-music"})
            if (maps.contains(name))
                return true;
        return false;
    }
};

} // namespace

// Muted, the program never maps the sound libraries; with the song on it
// loads them (which shows the check sees them when they are there).
TEST_P(DeskSound, SoundLibrariesOnlyWhenTheSongPlays)
{
    tamsel::desk::DeskSettings settings;
    settings.mute = GetParam().mute;
    ASSERT_TRUE(tamsel::desk::saveMset(settings, appDir));
    QProcess desk;
    start(desk);
    // The last media file is written right before the song starts.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(QDir(appDir).filePath(QStringLiteral("Data/2.mp3"))); }));
    if (GetParam().multimediaMapped) {
        EXPECT_TRUE(waitFor([&] { return mapsMultimedia(maps(desk)); }));
    } else {
        tamsel::test::settle(1000);
        const QByteArray mapped = maps(desk);
        ASSERT_FALSE(mapped.isEmpty());
        EXPECT_FALSE(mapsMultimedia(mapped));
    }
    ::kill(pid_t(desk.processId()), SIGTERM);
    EXPECT_TRUE(desk.waitForFinished(10000));
}

INSTANTIATE_TEST_SUITE_P(MutedOrNot, DeskSound, ::testing::Values(SoundCase{1, false}, SoundCase{0, true}));

// The command line prints from the program folder's schedule without a
// display, and leaves a running instance alone.
TEST_F(DeskProgram, UpcomingAndRemindersNeedNoDisplayAndNoWindow)
{
    QDir(appDir).mkpath(QStringLiteral("Data"));
    const auto write = [&](const char* name, const QStringList& lines) {
        return tamsel::text::writeGbkLines(QDir(appDir).filePath(QString::fromLatin1(name)), lines);
    };
    ASSERT_TRUE(write("Data/date.dat", {QStringLiteral("1"), QStringLiteral("1999/6/5")}));
    ASSERT_TRUE(write("Data/thing.dat", {QStringLiteral("1"), QStringLiteral("公历B")}));
    ASSERT_TRUE(write("Data/lunardate.dat", {QStringLiteral("2"), QStringLiteral("闰4/15"), QStringLiteral("13/1")}));
    ASSERT_TRUE(write("Data/lunarthing.dat", {QStringLiteral("2"), QStringLiteral("农历L"), QStringLiteral("坏行")}));

    QProcess running;
    start(running);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(QDir(appDir).filePath(QStringLiteral("Data/2.mp3"))); }));

    const auto run = [&](const QStringList& args, QByteArray& out, QByteArray& err) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A window would need this display, which is not there.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        p.setProcessEnvironment(env);
        p.start(program(), args);
        EXPECT_TRUE(p.waitForFinished(10000));
        out = p.readAllStandardOutput();
        err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QByteArray out, err;
    EXPECT_EQ(run({QStringLiteral("--upcoming"), QStringLiteral("2"), QStringLiteral("2020-06-05")}, out, err), 0);
    EXPECT_EQ(out, QStringLiteral("2020-06-05\t公历B\n2020-06-06\t农历L\n").toUtf8());
    EXPECT_TRUE(err.contains("13/1")) << err.toStdString();
    EXPECT_EQ(run({QStringLiteral("--reminders"), QStringLiteral("2020-06-05")}, out, err), 0);
    EXPECT_EQ(out, QStringLiteral("明天是农历L~今天是公历B~记得吗？\n").toUtf8());
    EXPECT_FALSE(err.contains(QStringLiteral("程序已打开！").toUtf8()));
    EXPECT_EQ(run({QStringLiteral("--upcoming"), QStringLiteral("soon")}, out, err), 2);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("DAYS is \"soon\"")) << err.toStdString();
    // Neither the program's nor Qt's: refused before a window is tried.
    EXPECT_EQ(run({QStringLiteral("--bogus")}, out, err), 2);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(err, QByteArray("tamseldesk: unknown option \"--bogus\" (tamseldesk --help lists the options)\n"));

    // The running instance was not brought forward or ended; it still saves
    // the bad row as it found it.
    EXPECT_EQ(running.state(), QProcess::Running);
    ::kill(pid_t(running.processId()), SIGTERM);
    ASSERT_TRUE(running.waitForFinished(10000));
    EXPECT_TRUE(bytes("Data/lunardate.dat").contains("13/1"));
}
