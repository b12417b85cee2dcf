// What a save of the contest window leaves for the organiser: the text file
// as always, a table for spreadsheets with each time's votes, and a page
// to print, opened with the web opener.

#include "common/link/contestlink.h"
#include "common/text/gbk.h"
// GCC 12 takes the fixture's scripted answers (an optional text) for
// uninitialised when it inlines them into this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "tests/desk/contest/contestwindowfixture.h"
#pragma GCC diagnostic pop
#include "tests/support/csvreader.h"
#include "tests/support/filebytes.h"

#include "desk/contest/contestreport.h"
#include "desk/contest/contestresults.h"
#include "tests/support/eventwait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QUrl>

using namespace tamsel;
using namespace tamsel::test;
using link::ContestLink;

namespace {

class ContestExport : public ContestWindowTest {
protected:
    void relay(const QString& message) { form->handleMessage(ContestLink::dispatchBigScreen(message)); }
    std::vector<QStringList> csvRows(int number) const
    {
        return readCsv(QString::fromUtf8(fileBytes(path(contest::resultsCsvName(number))).mid(3)));
    }
};

TEST_F(ContestExport, EachTimeKeepsTheVotesShownForItsSpeaker)
{
    relay(QStringLiteral("#list1c"));
    relay(QStringLiteral("#rennam张三"));
    relay(QStringLiteral("@#toupy1"));
    relay(QStringLiteral("@#toupn2"));
    press(Qt::Key_F4);
    // Judges who vote once the speech is over still count for it; a judge
    // who changes its mind counts once.
    services.clock.advanceMs(20000);
    relay(QStringLiteral("@#toupy3"));
    relay(QStringLiteral("@#toupy2"));
    relay(QStringLiteral("#rennam李四"));
    relay(QStringLiteral("@#toupn1"));
    press(Qt::Key_F4);
    relay(QStringLiteral("@#toupx4")); // an unknown letter draws no vote
    const QStringList lines = form->results();
    ASSERT_EQ(lines.size(), 2);

    form->saveResults();
    // The text file keeps its form.
    EXPECT_EQ(fileBytes(path(QStringLiteral("比赛0.txt"))),
        text::toGbk(QStringLiteral("2\r\n") + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    const QByteArray table = fileBytes(path(QStringLiteral("比赛0.csv")));
    ASSERT_TRUE(table.startsWith("\xEF\xBB\xBF"));
    const std::vector<QStringList> rows = readCsv(QString::fromUtf8(table.mid(3)));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].mid(4), (QStringList{QStringLiteral("2017-04-12 13:05:09"), QStringLiteral("3"),
                                 QStringLiteral("0"), lines[0]}));
    EXPECT_EQ(rows[2].mid(4), (QStringList{QStringLiteral("2017-04-12 13:05:29"), QStringLiteral("0"),
                                 QStringLiteral("1"), lines[1]}));
    EXPECT_EQ(rows[1][0], QStringLiteral("1"));
    EXPECT_EQ(rows[2][0], QStringLiteral("2"));

    const QString page = path(QStringLiteral("比赛0.html"));
    ASSERT_TRUE(QFile::exists(page));
    EXPECT_EQ(services.web.opened, QStringList{QUrl::fromLocalFile(page).toString()});
    EXPECT_TRUE(QString::fromUtf8(fileBytes(page)).contains(form->titleLabel->text().toHtmlEscaped()));
}

TEST_F(ContestExport, ListLinesFromTheRelayAreRowsWithoutVotes)
{
    relay(QStringLiteral("#list1c"));
    relay(QStringLiteral("1号 张三, 95"));
    relay(QStringLiteral("@#toupy1"));
    form->saveResults();
    const std::vector<QStringList> rows
        = readCsv(QString::fromUtf8(fileBytes(path(QStringLiteral("比赛0.csv"))).mid(3)));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (QStringList{{}, {}, {}, {}, {}, {}, {}, QStringLiteral("1号 张三, 95")}));
}

// Nothing the link sends destroys what was recorded: a clear or a load of
// totals saves the list first, as the operator's save does, without a page
// popping up on the big screen; a repeat finds nothing left to save.
TEST_F(ContestExport, AClearOrTotalsOverTheLinkSaveTheRecordsFirst)
{
    writeFile(path(contest::kTotalsFileName), text::toGbk(QStringLiteral("1\r\n总分\r\n")));
    struct Case {
        const char* name;
        QString message;
        QStringList after;
    };
    const Case cases[] = { { "clear", ContestLink::listStart(), {} },
        { "totals", ContestLink::loadScores(), { QStringLiteral("总分") } } };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relay(QStringLiteral("#rennam张三"));
        relay(QStringLiteral("@#toupy1"));
        press(Qt::Key_F4);
        prompts.questions.clear(); // the second case records the same count again: asked and answered
        relay(QStringLiteral("@#toupn2"));
        const QStringList recorded = form->results();
        relay(c.message);
        EXPECT_EQ(form->results(), c.after);
        EXPECT_EQ(fileBytes(path(contest::resultsFileName(number))), contest::resultsFileBytes(recorded));
        const std::vector<QStringList> rows = csvRows(number);
        ASSERT_EQ(rows.size(), std::size_t(recorded.size() + 1));
        EXPECT_EQ(rows.back().mid(5), (QStringList { QStringLiteral("1"), QStringLiteral("1"), recorded.last() }));
        EXPECT_TRUE(QFile::exists(path(contest::contestReportName(number))));
        EXPECT_EQ(form->statusLine->text(), contest::kSavedBeforeEmptyingMessage.arg(contest::resultsFileName(number)));
        EXPECT_TRUE(form->statusLine->isVisible());
        EXPECT_FALSE(QFile::exists(QDir(path(QStringLiteral("Data"))).filePath(contest::kRecoveryFileName)));
        relay(c.message);
        EXPECT_EQ(form->results(), c.after);
        EXPECT_FALSE(QFile::exists(path(contest::resultsFileName(++number)))) << "a repeat saves nothing";
        EXPECT_TRUE(prompts.questions.isEmpty()) << "the relay's messages ask nothing";
    }
    EXPECT_TRUE(services.web.opened.isEmpty());
}

TEST_F(ContestExport, AClearThatCannotSaveLeavesTheList)
{
    // A program folder that cannot hold files, whoever runs the test.
    writeFile(path(QStringLiteral("plain")), "not a folder");
    form = std::make_unique<contest::ContestWindow>(path(QStringLiteral("plain/app")));
    form->setPrompts(&prompts);
    form->load();
    form->recordTime();
    const QStringList recorded = form->results();
    relay(ContestLink::listStart());
    EXPECT_EQ(form->results(), recorded);
    EXPECT_TRUE(form->statusLine->text().contains(contest::resultsFileName(0)));
}

// The window dies between two records (nothing runs at its end): opened
// again it gives back every row as it was shown, with the moment and the
// votes of each time, the title and the full-screen choice.
TEST_F(ContestExport, EveryColumnComesBackAfterACrash)
{
    struct Case {
        const char* name;
        QString speaker;
        bool fromRelay;
        QString warning;
    };
    const Case cases[] = {
        { "typed", QStringLiteral("张三"), false, {} },
        // The relay's name box as it starts out, with its line break.
        { "relay default", QStringLiteral("成绩列表\r\n"), true, {} },
        { "not in GBK", QStringLiteral("\U00020000王"), false,
            contest::kNameNotInGbkMessage.arg(QStringLiteral("\U00020000")) },
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(QSize(1366, 768));
        prompts.messages.clear();
        if (c.fromRelay) {
            relay(ContestLink::speakerName(c.speaker));
        } else {
            form->namesCombo->lineEdit()->setText(c.speaker);
            emit form->namesCombo->lineEdit()->returnPressed();
        }
        EXPECT_EQ(prompts.messages, c.warning.isEmpty() ? QStringList() : QStringList { c.warning });
        press(Qt::Key_F4);
        services.clock.advanceMs(15000);
        for (const char* vote : { "@#toupy1", "@#toupn2", "@#toupy3" })
            relay(QString::fromLatin1(vote));
        prompts.answers.push_back(QStringLiteral("第一届演讲比赛"));
        form->editTitle();
        form->openSettingsPanel();
        form->fullScreenCheck->setChecked(true);
        form->confirmSettings();
        const QStringList shown = form->results();
        const QString data = path(QStringLiteral("Data"));
        ASSERT_TRUE(waitFor([&] {
            const auto kept = contest::readRecovery(data);
            return kept && kept->fullScreen && !kept->rows.empty() && kept->rows.back().marks
                && kept->rows.back().marks->oppose == 1;
        }));

        prompts.yes = true;
        prompts.questions.clear();
        open(QSize(1366, 768));
        ASSERT_TRUE(waitFor([&] { return !prompts.questions.isEmpty(); }));
        EXPECT_EQ(form->results(), shown);
        EXPECT_EQ(form->titleLabel->text(), QStringLiteral("第一届演讲比赛"));
        EXPECT_TRUE(form->isFullScreenMode());
        EXPECT_TRUE(form->fullScreenCheck->isChecked());
        press(Qt::Key_F4);
        EXPECT_TRUE(form->results().last().startsWith(QStringLiteral("7#"))) << "numbering goes on";

        form->saveResults();
        const std::vector<QStringList> rows = csvRows(number);
        ASSERT_EQ(rows.size(), 8u);
        EXPECT_EQ(rows[6], (QStringList { QStringLiteral("6"), c.speaker, QStringLiteral("0:00:00.00"),
                               QStringLiteral("0.00"), QStringLiteral("2017-04-12 13:05:09"), QStringLiteral("2"),
                               QStringLiteral("1"), shown.last() }));
        const QString page = QString::fromUtf8(fileBytes(path(contest::contestReportName(number))));
        EXPECT_TRUE(page.contains(QStringLiteral("<h1>第一届演讲比赛</h1>")));
        EXPECT_TRUE(page.contains(c.speaker.toHtmlEscaped()));
        ++number;
        // The clock moved on for the next case's records.
        services.clock.set(QDateTime(QDate(2017, 4, 12), QTime(13, 5, 9)));
    }
}

} // namespace
