/*
 * The contest timer window. It builds the clock, title and speaker labels, the buttons and the
 * settings panel with its results list. Every action is passed to ContestClock, and the
 * ClockUpdate it returns is applied to the widgets, the tick timer, the music player and the
 * power-off service. Hot keys, clicks on the title and clicks on the list reach the window through
 * one application-wide event filter. load installs this filter, and unload or the destructor
 * removes it, so keys do nothing before load. Prompts go through a replaceable ContestPrompts
 * object, which falls back to the built-in modal one.
 */
#include "desk/contest/contestwindow.h"
#include "desk/contest/contestwindowsizes.h"

#include "common/link/socketarray.h"
#include "common/platform/services.h"
#include "common/text/gbk.h"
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

using namespace sizes;

// The opaque background colour. The HotKey::OpaqueBackground action goes back to this colour.
const QColor ContestWindow::kNormalBackground = QColor(208, 233, 248);
// The colour painted as the background when see-through is chosen, used as the transparency key
// together with WA_TranslucentBackground.
const QColor ContestWindow::kSeeThroughKey = QColor(255, 255, 192);
const QString ContestWindow::kHotKeyHelp = QStringLiteral(
    "热键：F1 开始 ；F4和回车=记录 ；F5停止 ；F10 F11隐藏显示按钮； F9清零 ； F8设置 ；小键盘 + -调大小 ； “ctrl "
    "+方向键” 和“shift +方向”调标签位置。ALT +M,N --公布成绩/返回。ALT+D:加载总成绩到列表。ctrl "
    "+K/L--打开/关闭连线。ctrl "
    "+T/R--开启关闭背景透明。设置里点击人名下方列表更换目录下DATA中图片为背景");

namespace {

// Creates a label of type Label, which can be a PrerenderedLabel, and hands it back as a QLabel.
// Mouse events are kept on the label so that a release on the title label reaches eventFilter and
// opens the title prompt.
template <typename Label = QLabel> QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new Label(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return label;
}

} // namespace

// The order of steps matters. m_modal must exist before m_prompts points at it. The controls and
// the panel must exist before connectControls wires their signals, and buildPanel needs
// resultsList before it creates the recorder.
ContestWindow::ContestWindow(QString programDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_programDir(std::move(programDir))
    , m_modal(std::make_unique<ModalContestPrompts>())
    , m_background(kNormalBackground)
{
    m_prompts = m_modal.get();
    setObjectName(QStringLiteral("contestWindow"));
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

ContestWindow::~ContestWindow()
{
    // The filter is removed only when load installed it and unload has not already removed it,
    // because unload clears m_loaded.
    if (m_loaded)
        qApp->removeEventFilter(this);
}

void ContestWindow::setPrompts(ContestPrompts* prompts)
{
    // A null argument puts the built-in modal prompts back, so m_prompts is never null.
    m_prompts = prompts ? prompts : m_modal.get();
}

void ContestWindow::setDeskTextStyleSource(std::function<std::optional<DeskTextStyle>()> source)
{
    m_deskTextStyle = std::move(source);
}

void ContestWindow::setScreenSize(QSize pixels)
{
    // An override wins over the real screen in screenSize. In load it also gives the window the
    // full size instead of the screen's available area.
    m_screenOverride = pixels;
}

QSize ContestWindow::screenSize() const
{
    if (m_screenOverride)
        return *m_screenOverride;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // 1366×768 is used only when Qt reports no screen at all.
    return s ? s->geometry().size() : QSize(1366, 768);
}

void ContestWindow::buildControls()
{
    // The clock's digits change a hundred times a second: drawn from ready images.
    clockLabel = makeLabel<PrerenderedLabel>(this, "clockLabel", QStringLiteral("00:00:00"));
    hundredthsLabel = makeLabel<PrerenderedLabel>(this, "hundredthsLabel", QStringLiteral(":00"));
    titleLabel = makeLabel(this, "titleLabel", QStringLiteral("比赛计时"));
    speakerLabel = makeLabel(this, "speakerLabel", QStringLiteral("演讲者姓名"));
    // All four labels are aligned top-left first, then the title and the speaker are centred
    // instead.
    for (QLabel* l : { clockLabel, hundredthsLabel, titleLabel, speakerLabel })
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    titleLabel->setAlignment(Qt::AlignCenter);
    speakerLabel->setAlignment(Qt::AlignCenter);
    clockLabel->resize(kClockBox);
    hundredthsLabel->resize(kHundredthsBox);
    titleLabel->setFont(displayFont(kTitleFontSize));
    speakerLabel->setFont(displayFont(kSpeakerFontSize));
    speakerLabel->resize(kSpeakerBox);
    titleLabel->setCursor(Qt::PointingHandCursor);

    // Buttons never take focus, so a click leaves the key focus where it was and the hot-key
    // filter keeps finding the same target.
    const auto button = [this](const char* name, ContestButton kind, const QString& tip) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(contestButtonIcon(kind));
        b->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
        b->setFixedSize(kButtonSize, kButtonSize);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    startButton = button("startButton", ContestButton::Start, QStringLiteral("开始 F1"));
    stopButton = button("stopButton", ContestButton::Stop, QStringLiteral("停止 F5"));
    settingsButton = button("settingsButton", ContestButton::Settings, QStringLiteral("设置 F8"));
    recordButton = button("recordButton", ContestButton::Record, QStringLiteral("记录 F4"));
    resetButton = button("resetButton", ContestButton::Reset, QStringLiteral("清零 F9"));

    // The display changes once a hundredth: the tick wakes at each change
    // and no more often (see tick).
    tickTimer = new QTimer(this);
    tickTimer->setObjectName(QStringLiteral("tickTimer"));
    // The first interval is one hundredth. tick then re-sets the interval to the time left until
    // the next hundredth.
    tickTimer->setInterval(ContestClock::kMsPerHundredth);
    tickTimer->setTimerType(Qt::PreciseTimer);

    relayLinks = new link::SocketArray(this);

    // Small and out of the way: the audience sees the big screen too.
    statusLine = new QLabel(this);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    QFont small(QStringLiteral("宋体"));
    small.setPointSize(kStatusFontSize);
    statusLine->setFont(small);
    statusLine->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    statusLine->setWordWrap(true);
    statusLine->hide();

    // A zero-interval single shot fires once, after the current event has been handled. Several
    // starts before it fires still give only one keepRecovery call.
    m_recoveryDue = new QTimer(this);
    m_recoveryDue->setSingleShot(true);
    m_recoveryDue->setInterval(0);
    // A one-minute single shot. When it fires, connectControls clears the notice by calling notice
    // with an empty string.
    m_noticeShown = new QTimer(this);
    m_noticeShown->setSingleShot(true);
    m_noticeShown->setInterval(60000);
}

void ContestWindow::buildPanel()
{
    settingsPanel = new QFrame(this);
    settingsPanel->setObjectName(QStringLiteral("settingsPanel"));
    settingsPanel->setFrameShape(QFrame::Box);
    settingsPanel->setAutoFillBackground(true);
    settingsPanel->resize(kPanelSize);
    settingsPanel->hide();

    const auto box = [this](const char* name, const QString& text, int x) {
        auto* b = new QLineEdit(text, settingsPanel);
        b->setObjectName(QString::fromLatin1(name));
        // Every box is placed on the top row at y 10. A box meant for another row is moved after
        // it is created.
        b->setGeometry(x, 10, 44, 26);
        b->setAlignment(Qt::AlignCenter);
        return b;
    };
    hoursBox = box("hoursBox", QStringLiteral("00"), 10);
    minutesBox = box("minutesBox", QStringLiteral("00"), 70);
    secondsBox = box("secondsBox", QStringLiteral("00"), 130);
    // The two colons sit between the hours, minutes and seconds boxes.
    for (const auto& [x, text] : { std::pair { 56, u":" }, std::pair { 116, u":" } }) {
        auto* colon = new QLabel(QString::fromUtf16(text), settingsPanel);
        colon->setGeometry(x, 10, 12, 26);
    }
    const auto check = [this](const char* name, const QString& text, int x, int y) {
        auto* c = new QCheckBox(text, settingsPanel);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(x, y, 110, 24);
        c->setFocusPolicy(Qt::NoFocus);
        return c;
    };
    warningSoundCheck = check("warningSoundCheck", QStringLiteral("后10秒音效"), 10, 44);
    warningLeadBox = box("warningLeadBox", QStringLiteral("00"), 120);
    // Moved beside the warning-sound check box, on that check box's row.
    warningLeadBox->move(120, 44);
    countUpCheck = check("countUpCheck", QStringLiteral("正计时"), 10, 74);
    powerOffCheck = check("powerOffCheck", QStringLiteral("倒计时关机"), 10, 104);
    fullScreenCheck = check("fullScreenCheck", QStringLiteral("全屏显示"), 10, 134);
    hideOnMinimiseCheck = check("hideOnMinimiseCheck", QStringLiteral("最小化隐藏"), 10, 164);
    auto* relayCaption = new QLabel(QStringLiteral("中继地址"), settingsPanel);
    relayCaption->setGeometry(120, 104, 140, 22);
    relayAddressBox = new QLineEdit(settingsPanel);
    relayAddressBox->setObjectName(QStringLiteral("relayAddressBox"));
    relayAddressBox->setPlaceholderText(QStringLiteral("空：先连上的中继"));
    relayAddressBox->setGeometry(120, 128, 140, 26);

    const auto push = [this](const char* name, const QString& text, QRect at) {
        auto* b = new QPushButton(text, settingsPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(at);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    confirmButton = push("confirmButton", QStringLiteral("确定"), QRect(190, 10, 60, 26));
    textStyleButton = push("textStyleButton", QStringLiteral("字体样式"), QRect(10, 198, 100, 28));
    closePanelButton = push("closePanelButton", QStringLiteral("×"), QRect(kPanelSize.width() - 30, 4, 26, 22));
    // Confirm shows only while the panel is being edited; openSettingsPanel shows it.
    confirmButton->hide();

    namesCombo = new QComboBox(settingsPanel);
    namesCombo->setObjectName(QStringLiteral("namesCombo"));
    namesCombo->setEditable(true);
    // Typed names are not added on their own. The returnPressed handler adds each new name once.
    namesCombo->setInsertPolicy(QComboBox::NoInsert);
    namesCombo->setEditText(QStringLiteral("人名"));
    namesCombo->setGeometry(270, 10, 160, 26);

    pictureList = new QListWidget(settingsPanel);
    pictureList->setObjectName(QStringLiteral("pictureList"));
    pictureList->setGeometry(270, 44, 160, 182);

    resultsList = new QListWidget(settingsPanel);
    resultsList->setObjectName(QStringLiteral("resultsList"));
    resultsList->setGeometry(440, 34, kPanelSize.width() - 450, 192);
    // The list opens with the instruction lines. The speaker starts as the combo's placeholder
    // text.
    resultsList->addItems(instructionLines());
    m_speaker = namesCombo->currentText();
    m_recorder = std::make_unique<ResultsRecorder>(resultsList);

    pageHintLabel = new QLabel(QStringLiteral("公布成绩（Alt+M）多于一页时：PgDn 下一页，PgUp 上一页"), settingsPanel);
    pageHintLabel->setObjectName(QStringLiteral("pageHintLabel"));
    pageHintLabel->setWordWrap(true);
    pageHintLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pageHintLabel->setGeometry(120, 162, 144, 64);

    // Kept to grow the panel on a big screen (applyInterfaceScale).
    for (QWidget* w : settingsPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        m_panelDesign.emplace_back(w, w->geometry());
    // The panel's design font size, kept with the geometries so the scale can be applied from the
    // design values.
    m_panelPoints = settingsPanel->font().pointSizeF();
}

void ContestWindow::connectControls()
{
    connect(startButton, &QPushButton::clicked, this, &ContestWindow::startClock);
    connect(stopButton, &QPushButton::clicked, this, &ContestWindow::stopClock);
    connect(settingsButton, &QPushButton::clicked, this, &ContestWindow::openSettingsPanel);
    connect(confirmButton, &QPushButton::clicked, this, &ContestWindow::confirmSettings);
    connect(textStyleButton, &QPushButton::clicked, this, &ContestWindow::copyDeskTextStyle);
    connect(recordButton, &QPushButton::clicked, this, &ContestWindow::recordTime);
    connect(resetButton, &QPushButton::clicked, this, &ContestWindow::resetClock);
    connect(closePanelButton, &QPushButton::clicked, this, &ContestWindow::closeSettingsPanel);
    connect(pictureList, &QListWidget::itemClicked, this, &ContestWindow::showChosenPicture);
    connect(tickTimer, &QTimer::timeout, this, &ContestWindow::tick);

    // Each edit of a box goes straight to the clock, so the clock and the boxes never disagree.
    connect(hoursBox, &QLineEdit::textChanged, this, [this](const QString& t) { m_clock.setEntry(Entry::Hours, t); });
    connect(
        minutesBox, &QLineEdit::textChanged, this, [this](const QString& t) { m_clock.setEntry(Entry::Minutes, t); });
    connect(
        secondsBox, &QLineEdit::textChanged, this, [this](const QString& t) { m_clock.setEntry(Entry::Seconds, t); });
    connect(warningLeadBox, &QLineEdit::textChanged, this, [this](const QString& t) { m_clock.setWarningLead(t); });
    connect(warningSoundCheck, &QCheckBox::toggled, this, [this](bool on) { m_clock.setWarningSound(on); });
    connect(countUpCheck, &QCheckBox::toggled, this, [this](bool on) { m_clock.setCountUp(on); });
    connect(powerOffCheck, &QCheckBox::toggled, this, [this](bool on) { m_clock.setPowerOffAtEnd(on); });
    // Seeds the clock with the boxes' starting text, since textChanged fires only when the text
    // later changes.
    m_clock.setEntries(hoursBox->text(), minutesBox->text(), secondsBox->text());
    m_clock.setWarningLead(warningLeadBox->text());

    // activated fires only when the user picks an item, not when the list is filled from code.
    connect(namesCombo, &QComboBox::activated, this, [this](int index) { setSpeaker(namesCombo->itemText(index)); });
    // textEdited fires only for the user's typing, not for setText. The flag then lets
    // confirmSettings put the typed name on screen.
    connect(namesCombo->lineEdit(), &QLineEdit::textEdited, this, [this] { m_namesBoxPicked = true; });
    connect(namesCombo->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString name = namesCombo->currentText();
        if (namesCombo->findText(name, Qt::MatchExactly) < 0)
            namesCombo->addItem(name);
        setSpeaker(name);
    });

    connect(relayAddressBox, &QLineEdit::editingFinished, this, &ContestWindow::applyRelayAddress);
    connect(m_recoveryDue, &QTimer::timeout, this, &ContestWindow::keepRecovery);
    connect(m_noticeShown, &QTimer::timeout, this, [this] { notice(QString()); });

    connect(relayLinks, &link::SocketArray::connectionRequest, this, &ContestWindow::onConnectionRequest);
    connect(relayLinks, &link::SocketArray::closed, this, &ContestWindow::onLinkClosed);
    // The byte count the link reports is dropped; onDataArrival gets only the link index.
    connect(relayLinks, &link::SocketArray::dataArrival, this, [this](int index, qint64) { onDataArrival(index); });
    connect(relayLinks, &link::SocketArray::error, this,
        [this](int, int, const QString&) { printStatus(QStringLiteral("连接错误！")); });
}

void ContestWindow::load()
{
    // The size factors and the interface scale both come from the same screen size, before the
    // window is resized.
    m_factors = screenFactors(screenSize());
    applyInterfaceScale(interfaceScale(screenSize()));
    const QScreen* s = screen();
    QSize size = screenSize();
    // With no override, the window takes the screen's available area, which leaves room for the
    // task bar.
    if (!m_screenOverride && s)
        size = s->availableGeometry().size();
    resize(size);
    centreOnScreen();
    applyShape();
    apply(m_clock.load());
    fillHundredths();
    // The initial size is remembered only after the resize and the first clock state. fitTitle
    // comes after the resize because it uses the window width.
    rememberInitialSize();
    fitTitle();
    applyLayout();
    // One filter on the whole application sees the hot keys wherever the
    // focus is, and the title, list and entry-box events too; a second one
    // on those controls would handle each of their events twice.
    qApp->installEventFilter(this);
    m_loaded = true;
    // Asked over the open window, not before it.
    QTimer::singleShot(0, this, &ContestWindow::offerRecovery);
}

void ContestWindow::unload()
{
    // unload runs at most once. closeEvent and other callers may both reach it, and closed is
    // emitted a single time.
    if (m_unloaded)
        return;
    m_unloaded = true;
    tickTimer->stop();
    relayLinks->closeAll();
    if (m_loaded)
        qApp->removeEventFilter(this);
    m_loaded = false;
    hide();
    emit closed();
}

void ContestWindow::closeEvent(QCloseEvent* event)
{
    unload();
    QWidget::closeEvent(event);
}

void ContestWindow::message(const QString& text)
{
    m_prompts->showMessage(this, text);
}

// ----- the clock -------------------------------------------------------------------

void ContestWindow::apply(const ClockUpdate& u)
{
    // Messages are shown before any widget changes.
    for (const QString& text : u.messages)
        message(text);
    // A label repaints only when its text changes.
    if (u.clockText)
        clockLabel->setText(*u.clockText);
    if (u.hundredthsText)
        hundredthsLabel->setText(*u.hundredthsText);
    // Each optional field of the update is applied only when present. An absent field leaves that
    // control as it is.
    QLineEdit* boxes[3] = { hoursBox, minutesBox, secondsBox };
    for (int i = 0; i < 3; ++i)
        if (u.entries[std::size_t(i)] && boxes[i]->text() != *u.entries[std::size_t(i)]) {
            // The blocker stops the new text from going back through textChanged into
            // m_clock.setEntry.
            const QSignalBlocker quiet(boxes[i]);
            boxes[i]->setText(*u.entries[std::size_t(i)]);
        }
    if (u.entriesEnabled)
        for (QLineEdit* b : boxes)
            b->setEnabled(*u.entriesEnabled);
    if (u.startEnabled)
        startButton->setEnabled(*u.startEnabled);
    if (u.stopEnabled)
        stopButton->setEnabled(*u.stopEnabled);
    if (u.settingsEnabled)
        settingsButton->setEnabled(*u.settingsEnabled);
    if (u.resetEnabled)
        resetButton->setEnabled(*u.resetEnabled);
    if (u.tickTimerOn)
        *u.tickTimerOn ? tickTimer->start(ContestClock::kMsPerHundredth) : tickTimer->stop();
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
            // Play always sets the address, even when it is the same one. Only Enable, Disable and
            // Silence skip a change the player already has.
            player->setAddress(c.address);
            break;
        }
    }
    if (u.resetPrintCursor)
        m_printCursor = ContestClock::kPrintCursorAfterReset;
    if (u.wipeWindow)
        wipe();
    // Recentres only a window in its normal state, never one that is maximised, minimised or full
    // screen.
    if (u.recentreWindow && !isMaximized() && !isMinimized() && !isFullScreen())
        centreOnScreen();
    if (u.powerOffNow)
        platform::services().powerOff->powerOff(0);
    // The poller's first look, when confirm arms it; later looks ride on the tick.
    if (u.pollerOn && *u.pollerOn)
        pollWarning();
}

void ContestWindow::pollWarning()
{
    apply(m_clock.poll([this] { return findWarningSound(m_programDir); }));
}

void ContestWindow::tick()
{
    const qint64 now = platform::services().clock->tickMs();
    // The clock works from the platform clock's millisecond ticks, not from counting timer
    // wake-ups.
    apply(m_clock.tick(now));
    // The warning moment is a value of the clock, so it is due only when a tick changed the value.
    if (m_clock.pollerOn())
        pollWarning();
    // Wake at the next hundredth of the count, wherever this tick fell.
    if (tickTimer->isActive()) {
        const int next = m_clock.msToNextHundredth(now);
        // The interval is set only when it differs, so a tick that falls on time does not restart
        // the timer's settings.
        if (tickTimer->interval() != next)
            tickTimer->setInterval(next);
    }
}

void ContestWindow::startClock()
{
    // The clock reads the boxes as they are now.
    m_clock.setEntries(hoursBox->text(), minutesBox->text(), secondsBox->text());
    // The serial counts only starts that turn a stopped clock into a running one. A repeated F1
    // while running, or a start the clock refused, leaves it as it is.
    const bool wasRunning = tickTimer->isActive();
    apply(m_clock.start(platform::services().clock->tickMs(), confirmButton->isVisible()));
    if (wasRunning || !tickTimer->isActive())
        return;
    ++m_countSerial;
    // A count never runs unseen: after the votes or an announcement the
    // clock comes back as with Alt+N.
    if (clockLabel->isHidden() || hundredthsLabel->isHidden())
        returnFromAnnouncement();
}

void ContestWindow::stopClock()
{
    apply(m_clock.stop());
}

void ContestWindow::resetClock()
{
    apply(m_clock.reset());
}

bool ContestWindow::filterEntryKey(QLineEdit* box, QKeyEvent* key)
{
    const QString typed = key->text();
    // Only keys that type exactly one character are judged. Backspace, arrows and similar keys
    // have no text and pass straight through.
    if (typed.size() != 1)
        return false;
    KeyVerdict v;
    if (box == warningLeadBox)
        v = ContestClock::filterLeadKey(box->text(), typed.front());
    else
        v = ContestClock::filterEntryKey(box == hoursBox ? Entry::Hours
                : box == minutesBox                        ? Entry::Minutes
                                                      : Entry::Seconds,
            box->text(), typed.front());
    if (!v.message.isEmpty())
        message(v.message);
    if (v.replacement)
        box->setText(*v.replacement);
    // Returning true swallows the key. A replacement text may still have been written into the box
    // before the key is swallowed.
    return !v.accept;
}

// ----- the settings panel -------------------------------------------------------------

void ContestWindow::openSettingsPanel()
{
    // The time boxes are shown and enabled whatever state the clock left them in, so the time can
    // always be edited.
    for (QLineEdit* b : { hoursBox, minutesBox, secondsBox }) {
        b->show();
        b->setEnabled(true);
    }
    confirmButton->show();
    settingsButton->hide();
    settingsPanel->show();
    settingsPanel->raise();
    fillPictureList();
    // While the panel is being edited, the close button is hidden, so the panel is left through
    // confirm.
    closePanelButton->hide();
    for (QCheckBox* c : { warningSoundCheck, countUpCheck, hideOnMinimiseCheck, powerOffCheck, fullScreenCheck })
        c->setEnabled(true);
    warningLeadBox->setEnabled(true);
}

void ContestWindow::confirmSettings()
{
    m_clock.setEntries(hoursBox->text(), minutesBox->text(), secondsBox->text());
    const ClockUpdate u = m_clock.confirm();
    apply(u);
    // On refusal the panel stays open with its controls enabled, so the operator can correct the
    // entries.
    if (u.refused)
        return;
    confirmButton->hide();
    // The settings button comes back only if the main buttons are showing. After HideButtons, it
    // stays hidden.
    if (startButton->isVisible())
        settingsButton->show();
    if (fullScreenCheck->isChecked() && !m_fullScreen)
        enterFullScreen();
    else if (!fullScreenCheck->isChecked() && m_fullScreen)
        leaveFullScreen();
    closePanelButton->show();
    // The options are locked until the panel is opened again.
    for (QCheckBox* c : { warningSoundCheck, countUpCheck, hideOnMinimiseCheck, powerOffCheck, fullScreenCheck })
        c->setEnabled(false);
    warningLeadBox->setEnabled(false);
    keepRecoverySoon(); // the full-screen choice
    // A name the relay sent stays until the operator picks or types another.
    if (m_namesBoxPicked && namesCombo->currentText() != speakerLabel->text())
        setSpeaker(namesCombo->currentText());
}

void ContestWindow::closeSettingsPanel()
{
    settingsPanel->hide();
    closePanelButton->hide();
}

void ContestWindow::copyDeskTextStyle()
{
    // With no source set, or a source that gives nothing, the labels keep their look.
    if (!m_deskTextStyle)
        return;
    const std::optional<DeskTextStyle> style = m_deskTextStyle();
    if (!style)
        return;
    for (QLabel* l : { clockLabel, hundredthsLabel, titleLabel, speakerLabel }) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, style->colour);
        l->setPalette(p);
        QFont f = l->font();
        // Only the colour and the font family are copied; each label keeps its own size.
        f.setFamily(style->fontName);
        l->setFont(f);
    }
}

void ContestWindow::setSpeaker(const QString& name)
{
    m_namesBoxPicked = true;
    // The GBK warning is shown only when the name actually changes, so picking the same name again
    // does not repeat it.
    const bool changed = name != m_speaker;
    m_speaker = name;
    speakerLabel->setText(name);
    // Said when the name is entered, not found out in the .txt after the contest.
    if (const QStringList lost = text::charactersGbkCannotHold(name); changed && !lost.isEmpty())
        message(kNameNotInGbkMessage.arg(lost.join(QString())));
}

void ContestWindow::editTitle()
{
    const std::optional<QString> answer = m_prompts->askText(this, QStringLiteral("比赛标题："));
    // A cancelled or empty answer keeps the old title. The title is still refitted and the hot-key
    // help still shown.
    if (answer && !answer->isEmpty()) {
        titleLabel->setText(*answer);
        keepRecoverySoon();
    }
    fitTitle();
    message(kHotKeyHelp);
}

void ContestWindow::fitTitle()
{
    QFont print(QStringLiteral("宋体"));
    print.setPointSizeF(m_printFontSize);
    // The fit is worked out from the line height of the print font at m_printFontSize, the title's
    // point size, its character count and the window width. The title keeps its vertical position.
    const TitleFit f = contest::fitTitle(
        QFontMetrics(print).height(), titleLabel->font().pointSizeF(), int(titleLabel->text().size()), width());
    titleLabel->setGeometry(f.left, titleLabel->y(), f.width, f.height);
}

// ----- hot keys --------------------------------------------------------------------------

HotKeyState ContestWindow::hotKeyState() const
{
    HotKeyState s;
    s.startEnabled = startButton->isEnabled();
    s.stopEnabled = stopButton->isEnabled();
    s.recordEnabled = recordButton->isEnabled();
    s.settingsEnabled = settingsButton->isEnabled();
    s.resetEnabled = resetButton->isEnabled();
    s.okVisible = confirmButton->isVisible();
    s.panelVisible = settingsPanel->isVisible();
    s.announcing = m_announcing;
    return s;
}

bool ContestWindow::isUnseenControl(QObject* watched) const
{
    auto* w = qobject_cast<QWidget*>(watched);
    // True only for a widget inside this window that is hidden or disabled. The window itself
    // never counts.
    return w && w != this && isAncestorOf(w) && (!w->isVisible() || !w->isEnabled());
}

bool ContestWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The panel's Hide event reaches this filter because the filter watches the whole application.
    if (watched == settingsPanel && event->type() == QEvent::Hide) {
        // Keys must not go on into a control nobody can see.
        if (QWidget* focused = focusWidget(); !focused || settingsPanel->isAncestorOf(focused))
            setFocus(Qt::OtherFocusReason);
        return false;
    }
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (keyEvent && m_loaded) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key is offered to its receiver first and then to each parent:
        // act on it once, where it first lands inside this window.
        QWidget* target = focusWidget() ? focusWidget() : this;
        // A hidden or disabled control never takes a key, whatever the focus says.
        const bool unseen = isUnseenControl(watched);
        // Hot keys act only on the event copy delivered to the focus target, and only while the
        // window is visible. Each press then acts once, even though the same event also passes
        // through the parents.
        if (event->type() == QEvent::KeyPress && watched == target && isVisible()) {
            for (HotKey k : hotKeyActions(key->key(), key->modifiers(), hotKeyState()))
                hotKey(k);
        }
        if (unseen) {
            // Moves the focus off a hidden or disabled control onto the window, so the next keys
            // land where the hot keys work.
            if (event->type() == QEvent::KeyPress && QWidget::focusWidget() == watched)
                setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        // The four number boxes get their typed characters checked by the clock's key rules.
        if (auto* box = qobject_cast<QLineEdit*>(watched);
            box && (box == hoursBox || box == minutesBox || box == secondsBox || box == warningLeadBox))
            return filterEntryKey(box, key);
        return false;
    }
    if (watched == titleLabel && event->type() == QEvent::MouseButtonRelease) {
        editTitle();
        return true;
    }
    if (watched == resultsList->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // Any click released in the list saves. Returning false lets the list still handle the
        // click itself.
        saveResults();
        return false;
    }
    // Events that no branch above claims go on to Qt unchanged.
    return QWidget::eventFilter(watched, event);
}

void ContestWindow::setMainButtonsVisible(bool shown)
{
    // F10/F11 show or hide all five main buttons together.
    for (QPushButton* b : { settingsButton, resetButton, recordButton, stopButton, startButton })
        b->setVisible(shown);
}

void ContestWindow::moveClock(int dx, int dy)
{
    clockLabel->move(clockLabel->pos() + QPoint(dx, dy));
    hundredthsLabel->move(hundredthsLabel->pos() + QPoint(dx, dy));
}

void ContestWindow::growClock(int by)
{
    for (QLabel* l : { clockLabel, hundredthsLabel }) {
        QFont f = l->font();
        // The size never drops below 1 point or 1 pixel, however often the smaller key is pressed.
        f.setPointSize(std::max(1, f.pointSize() + by));
        l->setFont(f);
        l->resize(l->width(), std::max(1, l->height() + by));
    }
}

void ContestWindow::growTitle(int by)
{
    for (QLabel* l : { titleLabel, speakerLabel }) {
        QFont f = l->font();
        f.setPointSize(std::max(1, f.pointSize() + by));
        l->setFont(f);
        l->resize(l->width(), std::max(1, l->height() + by));
    }
    // The speaker label moves down by the same amount the title grows, keeping the gap between
    // them.
    speakerLabel->move(speakerLabel->x(), speakerLabel->y() + by);
    fitTitle();
    if (m_announcing)
        showAnnouncement();
}

void ContestWindow::hotKey(HotKey key)
{
    switch (key) {
    case HotKey::Start:
        startClock();
        break;
    case HotKey::Stop:
        stopClock();
        break;
    case HotKey::Record:
        recordTime();
        break;
    case HotKey::OpenPanel:
        openSettingsPanel();
        break;
    case HotKey::Reset:
        resetClock();
        break;
    case HotKey::HideButtons:
        setMainButtonsVisible(false);
        break;
    case HotKey::ShowButtons:
        setMainButtonsVisible(true);
        break;
    case HotKey::OpaqueBackground:
        m_background = kNormalBackground;
        // The hundredths are filled again because the background they show on has changed.
        fillHundredths();
        update();
        break;
    case HotKey::SeeThrough:
        m_layered = true;
        m_background = kSeeThroughKey;
        // The background picture is dropped so that the key colour fills the window.
        m_picture = QPixmap();
        fillHundredths();
        update();
        message(QStringLiteral("使用透明背景会取消“系统字体边缘平滑效果”请注销或重启电脑使效果生效。"));
        break;
    case HotKey::ClockLeft:
        // Each press moves the clock and the hundredths together by 10 pixels.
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
        for (QLabel* l : { titleLabel, speakerLabel })
            l->move(l->x(), l->y() + (key == HotKey::TitleUp ? -10 : 10));
        if (m_announcing)
            showAnnouncement();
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
    case HotKey::NextPage:
        turnPage(1);
        break;
    case HotKey::PreviousPage:
        turnPage(-1);
        break;
    }
}

QStringList ContestWindow::results() const
{
    // Every line in the list, in order, including the instruction lines when they are still there.
    QStringList lines;
    for (int i = 0; i < resultsList->count(); ++i)
        lines << resultsList->item(i)->text();
    return lines;
}

} // namespace tamsel::contest
