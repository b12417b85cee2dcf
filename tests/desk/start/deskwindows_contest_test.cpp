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
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    form->Command5_Click();
    const QLabel* number = windows->form1().face()[WidgetFace::Label1_0];
    for (QLabel* label : { form->Label1, form->Label2, form->Label3, form->Label4 }) {
        EXPECT_EQ(label->palette().color(QPalette::WindowText), number->palette().color(QPalette::WindowText));
        EXPECT_EQ(label->font().family(), number->font().family());
    }
}

} // namespace
