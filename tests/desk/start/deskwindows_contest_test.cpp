// The contest window as the owner of tamseldesk's windows opens and ends it.

#include "common/store/settingsstore.h"
#include "desk/contest/form4.h"
#include "desk/start/traycommands.h"
#include "desk/start/deskwindows.h"
#include "desk/start/form1.h"
#include "desk/widget/widgetface.h"
#include "tests/support/eventwait.h"
#include "tests/support/fakes.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace tamsel;
using namespace tamsel::desk;

namespace {

class DeskContest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    test::FakeServices fakes;
    SettingsStore store { storeDir.path() };
    std::unique_ptr<DeskWindows> windows;

    void SetUp() override
    {
        windows = std::make_unique<DeskWindows>(dir.path(), store);
        windows->start();
    }
    // Lets deferred deletions run.
    static void settleDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(DeskContest, TheMenuItemMakesTheWindowOnceAndHidesTheWidget)
{
    EXPECT_EQ(windows->contestWindow(), nullptr) << "made only when first opened";
    fakes.music.setAddress(QStringLiteral("Data/1.mp3"));
    windows->menuItem(MenuContest)->trigger();
    contest::Form4* form = windows->contestWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(windows->form1().isVisible());
    EXPECT_TRUE(fakes.music.address().isEmpty()) << "the desk's music is silenced";
    windows->openContest();
    EXPECT_EQ(windows->contestWindow(), form) << "the same window again";
}

TEST_F(DeskContest, ClosingForgetsTheWindowAndItsState)
{
    windows->openContest();
    QPointer<contest::Form4> form = windows->contestWindow();
    form->Command6_Click();
    windows->closeContest();
    settleDeletes();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(windows->contestWindow(), nullptr);
    windows->openContest();
    ASSERT_NE(windows->contestWindow(), nullptr);
    EXPECT_EQ(windows->contestWindow()->results().size(), 5) << "a new window starts with the five instruction lines";
}

TEST_F(DeskContest, ItsOwnCloseButtonEndsItToo)
{
    windows->openContest();
    QPointer<contest::Form4> form = windows->contestWindow();
    form->close();
    settleDeletes();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(windows->contestWindow(), nullptr);
}

TEST_F(DeskContest, OtherMenuItemsAndTheWidgetsLoadCloseIt)
{
    windows->openContest();
    windows->menuItem(MenuSettings)->trigger();
    settleDeletes();
    EXPECT_EQ(windows->contestWindow(), nullptr);
    windows->openContest();
    windows->form1().Form_Load();
    settleDeletes();
    EXPECT_EQ(windows->contestWindow(), nullptr);
}

TEST_F(DeskContest, TextStyleButtonTakesTheWidgetsLargeNumber)
{
    windows->openContest();
    contest::Form4* form = windows->contestWindow();
    // The widget's number in a face and colour the contest labels do not
    // have yet, so that only taking them over makes them equal.
    QString family;
    for (const QString& f : QFontDatabase::families())
        if (QFontInfo(QFont(f)).family() != QFontInfo(form->Label1->font()).family())
            family = f;
    ASSERT_FALSE(family.isEmpty()) << "only one font family is installed";
    windows->form1().face().setFontFace(family);
    windows->form1().face().setTextColour(QColor(12, 200, 34));
    const QLabel* number = windows->form1().face()[WidgetFace::Label1_0];
    ASSERT_NE(form->Label1->font().family(), number->font().family());
    ASSERT_NE(form->Label1->palette().color(QPalette::WindowText), number->palette().color(QPalette::WindowText));

    form->Command5_Click();
    for (QLabel* label : { form->Label1, form->Label2, form->Label3, form->Label4 }) {
        EXPECT_EQ(label->palette().color(QPalette::WindowText), number->palette().color(QPalette::WindowText));
        EXPECT_EQ(label->font().family(), number->font().family());
    }
}

// 倒计时关机: ticked, the count-down's zero powers the machine off, at once
// and once however long the window stays up; unticked, never.
TEST_F(DeskContest, PowerOffAtTheCountDownsEndOnlyWhenTicked)
{
    for (const bool ticked : { false, true }) {
        SCOPED_TRACE(ticked ? "ticked" : "not ticked");
        fakes.powerOff.calls.clear();
        windows->openContest();
        contest::Form4* form = windows->contestWindow();
        fakes.clock.setTick(1000);
        form->Command3->click(); // the time boxes
        form->Text1->setText(QStringLiteral("0"));
        form->Text2->setText(QStringLiteral("0"));
        form->Text3->setText(QStringLiteral("2"));
        if (form->Check4->isChecked() != ticked)
            form->Check4->click();
        form->Command4->click();
        form->Command1->click();
        ASSERT_TRUE(form->Timer1->isActive());
        EXPECT_TRUE(fakes.powerOff.calls.empty()) << "not before the end";
        fakes.clock.setTick(3200);
        ASSERT_TRUE(test::waitFor([&] { return form->Label1->text() == QStringLiteral("时间到！"); }, 5000));
        // Whatever still turns after the end does not power off again.
        fakes.clock.setTick(9000);
        test::settle(200);
        EXPECT_EQ(fakes.powerOff.calls, ticked ? std::vector<int> { 0 } : std::vector<int> {});
        windows->closeContest();
        settleDeletes();
    }
}

} // namespace
