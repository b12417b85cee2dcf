// Where no sound server answers, the song goes to Qt's media player, which
// can still reach ALSA; where that player lacks what it is built from, the
// song is skipped. Each case runs the real player in a process of its own
// (GStreamer reads its plugin folders once a process).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr char kSystemPlugins[] = "/usr/lib/" TAMSEL_TEST_MULTIARCH "/gstreamer-1.0";

struct FallbackCase {
    const char* name;
    bool systemPlugins;
    std::vector<const char*> plugins; // else the plugins of a folder of the case's own
    bool plays;
};

void PrintTo(const FallbackCase& c, std::ostream* os)
{
    *os << c.name;
}

class MusicWithoutSoundServer : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(MusicWithoutSoundServer, PlaysThroughAlsaOrSkipsTheSongWithoutCrashing)
{
    const FallbackCase& param = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), dir.path());
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + dir.filePath(QStringLiteral("none")));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    // ALSA's default device swallows the sound.
    const QString alsaConfig = dir.filePath(QStringLiteral("asound.conf"));
    QFile config(alsaConfig);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("pcm.!default { type null }\n");
    config.close();
    env.insert(QStringLiteral("ALSA_CONFIG_PATH"), alsaConfig);
    // A registry of the case's own, so that no other run's cache is read.
    env.insert(QStringLiteral("GST_REGISTRY_1_0"), dir.filePath(QStringLiteral("registry.bin")));
    env.insert(QStringLiteral("GST_REGISTRY_FORK"), QStringLiteral("no"));
    env.remove(QStringLiteral("GST_PLUGIN_PATH_1_0"));
    env.remove(QStringLiteral("GST_PLUGIN_PATH"));
    if (!param.systemPlugins) {
        const QString plugins = dir.filePath(QStringLiteral("plugins"));
        ASSERT_TRUE(QDir().mkpath(plugins));
        for (const char* plugin : param.plugins)
            ASSERT_TRUE(QFile::link(QString::fromLatin1(kSystemPlugins) + u'/' + QString::fromLatin1(plugin),
                                    QDir(plugins).filePath(QString::fromLatin1(plugin))));
        env.insert(QStringLiteral("GST_PLUGIN_SYSTEM_PATH_1_0"), plugins);
    }

    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    probe.start(QStringLiteral(TAMSEL_TEST_MUSIC_PROBE), {QStringLiteral(TAMSEL_TEST_SONG)});
    ASSERT_TRUE(probe.waitForStarted());
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QByteArray out = probe.readAllStandardOutput();
    const QByteArray err = probe.readAllStandardError();
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << "crashed:\n" << err.toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(out.startsWith("playing\n"), param.plays) << out.toStdString() << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Plugins, MusicWithoutSoundServer,
    ::testing::Values(
        // Qt's player with the system's GStreamer, into ALSA's null device.
        FallbackCase{"AlsaNullDevice", true, {}, true},
        // No GStreamer plugins at all.
        FallbackCase{"NoPlugins", false, {}, false},
        // Only GStreamer's core elements: the base plugins not installed.
        FallbackCase{"CoreElementsOnly", false, {"libgstcoreelements.so"}, false},
        // The base plugins without the good ones (no automatic audio output).
        FallbackCase{"BasePluginsOnly", false,
                     {"libgstcoreelements.so", "libgstplayback.so", "libgstaudioconvert.so", "libgstaudioresample.so",
                      "libgstvolume.so", "libgsttypefindfunctions.so", "libgstvideoconvertscale.so", "libgstalsa.so"},
                     false}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
