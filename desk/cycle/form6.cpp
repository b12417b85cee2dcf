/*
 * Runs the cycle reminder form: it loads the stored CycleData into three date pickers, two number
 * fields, a password field and an alert box, mirrors every control change into m_data, and saves
 * the record when the form closes. load() fills the controls once until unload() saves, hides and
 * clears the loaded state, so reads through cycleData(), startRollForward() and openWithPassword()
 * always see either the store's record or the edits made since. The calculate button and Timer1
 * both feed the last start, today, C and D to computeCycle and show only the dates it could work
 * out.
 */
#include "desk/cycle/form6.h"

#include "common/platform/services.h"
#include "common/text/numbers.h"
#include "desk/cycle/cycleprompts.h"
#include "desk/cycle/passworddigest.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace tamsel {
namespace {

const QString kRow1Caption = QStringLiteral("末次警报时间    周期(天)历时(天)进入密码：");
const QString kRow2Caption = QStringLiteral("预计近期警报时间范围：           启动警报");
const QString kPasswordPrompt = QStringLiteral("请输入密码：");
// The message points to the purge keyword that openWithPassword handles as a reset.
const QString kWrongPassword = QStringLiteral("密码错误!如忘记密码,输入“purge”清空原始数据！");
const QString kResetKeyword = QStringLiteral("purge");
const QString kNumberRange = QStringLiteral("数字范围0-99");

// Stands in the password field for a stored digest, so the field shows that
// a password is set without holding it. Nobody types this character.
constexpr char16_t kKeptMark = u'\u2063';
// Any stored password shows as the same eight marks, whatever its length.
constexpr int kKeptMarks = 8;

// Layout in twips (15 to the pixel).
constexpr int kTwips = 15;
// With integer division these are 12, 24, 3, 11, 4, 4 and 100 pixels.
constexpr int kMargin = 180 / kTwips;
constexpr int kFieldHeight = 360 / kTwips;
constexpr int kCaptionGap = 45 / kTwips;
constexpr int kRowGap = 165 / kTwips;
constexpr int kFieldGap = 60 / kTwips;
constexpr int kLineGap = 60 / kTwips;
constexpr int kPasswordWidth = 1500 / kTwips;

// The character code a key types, as the number fields judge it; -1 for
// keys that type nothing (arrows, Delete, focus moves).
int typedCode(const QKeyEvent& event)
{
    // Focus keys return -1 so they are never judged; Backspace, Return/Enter and Escape map to 8,
    // 13 and 27, all inside the 1..99 band the number fields accept.
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return -1;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    // Other keys are judged by the first UTF-16 unit of their text; a key with no text gives -1.
    const QString typed = event.text();
    return typed.isEmpty() ? -1 : int(typed.at(0).unicode());
}

QDateEdit* makeDatePicker(QWidget* parent)
{
    // The picker's bounds match the 1601..9999 span of usableCycleDate, and dates show as
    // year/month/day without leading zeros.
    auto* picker = new QDateEdit(CycleData::defaultDate(), parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy/M/d"));
    picker->setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    return picker;
}

} // namespace

Form6::Form6(SettingsStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setWindowTitle(QStringLiteral("生理周期计算提醒"));
    // Closing this form never quits the application, even as the last visible window.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The captions line up with the fields through their blanks, which needs
    // half-width blanks beside full-width characters as in 宋体 itself.
    QFont face(QStringLiteral("宋体"), 9);
    // These families replace the one given to the constructor; the first installed one is used.
    face.setFamilies({ QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("Noto Sans Mono CJK SC"),
        QStringLiteral("宋体") });
    setFont(face);

    Label1 = new QLabel(kRow1Caption, this);
    Label2 = new QLabel(kRow2Caption, this);
    Label5 = new QLabel(this);
    Label4 = new QLabel(this);
    DTPicker1 = makeDatePicker(this);
    DTPicker2 = makeDatePicker(this);
    DTPicker3 = makeDatePicker(this);
    Text1 = new QLineEdit(this);
    Text1->setEchoMode(QLineEdit::Password);
    // Text2 and Text3 start at "1", the record's defaults, until a load fills them.
    Text2 = new QLineEdit(m_data.cycleLength, this);
    Text3 = new QLineEdit(m_data.duration, this);
    for (QLineEdit* field : { Text2, Text3 }) {
        // Keys are judged one by one below; composed text would slip past.
        field->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Their key presses are judged in eventFilter.
        field->installEventFilter(this);
    }
    Check1 = new QCheckBox(this);
    Check1->setAccessibleName(QStringLiteral("启动警报"));
    Command1 = new QPushButton(QStringLiteral("计算"), this);
    // Without a window manager the window has no frame to close it by.
    CloseButton = new QPushButton(QStringLiteral("关闭"), this);
    CloseButton->setShortcut(Qt::Key_Escape);
    Timer1 = new QTimer(this);
    // Timer1 fires once, 100 ms after startRollForward.
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);

    // Fixed object names by which the controls and the timer can be looked up.
    const std::pair<QObject*, const char16_t*> names[] = { { Label1, u"Label1" }, { Label2, u"Label2" },
        { Label4, u"Label4" }, { Label5, u"Label5" }, { DTPicker1, u"DTPicker1" }, { DTPicker2, u"DTPicker2" },
        { DTPicker3, u"DTPicker3" }, { Text1, u"Text1" }, { Text2, u"Text2" }, { Text3, u"Text3" },
        { Check1, u"Check1" }, { Command1, u"Command1" }, { CloseButton, u"CloseButton" }, { Timer1, u"Timer1" } };
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromUtf16(name));

    // The controls write straight into m_data; Text1 is the exception and is handled by
    // Text1_Edited and commitPassword.
    connect(DTPicker1, &QDateEdit::dateChanged, this, [this](QDate d) { m_data.lastStart = d; });
    connect(DTPicker2, &QDateEdit::dateChanged, this, [this](QDate d) { m_data.rangeStart = d; });
    connect(DTPicker3, &QDateEdit::dateChanged, this, [this](QDate d) { m_data.rangeEnd = d; });
    connect(Text2, &QLineEdit::textChanged, this, [this](const QString& t) { m_data.cycleLength = t; });
    connect(Text3, &QLineEdit::textChanged, this, [this](const QString& t) { m_data.duration = t; });
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) { m_data.alertEnabled = on ? 1 : 0; });
    // textEdited is emitted only for user edits, not for setText, so showing the marks is not
    // counted as typing.
    connect(Text1, &QLineEdit::textEdited, this, &Form6::Text1_Edited);
    connect(Command1, &QPushButton::clicked, this, &Form6::Command1_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(Timer1, &QTimer::timeout, this, &Form6::Timer1_Timer);

    placeControls();
}

Form6::~Form6() = default;

void Form6::placeControls()
{
    const QFontMetrics fm(font());
    // Each field sits under its part of the caption line above it.
    auto under
        = [&](const QString& caption, qsizetype upTo) { return kMargin + fm.horizontalAdvance(caption.left(upTo)); };
    const qsizetype cycleAt = kRow1Caption.indexOf(QStringLiteral("周期"));
    const qsizetype durationAt = kRow1Caption.indexOf(QStringLiteral("历时"));
    const qsizetype passwordAt = kRow1Caption.indexOf(QStringLiteral("进入"));
    const qsizetype alertAt = kRow2Caption.indexOf(QStringLiteral("启动"));
    const int line = fm.height();

    int y = kMargin;
    Label1->setGeometry(kMargin, y, fm.horizontalAdvance(kRow1Caption) + 2, line);
    y += line + kCaptionGap;
    const int pickerWidth = under(kRow1Caption, cycleAt) - kMargin - kFieldGap;
    DTPicker1->setGeometry(kMargin, y, pickerWidth, kFieldHeight);
    const int cycleX = under(kRow1Caption, cycleAt);
    const int durationX = under(kRow1Caption, durationAt);
    const int passwordX = under(kRow1Caption, passwordAt);
    Text2->setGeometry(cycleX, y, durationX - cycleX - kFieldGap, kFieldHeight);
    Text3->setGeometry(durationX, y, passwordX - durationX - kFieldGap, kFieldHeight);
    // Text1 runs to the caption's end, with 100 pixels as its least width.
    const int passwordWidth = std::max(under(kRow1Caption, kRow1Caption.size()) - passwordX, kPasswordWidth);
    Text1->setGeometry(passwordX, y, passwordWidth, kFieldHeight);
    y += kFieldHeight + kRowGap;

    Label2->setGeometry(kMargin, y, fm.horizontalAdvance(kRow2Caption) + 2, line);
    y += line + kCaptionGap;
    // DTPicker2 and DTPicker3 split the width before 启动 less two gaps; e.g. with 启动 at x = 212
    // each is (212 - 12 - 8) / 2 = 96 pixels.
    const int secondWidth = (under(kRow2Caption, alertAt) - kMargin - 2 * kFieldGap) / 2;
    DTPicker2->setGeometry(kMargin, y, secondWidth, kFieldHeight);
    DTPicker3->setGeometry(kMargin + secondWidth + kFieldGap, y, secondWidth, kFieldHeight);
    const int alertWidth = fm.horizontalAdvance(kRow2Caption.mid(alertAt));
    const QSize box = Check1->sizeHint();
    // Check1 is centred under 启动警报 and within the field row's height.
    Check1->setGeometry(under(kRow2Caption, alertAt) + (alertWidth - box.width()) / 2,
        y + (kFieldHeight - box.height()) / 2, box.width(), box.height());
    y += kFieldHeight + kRowGap;

    // The window is as wide as the longer output line can get.
    const QString widest = QStringLiteral("排卵期：2000/12/28至2001/12/28    和          2000/12/28至2001/12/28");
    // The form's width covers both Text1 and the widest output line, with a margin each side.
    const int right = std::max({ Text1->geometry().right(), fm.horizontalAdvance(widest) + kMargin }) + kMargin;
    // Each button is its caption width plus 24, at least 60 pixels.
    const int buttonWidth = std::max(fm.horizontalAdvance(Command1->text()) + 24, 60);
    Command1->setGeometry(right - kMargin - buttonWidth, DTPicker2->y(), buttonWidth, kFieldHeight);
    Label5->setGeometry(kMargin, y, right - 2 * kMargin, line);
    y += line + kLineGap;
    Label4->setGeometry(kMargin, y, right - 2 * kMargin, line);
    y += line + kLineGap;
    CloseButton->setGeometry(right - kMargin - buttonWidth, y, buttonWidth, kFieldHeight);
    y += kFieldHeight + kMargin;
    // A fixed size keeps the computed layout.
    setFixedSize(right, y);
}

const CycleData& Form6::cycleData()
{
    // Loading first means callers never read the constructor's defaults instead of the store.
    load();
    return m_data;
}

bool Form6::alertActive()
{
    return cycleData().alertActive(today());
}

bool Form6::rangeExpired()
{
    return cycleData().rangeExpired(today());
}

void Form6::startRollForward()
{
    // Loading first lets Timer1's tick compute from the stored record.
    load();
    Timer1->start();
}

void Form6::Timer1_Timer()
{
    Timer1->stop();
    // m_data holds any C and D typed since loading, so those values are used.
    showCycle(computeCycle(m_data.lastStart, today(), m_data.cycleDays(), m_data.durationDays()));
}

void Form6::Command1_Click()
{
    showCycle(computeCycle(m_data.lastStart, today(), m_data.cycleDays(), m_data.durationDays()));
}

void Form6::showCycle(const CycleResult& result)
{
    // A step that could not be worked out leaves its control as it was.
    if (result.rangeStart.isValid())
        DTPicker2->setDate(result.rangeStart);
    if (result.rangeEnd.isValid())
        DTPicker3->setDate(result.rangeEnd);
    // An empty output line means a day was missing, and the label keeps its old text.
    if (const QString days = ovulationDayLine(result); !days.isEmpty())
        Label5->setText(days);
    if (const QString windows = ovulationWindowLine(result); !windows.isEmpty())
        Label4->setText(windows);
}

void Form6::openWithPassword()
{
    load();
    // No stored password: the form opens straight away.
    if (m_data.password.isEmpty()) {
        showWindow();
        return;
    }
    const std::optional<QString> answer = prompts().askPassword(this, kPasswordPrompt);
    // A cancelled or empty answer ends here silently.
    if (!answer || answer->isEmpty())
        return;
    // Both checks stand alone: an answer that matches and is also the keyword both opens and
    // purges.
    const bool right = password::matches(m_data.password, *answer);
    const bool reset = *answer == kResetKeyword;
    if (right)
        showWindow();
    if (reset) {
        showWindow();
        // The purge clears password, dates and numbers, and showRecord puts them into the
        // controls; m_passwordTyped is cleared so the empty Text1 is not taken as typed. The store
        // is written only on unload.
        m_data.purge();
        m_passwordTyped = false;
        showRecord();
    }
    if (!right && !reset)
        prompts().showMessage(this, kWrongPassword);
}

void Form6::showWindow()
{
    // In the middle of the screen: without a window manager nobody else
    // places it.
    if (!isVisible()) {
        // The form's own screen is preferred, else the primary one; with none the position is
        // kept. A visible form is never moved.
        if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

void Form6::load()
{
    // Repeated calls do nothing until unload, so edits in m_data are kept across reads.
    if (m_loaded)
        return;
    m_data = loadCycleData(m_store);
    m_passwordTyped = false;
    // The output labels start blank on each load.
    Label4->clear();
    Label5->clear();
    showRecord();
    m_loaded = true;
}

void Form6::unload()
{
    if (!m_loaded)
        return;
    Timer1->stop();
    // Committing first makes a newly typed password reach the store as a digest, or an emptied
    // field remove it.
    commitPassword();
    saveCycleData(m_store, m_data);
    // The next load() then reads the store afresh.
    m_loaded = false;
    hide();
}

void Form6::showRecord()
{
    const CycleData record = m_data; // the controls write back into m_data
    DTPicker1->setDate(record.lastStart);
    DTPicker2->setDate(record.rangeStart);
    DTPicker3->setDate(record.rangeEnd);
    Text2->setText(record.cycleLength);
    Text3->setText(record.duration);
    Check1->setChecked(record.alertEnabled == 1);
    // Putting the copy back undoes what the control signals wrote, so m_data equals the record
    // even if a control adjusts or ignores a value.
    m_data = record;
    showPasswordField();
}

void Form6::showPasswordField()
{
    // Empty when no password is stored, otherwise the eight marks.
    Text1->setText(m_data.password.isEmpty() ? QString() : QString(kKeptMarks, QChar(kKeptMark)));
}

void Form6::Text1_Edited()
{
    if (m_passwordTyped)
        return;
    // The first edit replaces the stand-in with what the user typed.
    m_passwordTyped = true;
    // Example: with 8 marks shown, typing 7 gives 8 marks then 7; removing the marks leaves 7.
    // Backspacing one mark leaves 7 marks, which become an empty field. Only the first edit is
    // cleaned.
    QString typed = Text1->text();
    typed.remove(QChar(kKeptMark));
    if (typed != Text1->text())
        Text1->setText(typed);
}

void Form6::commitPassword()
{
    // An untouched field keeps the stored password as it was.
    if (!m_passwordTyped)
        return;
    const QString typed = Text1->text();
    // Emptied text removes the password; other text is stored only as its digest.
    m_data.password = typed.isEmpty() ? QString() : password::makeDigest(typed);
    m_passwordTyped = false;
    showPasswordField();
}

// Returns true to swallow the key.
bool Form6::numberFieldKeyPress(QLineEdit* field, QKeyEvent* event)
{
    const int code = typedCode(*event);
    // Keys that type nothing pass to the field.
    if (code < 0)
        return false;
    // Judged on the text before the key: a leading number of 0 or less brings the message, resets
    // the text to "1" and drops the key.
    if (text::leadingNumber(field->text()) <= 0) {
        prompts().showMessage(this, kNumberRange);
        field->setText(QStringLiteral("1"));
        return true;
    }
    // Otherwise only codes 1..99 pass: digits (48..57), Backspace (8) and Enter (13) do, while a
    // code such as z (122) is dropped.
    return code < 1 || code > 99;
}

bool Form6::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on Text2 and Text3 are judged; other events take the usual path.
    if (event->type() == QEvent::KeyPress && (watched == Text2 || watched == Text3))
        return numberFieldKeyPress(static_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void Form6::closeEvent(QCloseEvent* event)
{
    // Any close, including CloseButton and Escape, saves and hides through unload.
    unload();
    event->accept();
}

void Form6::setBackgroundPicture(const QPixmap& picture)
{
    m_background = picture;
    // update() repaints so the new picture shows at once.
    update();
}

void Form6::paintEvent(QPaintEvent* event)
{
    if (!m_background.isNull()) {
        QPainter painter(this);
        // Drawn unscaled at the top-left, beneath the child controls.
        painter.drawPixmap(0, 0, m_background);
    }
    QWidget::paintEvent(event);
}

void Form6::setPrompts(CyclePrompts* prompts)
{
    // Only stored, never deleted here; the object must outlive its use.
    m_prompts = prompts;
}

CyclePrompts& Form6::prompts()
{
    // One shared modal instance serves whenever no prompts are set.
    static ModalCyclePrompts modal;
    return m_prompts != nullptr ? *m_prompts : modal;
}

QDate Form6::today() const
{
    // The date comes from the platform clock service, so whatever clock the services hold decides
    // it.
    return platform::services().clock->now().date();
}

} // namespace tamsel
