#include "desk/start/countdownwidget.h"

#include "common/platform/services.h"
#include "common/platform/x11desktop.h"
#include "common/store/settingsstore.h"
#include "common/text/datetext.h"
#include "common/text/numbers.h"
#include "desk/media/helppage.h"
#include "desk/media/mediaresource.h"
#include "desk/start/afterfirstframe.h"
#include "desk/start/background.h"
#include "desk/start/countdown.h"
#include "desk/start/schedulepanel.h"
#include "desk/start/settingsactions.h"
#include "desk/start/traycommands.h"
#include "desk/start/yearlycountdown.h"
#include "desk/widget/companionfollow.h"
#include "desk/widget/framepaint.h"
#include "desk/widget/frontground.h"
#include "desk/widget/settingspanel.h"
#include "desk/widget/skins.h"
#include "desk/widget/companionwindow.h"
#include "desk/widget/opacityrule.h"
#include "desk/widget/roundedmask.h"
#include "desk/widget/storedcolour.h"
#include "desk/widget/widgetface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>

#include <cstdio>
#include <utility>

namespace tamsel::desk {
namespace {

constexpr int kTrayAttempts = 3;
constexpr int kTickMs = 100;
constexpr int kWidth = 491;
constexpr int kHeight = 349;

using Face = WidgetFace;

} // namespace

const QString CountdownWidget::kTrayTip = QStringLiteral("Tamsel计时器2.7.2.0(S)");

CountdownWidget::CountdownWidget(QString programDir, SettingsStore& store, DeskHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
    , m_programDir(std::move(programDir))
    , m_store(store)
    , m_hooks(std::move(hooks))
    , m_face(std::make_unique<WidgetFace>(this))
    , m_companion(std::make_unique<CompanionWindow>())
    , m_frameSkin(builtInFrameSkin())
    , m_buttonStrip(builtInButtonStrip())
{
    setObjectName(QStringLiteral("countdownWidget"));
    setWindowTitle(QStringLiteral("Tamsel计时器"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(kWidth, kHeight);
    m_tickTimer.setInterval(kTickMs);
    m_tickTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_tickTimer, &QTimer::timeout, this, &CountdownWidget::tick);
    // Pointer moves put the tray icon back when the desktop lost it, and
    // drive the hover hints and caption buttons.
    setMouseTracking(true);
    m_follow = new CompanionFollow(*m_companion, [this] { return m_settings.windowMode == kWindowModeNormal; }, this);
    m_follow->setFront(this);
    connectCompanion();
    // Neither the widget nor its companion has a taskbar button.
    platform::keepOffTaskbar(*this);
    platform::keepOffTaskbar(*m_companion);
    platform::repaintWhenCompositorChanges(*this);
}

CountdownWidget::~CountdownWidget() = default;

QString CountdownWidget::reminderText() const
{
    return (*m_face)[Face::Reminder]->text();
}

void CountdownWidget::load()
{
    ++m_loadCount;
    m_loaded = true;
    m_settings = DeskSettings();
    m_schedule = Schedule();
    placeTopRight(*this);

    readStoreEntries(m_settings, m_store);
    loadMset(m_settings, m_programDir);
    // 开机启动 says whether the program really starts with the system: the
    // entry may have been made or removed outside the program.
    const AutostartEntry entry = autostartEntryFor(QCoreApplication::applicationFilePath());
    m_settings.startWithSystem = platform::services().autostart->entry(entry.name).isEmpty() ? 0 : 1;
    if (std::exchange(m_reloadAfterReset, false)) {
        // The reset below holds for this start even when its save failed;
        // reading the old files again would start it over and over.
        m_settings.windowMode = kWindowModeNormal;
        m_settings.calendarMode = 0;
    }
    // Only the settings mode is special: any other stored value shows the
    // widget as normal and is written back as such.
    if (m_settings.windowMode != kWindowModeSettings)
        m_settings.windowMode = kWindowModeNormal;
    if (m_hooks.applyCalendarSettings)
        m_hooks.applyCalendarSettings(m_settings);

    m_face->setFontFace(m_settings.fontName);
    m_face->setBold(m_settings.bold == 1);

    // The pictures the first frame draws and the tray icon; the song and the
    // other files follow that frame.
    exportMedia({MediaId::TrayIcon, MediaId::Background, MediaId::Border});
    addTrayIcon();
    loadBorderPicture();
    applyBackground();
    applyOwnPicture();

    m_schedule = loadSchedule(m_programDir);
    if (!std::exchange(m_badRowsReported, true))
        for (const QString& note : badLunarRows(m_schedule))
            std::fprintf(stderr, "tamseldesk: %s\n", qPrintable(note));
    if (m_schedulePanel)
        m_schedulePanel->refresh();
    rebuildReminder(platform::services().clock->now().date());

    applyAgeLayout();
    applyTextColour();

    // The font list fills itself when it is first opened.
    if (m_settingsPanel)
        m_settingsPanel->showSettings(QDir(m_programDir).filePath(QStringLiteral("Data")));

    placeTopRight(*this);
    applyRoundedShape(*this);
    // The settings panel hides the event title; every load shows it again,
    // and its shadow with the other shadows below.
    m_face->setVisible(Face::EventTitle, true);
    if (m_settings.shadow == 1)
        m_face->showShadows(true, m_settings.ageMode == 1);
    else
        m_face->hideShadows();
    showEventTexts();

    if (!reminderText().isEmpty()) {
        show();
        showPanelOutOfFace();
    }

    if (m_settings.calendarMode == 0 && m_settings.windowMode == kWindowModeNormal) {
        // See-through again, however settings mode was left.
        setAttribute(Qt::WA_TranslucentBackground, true);
        if (m_hooks.showCalendar)
            m_hooks.showCalendar(false);
        if (m_hooks.setFirstMenuCaption)
            m_hooks.setFirstMenuCaption(kCaptionCalendar);
        m_companion->show();
        show();
        placeTopRight(*this);
        placeCompanion();
        raise();
    }

    if (m_settings.windowMode == kWindowModeSettings) {
        // The settings panel was up when the program last ended: come back
        // in normal mode, saving that first, and start over.
        if (m_hooks.setFirstMenuCaption)
            m_hooks.setFirstMenuCaption(kCaptionCalendar);
        m_settings.windowMode = kWindowModeNormal;
        m_settings.calendarMode = 0;
        unload();
        m_reloadAfterReset = true;
        load();
        return;
    }

    if (m_settings.calendarMode == 1) {
        if (m_hooks.setFirstMenuCaption)
            m_hooks.setFirstMenuCaption(kCaptionTimer);
        hide();
        if (m_hooks.showCalendar)
            m_hooks.showCalendar(true);
        m_companion->show();
    }

    const OpacityEffect opacity = opacityRule(m_settings.opacity, m_settings.restoreBackground == 1);
    if (opacity.setsAlpha)
        m_companion->setAlpha(opacity.alpha);

    // The tick draws the widget: it runs while the widget is shown (see
    // showEvent); what is due meanwhile wakes the due timer.
    if (isVisible() && !m_tickTimer.isActive())
        m_tickTimer.start();
    m_dueTimer.start();
    if (m_hooks.startCycleTimerIfDue)
        m_hooks.startCycleTimerIfDue();
    applyRoundedShape(*m_companion);
    if (m_hooks.closeContest)
        m_hooks.closeContest();
    tick();
    afterFirstFrame(isVisible() ? static_cast<QWidget&>(*this) : *m_companion, [this, load = m_loadCount] {
        if (m_loaded && load == m_loadCount)
            finishLoadAfterFirstFrame();
    });
}

void CountdownWidget::finishLoadAfterFirstFrame()
{
    // Nothing of this run could be kept: say so now, not when it is lost.
    const QFileInfo folder(m_programDir);
    if (!folder.isDir() || !folder.isWritable())
        tellUnwritable();
    exportMedia({MediaId::Song, MediaId::Summary, MediaId::WarningSound});
    exportHelpPage(m_programDir);
    // Starting the song loads the sound libraries, the slowest step of all.
    platform::MusicPlayer& music = *platform::services().music;
    if (m_settings.mute == 0) {
        music.setEnabled(true);
        music.setAddress(QDir(m_programDir).filePath(QStringLiteral("Data/1.mp3")));
    } else {
        music.setEnabled(false);
        music.setAddress(QString());
    }
}

bool CountdownWidget::unload()
{
    if (!m_loaded)
        return true;
    bool ok = true;
    if (!saveMset(m_settings, m_programDir)) {
        reportSaveFailure(QDir(m_programDir).filePath(QStringLiteral("Mset.txt")));
        ok = false;
    }
    if (!writeStoreEntries(m_settings, m_store)) {
        reportSaveFailure(m_store.filePath(kDeskStoreApp));
        ok = false;
    }
    if (!saveSchedule(m_schedule, m_programDir)) {
        reportSaveFailure(QDir(m_programDir).filePath(QStringLiteral("Data")));
        ok = false;
    }
    platform::services().tray->remove();
    m_tickTimer.stop();
    m_dueTimer.stop();
    m_loaded = false;
    return ok;
}

void CountdownWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loaded && !m_tickTimer.isActive()) {
        m_tickTimer.start();
        tick();
    }
}

void CountdownWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_tickTimer.stop();
    // The settings may have moved the shutdown while the tick watched it.
    if (m_loaded)
        m_dueTimer.start();
}

void CountdownWidget::rebuildReminder(QDate today)
{
    m_reminderDay = today;
    m_face->setText(Face::Reminder, buildReminder(m_schedule, today));
    if (m_hooks.reminderChanged)
        m_hooks.reminderChanged();
}

QDateTime CountdownWidget::nextDueMoment(const QDateTime& now) const
{
    const QDateTime midnight = nextMidnight(now);
    const QDateTime shutdown = nextShutdownMoment(now, m_settings.timedShutdown == 1, m_settings.shutdownTime);
    return shutdown.isValid() && shutdown < midnight ? shutdown : midnight;
}

void CountdownWidget::dueMomentReached(const QDateTime& now)
{
    // Compared, not counted: a wake from sleep or a changed clock may skip
    // any number of midnights.
    if (now.date() != m_reminderDay)
        rebuildReminder(now.date());
    checkTimedShutdown(now);
}

void CountdownWidget::closeEvent(QCloseEvent* event)
{
    // The widget is closed only through the tray menu's exit.
    event->ignore();
}

void CountdownWidget::tellUnwritable()
{
    if (m_unwritableTold)
        return;
    m_unwritableTold = true;
    showMessage(QStringLiteral("无法保存设置：文件夹“%1”不能写入，本次的设置和日程在退出后不会保留。")
                    .arg(QDir::toNativeSeparators(m_programDir)));
}

void CountdownWidget::reportSaveFailure(const QString& what)
{
    if (m_saveFailureReported)
        return;
    m_saveFailureReported = true;
    std::fprintf(stderr, "tamseldesk: cannot save %s; this run's settings are not kept\n", qPrintable(what));
}

void CountdownWidget::exportMedia(std::initializer_list<MediaId> ids)
{
    QDir(m_programDir).mkpath(QStringLiteral("Data"));
    const QDir dir(m_programDir);
    for (const MediaId id : ids) {
        const QString path = dir.filePath(mediaEntry(int(id))->fileName);
        if (id == MediaId::TrayIcon)
            QFile::remove(path); // the icon is always written afresh
        else if (QFile::exists(path))
            continue;
        if (id == MediaId::Border && m_settings.customBorder != 1)
            continue;
        exportResource(int(id), QStringLiteral("custom"), path);
    }
}

void CountdownWidget::addTrayIcon()
{
    const QString iconPath = QDir(m_programDir).filePath(mediaEntry(int(MediaId::TrayIcon))->fileName);
    platform::Tray& tray = *platform::services().tray;
    for (int attempt = 0; attempt < kTrayAttempts; ++attempt) {
        if (!QFile::exists(iconPath))
            exportResource(int(MediaId::TrayIcon), QStringLiteral("custom"), iconPath);
        if (tray.add(iconPath, kTrayTip))
            break;
    }
    QFile::remove(iconPath);
}

void CountdownWidget::applyBackground()
{
    const BackgroundChoice choice
        = chooseBackground(m_settings, m_programDir, [](const QString& p) { return QFile::exists(p); });
    if (choice.builtIn)
        initMediaResources();
    m_background.setSource(choice.builtIn ? mediaEntry(int(MediaId::Background))->resourcePath : choice.path);
    // The companion is the largest window showing it; the panels shrink it.
    const QPixmap picture = m_background.forSize(m_companion->size() * m_companion->devicePixelRatio());
    if (picture.isNull())
        return;
    m_companion->setPicture(picture);
    setPanelBackgrounds(picture);
}

void CountdownWidget::applyOwnPicture()
{
    // The widget shows a picture of its own at full opacity, and always
    // when the built-in background is restored (it then keeps its design
    // picture); otherwise the desktop shows through around the text.
    const bool own = m_settings.restoreBackground == 1 || opacityRule(m_settings.opacity, false).full;
    m_ownPicture = own ? m_companion->picture() : QPixmap();
    update();
}

void CountdownWidget::loadBorderPicture()
{
    m_frameSkin = builtInFrameSkin();
    if (m_settings.customBorder == 1) {
        for (const QString& path :
            borderPictureCandidates(m_programDir, [](const QString& p) { return QFile::exists(p); })) {
            QImage picture;
            if (picture.load(path)) {
                m_frameSkin = picture;
                break;
            }
        }
    }
    for (SkinnedPanel* panel : createdPanels())
        panel->setButtonSkin(m_frameSkin);
}

// The panels cost a hundred widgets and two more fonts; most starts never
// show them.
SettingsPanel& CountdownWidget::settingsPanel()
{
    if (!m_settingsPanel) {
        m_settingsPanel = new SettingsPanel(
            m_settings, [this] { return m_settings.windowMode == kWindowModeSettings; }, this);
        m_settingsPanel->hide();
        dressPanel(*m_settingsPanel);
        connectSettingsPanel();
        m_settingsPanel->showSettings(QDir(m_programDir).filePath(QStringLiteral("Data")));
    }
    return *m_settingsPanel;
}

SchedulePanel& CountdownWidget::schedulePanel()
{
    if (!m_schedulePanel) {
        m_schedulePanel = new SchedulePanel(
            m_schedule, [this] { return m_settings.windowMode == kWindowModeSettings; }, this);
        m_schedulePanel->hide();
        dressPanel(*m_schedulePanel);
        m_schedulePanel->refresh();
    }
    return *m_schedulePanel;
}

QList<SkinnedPanel*> CountdownWidget::createdPanels() const
{
    QList<SkinnedPanel*> panels;
    if (m_settingsPanel)
        panels.push_back(m_settingsPanel);
    if (m_schedulePanel)
        panels.push_back(m_schedulePanel);
    return panels;
}

void CountdownWidget::dressPanel(SkinnedPanel& panel)
{
    if (!m_companion->picture().isNull())
        panel.setBackground(m_companion->picture());
    panel.setButtonSkin(m_frameSkin);
}

void CountdownWidget::setPanelBackgrounds(const QPixmap& picture)
{
    for (SkinnedPanel* panel : createdPanels())
        panel->setBackground(picture);
}

void CountdownWidget::hidePanels()
{
    for (SkinnedPanel* panel : createdPanels())
        panel->hide();
}

void CountdownWidget::showPanel(bool schedule)
{
    QWidget* shown = schedule ? static_cast<QWidget*>(&schedulePanel()) : &settingsPanel();
    hidePanels();
    shown->move(4, 22);
    shown->show();
    shown->raise();
    if (m_hooks.showPanel)
        m_hooks.showPanel(schedule);
}

void CountdownWidget::showPanelOutOfFace()
{
    // A reminder at start opens the schedule panel, but in normal mode it
    // waits below the widget's face: the countdown stays in view and the
    // tray menu's commands bring the panel up.
    hidePanels();
    schedulePanel().move(4, height());
    m_schedulePanel->show();
    if (m_hooks.showPanel)
        m_hooks.showPanel(true);
}

void CountdownWidget::enterSettingsMode(bool toSchedule)
{
    m_face->setVisible(Face::EventTitleShadow, false);
    m_face->setVisible(Face::EventTitle, false);
    m_settings.windowMode = kWindowModeSettings;
    if (m_hooks.closeContest)
        m_hooks.closeContest();
    if (m_hooks.showCalendar)
        m_hooks.showCalendar(false);
    m_companion->hide();
    m_settings.calendarMode = 0;
    // Opaque: the light-yellow ground shows wherever no panel covers it.
    setAttribute(Qt::WA_TranslucentBackground, false);
    show();
    showPanel(toSchedule);
    update();
}

void CountdownWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool settingsMode = m_settings.windowMode == kWindowModeSettings;
    if (settingsMode)
        p.fillRect(rect(), fromStoredColour(kKeyColour));
    if (!m_ownPicture.isNull())
        p.drawPixmap(rect(), m_ownPicture);
    else if (!settingsMode)
        paintGroundWithoutCompositor(
            p, rect(), m_companion->picture(), m_settings.opacity, palette().color(QPalette::Window));
    paintFrameSkin(p, {width(), height(), settingsMode, m_settings.customBorder == 1}, m_frameSkin, m_buttonStrip,
               m_captionRows.minimise, m_captionRows.close);
}

void CountdownWidget::applyAgeLayout()
{
    const bool age = m_settings.ageMode == 1;
    m_face->setAgeLayout(age);
    m_face->setVisible(Face::LeadWord, !age);
    m_face->setVisible(Face::LeadWordShadow, !age && m_settings.shadow == 1);
}

void CountdownWidget::applyTextColour()
{
    if (m_settings.textColour.isEmpty())
        return;
    // A text that is no colour leaves the design colours.
    const std::optional<qint64> colour = storedColourFromText(m_settings.textColour);
    if (!colour)
        return;
    // Text in the key colour is see-through, like the background around it.
    m_face->setTextColour(*colour == kKeyColour ? QColor(Qt::transparent) : fromStoredColour(*colour));
}

void CountdownWidget::showEventTexts()
{
    m_face->setText(Face::EventTitle, m_settings.eventName);
    m_face->setText(Face::EventTitleShadow, m_settings.eventName);
    if (m_settings.eventDate.isValid()) {
        const QString date = text::shortDate(m_settings.eventDate);
        m_face->setText(Face::EventDate, date);
        m_face->setText(Face::EventDateShadow, date);
    }
}

void CountdownWidget::placeTopRight(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // The work area: a panel's strut keeps the widget clear of the panel.
    const QRect area = screen->availableGeometry();
    window.move(area.x() + area.width() - window.width(), area.y());
}

void CountdownWidget::applyRoundedShape(QWidget& window)
{
    setRoundedMask(window, 4.5, 1);
}

void CountdownWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_hooks.contextMenuRequested)
        m_hooks.contextMenuRequested(event->globalPos());
}

void CountdownWidget::tick()
{
    const QDateTime now = platform::services().clock->now();
    const auto eventDate = text::parseShortDate((*m_face)[Face::EventDate]->text());
    if (eventDate) {
        const CountedEvent event{*eventDate, m_settings.ageMode == 1, m_settings.eventYearly == 1,
                                m_settings.eventLunar == 1};
        const CountdownText t = computeEventCountdown(now.date(), now.time(), event, (*m_face)[Face::Detail]->text());
        m_face->setText(Face::Prefix, t.prefix);
        m_face->setText(Face::Number, t.number);
        if (t.unit)
            m_face->setText(Face::Unit, *t.unit);
        if (t.unitShadow)
            m_face->setText(Face::UnitShadow, *t.unitShadow);
        if (t.detail)
            m_face->setText(Face::Detail, *t.detail);
        m_face->setVisible(Face::Detail, t.detailShown);
        if (t.detailShadowHidden)
            m_face->setVisible(Face::DetailShadow, false);
        if (t.unitShadowHidden)
            m_face->setVisible(Face::UnitShadow, false);
        if (t.caption && *t.caption != m_caption) {
            m_caption = *t.caption;
            setWindowTitle(m_caption);
        }
    }

    // Shadow copies follow their labels.
    m_face->setText(Face::NumberLightShadow, (*m_face)[Face::Number]->text());
    m_face->setText(Face::NumberShadow, (*m_face)[Face::Number]->text());
    m_face->setText(Face::PrefixShadow, (*m_face)[Face::Prefix]->text());
    m_face->setText(Face::EventTitleShadow, (*m_face)[Face::EventTitle]->text());
    m_face->setText(Face::EventDateShadow, (*m_face)[Face::EventDate]->text());
    m_face->setText(Face::DetailShadow, (*m_face)[Face::Detail]->text());
    const bool detailVisible = (*m_face)[Face::Detail]->isVisibleTo(this);
    if (m_settings.shadow == 1 && detailVisible)
        m_face->setVisible(Face::DetailShadow, true);
    const bool unitShadowVisible = (*m_face)[Face::UnitShadow]->isVisibleTo(this);
    if (m_settings.shadow == 1 && !unitShadowVisible)
        m_face->showShadows(true, m_settings.ageMode == 1);
    else if (m_settings.shadow == 0 && unitShadowVisible)
        m_face->hideShadows();

    checkTimedShutdown(now);
}

void CountdownWidget::checkTimedShutdown(const QDateTime& now)
{
    if (m_shutdownTrigger.fire(m_settings.timedShutdown == 1, m_settings.shutdownTime, now)) {
        show();
        m_face->setText(Face::NoticeLine, kShutdownNotice);
        m_face->setVisible(Face::NoticeLine, true);
        platform::services().powerOff->powerOff(kShutdownDelaySeconds);
    }
}

} // namespace tamsel::desk
