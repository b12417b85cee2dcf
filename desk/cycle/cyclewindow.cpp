/*
 * Runs the cycle reminder window. It loads the stored CycleData into date pickers, number fields,
 * a password field and an alert box, keeps m_data in step with the controls through signal
 * connections, and writes the record back to the store when the window closes. load() must run
 * before m_data is read; cycleData(), startRollForward() and openWithPassword() call it
 * themselves, and unload() undoes it so the next read goes back to the store. Calculating and the
 * timed roll-forward both pass the last start, today, C and D to computeCycle and show only the
 * dates it could work out.
 */
#include "desk/cycle/cyclewindow.h"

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
// The message names the purge keyword that openWithPassword treats as a reset.
const QString kWrongPassword = QStringLiteral("密码错误!如忘记密码,输入“purge”清空原始数据！");
const QString kResetKeyword = QStringLiteral("purge");
const QString kNumberRange = QStringLiteral("数字范围0-99");

// Stands in the password field for a stored digest, so the field shows that
// a password is set without holding it. Nobody types this character.
constexpr char16_t kKeptMark = u'\u2063';
// Eight marks fill the field whenever any password is stored, so the field's length says nothing
// about the password.
constexpr int kKeptMarks = 8;

// Layout in twips (15 to the pixel).
constexpr int kTwips = 15;
// With integer division these come to 12, 24, 3, 11, 4, 4 and 100 pixels.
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
    // Tab and Backtab give -1 so focus moves are never judged; Backspace, Return/Enter and Escape
    // get the control codes 8, 13 and 27, which lie inside the 1..99 band the number fields let
    // through.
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
    // Every other key is judged by the first UTF-16 unit it types; a key with no text gives -1 and
    // passes unjudged.
    const QString typed = event.text();
    return typed.isEmpty() ? -1 : int(typed.at(0).unicode());
}

QDateEdit* makeDatePicker(QWidget* parent)
{
    // Each picker starts on the default date and is bounded to the same 1601..9999 span that
    // usableCycleDate accepts, shown as year/month/day without leading zeros.
    auto* picker = new QDateEdit(CycleData::defaultDate(), parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy/M/d"));
    picker->setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    return picker;
}

} // namespace

CycleWindow::CycleWindow(SettingsStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("cycleWindow"));
    setWindowTitle(QStringLiteral("生理周期计算提醒"));
    // Closing this window never ends the application, even when it is the last one shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The captions line up with the fields through their blanks, which needs
    // half-width blanks beside full-width characters as in 宋体 itself.
    QFont face(QStringLiteral("宋体"), 9);
    // The family list replaces the single family named above, so the first of these that is
    // installed is used.
    face.setFamilies({ QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("Noto Sans Mono CJK SC"),
        QStringLiteral("宋体") });
    setFont(face);

    firstRowCaption = new QLabel(kRow1Caption, this);
    secondRowCaption = new QLabel(kRow2Caption, this);
    ovulationDaysLabel = new QLabel(this);
    ovulationWindowsLabel = new QLabel(this);
    lastStartPicker = makeDatePicker(this);
    rangeStartPicker = makeDatePicker(this);
    rangeEndPicker = makeDatePicker(this);
    passwordBox = new QLineEdit(this);
    passwordBox->setEchoMode(QLineEdit::Password);
    // Before any load the number fields hold the record's defaults, "1".
    cycleLengthBox = new QLineEdit(m_data.cycleLength, this);
    durationBox = new QLineEdit(m_data.duration, this);
    for (QLineEdit* field : { cycleLengthBox, durationBox }) {
        // Keys are judged one by one below; composed text would slip past.
        field->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Their key presses go through eventFilter before the field sees them.
        field->installEventFilter(this);
    }
    alertCheck = new QCheckBox(this);
    alertCheck->setAccessibleName(QStringLiteral("启动警报"));
    calculateButton = new QPushButton(QStringLiteral("计算"), this);
    // Without a window manager the window has no frame to close it by.
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setShortcut(Qt::Key_Escape);
    rollForwardTimer = new QTimer(this);
    // Roll-forward runs once, 100 ms after startRollForward starts the timer.
    rollForwardTimer->setSingleShot(true);
    rollForwardTimer->setInterval(100);

    // Fixed object names by which each control and the timer can be looked up.
    const std::pair<QObject*, const char16_t*> names[] = { { firstRowCaption, u"firstRowCaption" },
        { secondRowCaption, u"secondRowCaption" }, { ovulationWindowsLabel, u"ovulationWindowsLabel" },
        { ovulationDaysLabel, u"ovulationDaysLabel" }, { lastStartPicker, u"lastStartPicker" },
        { rangeStartPicker, u"rangeStartPicker" }, { rangeEndPicker, u"rangeEndPicker" },
        { passwordBox, u"passwordBox" }, { cycleLengthBox, u"cycleLengthBox" }, { durationBox, u"durationBox" },
        { alertCheck, u"alertCheck" }, { calculateButton, u"calculateButton" }, { closeButton, u"closeButton" },
        { rollForwardTimer, u"rollForwardTimer" } };
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromUtf16(name));

    // Each control writes straight into m_data, so the record follows what is shown; the password
    // box is not wired this way and goes through onPasswordEdited and commitPassword instead.
    connect(lastStartPicker, &QDateEdit::dateChanged, this, [this](QDate d) { m_data.lastStart = d; });
    connect(rangeStartPicker, &QDateEdit::dateChanged, this, [this](QDate d) { m_data.rangeStart = d; });
    connect(rangeEndPicker, &QDateEdit::dateChanged, this, [this](QDate d) { m_data.rangeEnd = d; });
    connect(cycleLengthBox, &QLineEdit::textChanged, this, [this](const QString& t) { m_data.cycleLength = t; });
    connect(durationBox, &QLineEdit::textChanged, this, [this](const QString& t) { m_data.duration = t; });
    connect(alertCheck, &QCheckBox::toggled, this, [this](bool on) { m_data.alertEnabled = on ? 1 : 0; });
    // textEdited fires only for user edits and not for setText, so filling the field with marks is
    // never taken as typing.
    connect(passwordBox, &QLineEdit::textEdited, this, &CycleWindow::onPasswordEdited);
    connect(calculateButton, &QPushButton::clicked, this, &CycleWindow::calculate);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(rollForwardTimer, &QTimer::timeout, this, &CycleWindow::rollForward);

    placeControls();
}

CycleWindow::~CycleWindow() = default;

void CycleWindow::placeControls()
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
    firstRowCaption->setGeometry(kMargin, y, fm.horizontalAdvance(kRow1Caption) + 2, line);
    y += line + kCaptionGap;
    // The last-start picker fills the room before the 周期 part, less one gap.
    const int pickerWidth = under(kRow1Caption, cycleAt) - kMargin - kFieldGap;
    lastStartPicker->setGeometry(kMargin, y, pickerWidth, kFieldHeight);
    const int cycleX = under(kRow1Caption, cycleAt);
    const int durationX = under(kRow1Caption, durationAt);
    const int passwordX = under(kRow1Caption, passwordAt);
    cycleLengthBox->setGeometry(cycleX, y, durationX - cycleX - kFieldGap, kFieldHeight);
    durationBox->setGeometry(durationX, y, passwordX - durationX - kFieldGap, kFieldHeight);
    // The password box reaches the end of the caption but is never narrower than 100 pixels.
    const int passwordWidth = std::max(under(kRow1Caption, kRow1Caption.size()) - passwordX, kPasswordWidth);
    passwordBox->setGeometry(passwordX, y, passwordWidth, kFieldHeight);
    y += kFieldHeight + kRowGap;

    secondRowCaption->setGeometry(kMargin, y, fm.horizontalAdvance(kRow2Caption) + 2, line);
    y += line + kCaptionGap;
    // The two range pickers share the room before 启动, less two gaps; for instance, if 启动 begins at
    // x = 212, each is (212 - 12 - 8) / 2 = 96 pixels wide.
    const int secondWidth = (under(kRow2Caption, alertAt) - kMargin - 2 * kFieldGap) / 2;
    rangeStartPicker->setGeometry(kMargin, y, secondWidth, kFieldHeight);
    rangeEndPicker->setGeometry(kMargin + secondWidth + kFieldGap, y, secondWidth, kFieldHeight);
    const int alertWidth = fm.horizontalAdvance(kRow2Caption.mid(alertAt));
    const QSize box = alertCheck->sizeHint();
    // The check box is centred under the 启动警报 part and vertically within the field row.
    alertCheck->setGeometry(under(kRow2Caption, alertAt) + (alertWidth - box.width()) / 2,
        y + (kFieldHeight - box.height()) / 2, box.width(), box.height());
    y += kFieldHeight + kRowGap;

    // The window is as wide as the longer output line can get.
    const QString widest = QStringLiteral("排卵期：2000/12/28至2001/12/28    和          2000/12/28至2001/12/28");
    // The right edge is the further of the password box's edge and the widest output line, plus a
    // margin on each side.
    const int right = std::max({ passwordBox->geometry().right(), fm.horizontalAdvance(widest) + kMargin }) + kMargin;
    // Buttons are their caption's width plus 24, but at least 60 pixels.
    const int buttonWidth = std::max(fm.horizontalAdvance(calculateButton->text()) + 24, 60);
    // The calculate button sits at the right end of the range row.
    calculateButton->setGeometry(right - kMargin - buttonWidth, rangeStartPicker->y(), buttonWidth, kFieldHeight);
    ovulationDaysLabel->setGeometry(kMargin, y, right - 2 * kMargin, line);
    y += line + kLineGap;
    ovulationWindowsLabel->setGeometry(kMargin, y, right - 2 * kMargin, line);
    y += line + kLineGap;
    closeButton->setGeometry(right - kMargin - buttonWidth, y, buttonWidth, kFieldHeight);
    y += kFieldHeight + kMargin;
    // The window cannot be resized, so this layout stays as placed.
    setFixedSize(right, y);
}

const CycleData& CycleWindow::cycleData()
{
    // Reading loads the record first, so callers never see the constructor's defaults in place of
    // the store.
    load();
    return m_data;
}

bool CycleWindow::alertActive()
{
    return cycleData().alertActive(today());
}

bool CycleWindow::rangeExpired()
{
    return cycleData().rangeExpired(today());
}

void CycleWindow::startRollForward()
{
    // Loading first makes the timer's tick compute from the stored record.
    load();
    rollForwardTimer->start();
}

void CycleWindow::rollForward()
{
    rollForwardTimer->stop();
    // m_data already holds whatever was typed since loading, so edited C and D values are used.
    showCycle(computeCycle(m_data.lastStart, today(), m_data.cycleDays(), m_data.durationDays()));
}

void CycleWindow::calculate()
{
    showCycle(computeCycle(m_data.lastStart, today(), m_data.cycleDays(), m_data.durationDays()));
}

void CycleWindow::showCycle(const CycleResult& result)
{
    // A step that could not be worked out leaves its control as it was.
    if (result.rangeStart.isValid())
        rangeStartPicker->setDate(result.rangeStart);
    if (result.rangeEnd.isValid())
        rangeEndPicker->setDate(result.rangeEnd);
    // The output lines come back empty when a day is missing, and then each label keeps its
    // earlier text.
    if (const QString days = ovulationDayLine(result); !days.isEmpty())
        ovulationDaysLabel->setText(days);
    if (const QString windows = ovulationWindowLine(result); !windows.isEmpty())
        ovulationWindowsLabel->setText(windows);
}

void CycleWindow::openWithPassword()
{
    load();
    // With no password stored the window opens without asking.
    if (m_data.password.isEmpty()) {
        showWindow();
        return;
    }
    const std::optional<QString> answer = prompts().askPassword(this, kPasswordPrompt);
    // Cancelling or giving an empty answer does nothing and shows no message.
    if (!answer || answer->isEmpty())
        return;
    // The two checks are independent: an answer that both matches and is the reset keyword shows
    // the window and also purges.
    const bool right = password::matches(m_data.password, *answer);
    const bool reset = *answer == kResetKeyword;
    if (right)
        showWindow();
    if (reset) {
        showWindow();
        // Purging clears the password and resets the dates and numbers, and showRecord puts the
        // cleared record into the controls; m_passwordTyped is cleared so the emptied field is not
        // taken as typed. Nothing reaches the store until unload.
        m_data.purge();
        m_passwordTyped = false;
        showRecord();
    }
    if (!right && !reset)
        prompts().showMessage(this, kWrongPassword);
}

void CycleWindow::showWindow()
{
    // In the middle of the screen: without a window manager nobody else
    // places it.
    if (!isVisible()) {
        // The widget's own screen is used, else the primary one; with neither, the position is
        // left as it is. An already visible window is not moved.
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

void CycleWindow::load()
{
    // Later calls do nothing until unload clears m_loaded, so edits held in m_data survive
    // repeated reads.
    if (m_loaded)
        return;
    m_data = loadCycleData(m_store);
    m_passwordTyped = false;
    // The output lines start blank on every load until a calculation fills them.
    ovulationWindowsLabel->clear();
    ovulationDaysLabel->clear();
    showRecord();
    m_loaded = true;
}

void CycleWindow::unload()
{
    if (!m_loaded)
        return;
    rollForwardTimer->stop();
    // The password is committed before saving, so a newly typed one is stored as its digest, or
    // removed if the field was emptied.
    commitPassword();
    saveCycleData(m_store, m_data);
    // Clearing m_loaded makes the next load() read the store again.
    m_loaded = false;
    hide();
}

void CycleWindow::showRecord()
{
    const CycleData record = m_data; // the controls write back into m_data
    lastStartPicker->setDate(record.lastStart);
    rangeStartPicker->setDate(record.rangeStart);
    rangeEndPicker->setDate(record.rangeEnd);
    cycleLengthBox->setText(record.cycleLength);
    durationBox->setText(record.duration);
    alertCheck->setChecked(record.alertEnabled == 1);
    // Restoring the copy undoes whatever the control signals wrote back, so m_data equals the
    // record even where a control adjusts or ignores a value it is given.
    m_data = record;
    showPasswordField();
}

void CycleWindow::showPasswordField()
{
    // An empty stored password leaves the field empty; any stored value shows the eight marks.
    passwordBox->setText(m_data.password.isEmpty() ? QString() : QString(kKeptMarks, QChar(kKeptMark)));
}

void CycleWindow::onPasswordEdited()
{
    if (m_passwordTyped)
        return;
    // The first edit replaces the stand-in with what the user typed.
    m_passwordTyped = true;
    // Example: the field holds 8 marks and the user types a, giving 8 marks then a; removing the
    // marks leaves a. Deleting one mark instead leaves 7 marks and so an empty field. Later edits
    // are left as typed.
    QString typed = passwordBox->text();
    typed.remove(QChar(kKeptMark));
    if (typed != passwordBox->text())
        passwordBox->setText(typed);
}

void CycleWindow::commitPassword()
{
    // If the field was never edited, the stored password stays exactly as it was.
    if (!m_passwordTyped)
        return;
    const QString typed = passwordBox->text();
    // An emptied field removes the password; any other text is kept only as its digest.
    m_data.password = typed.isEmpty() ? QString() : password::makeDigest(typed);
    m_passwordTyped = false;
    // The field then goes back to the marks, or to empty.
    showPasswordField();
}

bool CycleWindow::numberFieldKeyPress(QLineEdit* field, QKeyEvent* event)
{
    const int code = typedCode(*event);
    // Keys that type nothing reach the field unjudged.
    if (code < 0)
        return false;
    // This is judged on the text before the key: when its leading number is 0 or less, the message
    // is shown, the text is reset to "1" and the key is swallowed.
    if (text::leadingNumber(field->text()) <= 0) {
        prompts().showMessage(this, kNumberRange);
        field->setText(QStringLiteral("1"));
        return true;
    }
    // Otherwise a key passes only if its code lies in 1..99: digits (48..57), Backspace (8) and
    // Enter (13) get through, while a code above 99, such as z (122), is swallowed.
    return code < 1 || code > 99;
}

bool CycleWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the two number fields are judged here; returning true drops the key
    // before the field sees it.
    if (event->type() == QEvent::KeyPress && (watched == cycleLengthBox || watched == durationBox))
        return numberFieldKeyPress(static_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void CycleWindow::closeEvent(QCloseEvent* event)
{
    // Every close, by the frame, the Close button or Escape, saves and hides through unload.
    unload();
    event->accept();
}

void CycleWindow::setBackgroundPicture(const QPixmap& picture)
{
    m_background = picture;
    // update() repaints so the new picture shows at once.
    update();
}

void CycleWindow::paintEvent(QPaintEvent* event)
{
    if (!m_background.isNull()) {
        QPainter painter(this);
        // The picture is drawn unscaled at the top-left, beneath the child controls.
        painter.drawPixmap(0, 0, m_background);
    }
    QWidget::paintEvent(event);
}

void CycleWindow::setPrompts(CyclePrompts* prompts)
{
    // The pointer is only stored and never deleted here, so the object must stay alive while it is
    // set.
    m_prompts = prompts;
}

CyclePrompts& CycleWindow::prompts()
{
    // One modal instance is shared by every window and used whenever no prompts are set.
    static ModalCyclePrompts modal;
    return m_prompts != nullptr ? *m_prompts : modal;
}

QDate CycleWindow::today() const
{
    // Today's date comes from the platform clock service, so whatever clock the services hold
    // decides it.
    return platform::services().clock->now().date();
}

} // namespace tamsel
