/*
 * Builds and drives a frameless contest-timer window with these parts: clock and hundredths
 * labels, a title and a speaker label, five icon buttons, a hidden settings panel, a precise tick
 * timer and a socket array. Timing decisions live in m_clock. Each click, key or tick calls one of
 * its methods and passes the returned ClockUpdate to apply(), the one place that pushes text,
 * enabled states, timer state and player commands onto the widgets. Form_Load must run after
 * construction: it sizes the window, records the layout baseline and installs an application-wide
 * event filter that turns key presses into hot keys. unload() undoes this once.
 */
#include "desk/contest/form4.h"

#include "common/link/socketarray.h"
#include "common/platform/services.h"
#include "desk/contest/contestbuttons.h"
#include "desk/contest/contestprompts.h"
#include "desk/contest/contestresults.h"
#include "desk/contest/prerenderedlabel.h"
#include "desk/contest/resultsrecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace tamsel::contest {

// Background used normally; the OpaqueBackground hot key puts it back after see-through mode.
const QColor Form4::kNormalBackground = QColor(208, 233, 248);
// Replaces m_background when the SeeThrough hot key is pressed, and the background picture is
// dropped at the same time.
const QColor Form4::kSeeThroughKey = QColor(255, 255, 192);
// Shown after every title edit in Label3_Click.
const QString Form4::kHotKeyHelp = QStringLiteral(
    "热键：F1 开始 ；F4和回车=记录 ；F5停止 ；F10 F11隐藏显示按钮； F9清零 ； F8设置 ；小键盘 + -调大小 ； “ctrl "
    "+方向键” 和“shift +方向”调标签位置。ALT +M,N --公布成绩/返回。ALT+D:加载总成绩到列表。ctrl "
    "+K/L--打开/关闭连线。ctrl "
    "+T/R--开启关闭背景透明。设置里点击人名下方列表更换目录下DATA中图片为背景");

namespace {

// The design sizes of the elements, in pixels of a 1366 x 768 screen.
constexpr QSize kClockBox(944, 308);
constexpr QSize kHundredthsBox(193, 90);
constexpr QSize kSpeakerBox(683, 60);
// The title and speaker take these sizes only here. applyLayout later rescales the clock fonts but
// never these two, so only growTitle changes them.
constexpr int kTitleFontSize = 36;
constexpr int kSpeakerFontSize = 30;
// The close button and List1 are placed from this width, so they follow it if it changes.
constexpr QSize kPanelSize(640, 236);

// The point size is clamped to at least 1, so a layout result of zero or below still gives a
// usable font.
QFont displayFont(int pointSize)
{
    QFont f(QStringLiteral("黑体"));
    f.setBold(true);
    f.setPointSize(std::max(pointSize, 1));
    return f;
}

// The template picks the concrete label class while every caller gets a plain QLabel*. Mouse
// events stay on so the event filter can see clicks on the title.
template <typename Label = QLabel> QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new Label(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return label;
}

} // namespace

// Build order matters: buildPanel creates the entry boxes, Command4 and List1 that connectControls
// connects and reads, and the recorder needs List1, so connectControls must run last.
Form4::Form4(QString programDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_programDir(std::move(programDir))
    , m_modal(std::make_unique<ModalContestPrompts>())
    , m_background(kNormalBackground)
{
    // Prompts default to the built-in modal ones until setPrompts replaces them.
    m_prompts = m_modal.get();
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("比赛倒计时"));
    // The see-through colour key needs a window that can be transparent.
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // The window itself holds the keys whenever no visible control should.
    setFocusPolicy(Qt::ClickFocus);
    buildControls();
    buildPanel();
    connectControls();
}

// The filter exists only after Form_Load. unload clears m_loaded, so it is never removed twice.
Form4::~Form4()
{
    if (m_loaded)
        qApp->removeEventFilter(this);
}

void Form4::setPrompts(ContestPrompts* prompts)
{
    // A null argument restores the built-in prompts, so m_prompts is never null.
    m_prompts = prompts ? prompts : m_modal.get();
}

void Form4::setDeskTextStyleSource(std::function<std::optional<DeskTextStyle>()> source)
{
    m_deskTextStyle = std::move(source);
}

void Form4::setScreenSize(QSize pixels)
{
    // With an override, Form_Load uses the whole given size instead of the available area, and
    // enterFullScreen sets the geometry itself.
    m_screenOverride = pixels;
}

QSize Form4::screenSize() const
{
    // The override wins, then the window's screen, then the primary screen. With no screen at all
    // it falls back to the 1366 x 768 design size.
    if (m_screenOverride)
        return *m_screenOverride;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1366, 768);
}

void Form4::buildControls()
{
    // The clock's digits change a hundred times a second: drawn from ready images.
    Label1 = makeLabel<PrerenderedLabel>(this, "Label1", QStringLiteral("00:00:00"));
    Label2 = makeLabel<PrerenderedLabel>(this, "Label2", QStringLiteral(":00"));
    Label3 = makeLabel(this, "Label3", QStringLiteral("比赛计时"));
    Label4 = makeLabel(this, "Label4", QStringLiteral("演讲者姓名"));
    // All four start top-left aligned; the title and speaker are then re-centred just below.
    for (QLabel* l : { Label1, Label2, Label3, Label4 })
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setAlignment(Qt::AlignCenter);
    Label4->setAlignment(Qt::AlignCenter);
    Label1->resize(kClockBox);
    Label2->resize(kHundredthsBox);
    Label3->setFont(displayFont(kTitleFontSize));
    Label4->setFont(displayFont(kSpeakerFontSize));
    Label4->resize(kSpeakerBox);
    Label3->setCursor(Qt::PointingHandCursor);

    // Buttons take no focus, so a click leaves keyboard focus where it was and hot keys keep
    // landing on the same widget.
    const auto button = [this](const char* name, ContestButton kind, const QString& tip) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(contestButtonIcon(kind));
        b->setIconSize(QSize(40, 40));
        b->setFixedSize(56, 56);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    Command1 = button("Command1", ContestButton::Start, QStringLiteral("开始 F1"));
    Command2 = button("Command2", ContestButton::Stop, QStringLiteral("停止 F5"));
    Command3 = button("Command3", ContestButton::Settings, QStringLiteral("设置 F8"));
    Command6 = button("Command6", ContestButton::Record, QStringLiteral("记录 F4"));
    Command7 = button("Command7", ContestButton::Reset, QStringLiteral("清零 F9"));

    // The display changes once a hundredth: the tick wakes at each change
    // and no more often (see Timer1_Timer).
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The first wait is one hundredth; Timer1_Timer then changes the interval on each tick.
    Timer1->setInterval(ContestClock::kMsPerHundredth);
    Timer1->setTimerType(Qt::PreciseTimer);

    sock = new link::SocketArray(this);
}

// The panel stays hidden until Command3_Click shows it. Its children are parented to Picture1, so
// hiding the panel hides them all.
void Form4::buildPanel()
{
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    Picture1->resize(kPanelSize);
    Picture1->hide();

    // Every box is placed on the top row at y = 10; Text6 is moved afterwards.
    const auto box = [this](const char* name, const QString& text, int x) {
        auto* b = new QLineEdit(text, Picture1);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 10, 44, 26);
        b->setAlignment(Qt::AlignCenter);
        return b;
    };
    Text1 = box("Text1", QStringLiteral("00"), 10);
    Text2 = box("Text2", QStringLiteral("00"), 70);
    Text3 = box("Text3", QStringLiteral("00"), 130);
    // Colons sit between the hours, minutes and seconds boxes.
    for (const auto& [x, text] : { std::pair { 56, u":" }, std::pair { 116, u":" } }) {
        auto* colon = new QLabel(QString::fromUtf16(text), Picture1);
        colon->setGeometry(x, 10, 12, 26);
    }
    const auto check = [this](const char* name, const QString& text, int x, int y) {
        auto* c = new QCheckBox(text, Picture1);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(x, y, 110, 24);
        c->setFocusPolicy(Qt::NoFocus);
        return c;
    };
    Check1 = check("Check1", QStringLiteral("后10秒音效"), 10, 44);
    // Text6 is created on the top row and then moved beside Check1, the warning-sound option it
    // belongs with.
    Text6 = box("Text6", QStringLiteral("00"), 120);
    Text6->move(120, 44);
    Check2 = check("Check2", QStringLiteral("正计时"), 10, 74);
    Check4 = check("Check4", QStringLiteral("倒计时关机"), 10, 104);
    Check5 = check("Check5", QStringLiteral("全屏显示"), 10, 134);
    Check3 = check("Check3", QStringLiteral("最小化隐藏"), 10, 164);

    const auto push = [this](const char* name, const QString& text, QRect at) {
        auto* b = new QPushButton(text, Picture1);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(at);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    Command4 = push("Command4", QStringLiteral("确定"), QRect(190, 10, 60, 26));
    Command5 = push("Command5", QStringLiteral("字体样式"), QRect(10, 198, 100, 28));
    Command8 = push("Command8", QStringLiteral("×"), QRect(kPanelSize.width() - 30, 4, 26, 22));
    // OK shows only while the panel is being edited. Its visibility is passed to m_clock.start and
    // reported in hotKeyState.
    Command4->hide();

    Combo1 = new QComboBox(Picture1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    // With NoInsert, Enter does not add names itself; the returnPressed handler below adds them
    // and skips duplicates.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setEditText(QStringLiteral("人名"));
    Combo1->setGeometry(270, 10, 160, 26);

    File1 = new QListWidget(Picture1);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(270, 44, 160, 182);

    List1 = new QListWidget(Picture1);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(440, 34, kPanelSize.width() - 450, 192);
    List1->addItems(instructionLines());
    // The speaker starts as the combo's placeholder text.
    m_speaker = Combo1->currentText();
    // Recorded results go into List1 after the instruction lines already there.
    m_recorder = std::make_unique<ResultsRecorder>(List1);
}

void Form4::connectControls()
{
    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form4::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form4::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form4::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form4::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form4::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &Form4::Command8_Click);
    connect(File1, &QListWidget::itemClicked, this, &Form4::File1_Click);
    connect(Timer1, &QTimer::timeout, this, &Form4::Timer1_Timer);

    // Every edit of a time box reaches the clock at once. apply() blocks these signals when it
    // writes the boxes, so clock output does not echo back as input.
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) { m_clock.setEntry(Entry::Hours, t); });
    connect(Text2, &QLineEdit::textChanged, this, [this](const QString& t) { m_clock.setEntry(Entry::Minutes, t); });
    connect(Text3, &QLineEdit::textChanged, this, [this](const QString& t) { m_clock.setEntry(Entry::Seconds, t); });
    connect(Text6, &QLineEdit::textChanged, this, [this](const QString& t) { m_clock.setWarningLead(t); });
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) { m_clock.setWarningSound(on); });
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) { m_clock.setCountUp(on); });
    connect(Check4, &QCheckBox::toggled, this, [this](bool on) { m_clock.setPowerOffAtEnd(on); });
    // The signals were connected after the boxes got their initial text, so the starting values
    // are handed to the clock here.
    m_clock.setEntries(Text1->text(), Text2->text(), Text3->text());
    m_clock.setWarningLead(Text6->text());

    connect(Combo1, &QComboBox::activated, this, [this](int index) { setSpeaker(Combo1->itemText(index)); });
    // textEdited fires only for typing, not for setText, so only the operator's own input marks
    // the box as picked.
    connect(Combo1->lineEdit(), &QLineEdit::textEdited, this, [this] { m_namesBoxPicked = true; });
    connect(Combo1->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString name = Combo1->currentText();
        // An exact match already in the list is not added a second time.
        if (Combo1->findText(name, Qt::MatchExactly) < 0)
            Combo1->addItem(name);
        setSpeaker(name);
    });

    connect(sock, &link::SocketArray::connectionRequest, this, &Form4::onConnectionRequest);
    // The byte count is ignored; onDataArrival reads by socket index.
    connect(sock, &link::SocketArray::dataArrival, this, [this](int index, qint64) { onDataArrival(index); });
    connect(sock, &link::SocketArray::error, this,
        [this](int, int, const QString&) { printStatus(QStringLiteral("连接错误！")); });
}

void Form4::Form_Load()
{
    // Scale factors come from the whole screen, while the window takes the available area (without
    // taskbars) unless a size override is set.
    m_factors = screenFactors(screenSize());
    const QScreen* s = screen();
    QSize size = screenSize();
    if (!m_screenOverride && s)
        size = s->availableGeometry().size();
    resize(size);
    centreOnScreen();
    applyShape();
    apply(m_clock.load());
    fillHundredths();
    // The baseline is taken after the resize, so applyLayout scales from the loaded size.
    resizeInit();
    fitTitle();
    applyLayout();
    // One filter on the whole application sees the hot keys wherever the
    // focus is, and the title, list and entry-box events too; a second one
    // on those controls would handle each of their events twice.
    qApp->installEventFilter(this);
    m_loaded = true;
    // Asked over the open window, not before it.
    QTimer::singleShot(0, this, &Form4::offerRecovery);
}

void Form4::unload()
{
    // Guards against a second close, so the timer stop, socket close, filter removal and closed()
    // signal each happen once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    Timer1->stop();
    sock->closeAll();
    if (m_loaded)
        qApp->removeEventFilter(this);
    m_loaded = false;
    hide();
    emit closed();
}

void Form4::closeEvent(QCloseEvent* event)
{
    unload();
    QWidget::closeEvent(event);
}

void Form4::message(const QString& text)
{
    m_prompts->showMessage(this, text);
}

// ----- the clock -------------------------------------------------------------------

void Form4::apply(const ClockUpdate& u)
{
    // Each part of the update is optional, and parts left unset leave their widgets untouched, so
    // one update changes only what the clock decided.
    for (const QString& text : u.messages)
        message(text);
    // A label repaints only when its text changes.
    if (u.clockText)
        Label1->setText(*u.clockText);
    if (u.hundredthsText)
        Label2->setText(*u.hundredthsText);
    QLineEdit* boxes[3] = { Text1, Text2, Text3 };
    for (int i = 0; i < 3; ++i)
        if (u.entries[std::size_t(i)] && boxes[i]->text() != *u.entries[std::size_t(i)]) {
            const QSignalBlocker quiet(boxes[i]);
            boxes[i]->setText(*u.entries[std::size_t(i)]);
        }
    if (u.entriesEnabled)
        for (QLineEdit* b : boxes)
            b->setEnabled(*u.entriesEnabled);
    if (u.startEnabled)
        Command1->setEnabled(*u.startEnabled);
    if (u.stopEnabled)
        Command2->setEnabled(*u.stopEnabled);
    if (u.settingsEnabled)
        Command3->setEnabled(*u.settingsEnabled);
    if (u.resetEnabled)
        Command7->setEnabled(*u.resetEnabled);
    if (u.tickTimerOn)
        *u.tickTimerOn ? Timer1->start(ContestClock::kMsPerHundredth) : Timer1->stop();
    platform::MusicPlayer* player = platform::services().music;
    for (const PlayerCommand& c : u.player) {
        // The poller repeats its commands at every look: only changes reach the player.
        switch (c.kind) {
        case PlayerCommand::Kind::Enable:
            if (!player->isEnabled())
                player->setEnabled(true);
            break;
        case PlayerCommand::Kind::Disable:
            if (player->isEnabled())
                player->setEnabled(false);
            break;
        case PlayerCommand::Kind::Silence:
            if (!player->address().isEmpty())
                player->setAddress(QString());
            break;
        case PlayerCommand::Kind::Play:
            player->setAddress(c.address);
            break;
        }
    }
    if (u.resetPrintCursor)
        m_printCursor = ContestClock::kPrintCursorAfterReset;
    if (u.wipeWindow)
        wipe();
    // Only a normal window is recentred, so a maximized, minimized or full-screen window is never
    // moved.
    if (u.recentreWindow && !isMaximized() && !isMinimized() && !isFullScreen())
        centreOnScreen();
    if (u.powerOffNow)
        platform::services().powerOff->powerOff(0);
    // The poller's first look, when confirm arms it; later looks ride on the tick.
    if (u.pollerOn && *u.pollerOn)
        pollWarning();
}

// The sound lookup is passed as a callback, so m_clock decides when the program directory is
// searched.
void Form4::pollWarning()
{
    apply(m_clock.poll([this] { return findWarningSound(m_programDir); }));
}

void Form4::Timer1_Timer()
{
    const qint64 now = platform::services().clock->tickMs();
    apply(m_clock.tick(now));
    // The warning moment is a value of the clock, so it is due only when a tick changed the value.
    if (m_clock.pollerOn())
        pollWarning();
    // Wake at the next hundredth of the count, wherever this tick fell.
    if (Timer1->isActive()) {
        // The interval is written only when it changes; the next wait is whatever
        // msToNextHundredth reports for this tick's time.
        const int next = m_clock.msToNextHundredth(now);
        if (Timer1->interval() != next)
            Timer1->setInterval(next);
    }
}

void Form4::Command1_Click()
{
    // The clock reads the boxes as they are now.
    m_clock.setEntries(Text1->text(), Text2->text(), Text3->text());
    // The second argument tells the clock whether the settings panel is still open for editing.
    apply(m_clock.start(platform::services().clock->tickMs(), Command4->isVisible()));
}

void Form4::Command2_Click()
{
    apply(m_clock.stop());
}

void Form4::Command7_Click()
{
    apply(m_clock.reset());
}

// Returns true to swallow the key. Keys whose text is not exactly one character pass untouched. A
// message from the verdict is shown before any replacement text is written into the box.
bool Form4::filterEntryKey(QLineEdit* box, QKeyEvent* key)
{
    const QString typed = key->text();
    if (typed.size() != 1)
        return false;
    KeyVerdict v;
    if (box == Text6)
        v = ContestClock::filterLeadKey(box->text(), typed.front());
    else
        v = ContestClock::filterEntryKey(box == Text1 ? Entry::Hours
                : box == Text2                        ? Entry::Minutes
                                                      : Entry::Seconds,
            box->text(), typed.front());
    if (!v.message.isEmpty())
        message(v.message);
    if (v.replacement)
        box->setText(*v.replacement);
    return !v.accept;
}

// ----- the settings panel -------------------------------------------------------------

void Form4::Command3_Click()
{
    // Opening the panel unlocks the time boxes and options, shows OK and hides Settings and the
    // close button, so OK is the way out.
    for (QLineEdit* b : { Text1, Text2, Text3 }) {
        b->show();
        b->setEnabled(true);
    }
    Command4->show();
    Command3->hide();
    Picture1->show();
    Picture1->raise();
    fillPictureList();
    Command8->hide();
    for (QCheckBox* c : { Check1, Check2, Check3, Check4, Check5 })
        c->setEnabled(true);
    Text6->setEnabled(true);
}

// The boxes are read again before confirming. A refused update still shows its messages, but then
// leaves the panel open with OK showing.
void Form4::Command4_Click()
{
    m_clock.setEntries(Text1->text(), Text2->text(), Text3->text());
    const ClockUpdate u = m_clock.confirm();
    apply(u);
    if (u.refused)
        return;
    Command4->hide();
    // Settings returns only if the main buttons are showing, so buttons hidden by a hot key stay
    // hidden.
    if (Command1->isVisible())
        Command3->show();
    // Full screen follows Check5, and the switch happens only when the checkbox and the current
    // mode disagree.
    if (Check5->isChecked() && !m_fullScreen)
        enterFullScreen();
    else if (!Check5->isChecked() && m_fullScreen)
        leaveFullScreen();
    Command8->show();
    for (QCheckBox* c : { Check1, Check2, Check3, Check4, Check5 })
        c->setEnabled(false);
    Text6->setEnabled(false);
    // A name the relay sent stays until the operator picks or types another.
    if (m_namesBoxPicked && Combo1->currentText() != Label4->text())
        setSpeaker(Combo1->currentText());
}

void Form4::Command8_Click()
{
    // Hiding the panel sends the Hide event that eventFilter uses to pull focus back to the
    // window.
    Picture1->hide();
    Command8->hide();
}

void Form4::Command5_Click()
{
    // Nothing changes when no source is set or the source returns no style.
    if (!m_deskTextStyle)
        return;
    const std::optional<DeskTextStyle> style = m_deskTextStyle();
    if (!style)
        return;
    // Colour and family are applied to all four labels; each label keeps its own point size.
    for (QLabel* l : { Label1, Label2, Label3, Label4 }) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, style->colour);
        l->setPalette(p);
        QFont f = l->font();
        f.setFamily(style->fontName);
        l->setFont(f);
    }
}

void Form4::setSpeaker(const QString& name)
{
    // From here on, Command4_Click may replace the name with the combo's text.
    m_namesBoxPicked = true;
    m_speaker = name;
    Label4->setText(name);
}

void Form4::Label3_Click()
{
    // A cancelled or empty answer keeps the old title. The title is refitted and the help shown
    // either way.
    const std::optional<QString> answer = m_prompts->askText(this, QStringLiteral("比赛标题："));
    if (answer && !answer->isEmpty())
        Label3->setText(*answer);
    fitTitle();
    message(kHotKeyHelp);
}

void Form4::fitTitle()
{
    // The print font's line height feeds the fit together with the title's point size, its
    // character count and the window width.
    QFont print(QStringLiteral("宋体"));
    print.setPointSizeF(m_printFontSize);
    const TitleFit f = contest::fitTitle(
        QFontMetrics(print).height(), Label3->font().pointSizeF(), int(Label3->text().size()), width());
    // Only left, width and height change; the title keeps its vertical position.
    Label3->setGeometry(f.left, Label3->y(), f.width, f.height);
}

// ----- hot keys --------------------------------------------------------------------------

HotKeyState Form4::hotKeyState() const
{
    // A snapshot of the button states lets hotKeyActions offer only keys whose button could act
    // now.
    HotKeyState s;
    s.startEnabled = Command1->isEnabled();
    s.stopEnabled = Command2->isEnabled();
    s.recordEnabled = Command6->isEnabled();
    s.settingsEnabled = Command3->isEnabled();
    s.resetEnabled = Command7->isEnabled();
    s.okVisible = Command4->isVisible();
    s.panelVisible = Picture1->isVisible();
    return s;
}

bool Form4::isUnseenControl(QObject* watched) const
{
    auto* w = qobject_cast<QWidget*>(watched);
    // True only for this window's own descendants that are hidden or disabled. The window itself
    // and widgets of other windows are never counted.
    return w && w != this && isAncestorOf(w) && (!w->isVisible() || !w->isEnabled());
}

bool Form4::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Picture1 && event->type() == QEvent::Hide) {
        // Keys must not go on into a control nobody can see.
        if (QWidget* focused = focusWidget(); !focused || Picture1->isAncestorOf(focused))
            setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Keys are left alone before Form_Load and after unload.
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (keyEvent && m_loaded) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key is offered to its receiver first and then to each parent:
        // act on it once, where it first lands inside this window.
        QWidget* target = focusWidget() ? focusWidget() : this;
        // A hidden or disabled control never takes a key, whatever the focus says.
        const bool unseen = isUnseenControl(watched);
        // Releases never fire hot keys. A press fires only on its first receiver and only while
        // the window is visible.
        if (event->type() == QEvent::KeyPress && watched == target && isVisible()) {
            for (HotKey k : hotKeyActions(key->key(), key->modifiers(), hotKeyState()))
                hotKey(k);
        }
        if (unseen) {
            // Focus stuck on an unseen control is moved back to the window.
            if (event->type() == QEvent::KeyPress && QWidget::focusWidget() == watched)
                setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        // Only the three time boxes and Text6 filter typed characters.
        if (auto* box = qobject_cast<QLineEdit*>(watched);
            box && (box == Text1 || box == Text2 || box == Text3 || box == Text6))
            return filterEntryKey(box, key);
        return false;
    }
    if (watched == Label3 && event->type() == QEvent::MouseButtonRelease) {
        Label3_Click();
        // The title's release is consumed after opening the prompt.
        return true;
    }
    if (watched == List1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        List1_Click();
        // The list's release is not consumed, so the list still handles its own click.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void Form4::setMainButtonsVisible(bool shown)
{
    // Only the five main buttons are affected; OK and the panel keep their state.
    for (QPushButton* b : { Command3, Command7, Command6, Command2, Command1 })
        b->setVisible(shown);
}

void Form4::moveClock(int dx, int dy)
{
    // Both clock labels move by the same offset, so they keep their relative position.
    Label1->move(Label1->pos() + QPoint(dx, dy));
    Label2->move(Label2->pos() + QPoint(dx, dy));
}

// Each step changes the point size and the height by the same amount, both clamped to at least 1;
// width is unchanged. applyLayout resets these fonts on the next resize.
void Form4::growClock(int by)
{
    for (QLabel* l : { Label1, Label2 }) {
        QFont f = l->font();
        f.setPointSize(std::max(1, f.pointSize() + by));
        l->setFont(f);
        l->resize(l->width(), std::max(1, l->height() + by));
    }
}

void Form4::growTitle(int by)
{
    for (QLabel* l : { Label3, Label4 }) {
        QFont f = l->font();
        f.setPointSize(std::max(1, f.pointSize() + by));
        l->setFont(f);
        l->resize(l->width(), std::max(1, l->height() + by));
    }
    // The speaker moves down by the size step, so it stays clear of the grown title. The title's
    // box is then refitted.
    Label4->move(Label4->x(), Label4->y() + by);
    fitTitle();
}

void Form4::hotKey(HotKey key)
{
    // Button keys call the same handlers as clicks, so a key is held to the same clock rules as a
    // button.
    switch (key) {
    case HotKey::Start:
        Command1_Click();
        break;
    case HotKey::Stop:
        Command2_Click();
        break;
    case HotKey::Record:
        Command6_Click();
        break;
    case HotKey::OpenPanel:
        Command3_Click();
        break;
    case HotKey::Reset:
        Command7_Click();
        break;
    case HotKey::HideButtons:
        setMainButtonsVisible(false);
        break;
    case HotKey::ShowButtons:
        setMainButtonsVisible(true);
        break;
    case HotKey::OpaqueBackground:
        m_background = kNormalBackground;
        // The hundredths are filled again after each background change.
        fillHundredths();
        update();
        break;
    case HotKey::SeeThrough:
        m_layered = true;
        m_background = kSeeThroughKey;
        m_picture = QPixmap();
        fillHundredths();
        update();
        message(QStringLiteral("使用透明背景会取消“系统字体边缘平滑效果”请注销或重启电脑使效果生效。"));
        break;
    case HotKey::ClockLeft:
        moveClock(-10, 0);
        break;
    case HotKey::ClockRight:
        moveClock(10, 0);
        break;
    case HotKey::ClockUp:
        moveClock(0, -10);
        break;
    case HotKey::ClockDown:
        moveClock(0, 10);
        break;
    case HotKey::ClockBigger:
        growClock(1);
        break;
    case HotKey::ClockSmaller:
        growClock(-1);
        break;
    case HotKey::TitleUp:
    case HotKey::TitleDown:
        for (QLabel* l : { Label3, Label4 })
            l->move(l->x(), l->y() + (key == HotKey::TitleUp ? -10 : 10));
        break;
    case HotKey::TitleSmaller:
        growTitle(-1);
        break;
    case HotKey::TitleBigger:
        growTitle(1);
        break;
    case HotKey::Return:
        returnFromAnnouncement();
        break;
    case HotKey::OpenLink:
        openLink();
        break;
    case HotKey::CloseLink:
        closeLink();
        break;
    case HotKey::Announce:
        announce();
        break;
    case HotKey::LoadTotals:
        loadTotals();
        break;
    }
}

// ----- layout ---------------------------------------------------------------------------

void Form4::resizeInit()
{
    // The baseline size that resizeForm scales from, set at load and after leaving full screen.
    m_initial = size();
}

void Form4::applyLayout()
{
    LayoutInput in;
    in.drawing = size();
    in.initial = m_initial;
    in.factors = m_factors;
    in.title = Label3->size();
    in.speaker = Label4->size();
    const ContestLayout l = resizeForm(in);
    Label1->setGeometry(l.clock);
    Label1->setFont(displayFont(l.clockFontSize));
    Label2->setFont(displayFont(l.hundredthsFontSize));
    // The hundredths' box is shorter than its font: it grows to show the digits whole.
    Label2->setGeometry(
        l.hundredths.adjusted(0, 0, 0, std::max(0, Label2->fontMetrics().height() - l.hundredths.height())));
    Label3->setGeometry(l.title);
    Label4->setGeometry(l.speaker);
    Command3->move(l.settings);
    Command7->move(l.reset);
    Command6->move(l.record);
    Command2->move(l.stop);
    Command1->move(l.start);
    Picture1->move(l.panel);
}

void Form4::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No shape is applied in full screen, where enterFullScreen cleared the mask.
    if (!m_fullScreen)
        applyShape();
    applyLayout();
}

void Form4::centreOnScreen()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    // The frame is included, so the whole window, not just its client area, sits centred in the
    // available area.
    QRect r = frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    move(r.topLeft());
}

void Form4::enterFullScreen()
{
    m_fullScreen = true;
    // The projector is usually another screen: scale to the one the window is on.
    if (!m_screenOverride)
        m_factors = screenFactors(screenSize());
    clearMask();
    if (m_screenOverride) {
        // A pretended screen (pictures, measurements): fill it ourselves, as
        // the platform would size a full-screen window to its real screen.
        setGeometry(QRect(QPoint(0, 0), *m_screenOverride));
        show();
    } else {
        showFullScreen();
    }
    // The screen is wiped after the switch.
    wipe();
}

void Form4::leaveFullScreen()
{
    m_fullScreen = false;
    showNormal();
    applyShape();
    // Later layouts scale from the restored normal size.
    resizeInit();
}

QStringList Form4::results() const
{
    // The lines come back in list order, including any instruction lines still in the list.
    QStringList lines;
    for (int i = 0; i < List1->count(); ++i)
        lines << List1->item(i)->text();
    return lines;
}

} // namespace tamsel::contest
