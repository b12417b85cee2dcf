/*
 * Drives CycleWindow through its widgets and public methods under GoogleTest. It uses a pinned
 * clock, a settings store in a temporary folder, and scripted answers in place of modal boxes.
 * Each test builds its window through window(), which attaches the scripted prompts, so a test can
 * open, close and reopen over the same store and check what close() wrote back. The tests cover
 * the computed alert range and ovulation labels, the key filter on both number fields, the
 * one-shot roll-forward timer and the password gate with its purge word. They also cover
 * digest-only password storage and the real modal prompt class, answered by a polling timer.
 */
#include "desk/cycle/cyclewindow.h"

#include "common/store/settingsstore.h"
#include "desk/cycle/cycleprompts.h"
#include "desk/cycle/passworddigest.h"
#include "tests/desk/cycle/cyclesample.h"
#include "tests/support/fakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>

using tamsel::CycleData;
using tamsel::CycleWindow;
using tamsel::SettingsStore;
using tamsel::test::day;
using tamsel::test::sampleCycle;

namespace {

// Application name under which the window's settings are stored and read back by the helpers
// below.
const QString kApp = QStringLiteral("tamseldesk");
// Message expected after a wrong password; it also tells the user that typing purge clears the
// saved data, which the purge cases exercise.
const QString kWrongPassword = QStringLiteral("密码错误!如忘记密码,输入“purge”清空原始数据！");
// Message expected when a number field is reset to 1 because its text was below 1 or not a number.
const QString kNumberRange = QStringLiteral("数字范围0-99");

// Answers the boxes the way a user would, and remembers what was shown.
struct ScriptedPrompts final : tamsel::CyclePrompts {
    // Records every prompt text, then hands out the queued answers in order. An empty queue yields
    // nullopt, which the window treats like a cancelled box. A test that queues nothing and still
    // sees the window open therefore proves no password was asked for.
    std::optional<QString> askPassword(QWidget*, const QString& prompt) override
    {
        asked << prompt;
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessage(QWidget*, const QString& text) override { messages << text; }

    // One entry per expected askPassword call; nullopt stands for pressing Cancel.
    std::deque<std::optional<QString>> answers;
    QStringList asked;
    QStringList messages;
};

class CycleWindowTest : public ::testing::Test {
protected:
    // Pins the clock to a mid-April afternoon so range expiry and alert checks do not depend on
    // when the tests run; the roll-forward test moves it later.
    CycleWindowTest() { services.clock.set(QDateTime(day("2017-04-12"), QTime(13, 5, 9))); }

    // A window on the store as it is now, as at a fresh start.
    CycleWindow& window()
    {
        // Replacing the pointer destroys any earlier window first, so a second call within one
        // test acts as a restart over the same store.
        form = std::make_unique<CycleWindow>(store);
        // Set before any call that may prompt, so the scripted answers are the ones consulted.
        form->setPrompts(&prompts);
        return *form;
    }
    void storeData(const CycleData& data) { ASSERT_TRUE(tamsel::saveCycleData(store, data)); }
    void storePassword(const QString& password)
    {
        CycleData data = tamsel::loadCycleData(store);
        // Ten iterations keep the tests fast; the digest carries its own count, which matches()
        // reads back.
        data.password = tamsel::password::makeDigest(password, 10);
        storeData(data);
    }
    QString stored(const char* section, const char* key) const
    {
        // Reads through a separate SettingsStore on the same folder rather than the fixture's
        // store, so the value checked is the one the window left behind.
        return SettingsStore(dir.path()).value(kApp, QString::fromLatin1(section), QString::fromLatin1(key));
    }
    QByteArray storeFile() const
    {
        QFile f(store.filePath(kApp));
        // An unopenable file gives an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    tamsel::test::FakeServices services;
    QTemporaryDir dir;
    // Declaration order is construction order: dir must come before store, whose constructor takes
    // dir.path().
    SettingsStore store { dir.path() };
    ScriptedPrompts prompts;
    // Declared last so it is destroyed first, before the prompts and store the window points at.
    std::unique_ptr<CycleWindow> form;
};

TEST_F(CycleWindowTest, CaptionsAndControls)
{
    CycleWindow& f = window();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("生理周期计算提醒"));
    EXPECT_EQ(f.firstRowCaption->text(), QStringLiteral("末次警报时间    周期(天)历时(天)进入密码："));
    EXPECT_EQ(f.secondRowCaption->text(), QStringLiteral("预计近期警报时间范围：           启动警报"));
    EXPECT_EQ(f.passwordBox->echoMode(), QLineEdit::Password);
    // The roll-forward timer is one-shot at 100 ms and stays idle until startRollForward() is
    // called.
    EXPECT_TRUE(f.rollForwardTimer->isSingleShot());
    EXPECT_EQ(f.rollForwardTimer->interval(), 100);
    EXPECT_FALSE(f.rollForwardTimer->isActive());
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(f.isVisible());

    // The fields sit under their captions, left to right, inside the window.
    const QList<QWidget*> row1 { f.lastStartPicker, f.cycleLengthBox, f.durationBox, f.passwordBox };
    // Each field must start right of the previous one's right edge, so the row reads left to right
    // without overlap; the index names the failing pair.
    for (qsizetype i = 1; i < row1.size(); ++i)
        EXPECT_GT(row1[i]->x(), row1[i - 1]->geometry().right()) << i;
    const QList<QWidget*> all { f.lastStartPicker, f.rangeStartPicker, f.rangeEndPicker, f.passwordBox,
        f.cycleLengthBox, f.durationBox, f.alertCheck, f.calculateButton, f.ovulationWindowsLabel,
        f.ovulationDaysLabel };
    for (QWidget* w : all)
        EXPECT_TRUE(f.rect().contains(w->geometry())) << w->metaObject()->className();
    // Vertical order: first caption, then the first row of fields, then the second caption.
    EXPECT_GT(f.lastStartPicker->y(), f.firstRowCaption->geometry().bottom());
    EXPECT_GT(f.secondRowCaption->y(), f.lastStartPicker->geometry().bottom());
}

TEST_F(CycleWindowTest, CalculateButtonFillsRangeAndLines)
{
    CycleWindow& f = window();
    f.load();
    f.lastStartPicker->setDate(day("2017-03-01"));
    f.cycleLengthBox->setText(QStringLiteral("28"));
    f.durationBox->setText(QStringLiteral("5"));
    QTest::mouseClick(f.calculateButton, Qt::LeftButton);

    // Worked check: the expected range starts two 28-day cycles (56 days) after the last start and
    // spans 5 days, so its end is 4 days later. Each ovulation day lies 14 days before a cycle
    // start, the predicted one and the one 28 days after it. Each ovulation window runs from 5
    // days before to 4 days after its ovulation day.
    EXPECT_EQ(f.rangeStartPicker->date(), day("2017-04-26"));
    EXPECT_EQ(f.rangeEndPicker->date(), day("2017-04-30"));
    EXPECT_EQ(f.ovulationDaysLabel->text(), QStringLiteral("排卵日：2017/4/12 和2017/5/10"));
    EXPECT_EQ(f.ovulationWindowsLabel->text(),
        QStringLiteral("排卵期：2017/4/7至2017/4/16    和          2017/5/5至2017/5/14"));
    // The button also copies the fields into cycleData(), not just into the labels.
    const CycleData& data = f.cycleData();
    EXPECT_EQ(data.lastStart, day("2017-03-01"));
    EXPECT_EQ(data.rangeStart, day("2017-04-26"));
    EXPECT_EQ(data.rangeEnd, day("2017-04-30"));
    EXPECT_EQ(data.cycleLength, QStringLiteral("28"));
    EXPECT_EQ(data.duration, QStringLiteral("5"));
}

// One key press on a number field: the starting text, the key or the character it types, the
// expected text afterwards, and whether the range message must appear.
struct KeyCase {
    const char* name;
    const char* before;
    Qt::Key key;
    char typed; // 0: a key that types nothing of its own
    const char* after;
    bool message;
};

// The parameter pairs a field selector (2 picks cycleLengthBox, anything else durationBox) with
// one key case; Combine runs every case on both fields.
class NumberFieldKeys : public CycleWindowTest, public ::testing::WithParamInterface<std::tuple<int, KeyCase>> { };

TEST_P(NumberFieldKeys, Rule)
{
    CycleWindow& f = window();
    f.load();
    f.show();
    QLineEdit* field = std::get<0>(GetParam()) == 2 ? f.cycleLengthBox : f.durationBox;
    const KeyCase& k = std::get<1>(GetParam());
    field->setText(QString::fromLatin1(k.before));
    // Printable keys are sent as their character so the field sees typed text; the others are sent
    // by key code alone.
    if (k.typed != 0)
        QTest::keyClick(field, k.typed);
    else
        QTest::keyClick(field, k.key);
    EXPECT_EQ(field->text(), QString::fromLatin1(k.after));
    EXPECT_EQ(prompts.messages, k.message ? QStringList { kNumberRange } : QStringList {});
}

// The cases mark the rule. A character with a code up to 99 ('c') is accepted, and one from 100 up
// ('d', 'z') is refused. Backspace edits normally, and a key that types nothing changes nothing.
// When the text is 0, empty or not a number, any typed character, even a refused one, resets the
// field to 1 and shows the range message.
INSTANTIATE_TEST_SUITE_P(Keys, NumberFieldKeys,
    ::testing::Combine(::testing::Values(2, 3),
        ::testing::Values(KeyCase { "digit", "2", Qt::Key_8, '8', "28", false },
            KeyCase { "code99", "2", Qt::Key_C, 'c', "2c", false },
            KeyCase { "code100", "2", Qt::Key_D, 'd', "2", false },
            KeyCase { "letterZ", "2", Qt::Key_Z, 'z', "2", false },
            KeyCase { "backspace", "28", Qt::Key_Backspace, 0, "2", false },
            KeyCase { "arrowTypesNothing", "0", Qt::Key_Left, 0, "0", false },
            KeyCase { "onZero", "0", Qt::Key_5, '5', "1", true }, KeyCase { "onEmpty", "", Qt::Key_5, '5', "1", true },
            KeyCase { "onText", "abc", Qt::Key_5, '5', "1", true },
            KeyCase { "refusedKeyOnZero", "0", Qt::Key_Z, 'z', "1", true })),
    [](const auto& p) {
        // Test names join the field and the case, for example cycleLength_code99.
        return std::string(std::get<0>(p.param) == 2 ? "cycleLength" : "duration") + "_" + std::get<1>(p.param).name;
    });

TEST_F(CycleWindowTest, NumberFieldRefusesCharactersAbove99)
{
    CycleWindow& f = window();
    f.load();
    f.cycleLengthBox->setText(QStringLiteral("2"));
    // A Han character arrives as a key event with no key code and only text; its character code is
    // far above 99, so it is refused.
    QKeyEvent han(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("天"));
    QApplication::sendEvent(f.cycleLengthBox, &han);
    EXPECT_EQ(f.cycleLengthBox->text(), QStringLiteral("2"));
    // The field also disables input methods, which would otherwise deliver text outside key
    // events.
    EXPECT_FALSE(f.cycleLengthBox->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(CycleWindowTest, LoadsFromTheStoreAndWritesBackOnClose)
{
    // Seeds the store directly, with dates in year/month/day form and the duration at 0.
    store.setValue(kApp, QStringLiteral("Form6.DTPicker1"), QStringLiteral("Value"), QStringLiteral("2017/3/1"));
    store.setValue(kApp, QStringLiteral("Form6.DTPicker2"), QStringLiteral("Value"), QStringLiteral("2017/4/26"));
    store.setValue(kApp, QStringLiteral("Form6.DTPicker3"), QStringLiteral("Value"), QStringLiteral("2017/4/30"));
    store.setValue(kApp, QStringLiteral("Form6.TEXT2"), QStringLiteral("TEXT"), QStringLiteral("28"));
    store.setValue(kApp, QStringLiteral("Form6.TEXT3"), QStringLiteral("TEXT"), QStringLiteral("0"));
    store.setValue(kApp, QStringLiteral("Form6.Check1"), QStringLiteral("value"), QStringLiteral("1"));

    CycleWindow& f = window();
    f.load();
    EXPECT_EQ(f.lastStartPicker->date(), day("2017-03-01"));
    EXPECT_EQ(f.rangeStartPicker->date(), day("2017-04-26"));
    EXPECT_EQ(f.rangeEndPicker->date(), day("2017-04-30"));
    EXPECT_EQ(f.cycleLengthBox->text(), QStringLiteral("28"));
    EXPECT_EQ(f.durationBox->text(), QStringLiteral("1")); // below 1: the default stays
    EXPECT_TRUE(f.alertCheck->isChecked());
    EXPECT_TRUE(f.passwordBox->text().isEmpty());

    f.show();
    f.lastStartPicker->setDate(day("2017-03-03"));
    f.durationBox->setText(QStringLiteral("6"));
    f.alertCheck->setChecked(false);
    // Closing writes every field back and unloads the window.
    f.close();
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(f.isVisible());
    // The read-backs use different letter case from the writes above, so these checks rely on the
    // store matching section and key names without regard to case.
    EXPECT_EQ(stored("form6.DTPicker1", "Value"), QStringLiteral("2017/3/3"));
    EXPECT_EQ(stored("form6.DTPicker2", "Value"), QStringLiteral("2017/4/26"));
    EXPECT_EQ(stored("form6.DTPicker3", "Value"), QStringLiteral("2017/4/30"));
    EXPECT_EQ(stored("form6.Text2", "TEXT"), QStringLiteral("28"));
    EXPECT_EQ(stored("form6.Text3", "TEXT"), QStringLiteral("6"));
    EXPECT_EQ(stored("form6.Check1", "Value"), QStringLiteral("0"));
    // No password was set, so the password entry stays empty.
    EXPECT_EQ(stored("form6.Text1", "TEXT"), QString());
}

TEST_F(CycleWindowTest, ExpiredRangeRollsForwardOnTheOneShotTimer)
{
    // The stored range ended ten days before the pinned clock, so it counts as expired.
    storeData(sampleCycle("2017-03-29", "2017-04-02"));

    CycleWindow& f = window();
    EXPECT_TRUE(f.rangeExpired());
    // The clock lies outside the range, so no alert.
    EXPECT_FALSE(f.alertActive());
    // Loads the window without showing it and starts the one-shot timer; the roll happens only
    // when the timer fires.
    f.startRollForward();
    EXPECT_TRUE(f.isLoaded());
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.rollForwardTimer->isActive());
    // qWaitFor spins the event loop until the timer has fired or the default wait runs out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.rollForwardTimer->isActive(); }));

    // The expired range moves forward one cycle, 28 days past its old start, and keeps its 5-day
    // span.
    EXPECT_EQ(f.cycleData().rangeStart, day("2017-04-26"));
    EXPECT_EQ(f.cycleData().rangeEnd, day("2017-04-30"));
    EXPECT_EQ(f.ovulationDaysLabel->text(), QStringLiteral("排卵日：2017/4/12 和2017/5/10"));
    EXPECT_FALSE(f.rangeExpired());
    EXPECT_FALSE(f.isVisible());

    // The last minute of the range's end day still counts as inside; midnight of the next day is
    // outside and already expired.
    services.clock.set(QDateTime(day("2017-04-30"), QTime(23, 59)));
    EXPECT_TRUE(f.alertActive());
    services.clock.set(QDateTime(day("2017-05-01"), QTime(0, 0)));
    EXPECT_FALSE(f.alertActive());
    EXPECT_TRUE(f.rangeExpired());
    f.startRollForward();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.rollForwardTimer->isActive(); }));
    // A second roll moves the range another 28 days.
    EXPECT_EQ(f.cycleData().rangeStart, day("2017-05-24"));
    EXPECT_FALSE(f.rangeExpired());
}

TEST_F(CycleWindowTest, ClosingStopsTheTimer)
{
    CycleWindow& f = window();
    // Closes while the roll-forward timer is still pending; close() must stop it and unload.
    f.startRollForward();
    f.close();
    EXPECT_FALSE(f.rollForwardTimer->isActive());
    EXPECT_FALSE(f.isLoaded());
}

TEST_F(CycleWindowTest, OpensInTheMiddleOfTheScreenAndClosesByItsOwnButton)
{
    CycleWindow& f = window();
    // Starts at the corner so that centring is shown to come from openWithPassword() and not from
    // a default position.
    f.move(0, 0);
    f.openWithPassword();
    ASSERT_TRUE(f.isVisible());
    const QRect screen = f.screen()->availableGeometry();
    const QPoint off = f.geometry().center() - screen.center();
    EXPECT_LE(std::abs(off.x()), 2) << f.geometry().x();
    EXPECT_LE(std::abs(off.y()), 2) << f.geometry().y();
    EXPECT_TRUE(f.rect().contains(f.closeButton->geometry()));
    EXPECT_TRUE(f.closeButton->isVisibleTo(&f));
    EXPECT_EQ(f.closeButton->text(), QStringLiteral("关闭"));
    f.lastStartPicker->setDate(QDate(2016, 5, 6));
    f.closeButton->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.isLoaded()); // closed as by the frame: the record is saved
    // loadCycleData reads the store directly, confirming the edited date was written on close.
    EXPECT_EQ(loadCycleData(store).lastStart, QDate(2016, 5, 6));
}

TEST_F(CycleWindowTest, WithoutPasswordTheWindowOpensAtOnce)
{
    CycleWindow& f = window();
    // With no stored password the window opens without prompting at all.
    f.openWithPassword();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// One answer to the password box: the stored password, the typed answer (or nullopt for Cancel),
// and what must follow.
struct GateCase {
    const char* name;
    const char* password;
    std::optional<const char*> answer;
    bool opens;
    bool wrongMessage;
    bool purged;
};

class PasswordGate : public CycleWindowTest, public ::testing::WithParamInterface<GateCase> { };

TEST_P(PasswordGate, Answer)
{
    const GateCase& g = GetParam();
    // The range dates equal the date a purge resets to, so all three pickers can be checked
    // against one value afterwards; the last start differs, showing the purge changed it.
    CycleData data = sampleCycle("2015-01-01", "2015-01-01");
    data.password = tamsel::password::makeDigest(QString::fromUtf8(g.password), 10);
    storeData(data);

    CycleWindow& f = window();
    // Exactly one answer is queued, and the single-prompt check below shows a wrong answer is not
    // asked for again.
    prompts.answers.push_back(g.answer ? std::optional<QString>(QString::fromUtf8(*g.answer)) : std::nullopt);
    f.openWithPassword();
    EXPECT_EQ(prompts.asked, QStringList { QStringLiteral("请输入密码：") });
    EXPECT_EQ(f.isVisible(), g.opens);
    EXPECT_EQ(prompts.messages, g.wrongMessage ? QStringList { kWrongPassword } : QStringList {});

    const CycleData& now = f.cycleData();
    // A purge empties the password, zeroes both number fields, resets all three pickers and leaves
    // the password box blank.
    if (g.purged) {
        EXPECT_TRUE(now.password.isEmpty());
        EXPECT_EQ(f.cycleLengthBox->text(), QStringLiteral("0"));
        EXPECT_EQ(f.durationBox->text(), QStringLiteral("0"));
        for (QDateEdit* picker : { f.lastStartPicker, f.rangeStartPicker, f.rangeEndPicker })
            EXPECT_EQ(picker->date(), day("2015-01-01"));
        EXPECT_TRUE(f.passwordBox->text().isEmpty());
    } else {
        EXPECT_EQ(now.password, data.password);
        EXPECT_EQ(f.cycleLengthBox->text(), QStringLiteral("28"));
        EXPECT_EQ(f.lastStartPicker->date(), day("2017-03-01"));
    }
}

// Purge opens the window even when the password itself is purge. An empty or cancelled answer
// stays closed with no message. Only the exact lowercase word purges.
INSTANTIATE_TEST_SUITE_P(Answers, PasswordGate,
    ::testing::Values(GateCase { "right", "开门Sesame", "开门Sesame", true, false, false },
        GateCase { "wrong", "开门Sesame", "开门sesame", false, true, false },
        GateCase { "empty", "开门Sesame", "", false, false, false },
        GateCase { "cancelled", "开门Sesame", std::nullopt, false, false, false },
        GateCase { "purge", "开门Sesame", "purge", true, false, true },
        GateCase { "passwordIsPurge", "purge", "purge", true, false, true },
        GateCase { "purgeIsCaseSensitive", "x", "PURGE", false, true, false }),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CycleWindowTest, PurgeIsWrittenAtClose)
{
    storePassword(QStringLiteral("pw"));
    CycleWindow& f = window();
    prompts.answers.push_back(QStringLiteral("purge"));
    f.openWithPassword();
    f.close();
    // Close writes the purged state: no password, both numbers 0 and the reset date.
    EXPECT_EQ(stored("Form6.TEXT1", "TEXT"), QString());
    EXPECT_EQ(stored("Form6.TEXT2", "TEXT"), QStringLiteral("0"));
    EXPECT_EQ(stored("Form6.TEXT3", "TEXT"), QStringLiteral("0"));
    EXPECT_EQ(stored("Form6.DTPicker1", "Value"), QStringLiteral("2015/1/1"));

    // Reopened, "0" is below 1 and the number fields start at their default.
    CycleWindow& again = window();
    // No answer is queued, so a visible window proves the purged record asks for no password.
    again.openWithPassword();
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(again.cycleLengthBox->text(), QStringLiteral("1"));
}

TEST_F(CycleWindowTest, TypedPasswordIsStoredOnlyAsDigest)
{
    CycleWindow& f = window();
    f.openWithPassword();
    // Typed into a window that has no password, the new password is saved at close.
    QTest::keyClicks(f.passwordBox, QStringLiteral("Neu-42"));
    f.close();
    // The raw file must not contain the typed text anywhere; only its digest is stored.
    EXPECT_FALSE(storeFile().contains("Neu-42"));
    EXPECT_TRUE(tamsel::password::isDigest(stored("form6.Text1", "TEXT")));

    CycleWindow& again = window();
    // The first open consumes the wrong answer and stays closed; the second consumes the right
    // one.
    prompts.answers = { QStringLiteral("Neu-4"), QStringLiteral("Neu-42") };
    again.openWithPassword();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(prompts.messages, QStringList { kWrongPassword });
    again.openWithPassword();
    EXPECT_TRUE(again.isVisible());
}

TEST_F(CycleWindowTest, PasswordFieldNeverHoldsTheStoredValue)
{
    storePassword(QStringLiteral("pw"));
    const QString digest = stored("form6.Text1", "TEXT");
    CycleWindow& f = window();
    prompts.answers.push_back(QStringLiteral("pw"));
    f.openWithPassword();
    ASSERT_TRUE(f.isVisible());
    EXPECT_FALSE(f.passwordBox->text().isEmpty()); // shows that a password is set...
    EXPECT_NE(f.passwordBox->text(), digest); // ...without holding it
    // The field holds no part of the clear password either.
    EXPECT_FALSE(f.passwordBox->text().contains(QStringLiteral("pw")));

    // Untouched, the password stays as it was.
    f.close();
    EXPECT_EQ(stored("form6.Text1", "TEXT"), digest);
}

TEST_F(CycleWindowTest, EditingThePasswordFieldReplacesOrRemovesThePassword)
{
    storePassword(QStringLiteral("old"));
    CycleWindow& f = window();
    prompts.answers.push_back(QStringLiteral("old"));
    f.openWithPassword();
    // Focus and a cursor at the end mirror a user clicking into the field.
    f.passwordBox->setFocus();
    f.passwordBox->end(false);
    QTest::keyClicks(f.passwordBox, QStringLiteral("new"));
    // Typing replaces the field's placeholder rather than appending to it, so only the new text
    // remains.
    EXPECT_EQ(f.passwordBox->text(), QStringLiteral("new"));
    f.close();
    EXPECT_TRUE(tamsel::password::matches(stored("form6.Text1", "TEXT"), QStringLiteral("new")));

    CycleWindow& again = window();
    prompts.answers.push_back(QStringLiteral("new"));
    again.openWithPassword();
    again.passwordBox->end(false);
    // A single Backspace clears the placeholder entirely, and an empty field removes the password
    // at close.
    QTest::keyClick(again.passwordBox, Qt::Key_Backspace);
    EXPECT_TRUE(again.passwordBox->text().isEmpty());
    again.close();
    EXPECT_EQ(stored("form6.Text1", "TEXT"), QString());
}

TEST_F(CycleWindowTest, ClearTextPasswordFromEarlierVersionIsAcceptedAndRewritten)
{
    // A password stored in clear text, not in digest form.
    store.setValue(kApp, QStringLiteral("form6.Text1"), QStringLiteral("TEXT"), QStringLiteral("alt123"));
    CycleWindow& f = window();
    prompts.answers.push_back(QStringLiteral("alt123"));
    f.openWithPassword();
    EXPECT_TRUE(f.isVisible());
    // It is accepted without a wrong-password message.
    EXPECT_TRUE(prompts.messages.isEmpty());
    // It is rewritten as a digest while the window opens, before any close.
    EXPECT_FALSE(storeFile().contains("alt123"));
    EXPECT_TRUE(tamsel::password::isDigest(stored("Form6.TEXT1", "TEXT")));
}

TEST_F(CycleWindowTest, BackgroundPictureIsDrawnBehindTheControls)
{
    CycleWindow& f = window();
    QPixmap picture(600, 400);
    picture.fill(QColor(10, 200, 30));
    f.setBackgroundPicture(picture);
    const QImage shot = f.grab().toImage();
    // Pixel (2,2) lies near the top-left corner, away from every control, so it shows the picture.
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(10, 200, 30));
}

// The real boxes are modal; a timer answers them as a user would.
template <typename Box, typename Answer> void answerModal(Answer answer)
{
    // Heap-allocated and self-deleting, because the caller is blocked in the modal loop, and that
    // loop is what runs this timer.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        // Polls until a modal widget of type Box is active, then answers it.
        if (auto* box = qobject_cast<Box*>(QApplication::activeModalWidget())) {
            // Stopped before answering so that neither this box nor a later one is answered twice.
            poll->stop();
            poll->deleteLater();
            answer(box);
        }
    });
    // Polls every 10 ms; it must be started before the blocking call it answers.
    poll->start(10);
}

TEST(ModalCyclePrompts, PasswordBoxMasksTheEntry)
{
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    QString label;
    // The lambda captures locals by reference; they outlive the box because askPassword returns
    // only after the box closes.
    answerModal<QInputDialog>([&](QInputDialog* box) {
        mode = box->textEchoMode();
        label = box->labelText();
        box->setTextValue(QStringLiteral("geheim"));
        box->accept();
    });
    tamsel::ModalCyclePrompts modal;
    // askPassword blocks in the dialog until the timer fills in the text and accepts it.
    EXPECT_EQ(modal.askPassword(nullptr, QStringLiteral("请输入密码：")), QStringLiteral("geheim"));
    EXPECT_EQ(mode, QLineEdit::Password);
    EXPECT_EQ(label, QStringLiteral("请输入密码："));

    // Rejecting the dialog yields nullopt, the same value the scripted prompts give for Cancel.
    answerModal<QInputDialog>([](QInputDialog* box) { box->reject(); });
    EXPECT_EQ(modal.askPassword(nullptr, QStringLiteral("请输入密码：")), std::nullopt);
}

TEST(ModalCyclePrompts, MessageBoxShowsTheText)
{
    QString text;
    answerModal<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        box->accept();
    });
    // showMessage returns once the box is accepted.
    tamsel::ModalCyclePrompts().showMessage(nullptr, kWrongPassword);
    EXPECT_EQ(text, kWrongPassword);
}

} // namespace
