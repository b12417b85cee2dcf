/*
 * Tests for the contest countdown window, driven mostly through the fixture's key presses, with
 * its prompts answered by a recording fake whose questions, messages and answers the tests read
 * back. Results flow from hot keys into the results list, onto the print surface and into numbered
 * GBK files, and a recovery file in Data follows them until a save or a clear. Relay messages skip
 * the socket: ContestLink::dispatchBigScreen turns each one into what handleMessage takes.
 * Parameterised suites reopen the window at several screen sizes and check that fonts, rows and
 * vote marks fit.
 */
#include "common/link/contestlink.h"
#include "common/text/gbk.h"
#include "desk/contest/contestresults.h"
#include "tests/desk/contest/contestwindowfixture.h"
#include "tests/support/eventwait.h"
#include "tests/support/filebytes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <tuple>

using namespace tamsel;
using namespace tamsel::test;
using contest::ContestWindow;
using contest::SurfaceItem;
using link::ContestLink;

namespace {

// Keeps only the ellipse items, in surface order, so vote tests can index marks by judge order and
// compare whole sets with EXPECT_EQ.
std::vector<SurfaceItem> ellipses(const ContestWindow& form)
{
    std::vector<SurfaceItem> out;
    for (const auto& item : form.surface().items())
        if (item.kind == SurfaceItem::Kind::Ellipse)
            out.push_back(item);
    return out;
}

// ----- at load ---------------------------------------------------------------------

TEST_F(ContestWindowTest, LoadShowsTheStartingTextsAndSilencesTheDesksMusic)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("比赛倒计时"));
    EXPECT_EQ(form->clockLabel->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(form->hundredthsLabel->text(), QStringLiteral(":00"));
    EXPECT_EQ(form->titleLabel->text(), QStringLiteral("比赛计时"));
    EXPECT_EQ(form->speakerLabel->text(), QStringLiteral("演讲者姓名"));
    EXPECT_EQ(form->namesCombo->currentText(), QStringLiteral("人名"));
    EXPECT_EQ(form->results(), contest::instructionLines());
    // The print cursor starts one line step (26) down; each printed record moves it a further 26.
    EXPECT_EQ(form->printCursor(), 26);
    EXPECT_EQ(form->fileCounter(), 0);
    EXPECT_EQ(form->backgroundColour(), QColor(208, 233, 248));
    EXPECT_FALSE(form->settingsPanel->isVisible());
    EXPECT_FALSE(form->confirmButton->isVisible());
    for (QPushButton* b :
        { form->startButton, form->stopButton, form->settingsButton, form->recordButton, form->resetButton })
        EXPECT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
    // Opening the window leaves the desk's music with no address and disabled.
    EXPECT_TRUE(services.music.address().isEmpty());
    EXPECT_FALSE(services.music.isEnabled());
    // A non-empty mask clips the framed window to its rounded outline; the full-screen tests
    // expect it to be empty.
    EXPECT_FALSE(form->mask().isEmpty()) << "the rounded shape";
    EXPECT_EQ(form->clockLabel->font().pointSize(), 150);
    EXPECT_EQ(form->hundredthsLabel->font().pointSize(), 75);
    EXPECT_TRUE(form->clockLabel->font().bold());
    // The hundredths label starts exactly where the clock label ends, so the two read as one time.
    EXPECT_EQ(form->hundredthsLabel->x(), form->clockLabel->x() + form->clockLabel->width());
}

// Each case pairs a screen size with the clock and hundredths point sizes expected once full
// screen is confirmed; the hundredths size is half the clock's in both cases.
struct FullScreenCase {
    QSize screen;
    int clockFont, hundredthsFont;
};
// Lets gtest name each case by its screen size, for example 1920x1080, instead of dumping the
// struct's bytes.
void PrintTo(const FullScreenCase& c, std::ostream* os)
{
    *os << c.screen.width() << "x" << c.screen.height();
}
class ContestFullScreen : public ContestWindowTest, public ::testing::WithParamInterface<FullScreenCase> {
    // Reopens the window as if on the case's screen, so the full-screen sizes are worked out from
    // that size.
    void SetUp() override { open(GetParam().screen); }
};

TEST_P(ContestFullScreen, OkWithFullScreenTickedFillsTheScreenWithoutAFrame)
{
    form->openSettingsPanel();
    form->fullScreenCheck->setChecked(true);
    // The tick only takes effect through confirmSettings, not when the box is checked.
    form->confirmSettings();
    EXPECT_TRUE(form->isFullScreenMode());
    EXPECT_TRUE(form->mask().isEmpty()) << "a plain rectangle";
    EXPECT_EQ(form->clockLabel->font().pointSize(), GetParam().clockFont);
    EXPECT_EQ(form->hundredthsLabel->font().pointSize(), GetParam().hundredthsFont);
    // Unticked, OK brings the rounded window back.
    form->openSettingsPanel();
    // Reopening the panel and confirming with the box unticked must undo the full-screen mode and
    // restore the mask.
    form->fullScreenCheck->setChecked(false);
    form->confirmSettings();
    EXPECT_FALSE(form->isFullScreenMode());
    EXPECT_FALSE(form->mask().isEmpty());
}

// At 1366x768 full screen keeps the framed sizes 150/75, while at 1920x1080 they grow to 210/105.
INSTANTIATE_TEST_SUITE_P(Screens, ContestFullScreen,
    ::testing::Values(FullScreenCase { { 1366, 768 }, 150, 75 }, FullScreenCase { { 1920, 1080 }, 210, 105 }));

// The announcement and a full vote grid on the screens the layout supports,
// with the speaker line's font as small or large as Shift+Left/Right make it:
// every row and every judge's mark is whole on the screen.
struct WholeOnScreenCase {
    QSize screen;
    int fontSteps; // Shift+Right presses, or Shift+Left when negative
};
void PrintTo(const WholeOnScreenCase& c, std::ostream* os)
{
    *os << c.screen.width() << "x" << c.screen.height() << " font" << std::showpos << c.fontSteps;
}
// Fixture for the fit checks: each case fixes a screen size and how far the speaker font was
// moved.
class ContestWholeOnScreen : public ContestWindowTest, public ::testing::WithParamInterface<WholeOnScreenCase> {
protected:
    // Full screen is confirmed first so the whole screen is the space the layout must use. The
    // panel is closed before the Shift+arrow presses, which then change the speaker line's font
    // once per press.
    void SetUp() override
    {
        open(GetParam().screen);
        form->openSettingsPanel();
        form->fullScreenCheck->setChecked(true);
        form->confirmSettings();
        form->closeSettingsPanel();
        const int steps = GetParam().fontSteps;
        for (int i = 0; i < std::abs(steps); ++i)
            press(steps > 0 ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier);
    }
    // Rebuilds the font a surface item is printed in, the 宋体 family at the item's point size, so
    // the measurements below match the drawn text as far as that family is available.
    static QFont printFont(const SurfaceItem& item)
    {
        QFont font(QStringLiteral("宋体"));
        font.setPointSizeF(item.fontSize);
        return font;
    }
    // The layout box from the item's top-left: advance width by full line height. The judges' grid
    // test uses it.
    static QRectF textRect(const SurfaceItem& item)
    {
        const QFontMetricsF m(printFont(item));
        return QRectF(item.at, QSizeF(m.horizontalAdvance(item.text), m.height()));
    }
    // Where the line's glyphs put ink, as the window draws it (from its baseline).
    static QRectF inkRect(const SurfaceItem& item)
    {
        const QFontMetricsF m(printFont(item));
        return m.tightBoundingRect(item.text).translated(item.at + QPointF(0, m.ascent()));
    }
    // Line height at the item's size, used as the legibility measure for every printed row.
    static double inkHeight(const SurfaceItem& item) { return QFontMetricsF(printFont(item)).height(); }
};

// 30 and 99 speakers announced, the pages turned with Page Down: every row's
// ink on the screen, no two rows' ink meeting, every row shown once.
TEST_P(ContestWholeOnScreen, EveryAnnouncedRowIsWholeApartAndShownOnce)
{
    // Sixteen characters, so left(2 + (i*7) % 15) gives names 2 to 16 long: i=1 gives 9, i=2 gives
    // 16, i=3 gives 8, which spreads widths over every row.
    const QString name = QStringLiteral("欧阳明月清风细雨朝霞晚照春华秋实");
    for (int count : { 30, 99 }) {
        SCOPED_TRACE(count);
        // Cleared for each count so the instruction lines and the previous count's rows do not mix
        // in.
        form->resultsList->clear();
        QStringList list;
        for (int i = 1; i <= count; ++i)
            list << contest::recordLine(list, name.left(2 + (i * 7) % 15), QStringLiteral("0:4:59"), QStringLiteral(":7"));
        form->resultsList->addItems(list);
        // Alt+M announces the list on the surface, page by page.
        press(Qt::Key_M, Qt::AltModifier);
        // Never below what is read from the back of the hall, unless the
        // operator made the speaker line smaller than that.
        SurfaceItem speakerSized;
        speakerSized.fontSize = form->speakerLabel->font().pointSizeF();
        // The floor is a fortieth of the window height (27 px at 1080 high), unless the operator
        // shrank the speaker line below that. In that case the speaker line's own height becomes
        // the floor.
        const double readable = std::min(form->height() / 40.0, inkHeight(speakerSized));
        QStringList seen;
        // At most ten pages: 99 rows that need more pages never reach seen == list and fail below.
        for (int page = 0; page < 10; ++page) {
            // Page lines begin with "第 " followed by the one-based page number and a slash; they
            // are checked but not counted as rows.
            const QString pageLine = QStringLiteral("第 %1/").arg(page + 1);
            std::vector<QRectF> inks;
            for (const SurfaceItem& item : form->surface().items()) {
                inks.push_back(inkRect(item));
                EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(form->size())).contains(inks.back())) << item.text.toStdString();
                // Any item not starting with "第 " is taken to be an announced row and collected in
                // display order.
                if (!item.text.startsWith(QStringLiteral("第 ")))
                    seen << item.text;
                else
                    EXPECT_TRUE(item.text.startsWith(pageLine)) << item.text.toStdString();
                EXPECT_GE(inkHeight(item), readable) << item.fontSize << " pt";
            }
            // Every pair of rows on the page is compared, so no two inks may overlap anywhere, not
            // only neighbours.
            for (std::size_t i = 0; i < inks.size(); ++i)
                for (std::size_t j = i + 1; j < inks.size(); ++j)
                    EXPECT_FALSE(inks[i].intersects(inks[j])) << i << " and " << j;
            // Stops as soon as every row has appeared, so Page Down is never pressed past the last
            // page.
            if (seen.size() >= count)
                break;
            press(Qt::Key_PageDown);
            // announcedPage counts from 0: after the first Page Down it is 1, while the page line
            // reads 第 2/.
            EXPECT_EQ(form->announcedPage(), page + 1);
        }
        // Equality with the built list proves each row appeared exactly once and in order across
        // the pages.
        EXPECT_EQ(seen, list);
        // Alt+N ends the announcement so the next count starts from the clock screen.
        press(Qt::Key_N, Qt::AltModifier);
    }
}

TEST_P(ContestWholeOnScreen, NinetyNineJudgesMarksAreAllOnScreen)
{
    // Judges whose number divides by 3 vote against, giving 66 for and 33 against, so both colours
    // appear across the grid.
    for (int j = 1; j <= 99; ++j)
        form->handleMessage(ContestLink::dispatchBigScreen(ContestLink::vote(j % 3 != 0, QString::number(j))));
    const QRectF window(QPointF(0, 0), QSizeF(form->size()));
    int marks = 0;
    for (const SurfaceItem& item : form->surface().items()) {
        if (item.kind == SurfaceItem::Kind::Ellipse) {
            ++marks;
            // Marks are stored as a centre with two radii; the bounding box is rebuilt from them.
            const QRectF r(item.at.x() - item.radiusX, item.at.y() - item.radiusY, 2 * item.radiusX, 2 * item.radiusY);
            EXPECT_TRUE(window.contains(r)) << item.at.x() << "," << item.at.y();
        } else {
            EXPECT_TRUE(window.contains(textRect(item))) << item.text.toStdString();
        }
    }
    // All 99 judges must be drawn; 99 is the highest number the window accepts, as the vote tests
    // show.
    EXPECT_EQ(marks, 99);
}

// The last two cases push the speaker font 20 steps up on 1080p and 20 steps down on 1366x768, the
// extremes the fit must survive.
INSTANTIATE_TEST_SUITE_P(Screens, ContestWholeOnScreen,
    ::testing::Values(WholeOnScreenCase { { 1024, 768 }, 0 }, WholeOnScreenCase { { 1366, 768 }, 0 },
        WholeOnScreenCase { { 1920, 1080 }, 0 },
        WholeOnScreenCase { { 3840, 2160 }, 0 }, WholeOnScreenCase { { 1920, 1080 }, 20 },
        WholeOnScreenCase { { 1366, 768 }, -20 }));

// ----- hot keys ------------------------------------------------------------------------

TEST_F(ContestWindowTest, F8WhileOkIsVisibleDoesNotOpenThePanelAgain)
{
    // F8 opens the settings panel together with its OK button.
    press(Qt::Key_F8);
    ASSERT_TRUE(form->settingsPanel->isVisible());
    ASSERT_TRUE(form->confirmButton->isVisible());
    // The picture list is filled from Data when the panel opens; a file added afterwards shows
    // only if the panel is opened again.
    const int pictures = form->pictureList->count();
    QDir().mkpath(path(QStringLiteral("Data")));
    writeFile(path(QStringLiteral("Data/new.PNG")), "x");
    press(Qt::Key_F8);
    EXPECT_EQ(form->pictureList->count(), pictures) << "the panel was not opened again";
    // Confirming hides OK, after which F8 opens the panel afresh and rescans, picking up new.PNG
    // despite its upper-case extension.
    form->confirmSettings();
    press(Qt::Key_F8);
    EXPECT_EQ(form->pictureList->count(), pictures + 1) << "with OK gone F8 opens it";
}

TEST_F(ContestWindowTest, F1WithThePanelOpenAsksForOkAndTheKeyStillReachesTheBox)
{
    form->openSettingsPanel();
    // The minutes box has focus, so the F1 press is delivered to it first.
    form->minutesBox->setFocus();
    int seen = 0;
    // Counts key presses that reach the box; returning false lets each event go on to the box as
    // usual.
    struct Counter : QObject {
        int* n;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress)
                ++*n;
            return false;
        }
    } counter;
    counter.n = &seen;
    form->minutesBox->installEventFilter(&counter);
    press(Qt::Key_F1);
    ASSERT_FALSE(prompts.messages.isEmpty());
    // Once each: the open panel, then the empty clock.
    EXPECT_EQ(prompts.messages, (QStringList { QStringLiteral("请先点击确定！"), QStringLiteral("请输入时间") }));
    EXPECT_FALSE(form->tickTimer->isActive());
    // The refusal does not swallow the key: the box saw exactly one press.
    EXPECT_EQ(seen, 1);
}

TEST_F(ContestWindowTest, EnterInTheNamesBoxAddsTheNameAndRecordsNothing)
{
    form->openSettingsPanel();
    form->confirmSettings();
    form->namesCombo->setFocus();
    form->namesCombo->lineEdit()->setText(QStringLiteral("王五"));
    // With the names box focused, Enter puts the typed name on the speaker line and into the combo
    // instead of recording.
    press(Qt::Key_Return);
    EXPECT_EQ(form->speakerLabel->text(), QStringLiteral("王五"));
    EXPECT_GE(form->namesCombo->findText(QStringLiteral("王五")), 0);
    EXPECT_EQ(form->results(), contest::instructionLines());
    EXPECT_TRUE(printedTexts().isEmpty());
}

TEST_F(ContestWindowTest, EnterWithThePanelClosedRecords)
{
    // The five instruction lines plus one record make six.
    press(Qt::Key_Return);
    EXPECT_EQ(form->results().size(), 6);
}

TEST_F(ContestWindowTest, SeeThroughThenOpaqueAgain)
{
    // Ctrl+T makes the window layered and see-through, switches the background to pale yellow and
    // warns once about font smoothing.
    press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(form->layered());
    EXPECT_TRUE(form->seeThrough());
    EXPECT_EQ(form->backgroundColour(), QColor(255, 255, 192));
    EXPECT_EQ(prompts.messages,
        QStringList { QStringLiteral("使用透明背景会取消“系统字体边缘平滑效果”请注销或重启电脑使效果生效。") });
    // A point near the bottom centre, taken to be clear of every widget, so its pixel shows the
    // bare background.
    const QPoint open(form->width() / 2, form->height() - 40);
    EXPECT_EQ(qAlpha(form->grab().toImage().pixel(open)), 0);
    // Ctrl+R restores the opaque blue background, but the window stays layered.
    press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(form->layered()) << "still layered";
    EXPECT_FALSE(form->seeThrough());
    EXPECT_EQ(form->backgroundColour(), QColor(208, 233, 248));
    EXPECT_EQ(form->grab().toImage().pixel(open), QColor(208, 233, 248).rgb());
}

TEST_F(ContestWindowTest, ButtonsHideAndShowAndTheClockMoves)
{
    // F10 hides all five buttons and F11 shows them again.
    press(Qt::Key_F10);
    for (QPushButton* b :
        { form->startButton, form->stopButton, form->settingsButton, form->recordButton, form->resetButton })
        EXPECT_FALSE(b->isVisible());
    press(Qt::Key_F11);
    for (QPushButton* b :
        { form->startButton, form->stopButton, form->settingsButton, form->recordButton, form->resetButton })
        EXPECT_TRUE(b->isVisible());
    const QPoint clock = form->clockLabel->pos();
    const QPoint hundredths = form->hundredthsLabel->pos();
    // Each Ctrl+arrow moves the clock and the hundredths together by 10 px.
    press(Qt::Key_Left, Qt::ControlModifier);
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(form->clockLabel->pos(), clock + QPoint(-10, 10));
    EXPECT_EQ(form->hundredthsLabel->pos(), hundredths + QPoint(-10, 10));
    const int height = form->clockLabel->height();
    // Keypad plus grows the clock font by one point, and the label grows one pixel taller with it.
    press(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(form->clockLabel->font().pointSize(), 151);
    EXPECT_EQ(form->clockLabel->height(), height + 1);
    const QPoint speaker = form->speakerLabel->pos();
    press(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(form->speakerLabel->pos(), speaker + QPoint(0, -10));
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(form->speakerLabel->y(), speaker.y() - 9) << "the speaker line moves 1 down as it grows";
}

TEST_F(ContestWindowTest, ATooWideTitleStandsAtTheLeftEdgeAndTheHelpFollows)
{
    // The fake prompt hands out queued answers in order, one per question asked.
    prompts.answers.push_back(QStringLiteral("第一届全市中学生英语演讲比赛决赛暨颁奖典礼现场"));
    form->editTitle();
    EXPECT_EQ(prompts.prompts, QStringList { QStringLiteral("比赛标题：") });
    EXPECT_EQ(form->titleLabel->text(), QStringLiteral("第一届全市中学生英语演讲比赛决赛暨颁奖典礼现场"));
    // A title wider than the window is placed at x 0 rather than given a negative centred
    // position.
    EXPECT_GT(form->titleLabel->width(), form->width());
    EXPECT_EQ(form->titleLabel->x(), 0);
    // After the title is set, the hot-key help is shown once.
    EXPECT_EQ(prompts.messages, QStringList { ContestWindow::kHotKeyHelp });
    // An empty answer keeps the title, and a short one is centred.
    prompts.answers.push_back(QString());
    prompts.answers.push_back(QStringLiteral("决赛"));
    form->editTitle();
    EXPECT_EQ(form->titleLabel->text(), QStringLiteral("第一届全市中学生英语演讲比赛决赛暨颁奖典礼现场"));
    form->editTitle();
    EXPECT_EQ(form->titleLabel->x(), (form->width() - form->titleLabel->width()) / 2);
}

// ----- results ------------------------------------------------------------------------

// A click on the list as the user makes it: one question, one file.
TEST_F(ContestWindowTest, AClickOnTheListAsksOnceAndSavesOnce)
{
    // A record is made so there is something to save; then the panel is opened for the list click.
    press(Qt::Key_F4);
    form->openSettingsPanel();
    QTest::mouseClick(form->resultsList->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(prompts.questions, QStringList { QStringLiteral("提示|保存结果并清除列表？") });
    // The question is asked with Enter mapped to No, so an accidental Enter keeps the list.
    EXPECT_EQ(prompts.enterAnswers, QList<bool> { false }) << "Enter keeps the list";
    // Only 比赛0.txt exists afterwards: the click led to exactly one save.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("比赛0.txt"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("比赛1.txt"))));
}

TEST_F(ContestWindowTest, RecordsAreNumberedAfterEveryLineAndPrintedOnTheSurface)
{
    // The list line carries its place (sixth, after five instruction lines), while the surface
    // prints the text without the number.
    press(Qt::Key_F4);
    EXPECT_EQ(form->results().last(), QStringLiteral("6#人名:00:00:00:00"));
    EXPECT_EQ(printedTexts(), QStringList { QStringLiteral("人名:00:00:00:00") });
    // First print at (12, 26) in 20 pt; the cursor then moves one step of 26 to 52.
    EXPECT_EQ(form->surface().items().front().at, QPointF(12, 26));
    EXPECT_EQ(form->surface().items().front().fontSize, 20);
    EXPECT_EQ(form->printCursor(), 52);

    // Saving asks first, then says where the file went, and empties the list.
    form->saveResults();
    EXPECT_EQ(prompts.questions, QStringList { QStringLiteral("提示|保存结果并清除列表？") });
    EXPECT_EQ(prompts.messages, QStringList { QStringLiteral("单击列表后,结果自动保存在程序跟目录下!") });
    EXPECT_EQ(form->resultsList->count(), 0);
    // The file is the line count, then every line in GBK, each followed by CR LF.
    const QByteArray expected = "6\r\n" + text::toGbk(contest::instructionLines().join(QStringLiteral("\r\n")))
        + text::toGbk(QStringLiteral("\r\n6#人名:00:00:00:00\r\n"));
    EXPECT_EQ(fileBytes(path(QStringLiteral("比赛0.txt"))), expected);

    // With the list emptied, the next record is numbered 1.
    press(Qt::Key_F4);
    EXPECT_EQ(form->results(), QStringList { QStringLiteral("1#人名:00:00:00:00") });
}

// What was recorded is kept in Data until it is saved or cleared, and
// offered back when the window opens again.
TEST_F(ContestWindowTest, TheRecoveryFileFollowsRecordsUntilASaveOrAClear)
{
    const QString data = path(QStringLiteral("Data"));
    const QString recovery = QDir(data).filePath(contest::kRecoveryFileName);
    // A single record is enough to write the recovery file; its bytes are the same
    // count-then-lines layout as a saved file.
    press(Qt::Key_F4);
    // As another program would write it: the count, then each line in GBK, CR LF.
    const QByteArray gbkLines = "6\r\n"
                                "\xB4\xCB\xC1\xD0\xB1\xED\xBC\xC7\xC2\xBC\xB3\xC9\xBC\xA8\xC1\xD0\xB1\xED\r\n" // 此列表记录成绩列表
                                "\xB5\xA5\xBB\xF7\xB1\xA3\xB4\xE6  \xD3\xC3\xC7\xB0\xC7\xE5\xBF\xD5\r\n" // 单击保存  用前清空
                                "\xD7\xF3\xB2\xE0\xCE\xAA\xC4\xBF\xC2\xBC\xCE\xC4\xBC\xFE\xBC\xD0\xCF\xC2\r\n" // 左侧为目录文件夹下
                                "\xCD\xBC\xC6\xAC\xCE\xC4\xBC\xFE\xC3\xFB\r\n" // 图片文件名
                                "\xB5\xA5\xBB\xF7\xB8\xFC\xBB\xBB\xCE\xAA\xB1\xB3\xBE\xB0\r\n" // 单击更换为背景
                                "6#\xC8\xCB\xC3\xFB:00:00:00:00\r\n"; // 6#人名:00:00:00:00
    EXPECT_EQ(fileBytes(recovery), gbkLines);
    const QStringList recorded = form->results();

    // yes is the answer given to the offer; list and kept are the expected results list and
    // whether the recovery file survives.
    struct Reopen {
        bool yes;
        QStringList list;
        bool kept;
    };
    // Accepting restores the records and keeps the file; declining restores the instructions and
    // deletes the file.
    for (const Reopen& r : { Reopen { true, recorded, true }, Reopen { false, contest::instructionLines(), false } }) {
        SCOPED_TRACE(r.yes);
        prompts.yes = r.yes;
        prompts.questions.clear();
        open(QSize(1366, 768));
        // The offer is made after open returns, so the test waits for the question rather than
        // checking at once.
        ASSERT_TRUE(waitFor([&] { return !prompts.questions.isEmpty(); }));
        EXPECT_EQ(prompts.questions, QStringList { QStringLiteral("提示|恢复上次未保存的成绩？") });
        EXPECT_EQ(form->results(), r.list);
        EXPECT_EQ(QFile::exists(recovery), r.kept);
    }
    prompts.questions.clear();
    // After the refused offer deleted the file, a further opening must ask nothing.
    open(QSize(1366, 768));
    // The offer is made from the event loop once the window is open: a
    // zero timer started now fires after it.
    bool offerDue = false;
    QTimer::singleShot(0, [&] { offerDue = true; });
    ASSERT_TRUE(waitFor([&] { return offerDue; }));
    EXPECT_TRUE(prompts.questions.isEmpty()) << "nothing to offer";

    // A save, the relay's clearing of the list and the totals put in its
    // place each leave nothing to recover.
    prompts.yes = true;
    // Each of the three steps below starts from a fresh record so that the recovery file exists
    // before it.
    press(Qt::Key_F4);
    ASSERT_TRUE(QFile::exists(recovery));
    form->saveResults();
    EXPECT_FALSE(QFile::exists(recovery));
    press(Qt::Key_F4);
    ASSERT_TRUE(QFile::exists(recovery));
    // The relay's list start clears the list and with it the recovery file.
    form->handleMessage(ContestLink::dispatchBigScreen(ContestLink::listStart()));
    EXPECT_FALSE(QFile::exists(recovery));
    press(Qt::Key_F4);
    ASSERT_TRUE(QFile::exists(recovery));
    // Alt+D loads the totals file in place of the list; its one promised line replaces the
    // records.
    writeFile(path(QStringLiteral("总成绩.txt")), text::toGbk(QStringLiteral("1\r\n一\r\n")));
    press(Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(form->results(), QStringList { QStringLiteral("一") });
    EXPECT_FALSE(QFile::exists(recovery)) << "the records it held were replaced";
}

TEST_F(ContestWindowTest, SavingAnsweredNoKeepsTheList)
{
    // With the question answered No, saveResults leaves the list and writes no file.
    prompts.yes = false;
    form->saveResults();
    EXPECT_EQ(form->results(), contest::instructionLines());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("比赛0.txt"))));
}

TEST_F(ContestWindowTest, SavesStepPastEveryExistingFile)
{
    // Files 0 to 2 exist, so the save must step past them to 3 without touching them.
    for (int n : { 0, 1, 2 })
        writeFile(path(contest::resultsFileName(n)), "old");
    form->saveResults();
    EXPECT_EQ(fileBytes(path(QStringLiteral("比赛3.txt"))),
        "5\r\n" + text::toGbk(contest::instructionLines().join(QStringLiteral("\r\n"))) + "\r\n");
    form->saveResults();
    EXPECT_EQ(fileBytes(path(QStringLiteral("比赛4.txt"))), "0\r\n\r\n");
    // The counter stays at the last number used, 4.
    EXPECT_EQ(form->fileCounter(), 4);
    for (int n : { 0, 1, 2 })
        EXPECT_EQ(fileBytes(path(contest::resultsFileName(n))), "old");
}

TEST_F(ContestWindowTest, ASaveThatFailsNamesTheFileAndKeepsTheList)
{
    // A program folder that cannot hold files, whoever runs the test.
    writeFile(path(QStringLiteral("plain")), "not a folder");
    // The program folder lies under a plain file, so creating 比赛0.txt there cannot succeed.
    form = std::make_unique<ContestWindow>(path(QStringLiteral("plain/app")));
    form->setPrompts(&prompts);
    form->load();
    form->saveResults();
    ASSERT_EQ(prompts.messages.size(), 1);
    // The one message names the file it tried and is not the usual saved notice; the list stays as
    // it was.
    EXPECT_TRUE(prompts.messages[0].contains(QStringLiteral("比赛0.txt")));
    EXPECT_NE(prompts.messages[0], contest::kSavedMessage);
    EXPECT_EQ(form->results(), contest::instructionLines());
}

TEST_F(ContestWindowTest, TotalsLoadWhatTheFirstLinePromises)
{
    // With no totals file, Alt+D only says so and leaves the list alone.
    press(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(prompts.messages, QStringList { QStringLiteral("未找到“总成绩.txt”请在根目录下自行编辑后再加载。") });
    EXPECT_EQ(form->results(), contest::instructionLines());
    // The first line promises 3, so only three of the five lines that follow are loaded.
    writeFile(path(QStringLiteral("总成绩.txt")), text::toGbk(QStringLiteral("3\r\n一\r\n二\r\n三\r\n四\r\n五\r\n")));
    press(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(form->results(), (QStringList { QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三") }));
}

TEST_F(ContestWindowTest, AnnouncementRunsIntoASecondColumnAndAltNReturns)
{
    form->resultsList->clear();
    // Twelve rows, more than one column holds at this window's size.
    for (int i = 1; i <= 12; ++i)
        form->resultsList->addItem(QStringLiteral("%1号 9%2分").arg(i).arg(i % 10));
    // Announcing hides the clock, hundredths, speaker line and buttons, and prints the rows from
    // the speaker line's height downwards.
    press(Qt::Key_M, Qt::AltModifier);
    EXPECT_FALSE(form->clockLabel->isVisible());
    EXPECT_FALSE(form->hundredthsLabel->isVisible());
    EXPECT_FALSE(form->speakerLabel->isVisible());
    EXPECT_FALSE(form->startButton->isVisible());
    std::set<double> columns;
    for (const auto& item : form->surface().items()) {
        columns.insert(item.at.x());
        EXPECT_GE(item.at.y(), form->speakerLabel->y());
    }
    ASSERT_EQ(columns.size(), 2u);
    // The second column starts eight speaker-line heights to the right of the first.
    EXPECT_DOUBLE_EQ(*columns.rbegin() - *columns.begin(), 8.0 * form->speakerLabel->height());
    // After printing, the cursor holds the x of the last column used.
    EXPECT_EQ(form->printCursor(), int(*columns.rbegin()));
    EXPECT_EQ(printedTexts().size(), 12);

    // Alt+N shows the clock screen again and empties the surface.
    press(Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(form->clockLabel->isVisible());
    EXPECT_TRUE(form->hundredthsLabel->isVisible());
    EXPECT_TRUE(form->speakerLabel->isVisible());
    EXPECT_TRUE(form->surface().items().empty());
}

TEST_F(ContestWindowTest, PrintedLinesSurviveARepaint)
{
    // The printed line is kept as an item, so repaints and resizes redraw it identically.
    press(Qt::Key_F4);
    const QImage before = form->grab().toImage();
    form->repaint();
    form->resize(form->size() - QSize(0, 1));
    form->resize(form->size() + QSize(0, 1));
    EXPECT_EQ(form->surface().items().size(), 1u);
    EXPECT_EQ(form->grab().toImage(), before);
}

// ----- what the relay sends --------------------------------------------------------

class ContestVotes : public ContestWindowTest {
protected:
    // A fixed 1000x768 window and a 500x60 speaker line at (100, 220) make the grid positions
    // plain numbers.
    void SetUp() override
    {
        open(QSize(1366, 768));
        form->resize(1000, 768);
        form->speakerLabel->setGeometry(100, 220, 500, 60);
    }
    // Feeds a relay message as the socket would, through the big-screen dispatch, without a link.
    void receive(const QString& message) { form->handleMessage(ContestLink::dispatchBigScreen(message)); }
};

TEST_F(ContestVotes, JudgesFillTheGridColumnByColumn)
{
    // Judge 2 votes against, and the other three vote for.
    for (int j = 1; j <= 4; ++j)
        receive(ContestLink::vote(j != 2, QString::number(j)));
    const auto marks = ellipses(*form);
    ASSERT_EQ(marks.size(), 4u);
    // Rows are 120 apart (twice the 60 px speaker height), three to a column; the fourth judge
    // starts a column 240 to the right.
    EXPECT_EQ(marks[0].at, QPointF(200, 310));
    EXPECT_EQ(marks[1].at, QPointF(200, 430));
    EXPECT_EQ(marks[2].at, QPointF(200, 550));
    EXPECT_EQ(marks[3].at, QPointF(440, 310));
    EXPECT_EQ(marks[0].rgb, 0x00FF00u);
    EXPECT_EQ(marks[1].rgb, 0xFF0000u);
    // With a 60 px speaker line the horizontal radius is 60*100/73, about 82.2, and the vertical
    // radius is half that.
    EXPECT_DOUBLE_EQ(marks[0].radiusX, 60.0 * 100 / 73);
    EXPECT_DOUBLE_EQ(marks[0].radiusY, marks[0].radiusX / 2);
    EXPECT_EQ(printedTexts(),
        (QStringList { QStringLiteral("1号 赞成"), QStringLiteral("2号 反对"), QStringLiteral("3号 赞成"),
            QStringLiteral("4号 赞成") }));
    // The cursor ends at the grid's first column, x 200.
    EXPECT_EQ(form->printCursor(), 200);
    EXPECT_TRUE(form->speakerLabel->isVisible()) << "the speaker line stays";
    EXPECT_FALSE(form->clockLabel->isVisible());
    // The ellipse is painted in its colour, left of its label.
    const QImage shot = form->grab().toImage();
    // 75 px left of centre is still inside an 82 px radius, so the pixel shows the fill: green
    // for, red against.
    EXPECT_EQ(QColor(shot.pixel(200 - 75, 310)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(shot.pixel(200 - 75, 430)), QColor(255, 0, 0));
}

TEST_F(ContestVotes, ANumberNoJudgeCarriesLeavesTheMarksAsTheyAre)
{
    receive(ContestLink::vote(true, QStringLiteral("1")));
    const auto before = ellipses(*form);
    // Numbers above 99 are ignored: no mark is added, and the existing mark keeps its size.
    receive(ContestLink::vote(true, QStringLiteral("999999")));
    receive(ContestLink::vote(false, QStringLiteral("100")));
    EXPECT_EQ(ellipses(*form), before) << "no mark added and none shrunk";
    receive(ContestLink::vote(false, QStringLiteral("99")));
    EXPECT_EQ(ellipses(*form).size(), 2u) << "the relay's last number is a judge";
}

TEST_F(ContestVotes, ANameWipesTheVotesAndShowsTheSpeaker)
{
    // A named speaker wipes the vote marks and shows the name; an empty name empties the label.
    receive(QStringLiteral("@#toupy1"));
    receive(QStringLiteral("#rennam李四"));
    EXPECT_TRUE(form->surface().items().empty());
    EXPECT_EQ(form->speakerLabel->text(), QStringLiteral("李四"));
    receive(QStringLiteral("#rennam"));
    EXPECT_TRUE(form->speakerLabel->text().isEmpty());
}

TEST_F(ContestVotes, ListMessagesFillTheResultsList)
{
    // #list1c starts a fresh list, #>># adds an empty line, and any other text becomes a line.
    for (const char16_t* m : { u"#list1c", u"成绩列表", u"#>>#", u"1号 90" })
        receive(QString::fromUtf16(m));
    EXPECT_EQ(form->results(), (QStringList { QStringLiteral("成绩列表"), QString(), QStringLiteral("1号 90") }));
    // The greeting prints the success line at (18, 26).
    receive(QStringLiteral("ljcg"));
    EXPECT_EQ(printedTexts(), QStringList { QStringLiteral("已经连接成功!") });
    EXPECT_EQ(form->surface().items().back().at, QPointF(18, 26));
}

TEST_F(ContestVotes, HuanyuanHidesTheClockAndAltNBringsItBack)
{
    // #huanyuan hides the clock, hundredths and speaker line; Alt+N shows them again.
    receive(QStringLiteral("#huanyuan"));
    EXPECT_FALSE(form->clockLabel->isVisible());
    EXPECT_FALSE(form->speakerLabel->isVisible());
    EXPECT_FALSE(form->hundredthsLabel->isVisible());
    press(Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(form->clockLabel->isVisible());
    EXPECT_TRUE(form->speakerLabel->isVisible());
    EXPECT_TRUE(form->hundredthsLabel->isVisible());
}

TEST_F(ContestVotes, AVoteDuringACountDownLeavesItRunningToTimeUp)
{
    // The fake clock is at 1000 ms when the two-second count starts.
    services.clock.setTick(1000);
    form->openSettingsPanel();
    form->secondsBox->setText(QStringLiteral("2"));
    form->confirmSettings();
    form->startClock();
    ASSERT_TRUE(form->tickTimer->isActive());
    // 500 ms in, 1.50 s remain, so the hundredths read :50.
    services.clock.setTick(1500);
    ASSERT_TRUE(waitFor([&] { return form->hundredthsLabel->text() == QStringLiteral(":50"); }, 2000));
    // A vote hides the clock, but the timer keeps counting.
    receive(QStringLiteral("@#toupy2"));
    EXPECT_FALSE(form->clockLabel->isVisible());
    EXPECT_TRUE(form->tickTimer->isActive());
    // At 3200 ms, 2.2 s have passed, beyond the 2 s set, so the count ends with 时间到！ and an empty
    // hundredths label.
    services.clock.setTick(3200);
    ASSERT_TRUE(waitFor([&] { return form->clockLabel->text() == QStringLiteral("时间到！"); }, 2000));
    EXPECT_FALSE(form->tickTimer->isActive());
    EXPECT_TRUE(form->hundredthsLabel->text().isEmpty());
    EXPECT_EQ(ellipses(*form).size(), 1u);
}

} // namespace

namespace {

TEST_F(ContestWindowTest, APictureThatCannotBeLoadedKeepsTheBackground)
{
    // Data holds one real 8x8 picture and one file with a picture extension but no picture inside.
    QDir().mkpath(path(QStringLiteral("Data")));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(path(QStringLiteral("Data/stage.png"))));
    writeFile(path(QStringLiteral("Data/broken.JPG")), "not a picture");
    form->openSettingsPanel();
    // Both files are listed; the list does not check the contents.
    ASSERT_EQ(form->pictureList->count(), 2);
    const auto choose = [&](const QString& name) {
        form->pictureList->setCurrentItem(form->pictureList->findItems(name, Qt::MatchExactly).value(0));
        form->showChosenPicture();
    };
    choose(QStringLiteral("stage.png"));
    EXPECT_TRUE(form->hasBackgroundPicture());
    const QPoint open(form->width() / 2, form->height() - 40);
    EXPECT_EQ(QColor(form->grab().toImage().pixel(open)), QColor(Qt::darkGreen));
    choose(QStringLiteral("broken.JPG"));
    // A picture that fails to load leaves the previous one on screen.
    EXPECT_EQ(QColor(form->grab().toImage().pixel(open)), QColor(Qt::darkGreen)) << "the previous picture stays";
    // With nothing chosen, showChosenPicture removes the background picture.
    form->pictureList->setCurrentItem(nullptr);
    form->showChosenPicture();
    EXPECT_FALSE(form->hasBackgroundPicture());
}

TEST_F(ContestWindowTest, FrameButtonsMinimiseHideAndClose)
{
    QSignalSpy hidden(form.get(), &ContestWindow::hiddenToTray);
    QSignalSpy closed(form.get(), &ContestWindow::closed);
    form->hideOnMinimiseCheck->setChecked(true);
    // The frame's minimise and close spots sit at 65 and 30 px from the right edge, 12 px down.
    const QPoint minimise(form->width() - 65, 12);
    QTest::mousePress(form.get(), Qt::LeftButton, Qt::NoModifier, minimise);
    QTest::mouseRelease(form.get(), Qt::LeftButton, Qt::NoModifier, minimise);
    // With hide-on-minimise ticked, minimising hides the window and signals hiddenToTray without
    // closing it.
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(closed.count(), 0);
    form->showNormal();
    const QPoint close(form->width() - 30, 12);
    QTest::mousePress(form.get(), Qt::LeftButton, Qt::NoModifier, close);
    QTest::mouseRelease(form.get(), Qt::LeftButton, Qt::NoModifier, close);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ContestWindowTest, StopSilencesTheDesksMusic)
{
    form->openSettingsPanel();
    form->minutesBox->setText(QStringLiteral("1"));
    form->confirmSettings();
    form->startClock();
    // Music is set after the start, as the desk would play it; F5 stops the count and clears the
    // address.
    services.music.setAddress(QStringLiteral("Data/2.mp3"));
    press(Qt::Key_F5);
    EXPECT_FALSE(form->tickTimer->isActive());
    EXPECT_TRUE(services.music.address().isEmpty());
}

// The operator types the next name while judges vote and the relay announces:
// the panel stays, the typing goes on, and the Enter adds the name.
TEST_F(ContestVotes, NothingFromTheRelayTakesTheOperatorsTyping)
{
    // One record first, so a later Enter that recorded would show as a seventh line.
    press(Qt::Key_F4);
    form->openSettingsPanel();
    form->confirmSettings();
    form->namesCombo->setFocus();
    form->namesCombo->lineEdit()->setText(QStringLiteral("王"));
    ASSERT_TRUE(form->namesCombo->lineEdit()->hasFocus());
    // Votes, hide, name and announcement each arrive while the operator types; none closes the
    // panel or moves the focus.
    for (const QString& m : { ContestLink::vote(true, QStringLiteral("1")), QStringLiteral("#huanyuan"),
             QStringLiteral("#rennam李四"), ContestLink::vote(false, QStringLiteral("2")), ContestLink::announce() }) {
        receive(m);
        EXPECT_TRUE(form->settingsPanel->isVisible()) << m.toStdString();
        EXPECT_TRUE(form->namesCombo->lineEdit()->hasFocus()) << m.toStdString();
    }
    form->namesCombo->lineEdit()->insert(QStringLiteral("五"));
    // Enter finishes the typed name 王五, neither recording nor asking a question.
    press(Qt::Key_Return);
    EXPECT_EQ(form->namesCombo->currentText(), QStringLiteral("王五"));
    EXPECT_EQ(form->results().size(), 6) << "only the record before";
    EXPECT_TRUE(prompts.questions.isEmpty());
}

TEST_F(ContestVotes, StartingACountShowsTheClockTheVotesHid)
{
    form->openSettingsPanel();
    form->secondsBox->setText(QStringLiteral("30"));
    form->confirmSettings();
    form->closeSettingsPanel();
    // A vote hides the clock before F1 is pressed.
    receive(QStringLiteral("@#toupy1"));
    ASSERT_FALSE(form->clockLabel->isVisible());
    press(Qt::Key_F1);
    ASSERT_TRUE(form->tickTimer->isActive());
    EXPECT_TRUE(form->clockLabel->isVisible());
    EXPECT_TRUE(form->hundredthsLabel->isVisible());
    EXPECT_TRUE(form->speakerLabel->isVisible());
    // Starting the count clears the previous speaker's marks.
    EXPECT_TRUE(ellipses(*form).empty()) << "the last speaker's votes are wiped, as with Alt+N";

    // A refused start (the time is zero) shows nothing.
    press(Qt::Key_F5);
    // After F5 and F9 the clock is hidden again by #huanyuan, and the refused F1 leaves it hidden.
    press(Qt::Key_F9);
    receive(QStringLiteral("#huanyuan"));
    press(Qt::Key_F1);
    EXPECT_FALSE(form->tickTimer->isActive());
    EXPECT_FALSE(form->clockLabel->isVisible());
}

// One count, one record: a second record of it asks, and Enter says no.
TEST_F(ContestWindowTest, ASecondRecordOfTheSameCountAsksFirst)
{
    press(Qt::Key_F4);
    ASSERT_EQ(form->results().size(), 6);
    prompts.yes = false;
    // Enter on the same count asks whether to record it again; the answer No leaves six lines.
    press(Qt::Key_Return);
    EXPECT_EQ(form->results().size(), 6);
    EXPECT_EQ(prompts.questions, QStringList { QStringLiteral("提示|") + contest::kRecordAgainQuestion });
    EXPECT_EQ(prompts.enterAnswers, QList<bool> { false });
    prompts.yes = true;
    press(Qt::Key_F4);
    EXPECT_EQ(form->results().size(), 7) << "asked and answered yes";

    // A new count records without a question.
    prompts.questions.clear();
    form->openSettingsPanel();
    form->secondsBox->setText(QStringLiteral("5"));
    form->confirmSettings();
    form->closeSettingsPanel();
    // A newly started and stopped count records at once, with no question.
    press(Qt::Key_F1);
    press(Qt::Key_F5);
    press(Qt::Key_F4);
    EXPECT_EQ(form->results().size(), 8);
    EXPECT_TRUE(prompts.questions.isEmpty());
}

// A 4K projector shows the fixed-size parts as a 1080p one does, only sharper.
TEST_F(ContestWindowTest, OnA4KScreenTheFixedPartsGrowWithIt)
{
    // Gathers every fixed-size measure so the 1080p and 4K openings can be compared field by
    // field.
    const auto measure = [this] {
        return std::tuple { form->titleLabel->font().pointSize(), form->speakerLabel->font().pointSize(),
            form->speakerLabel->height(), form->settingsPanel->size(), form->startButton->size(),
            form->confirmButton->geometry(), form->settingsPanel->font().pointSizeF() };
    };
    open(QSize(1920, 1080));
    EXPECT_EQ(form->interfaceScaleInUse(), 1.0);
    const auto [title, speaker, speakerHeight, panel, button, confirm, panelPoints] = measure();
    open(QSize(3840, 2160));
    // 3840x2160 uses a scale of 2, and every measure doubles, including the OK button's position.
    EXPECT_EQ(form->interfaceScaleInUse(), 2.0);
    const auto [title4k, speaker4k, speakerHeight4k, panel4k, button4k, confirm4k, panelPoints4k] = measure();
    EXPECT_EQ(title4k, 2 * title);
    EXPECT_EQ(speaker4k, 2 * speaker);
    EXPECT_EQ(speakerHeight4k, 2 * speakerHeight);
    EXPECT_EQ(panel4k, 2 * panel);
    EXPECT_EQ(button4k, 2 * button);
    EXPECT_EQ(confirm4k, QRect(confirm.topLeft() * 2, confirm.size() * 2));
    EXPECT_DOUBLE_EQ(panelPoints4k, 2 * panelPoints);
    press(Qt::Key_F4);
    // Records print at 40 pt, and the first step is 52, so the cursor ends at 26 + 52 = 78.
    EXPECT_EQ(form->surface().items().front().fontSize, 40) << "a record is printed twice as large";
    EXPECT_EQ(form->printCursor(), 26 + 52);
}

// The title keys work on the announcement: its rows follow the speaker line.
TEST_F(ContestWindowTest, TheTitleKeysLayTheAnnouncementOutAgain)
{
    form->resultsList->clear();
    for (int i = 1; i <= 3; ++i)
        form->resultsList->addItem(QStringLiteral("%1号 9%2分").arg(i).arg(i));
    press(Qt::Key_M, Qt::AltModifier);
    ASSERT_TRUE(form->isAnnouncing());
    const double size = form->surface().items().front().fontSize;
    const double top = form->surface().items().front().at.y();
    // Shift+Right grows the announced rows' font by one, as it does for the speaker line.
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(form->surface().items().front().fontSize, size + 1);
    press(Qt::Key_Down, Qt::ShiftModifier);
    // Shift+Down moves the rows 10 down, plus the 1 px added by the growth, giving top + 11.
    EXPECT_EQ(form->surface().items().front().at.y(), top + 1 + 10);
    EXPECT_EQ(printedTexts().size(), 3);
    press(Qt::Key_N, Qt::AltModifier);
    EXPECT_FALSE(form->isAnnouncing());
    press(Qt::Key_PageDown);
    // Page Down with no announcement running prints nothing.
    EXPECT_TRUE(form->surface().items().empty()) << "Page Down does nothing without an announcement";
}

} // namespace
