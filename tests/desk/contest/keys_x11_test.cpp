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
#include <QTimer>
#include <QFile>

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
    // The last key's record: every key before it has been handled.
    ASSERT_TRUE(waitFor([&] { return form->results().size() == before + 2; }));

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

// Answers the next box the window opens with `key`, typed into the box once
// it is up (from inside its own loop).
void answerNextBox(const QString& key)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, key] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        poll->stop();
        poll->deleteLater();
        EXPECT_TRUE(focusWindow(*box));
        EXPECT_TRUE(typeKeys({ key }));
    });
    poll->start(20);
}

bool clickOn(QWidget& widget, QPoint at)
{
    const QPoint inWindow = widget.mapTo(widget.window(), at);
    return xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(widget.window()->winId()),
               QString::number(inWindow.x()), QString::number(inWindow.y()) })
        && xdotool({ QStringLiteral("click"), QStringLiteral("1") });
}

// The real boxes: a stray click on the results list and an Enter keep the
// list; an Enter after a record does not record the same count again.
TEST_F(ContestKeysOnX, EnterAnswersNoWhereYesLosesOrRepeats)
{
    form->setPrompts(nullptr);
    ASSERT_TRUE(typeKeys({ QStringLiteral("F4") }));
    ASSERT_TRUE(waitFor([&] { return form->results().size() == 6; }));

    answerNextBox(QStringLiteral("Return"));
    ASSERT_TRUE(typeKeys({ QStringLiteral("Return") }));
    ASSERT_TRUE(waitFor([&] { return !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(focusWindow(*form));
    EXPECT_EQ(form->results().size(), 6) << "the same count was not recorded twice";

    form->openSettingsPanel();
    form->confirmSettings();
    ASSERT_TRUE(focusWindow(*form));
    answerNextBox(QStringLiteral("Return"));
    ASSERT_TRUE(clickOn(*form->resultsList->viewport(), QPoint(20, 10)));
    ASSERT_TRUE(waitFor([&] { return !QApplication::activeModalWidget(); }));
    EXPECT_EQ(form->results().size(), 6) << "the list is kept";
    EXPECT_FALSE(QFile::exists(path(contest::resultsFileName(0)))) << "and nothing saved";
}

// Judges vote and the relay names the speaker while the operator types the
// next name: the letters and the Enter stay in the names box. Then a count
// started after the votes is seen.
TEST_F(ContestKeysOnX, VotesWhileTheOperatorTypesAndACountAfterThem)
{
    ASSERT_TRUE(typeKeys({ QStringLiteral("F4") }));
    ASSERT_TRUE(waitFor([&] { return form->results().size() == 6; }));
    form->openSettingsPanel();
    form->secondsBox->setText(QStringLiteral("30"));
    form->confirmSettings();
    form->namesCombo->setFocus();
    ASSERT_TRUE(waitFor([&] { return form->namesCombo->lineEdit()->hasFocus(); }));
    form->namesCombo->lineEdit()->clear();
    const QStringList messages { ContestLink::vote(true, QStringLiteral("1")), ContestLink::vote(false, QStringLiteral("2")),
        ContestLink::speakerName(QStringLiteral("李四")), ContestLink::vote(true, QStringLiteral("3")) };
    const QStringList letters { QStringLiteral("W"), QStringLiteral("a"), QStringLiteral("n"), QStringLiteral("g") };
    for (int i = 0; i < letters.size(); ++i) {
        ASSERT_TRUE(typeKeys({ letters[i] }));
        form->handleMessage(ContestLink::dispatchBigScreen(messages[i]));
    }
    ASSERT_TRUE(typeKeys({ QStringLiteral("Return") }));
    ASSERT_TRUE(waitFor([&] { return form->speakerLabel->text() == QStringLiteral("Wang"); }));
    EXPECT_TRUE(form->settingsPanel->isVisible());
    EXPECT_EQ(form->results().size(), 6) << "the Enter named the speaker and recorded nothing";
    EXPECT_EQ(prompts.questions, QStringList());

    form->closePanelButton->click();
    ASSERT_FALSE(form->clockLabel->isVisible()) << "the votes hid the clock";
    ASSERT_TRUE(typeKeys({ QStringLiteral("F1") }));
    ASSERT_TRUE(waitFor([&] { return form->tickTimer->isActive(); }));
    EXPECT_TRUE(form->clockLabel->isVisible());
    EXPECT_TRUE(form->hundredthsLabel->isVisible());
}

// The operator turns an announcement's pages with the real keys, and the
// title keys lay the page out again.
TEST_F(ContestKeysOnX, PageKeysTurnTheAnnouncement)
{
    form->resultsList->clear();
    for (int i = 1; i <= 99; ++i)
        form->resultsList->addItem(QStringLiteral("%1#欧阳明月清风细雨朝霞晚照:0:4:59:7").arg(i));
    ASSERT_TRUE(typeKeys({ QStringLiteral("alt+m") }));
    ASSERT_TRUE(waitFor([&] { return form->isAnnouncing(); }));
    const auto firstRow = [&] { return form->surface().items().front().text; };
    EXPECT_TRUE(firstRow().startsWith(QStringLiteral("1#")));
    ASSERT_TRUE(typeKeys({ QStringLiteral("Next") }));
    ASSERT_TRUE(waitFor([&] { return form->announcedPage() == 1; }));
    const QString secondPage = firstRow();
    EXPECT_FALSE(secondPage.startsWith(QStringLiteral("1#")));
    ASSERT_TRUE(typeKeys({ QStringLiteral("shift+Left") }));
    ASSERT_TRUE(waitFor([&] { return form->speakerLabel->font().pointSize() == 29; }));
    EXPECT_EQ(form->announcedPage(), 1) << "the page stays while its rows are laid out again";
    ASSERT_TRUE(typeKeys({ QStringLiteral("Prior") }));
    ASSERT_TRUE(waitFor([&] { return form->announcedPage() == 0; }));
    EXPECT_TRUE(firstRow().startsWith(QStringLiteral("1#")));
    ASSERT_TRUE(typeKeys({ QStringLiteral("alt+n") }));
    ASSERT_TRUE(waitFor([&] { return !form->isAnnouncing(); }));
}

} // namespace
