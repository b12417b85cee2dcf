// A whole contest on loopback, every program in a process of its own on a
// virtual display: the contest window of tamseldesk listening as the big
// screen, the relay and three judges. The test speaks to each program over
// its standard input, as an operator and the judges would act.

#include "common/text/gbk.h"
#include "desk/contest/contestresults.h"
#include "desk/contest/contestsurface.h"
#include "tests/support/csvreader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using tamsel::contest::placeVote;
using tamsel::contest::VoteFrame;

// One program of the contest, driven line by line.
class Peer {
public:
    explicit Peer(QStringList arguments)
    {
        m_process.setProgram(QStringLiteral(TAMSEL_CONTEST_PEER));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~Peer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("quit\n");
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    bool ready() { return readLine(20000) == QStringLiteral("ready"); }
    // Ends the program as a crash or a power cut would: no handler runs.
    void killHard()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Sends a command; the lines before its "ok" come back in `lines`.
    QString run(const QString& command, QStringList* lines = nullptr)
    {
        m_process.write(command.toUtf8() + '\n');
        for (;;) {
            const QString line = readLine(30000);
            if (line.startsWith(QStringLiteral("ok")) || line.startsWith(QStringLiteral("fail")) || line.isNull())
                return line;
            if (lines)
                *lines << line;
        }
    }

private:
    QString readLine(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!m_process.canReadLine()) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return QString();
            m_process.waitForReadyRead(100);
        }
        return QString::fromUtf8(m_process.readLine()).chopped(1);
    }
    QProcess m_process;
};

struct Ellipse {
    QPointF centre;
    QString rgb;
};

// What the contest window shows, as the desk program reports it.
struct ScreenState {
    QString speaker;
    bool speakerShown = false;
    bool clockShown = false;
    bool counting = false;
    QString status; // the status line, empty while hidden
    QString title;
    bool fullScreen = false;
    VoteFrame frame;
    QStringList list;
    std::vector<Ellipse> ellipses;
    QStringList texts;
};

QString unescape(QString text)
{
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n")).replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    return text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
}

ScreenState parseState(const QStringList& lines)
{
    ScreenState s;
    for (const QString& line : lines) {
        const QStringList f = line.split(u'\t');
        if (f[0] == u"speaker") {
            s.speaker = unescape(f.value(1));
            s.speakerShown = f.value(2) == u"1";
        } else if (f[0] == u"clock") {
            s.clockShown = f.value(1) == u"1";
        } else if (f[0] == u"counting") {
            s.counting = f.value(1) == u"1";
        } else if (f[0] == u"status") {
            s.status = unescape(f.value(1));
        } else if (f[0] == u"title") {
            s.title = unescape(f.value(1));
            s.fullScreen = f.value(2) == u"1";
        } else if (f[0] == u"frame") {
            s.frame = VoteFrame { f.value(1).toDouble(), f.value(2).toDouble(), f.value(3).toDouble(),
                f.value(4).toDouble() };
        } else if (f[0] == u"list") {
            s.list << unescape(f.value(1));
        } else if (f[0] == u"ellipse") {
            s.ellipses.push_back({ QPointF(f.value(1).toDouble(), f.value(2).toDouble()), f.value(3) });
        } else if (f[0] == u"text") {
            s.texts << unescape(f.value(4));
        }
    }
    return s;
}

class WholeContest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::unique_ptr<Peer> desk, hub;
    std::vector<std::unique_ptr<Peer>> judges;

    // The contest window listening, the relay linked to it, `judgeCount` judges numbered.
    void startContest(int judgeCount)
    {
        desk = std::make_unique<Peer>(QStringList { QStringLiteral("desk"), folder.path() });
        ASSERT_TRUE(desk->ready());
        ASSERT_EQ(desk->run(QStringLiteral("open")), QStringLiteral("ok"));
        ASSERT_EQ(desk->run(QStringLiteral("listen")), QStringLiteral("ok"));
        hub = std::make_unique<Peer>(QStringList { QStringLiteral("hub") });
        ASSERT_TRUE(hub->ready());
        ASSERT_EQ(hub->run(QStringLiteral("open")), QStringLiteral("ok"));
        ASSERT_EQ(hub->run(QStringLiteral("link")), QStringLiteral("ok"));
        ASSERT_TRUE(
            waitForScreen([](const ScreenState& s) { return s.texts.contains(QStringLiteral("已经连接成功!")); }));
        for (int j = 1; j <= judgeCount; ++j) {
            judges.push_back(std::make_unique<Peer>(QStringList { QStringLiteral("judge") }));
            ASSERT_TRUE(judges.back()->ready());
            ASSERT_EQ(judges.back()->run(QStringLiteral("register")), QStringLiteral("ok %1").arg(j));
        }
    }
    // The relay sends the speaker's name; the big screen shows it.
    void sendSpeaker(const QString& name)
    {
        ASSERT_EQ(hub->run(QStringLiteral("name ") + name), QStringLiteral("ok"));
        ASSERT_TRUE(waitForScreen([&](const ScreenState& s) { return s.speaker == name; }));
    }
    void writeTotals(const QString& text)
    {
        QFile totals(QDir(folder.path()).filePath(tamsel::contest::kTotalsFileName));
        ASSERT_TRUE(totals.open(QIODevice::WriteOnly));
        totals.write(tamsel::text::toGbk(text));
    }

    ScreenState screen()
    {
        QStringList lines;
        EXPECT_EQ(desk->run(QStringLiteral("state"), &lines), QStringLiteral("ok"));
        return parseState(lines);
    }
    // Asks the desk program again and again until its window shows what is wanted.
    bool waitForScreen(const std::function<bool(const ScreenState&)>& shows)
    {
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            if (shows(screen()))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
};

TEST_F(WholeContest, FromTheJudgesButtonsToTheBigScreen)
{
    writeTotals(QStringLiteral("2\r\n第一名 张三 95\r\n第二名 李四 90\r\n不读这一行\r\n"));
    ASSERT_NO_FATAL_FAILURE(startContest(3));

    // A speaker, and each judge's vote.
    ASSERT_NO_FATAL_FAILURE(sendSpeaker(QStringLiteral("张三")));
    // Judges press one after another: two votes in one read would be one
    // message to the big screen, as the protocol has it.
    const char* const votes[] = { "agree", "oppose", "agree" };
    for (std::size_t j = 0; j < 3; ++j) {
        ASSERT_EQ(judges[j]->run(QString::fromLatin1(votes[j])), QStringLiteral("ok"));
        ASSERT_TRUE(waitForScreen([j](const ScreenState& s) { return s.ellipses.size() == j + 1; })) << j + 1;
    }
    const ScreenState voted = screen();
    EXPECT_TRUE(voted.speakerShown);
    EXPECT_EQ(voted.speaker, QStringLiteral("张三"));
    EXPECT_FALSE(voted.clockShown);
    const char* const colours[] = { "00ff00", "ff0000", "00ff00" };
    const QString shotPath = QStringLiteral(TAMSEL_E2E_SHOT);
    ASSERT_EQ(desk->run(QStringLiteral("shot ") + shotPath), QStringLiteral("ok"));
    const QImage shot(shotPath);
    ASSERT_FALSE(shot.isNull());
    for (int j = 1; j <= 3; ++j) {
        SCOPED_TRACE(j);
        const auto mark = placeVote(j, QString(), voted.frame);
        const Ellipse& e = voted.ellipses[std::size_t(j - 1)];
        EXPECT_EQ(e.centre, mark.centre);
        EXPECT_EQ(e.rgb, QString::fromLatin1(colours[j - 1]));
        // Painted in its colour, left of its label.
        const QPoint inside = (mark.centre - QPointF(mark.radiusX * 0.9, 0)).toPoint();
        EXPECT_EQ(QColor(shot.pixel(inside)).name().mid(1), QString::fromLatin1(colours[j - 1]));
    }
    EXPECT_TRUE(voted.texts.contains(QStringLiteral("1号 赞成")));
    EXPECT_TRUE(voted.texts.contains(QStringLiteral("2号 反对")));
    EXPECT_TRUE(voted.texts.contains(QStringLiteral("3号 赞成")));

    // A score list, line by line, then announced.
    ASSERT_EQ(hub->run(QStringLiteral("scores 成绩列表\\n1号 90\\n\\n2号 85")), QStringLiteral("ok"));
    const QStringList scores { QStringLiteral("成绩列表"), QStringLiteral("1号 90"), QString(),
        QStringLiteral("2号 85") };
    ASSERT_TRUE(waitForScreen([&](const ScreenState& s) { return s.list == scores; }));
    ASSERT_EQ(hub->run(QStringLiteral("announce")), QStringLiteral("ok"));
    ASSERT_TRUE(waitForScreen([](const ScreenState& s) { return s.texts.contains(QStringLiteral("2号 85")); }));
    const ScreenState announced = screen();
    EXPECT_FALSE(announced.speakerShown);
    EXPECT_TRUE(announced.ellipses.empty()) << "the announcement wiped the votes";

    // The operator has the big screen load its own total-scores file.
    ASSERT_EQ(hub->run(QStringLiteral("loadscores")), QStringLiteral("ok"));
    ASSERT_TRUE(waitForScreen([](const ScreenState& s) {
        return s.list == QStringList { QStringLiteral("第一名 张三 95"), QStringLiteral("第二名 李四 90") };
    }));
}

// The contest window dies between two records; opened again it offers back
// what was recorded.
TEST_F(WholeContest, ARecordedTimeSurvivesAKill)
{
    const QString recovery = QDir(folder.path()).filePath(QStringLiteral("Data/未保存成绩.txt"));
    desk = std::make_unique<Peer>(QStringList { QStringLiteral("desk"), folder.path() });
    ASSERT_TRUE(desk->ready());
    ASSERT_EQ(desk->run(QStringLiteral("open")), QStringLiteral("ok"));
    ASSERT_EQ(desk->run(QStringLiteral("record")), QStringLiteral("ok"));
    const QStringList firstRun = screen().list;
    ASSERT_EQ(firstRun.size(), 6);
    desk->killHard();

    QFile kept(recovery);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(),
        tamsel::text::toGbk(QStringLiteral("6\r\n") + firstRun.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    kept.close();

    desk = std::make_unique<Peer>(QStringList { QStringLiteral("desk"), folder.path() });
    ASSERT_TRUE(desk->ready());
    ASSERT_EQ(desk->run(QStringLiteral("answer yes")), QStringLiteral("ok"));
    ASSERT_EQ(desk->run(QStringLiteral("open")), QStringLiteral("ok"));
    ASSERT_TRUE(waitForScreen([&](const ScreenState& s) { return s.list == firstRun; }));
    ASSERT_EQ(desk->run(QStringLiteral("record")), QStringLiteral("ok"));
    const QStringList secondRun = screen().list;
    ASSERT_EQ(secondRun.size(), 7);
    EXPECT_TRUE(secondRun.last().startsWith(QStringLiteral("7#")));
    desk->killHard();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().startsWith("7\r\n"));
}

// Another host speaks to the big screen while the relay is linked: it is
// refused and named, nothing is cleared, drawn, announced or added, and the
// operator's F1 still starts the count.
TEST_F(WholeContest, AStrangerOnTheNetworkChangesNothing)
{
    writeTotals(QStringLiteral("1\r\n外来成绩\r\n"));
    ASSERT_NO_FATAL_FAILURE(startContest(1));
    ASSERT_NO_FATAL_FAILURE(sendSpeaker(QStringLiteral("张三")));
    ASSERT_EQ(desk->run(QStringLiteral("record")), QStringLiteral("ok"));
    ASSERT_EQ(judges[0]->run(QStringLiteral("agree")), QStringLiteral("ok"));
    ASSERT_TRUE(waitForScreen([](const ScreenState& s) { return s.ellipses.size() == 1; }));
    ASSERT_EQ(desk->run(QStringLiteral("count 30")), QStringLiteral("ok"));
    const ScreenState before = screen();

    auto stranger = std::make_unique<Peer>(QStringList { QStringLiteral("stranger") });
    ASSERT_TRUE(stranger->ready());
    struct Attack {
        const char* name;
        int count;
        const char* message;
    };
    for (const Attack& a : { Attack { "clear", 1, "#list1c" }, Attack { "votes", 1, "@#toupy5" },
             Attack { "totals", 100, "#gbcj" }, Attack { "announce", 1, "#gbxycj" } }) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(stranger->run(QStringLiteral("send %1 %2").arg(a.count).arg(QString::fromUtf8(a.message))),
            QStringLiteral("ok refused"));
        const ScreenState after = screen();
        EXPECT_EQ(after.list, before.list);
        EXPECT_EQ(after.texts, before.texts);
        EXPECT_EQ(after.ellipses.size(), 1u);
        EXPECT_TRUE(after.speakerShown);
        EXPECT_TRUE(after.status.contains(QStringLiteral("已拒绝127.0.0.2的连接"))) << after.status.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(tamsel::contest::resultsFileName(0))));

    // The start brings the clock back over the last votes, as Alt+N does.
    ASSERT_EQ(desk->run(QStringLiteral("start")), QStringLiteral("ok")) << "F1 starts the count";
    ASSERT_EQ(judges[0]->run(QStringLiteral("oppose")), QStringLiteral("ok"));
    EXPECT_TRUE(waitForScreen([](const ScreenState& s) { return s.ellipses.size() == 1; })) << "the relay still votes";
}

// The contest window is killed between two records after its judges voted:
// opened again it gives back every row, and the table it saves has every
// column: the time, the moment it was recorded and the votes; the title and
// the full-screen choice come back too.
TEST_F(WholeContest, EveryColumnComesBackAfterAKill)
{
    ASSERT_NO_FATAL_FAILURE(startContest(2));
    ASSERT_EQ(desk->run(QStringLiteral("title 第一届演讲比赛")), QStringLiteral("ok"));
    ASSERT_EQ(desk->run(QStringLiteral("fullscreen")), QStringLiteral("ok"));
    ASSERT_NO_FATAL_FAILURE(sendSpeaker(QStringLiteral("李四")));
    ASSERT_EQ(desk->run(QStringLiteral("record")), QStringLiteral("ok"));
    ASSERT_EQ(judges[0]->run(QStringLiteral("agree")), QStringLiteral("ok"));
    ASSERT_TRUE(waitForScreen([](const ScreenState& s) { return s.ellipses.size() == 1; }));
    ASSERT_EQ(judges[1]->run(QStringLiteral("oppose")), QStringLiteral("ok"));
    ASSERT_TRUE(waitForScreen([](const ScreenState& s) { return s.ellipses.size() == 2; }));
    const QString data = QDir(folder.path()).filePath(QStringLiteral("Data"));
    QDeadlineTimer written(10000);
    const auto votesKept = [&] {
        const auto kept = tamsel::contest::readRecovery(data);
        return kept && !kept->rows.empty() && kept->rows.back().marks && kept->rows.back().marks->oppose == 1;
    };
    while (!votesKept() && !written.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(votesKept());
    const QStringList shown = screen().list;
    desk->killHard();

    desk = std::make_unique<Peer>(QStringList { QStringLiteral("desk"), folder.path() });
    ASSERT_TRUE(desk->ready());
    ASSERT_EQ(desk->run(QStringLiteral("answer yes")), QStringLiteral("ok"));
    ASSERT_EQ(desk->run(QStringLiteral("open")), QStringLiteral("ok"));
    ASSERT_TRUE(waitForScreen([&](const ScreenState& s) { return s.list == shown; }));
    const ScreenState back = screen();
    EXPECT_EQ(back.title, QStringLiteral("第一届演讲比赛"));
    EXPECT_TRUE(back.fullScreen);
    ASSERT_EQ(desk->run(QStringLiteral("save")), QStringLiteral("ok"));
    QFile table(QDir(folder.path()).filePath(tamsel::contest::resultsCsvName(0)));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const std::vector<QStringList> rows = tamsel::test::readCsv(QString::fromUtf8(table.readAll().mid(3)));
    ASSERT_EQ(rows.size(), std::size_t(shown.size() + 1));
    const QStringList& record = rows.back();
    ASSERT_EQ(record.size(), 8);
    EXPECT_EQ(record.mid(0, 4),
        (QStringList { QStringLiteral("6"), QStringLiteral("李四"), QStringLiteral("0:00:00.00"), QStringLiteral("0.00") }));
    EXPECT_TRUE(QDateTime::fromString(record[4], QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid()) << record[4].toStdString();
    EXPECT_EQ(record.mid(5), (QStringList { QStringLiteral("1"), QStringLiteral("1"), shown.last() }));
}

} // namespace
