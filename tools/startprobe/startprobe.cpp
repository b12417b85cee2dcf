// tamselstartprobe [--runs N] [--settle S] [--idle-from F] [--scale F]
//                  [--variants floor,cjkfloor,desk,calendar,song]
//                  [--desk PATH] [--floor PATH] [--cjk-floor PATH]
//
// Starts the two bare Qt windows of bench/floor (Latin digits, and Chinese
// text in the widget's CJK face) and tamseldesk alternately under a virtual
// display of its own (no window manager), N times each after one warm-up
// start, and prints the medians of
//   - spawn to first frame: from starting the process to the X server's
//     first damage report on one of its windows,
//   - resident memory S seconds after the start (anonymous and file-backed),
//   - processor use from F s (1 unless given) to S s after the start (the idle tick),
// with tamseldesk's figures as ratios of both floors' from the same run.
// With --scale F every program runs with QT_SCALE_FACTOR=F on a screen F
// times larger (1280x1024 at 1).
// tamseldesk runs from a copy in a scratch program directory with a scratch
// home: muted, in calendar view (calendarMode 1) and with its song playing
// into a scratch sound server's null sink.

#include "childprocess.h"
#include "damagewatch.h"
#include "tests/support/procfigures.h"

#include "common/store/settingsstore.h"
#include "desk/settings/desksettings.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tamsel::probe;

// Base screen size; screenWidth and screenHeight multiply it by --scale.
constexpr int kScreenWidth = 1280; // at scale 1
constexpr int kScreenHeight = 1024;
constexpr std::int64_t kNsPerMs = 1000000;
// 15 s for the first frame, counted from just before the spawn.
constexpr std::int64_t kFrameTimeoutNs = 15000 * kNsPerMs;

// Which binary measure() starts: the two floors from their paths, tamseldesk from the scratch
// copy.
enum class Program { LatinFloor, ChineseFloor, Desk };

// key matches a --variants entry and title labels the table row; mute and calendarMode are written
// to tamseldesk's settings and are unused for floors.
struct Variant {
    const char* key;
    const char* title;
    Program program;
    int mute;
    int calendarMode;
};

// The floors come first: printTable reads samples[0] and samples[1] as the Latin and Chinese
// floors, and parse keeps this order.
const Variant kVariants[] = {
    {"floor", "bare Qt window (floor)", Program::LatinFloor, 1, 0},
    {"cjkfloor", "bare window, Chinese (floor)", Program::ChineseFloor, 1, 0},
    {"desk", "tamseldesk, muted", Program::Desk, 1, 0},
    {"calendar", "tamseldesk, calendar view", Program::Desk, 1, 1},
    {"song", "tamseldesk, song playing", Program::Desk, 0, 0},
};

// Each figure is empty when its reading failed: no frame before the timeout, no /proc reading, or
// a program that never started.
struct Sample {
    std::optional<double> frameMs;
    std::optional<Resident> resident;
    std::optional<double> cpuPercent;
};

// The defaults give 10 runs, with resident memory read at 5 s and idle CPU from 1 s to 5 s, at
// scale 1; variants points into kVariants.
struct Options {
    int runs = 10;
    int settleSeconds = 5;
    int idleFromSeconds = 1;
    double scale = 1;
    std::vector<const Variant*> variants;
    std::string desk = TAMSEL_DESK_PATH;
    std::string floor = TAMSEL_FLOOR_PATH;
    std::string cjkFloor = TAMSEL_CJK_FLOOR_PATH;
};

// Returns nothing on an unknown option, a flag without a value, or an idle start not before the
// settle time; main then prints the usage.
std::optional<Options> parse(int argc, char** argv)
{
    Options o;
    QStringList chosen{QStringLiteral("floor"), QStringLiteral("desk"), QStringLiteral("calendar"),
                       QStringLiteral("song")};
    // Options come in name and value pairs from argv[1]; a trailing lone name is left for the argc
    // check below.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        // Values are clamped to at least 1 run, a 2 s settle and a 1 s idle start, and a scale of
        // 1 to 4; a non-number reads as 0 and so becomes the minimum, e.g. "--runs x" gives 1.
        if (name == "--runs")
            o.runs = std::max(1, std::atoi(value));
        else if (name == "--settle")
            o.settleSeconds = std::max(2, std::atoi(value));
        else if (name == "--idle-from")
            o.idleFromSeconds = std::max(1, std::atoi(value));
        else if (name == "--scale")
            o.scale = std::clamp(std::atof(value), 1.0, 4.0);
        else if (name == "--variants")
            chosen = QString::fromLocal8Bit(value).split(QLatin1Char(','));
        else if (name == "--desk")
            o.desk = value;
        else if (name == "--floor")
            o.floor = value;
        else if (name == "--cjk-floor")
            o.cjkFloor = value;
        else
            return std::nullopt;
    }
    // An even argc means a name without a value, e.g. "--runs" alone gives argc 2.
    if (argc % 2 == 0 || o.idleFromSeconds >= o.settleSeconds)
        return std::nullopt;
    // Both floors are always kept and --variants only picks among tamseldesk's variants, so
    // "floor" in it changes nothing and the default list keeps all five.
    for (const Variant& v : kVariants)
        if (v.program != Program::Desk || chosen.contains(QString::fromLatin1(v.key)))
            o.variants.push_back(&v);
    return o;
}

// The scratch program directory and home tamseldesk runs in.
class Scratch {
public:
    // Lays out program, home and runtime folders under one temporary root and builds the
    // environment every started program gets.
    explicit Scratch(const std::string& desk)
    {
        m_program = m_root.filePath(QStringLiteral("program"));
        m_home = m_root.filePath(QStringLiteral("home"));
        const QString runtime = m_root.filePath(QStringLiteral("runtime"));
        QDir().mkpath(m_program);
        QDir().mkpath(m_home);
        QDir().mkpath(runtime);
        // The runtime folder is made owner-only, as XDG_RUNTIME_DIR requires.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Its program directory is the folder it runs from.
        m_desk = QDir(m_program).filePath(QStringLiteral("tamseldesk"));
        // ok() needs both the root folder and the copy; QFile::copy fails when the source cannot
        // be read.
        m_ok = m_root.isValid() && QFile::copy(QString::fromLocal8Bit(desk.c_str()), m_desk);
        m_soundSocket = QDir(runtime).filePath(QStringLiteral("sound")).toStdString();
        m_environment = {
            {"HOME", m_home.toStdString()},
            {"XDG_CONFIG_HOME", (m_home + QStringLiteral("/.config")).toStdString()},
            {"XDG_DATA_HOME", (m_home + QStringLiteral("/.local/share")).toStdString()},
            {"XDG_CACHE_HOME", (m_home + QStringLiteral("/.cache")).toStdString()},
            {"XDG_RUNTIME_DIR", runtime.toStdString()},
            {"QT_QPA_PLATFORM", "xcb"},
            // Both programs alike: no session bus to find or start.
            {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
            {"PULSE_SERVER", "unix:" + m_soundSocket},
        };
    }

    // Where the song goes: the scratch sound server's socket.
    const std::string& soundSocket() const { return m_soundSocket; }
    const std::map<std::string, std::string>& baseEnvironment() const { return m_environment; }

    bool ok() const { return m_ok; }
    std::string desk() const { return m_desk.toStdString(); }
    // Returns the base environment plus DISPLAY, and QT_SCALE_FACTOR only when scale is not 1;
    // std::to_string(1.5) gives "1.500000".
    std::map<std::string, std::string> environment(const std::string& display, double scale) const
    {
        auto e = m_environment;
        e["DISPLAY"] = display;
        if (scale != 1)
            e["QT_SCALE_FACTOR"] = std::to_string(scale);
        return e;
    }

    // Called before each tamseldesk start, so every run begins from the variant's mute and
    // calendarMode: the settings file goes into the program folder and the store entries under the
    // scratch home's config folder.
    void writeSettings(const Variant& v) const
    {
        tamsel::desk::DeskSettings s;
        s.mute = v.mute;
        s.calendarMode = v.calendarMode;
        tamsel::desk::saveMset(s, m_program);
        tamsel::SettingsStore store(m_home + QStringLiteral("/.config/tamsel"));
        tamsel::desk::writeStoreEntries(s, store);
    }

private:
    // Removed with its contents when the Scratch is destroyed, as QTemporaryDir does by default.
    QTemporaryDir m_root{QDir::tempPath() + QStringLiteral("/tamsel-startprobe-XXXXXX")};
    QString m_program;
    QString m_home;
    QString m_desk;
    std::string m_soundSocket;
    std::map<std::string, std::string> m_environment;
    bool m_ok = false;
};

// e.g. scale 1.5 gives 1920x1536; int() truncates any fraction.
int screenWidth(const Options& o)
{
    return int(kScreenWidth * o.scale);
}

int screenHeight(const Options& o)
{
    return int(kScreenHeight * o.scale);
}

// Returns at once when the time has already passed.
void sleepUntil(std::int64_t ns)
{
    const std::int64_t left = ns - monotonicNs();
    if (left > 0)
        std::this_thread::sleep_for(std::chrono::nanoseconds(left));
}

// One start of one variant: the frame time, the CPU use between the idle start and the settle
// time, and resident memory at the settle time, all timed from the same start.
Sample measure(const Variant& v, const Options& o, const Scratch& scratch, DamageWatch& watch,
               const std::string& display)
{
    Sample sample;
    if (v.program == Program::Desk)
        scratch.writeSettings(v);
    // Reset before spawning, so windows and events from the previous program do not count.
    watch.reset();
    ChildProcess program;
    const std::string path = v.program == Program::Desk ? scratch.desk()
        : v.program == Program::LatinFloor             ? o.floor
                                                       : o.cjkFloor;
    // Taken before the spawn, so the frame time includes process creation.
    const std::int64_t start = monotonicNs();
    if (!program.start({path}, scratch.environment(display, o.scale)))
        return sample;
    // e.g. damage read 180000000 ns after start gives 180.0 ms.
    if (const auto drawn = watch.waitForFirstDamage(start + kFrameTimeoutNs))
        sample.frameMs = double(*drawn - start) / double(kNsPerMs);
    const std::int64_t idleFrom = std::int64_t(o.idleFromSeconds) * 1000 * kNsPerMs;
    sleepUntil(start + idleFrom);
    // If the frame came after the idle start, sleepUntil returns at once and the first CPU reading
    // is taken late.
    const auto cpuFrom = cpuTimeNs(program.pid());
    const std::int64_t settled = start + std::int64_t(o.settleSeconds) * 1000 * kNsPerMs;
    sleepUntil(settled);
    const auto cpuTo = cpuTimeNs(program.pid());
    // Read while the program still runs; the program is stopped when `program` goes out of scope.
    sample.resident = residentOf(program.pid());
    if (cpuFrom && cpuTo)
        sample.cpuPercent = 100.0 * double(*cpuTo - *cpuFrom) / double(settled - start - idleFrom);
    return sample;
}

// Takes its argument by value, so sorting leaves the caller's vector alone.
std::optional<double> median(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An odd count gives the middle value and an even count the mean of the two middle ones, e.g.
    // {1, 2, 3, 4} gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct Figures {
    std::optional<double> frameMs, residentMiB, anonymousMiB, fileMiB, cpuPercent;
    int missing = 0;
};

// Each figure's median covers only the runs that have it, so a failed run drops only its own
// values.
Figures summarise(const std::vector<Sample>& samples)
{
    std::vector<double> frame, rss, anon, file, cpu;
    Figures f;
    for (const Sample& s : samples) {
        // missing counts runs without a frame or a memory reading; a missing CPU reading is not
        // counted.
        if (!s.frameMs || !s.resident)
            ++f.missing;
        if (s.frameMs)
            frame.push_back(*s.frameMs);
        if (s.resident) {
            // KiB to MiB: 51200 KiB gives 50.0.
            rss.push_back(double(s.resident->total) / 1024.0);
            anon.push_back(double(s.resident->anonymous) / 1024.0);
            file.push_back(double(s.resident->fileBacked) / 1024.0);
        }
        if (s.cpuPercent)
            cpu.push_back(*s.cpuPercent);
    }
    f.frameMs = median(frame);
    f.residentMiB = median(rss);
    f.anonymousMiB = median(anon);
    f.fileMiB = median(file);
    f.cpuPercent = median(cpu);
    return f;
}

// Returns "-" for an absent value; formatted values fit in 32 bytes.
std::string cell(const std::optional<double>& value, const char* format)
{
    if (!value)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

// Gives no ratio when either figure is absent or the floor is zero or negative.
std::optional<double> ratio(const std::optional<double>& value, const std::optional<double>& floor)
{
    if (!value || !floor || *floor <= 0)
        return std::nullopt;
    return *value / *floor;
}

void printTable(const Options& o, const std::vector<std::vector<Sample>>& samples)
{
    std::printf("\nstart-up and memory, median of %d alternating runs (Xvfb %dx%d, scale %.2g, no window manager, "
                "warm start)\n",
                o.runs, screenWidth(o), screenHeight(o), o.scale);
    std::printf("%-29s %8s %6s %6s %8s %6s %6s %6s %6s %8s\n", "program", "frame ms", "xLatin", "xCJK", "RSS MiB",
                "xLatin", "xCJK", "anon", "file", "idle CPU");
    // The floors come first: Latin, then Chinese.
    const Figures latin = summarise(samples[0]);
    // The Latin and Chinese floor summaries feed the two ratio columns of every row.
    const Figures chinese = summarise(samples[1]);
    for (size_t i = 0; i < o.variants.size(); ++i) {
        const Figures f = summarise(samples[i]);
        // Floor rows leave their ratio columns blank.
        const bool isFloor = o.variants[i]->program != Program::Desk;
        const auto versus = [isFloor](const std::optional<double>& value, const std::optional<double>& floor) {
            return isFloor ? std::string() : cell(ratio(value, floor), "%.2f");
        };
        // The last column is 7 wide plus a percent sign, lining up with the 8-wide header.
        std::printf("%-29s %8s %6s %6s %8s %6s %6s %6s %6s %7s%%", o.variants[i]->title,
                    cell(f.frameMs, "%.1f").c_str(), versus(f.frameMs, latin.frameMs).c_str(),
                    versus(f.frameMs, chinese.frameMs).c_str(), cell(f.residentMiB, "%.1f").c_str(),
                    versus(f.residentMiB, latin.residentMiB).c_str(),
                    versus(f.residentMiB, chinese.residentMiB).c_str(), cell(f.anonymousMiB, "%.1f").c_str(),
                    cell(f.fileMiB, "%.1f").c_str(), cell(f.cpuPercent, "%.2f").c_str());
        if (f.missing > 0)
            std::printf("  (%d runs without a frame or a reading)", f.missing);
        std::printf("\n");
    }
}

} // namespace

// Exit status is 2 for bad options, 1 when the scratch folder, the display or the damage extension
// is unavailable, and 0 after the table.
int main(int argc, char** argv)
{
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: tamselstartprobe [--runs N] [--settle S] [--idle-from F] [--scale F] "
                             "[--variants floor,cjkfloor,desk,calendar,song] [--desk PATH] [--floor PATH] "
                             "[--cjk-floor PATH]\n");
        return 2;
    }
    const Options& o = *options;
    Scratch scratch(o.desk);
    if (!scratch.ok()) {
        std::fprintf(stderr, "tamselstartprobe: cannot prepare a program directory for %s\n", o.desk.c_str());
        return 1;
    }
    // The display, the watch and the sound server live until main returns, across all runs.
    VirtualDisplay display(screenWidth(o), screenHeight(o));
    if (display.name().empty()) {
        std::fprintf(stderr, "tamselstartprobe: Xvfb did not start\n");
        return 1;
    }
    DamageWatch watch(display.name());
    if (!watch.ok()) {
        std::fprintf(stderr, "tamselstartprobe: no damage extension on %s\n", display.name().c_str());
        return 1;
    }

    // Started with the base environment, without DISPLAY; if it is not ready, only a warning is
    // printed and the runs go on.
    const NullSoundServer sound(scratch.soundSocket(), scratch.baseEnvironment());
    if (!sound.ready())
        std::fprintf(stderr, "tamselstartprobe: no PulseAudio: the song goes to Qt's media player, which finds no "
                             "output\n");

    // One start of each first: media files written, font caches warm.
    for (const Variant* v : o.variants)
        measure(*v, o, scratch, watch, display.name());
    // The warm-up samples above are thrown away; samples[i] collects variant i's runs.
    std::vector<std::vector<Sample>> samples(o.variants.size());
    // Each run starts every variant once in order, so the variants alternate instead of running in
    // blocks.
    for (int run = 0; run < o.runs; ++run) {
        for (size_t i = 0; i < o.variants.size(); ++i)
            samples[i].push_back(measure(*o.variants[i], o, scratch, watch, display.name()));
        // The \r rewrites the progress line in place.
        std::fprintf(stderr, "\rtamselstartprobe: run %d of %d", run + 1, o.runs);
    }
    std::fprintf(stderr, "\n");
    printTable(o, samples);
    return 0;
}
