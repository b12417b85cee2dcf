// Fifty judges register one after another with one relay on loopback; each
// gets a number of its own and every vote reaches the big screen on its own.

#include "common/link/tcplink.h"
#include "hub/relaywindow.h"
#include "judge/judgewindow.h"
#include "tests/hub/netharness.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <set>

using namespace tamsel;
using namespace tamsel::test;

namespace {

constexpr int kJudges = 50;

TEST(ContestStress, FiftyJudgesGetDistinctNumbersAndAllTheirVotesArrive)
{
    Contest contest;
    ASSERT_TRUE(contest.linkScreen());
    std::set<QString> numbers;
    for (int j = 1; j <= kJudges; ++j) {
        judge::JudgeWindow* judge = contest.addJudge();
        ASSERT_NE(judge, nullptr) << "judge " << j << " never got its number";
        numbers.insert(judge->judgeNumberBox->text());
        EXPECT_EQ(judge->windowTitle(), QStringLiteral("评委%1号").arg(j));
    }
    EXPECT_EQ(numbers.size(), std::size_t(kJudges));
    EXPECT_EQ(contest.relay().judgeLinks->highest(), kJudges);

    // Everybody votes at once; agree for odd numbers, oppose for even.
    contest.screen().reads.clear();
    for (int j = 1; j <= kJudges; ++j) {
        click(contest.judge(j).voteModeOption);
        click(j % 2 ? contest.judge(j).agreeButton : contest.judge(j).opposeButton);
    }
    ASSERT_TRUE(waitFor([&] { return contest.screen().reads.size() >= kJudges; }, 20000))
        << contest.screen().reads.size() << " reads";
    settle(100);
    QStringList expected;
    for (int j = 1; j <= kJudges; ++j)
        expected << (j % 2 ? QStringLiteral("@#toupy") : QStringLiteral("@#toupn")) + QString::number(j);
    QStringList arrived = contest.screen().reads;
    arrived.sort();
    expected.sort();
    EXPECT_EQ(arrived, expected);
}

} // namespace
