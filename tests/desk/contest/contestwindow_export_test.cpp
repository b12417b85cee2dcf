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

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QUrl>

using namespace tamsel;
using namespace tamsel::test;
using link::ContestLink;

namespace {

class ContestExport : public ContestWindowTest {
protected:
    void relay(const QString& message) { form->handleMessage(ContestLink::dispatchBigScreen(message)); }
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

} // namespace
