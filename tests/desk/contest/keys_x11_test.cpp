// Hot keys typed through the X server into the real contest window (run on a
// virtual display by run_on_xvfb.sh), after the settings panel was used and
// closed: they act on the window and never type into a hidden control.

#include "common/link/contestlink.h"
#include "desk/contest/contestresults.h"
#include "tests/desk/contest/contestwindowfixture.h"
#include "tests/support/eventwait.h"
#include "tests/support/xdotool.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace tamsel;
using namespace tamsel::test;
using link::ContestLink;

namespace {

class ContestKeysOnX : public ContestWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        open(QSize(1366, 768));
        ASSERT_TRUE(focusWindow(*form));
    }
};

TEST_F(ContestKeysOnX, AfterThePanelClosesKeysActOnTheWindowAndTheRelaysNameIsRecorded)
{
    // The operator types a name into the names box and closes the panel.
    form->openSettingsPanel();
    form->namesCombo->setFocus();
    ASSERT_TRUE(waitFor([&] { return form->namesCombo->lineEdit()->hasFocus(); }));
    form->namesCombo->lineEdit()->clear();
    ASSERT_TRUE(typeKeys({ QStringLiteral("Z"), QStringLiteral("h"), QStringLiteral("a"), QStringLiteral("n"),
        QStringLiteral("g"), QStringLiteral("Return") }));
    ASSERT_TRUE(waitFor([&] { return form->speakerLabel->text() == QStringLiteral("Zhang"); }));
    form->confirmSettings();
    form->closePanelButton->click();
    ASSERT_FALSE(form->settingsPanel->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form.get()) << "the window, not a control of the hidden panel";

    // The relay names the next speaker; the operator works the hot keys.
    form->handleMessage(ContestLink::dispatchBigScreen(ContestLink::speakerName(QStringLiteral("李四"))));
    const int before = int(form->results().size());
    ASSERT_TRUE(typeKeys({ QStringLiteral("alt+m"), QStringLiteral("alt+n"), QStringLiteral("alt+d"),
        QStringLiteral("F4"), QStringLiteral("Return") }));
    ASSERT_TRUE(waitFor([&] { return form->results().size() == before + 2; }));
    settle(100);

    EXPECT_EQ(form->speakerLabel->text(), QStringLiteral("李四"));
    EXPECT_TRUE(form->speakerLabel->isVisible()) << "Alt+N returned from the announcement";
    EXPECT_EQ(form->namesCombo->currentText(), QStringLiteral("Zhang")) << "no letter reached the names box";
    EXPECT_FALSE(form->namesCombo->view()->isVisible()) << "F4 did not drop the names list open";
    const QStringList results = form->results();
    EXPECT_TRUE(results[before].startsWith(QStringLiteral("%1#李四:").arg(before + 1)))
        << results[before].toStdString();
    EXPECT_TRUE(results[before + 1].startsWith(QStringLiteral("%1#李四:").arg(before + 2)))
        << results[before + 1].toStdString();
    EXPECT_EQ(prompts.messages, QStringList { contest::kTotalsMissingMessage }) << "Alt+D acted once";

    // Picking a name in the box again makes it the speaker.
    form->namesCombo->setCurrentIndex(form->namesCombo->findText(QStringLiteral("Zhang")));
    emit form->namesCombo->activated(form->namesCombo->currentIndex());
    ASSERT_TRUE(typeKeys({ QStringLiteral("F4") }));
    ASSERT_TRUE(waitFor([&] { return form->results().size() == before + 3; }));
    EXPECT_TRUE(form->results().last().contains(QStringLiteral("#Zhang:")));
}

} // namespace
