#include "desk/start/deskwindows.h"

#include "common/platform/displayplatform.h"
#include "common/platform/iconfile.h"
#include "common/platform/instancebeacon.h"
#include "common/platform/services.h"
#include "common/platform/x11desktop.h"
#include "common/store/settingsstore.h"
#include "desk/calendar/calendarwindow.h"
#include "desk/contest/contestwindow.h"
#include "desk/cycle/cycleprompts.h"
#include "desk/cycle/cyclewindow.h"
#include "desk/media/mediaresource.h"
#include "desk/start/countdownwidget.h"
#include "desk/start/homepage.h"
#include "desk/start/schedule.h"
#include "desk/widget/bringforward.h"
#include "desk/widget/companionfollow.h"
#include "desk/widget/companionwindow.h"
#include "desk/widget/widgetface.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>

#include <cstdio>
#include <exception>
#include <utility>

namespace tamsel::desk {
namespace {

const QString kThanks = QStringLiteral("感谢您的首次使用，以后不会再弹出网页！");

// A step of the exit sequence that fails is skipped: the program always ends.
template <typename Step>
void runStep(const char* name, Step&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tamseldesk: %s failed on exit: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "tamseldesk: %s failed on exit\n", name);
    }
}

} // namespace

DeskWindows::DeskWindows(QString programDir, SettingsStore& store, QObject* parent)
    : QObject(parent)
    , m_programDir(std::move(programDir))
    , m_store(store)
{
    // Every window, the menu and the message boxes carry the program's icon:
    // the installed one of the menu entry, else the embedded tray icon.
    initMediaResources();
    QApplication::setWindowIcon(QIcon::fromTheme(
        QStringLiteral("tamseldesk"), platform::iconFromFile(mediaEntry(int(MediaId::TrayIcon))->resourcePath, "ico")));
    m_widget = std::make_unique<CountdownWidget>(m_programDir, m_store, makeHooks());
    connect(platform::services().tray, &platform::Tray::message, this, &DeskWindows::onTrayMessage);
}

DeskWindows::~DeskWindows() = default;

DeskHooks DeskWindows::makeHooks()
{
    DeskHooks hooks;
    hooks.applyCalendarSettings = [this](const DeskSettings& s) { applyCalendarSettings(s); };
    hooks.showCalendar = [this](bool shown) { showCalendar(shown); };
    hooks.setFirstMenuCaption = [this](const QString& caption) { menuItem(MenuViewSwitch)->setText(caption); };
    hooks.startCycleTimerIfDue = [this] { startCycleRollForwardIfDue(); };
    hooks.closeContest = [this] { closeContest(); };
    // A new day: the calendar's reminder line and today mark follow.
    hooks.reminderChanged = [this] {
        if (m_calendar && m_calendar->isVisible())
            m_calendar->redrawMonth();
    };
    hooks.pointerMoved = [this] { onWidgetPointerMove(); };
    hooks.contextMenuRequested = [this](const QPoint& where) { contextMenuRequested(where); };
    hooks.clicked = [this] {
        if (!trayAvailable())
            showCurrentView();
    };
    addSettingsPanelHooks(hooks);
    return hooks;
}

// What the widget's hover, settings panel and close button reach in the
// other windows.
void DeskWindows::addSettingsPanelHooks(DeskHooks& hooks)
{
    hooks.cycleAlertActive = [this] { return cycleData().alertActive(platform::services().clock->now().date()); };
    hooks.setCyclePicture = [this](const QPixmap& picture) {
        if (m_cycle)
            m_cycle->setBackgroundPicture(picture);
    };
    hooks.raiseFrontWindow = [this] {
        if (calendarShown())
            raiseCalendar();
        else
            m_widget->raise();
    };
}

void DeskWindows::start()
{
    // The icon carries its menu: a StatusNotifierItem host shows no other.
    platform::services().tray->setMenu(&trayMenu());
    m_widget->load();
}

// ---- the cycle reminder -------------------------------------------------

CycleWindow& DeskWindows::cycleWindow()
{
    if (!m_cycle) {
        m_cycle = std::make_unique<CycleWindow>(m_store);
        m_cycle->setPrompts(m_prompts);
        m_cycle->setBackgroundPicture(m_widget->companion().picture());
        m_cycleData.reset();
    }
    return *m_cycle;
}

const CycleData& DeskWindows::cycleData()
{
    if (m_cycle)
        return m_cycle->cycleData();
    // Reading the stored record needs no window.
    if (!m_cycleData)
        m_cycleData = loadCycleData(m_store);
    return *m_cycleData;
}

void DeskWindows::setPrompts(CyclePrompts* prompts)
{
    m_prompts = prompts;
    if (m_cycle)
        m_cycle->setPrompts(prompts);
}

void DeskWindows::openCycleWindow()
{
    closeContest();
    cycleWindow().openWithPassword();
}

// ---- the tray icon and its menu -------------------------------------------

bool DeskWindows::trayAvailable() const
{
    return platform::services().tray->available();
}

QMenu& DeskWindows::trayMenu()
{
    if (!m_menu) {
        m_menu = std::make_unique<QMenu>();
        m_menu->setObjectName(QStringLiteral("trayMenu"));
        const QStringList captions = trayMenuCaptions();
        for (int i = 0; i < MenuItemCount; ++i) {
            QAction* item = m_menu->addAction(captions[i]);
            item->setObjectName(QStringLiteral("trayMenuItem%1").arg(i));
            connect(item, &QAction::triggered, this, [this, i] { menuCommand(i); });
            m_items[size_t(i)] = item;
        }
    }
    return *m_menu;
}

QAction* DeskWindows::menuItem(int index)
{
    trayMenu();
    return m_items.at(size_t(index));
}

void DeskWindows::popupMenuAt(const QPoint& where)
{
    trayMenu().popup(where);
}

void DeskWindows::onTrayMessage(int code)
{
    switch (trayActionFor(code)) {
    case TrayAction::ConfirmIcon: m_trayIconConfirmed = true; break;
    case TrayAction::LeftDown:
        showCurrentView();
        m_widget->update();
        break;
    case TrayAction::HideAll: hideEverything(); break;
    case TrayAction::PopupMenu:
        m_trayIconConfirmed = true;
        if (!platform::services().tray->opensMenuItself())
            popupMenuAt(QCursor::pos());
        break;
    case TrayAction::None: break;
    }
}

void DeskWindows::onWidgetPointerMove()
{
    platform::Tray& tray = *platform::services().tray;
    if (trayIconNeedsRestore(m_trayIconConfirmed, tray.isShown()))
        tray.restore();
}

void DeskWindows::hideEverything()
{
    m_widget->hide();
    showCalendar(false);
    m_widget->companion().hide();
}

void DeskWindows::showCurrentView()
{
    const DeskSettings& s = m_widget->settings();
    const LeftClickSteps steps = leftClickSteps(s.windowMode == kWindowModeSettings, s.calendarMode == 1);
    if (steps.showWidget) {
        // The whole view: the widget with its picture behind it, both
        // restored when minimised or hidden by "show desktop".
        showCalendar(false);
        bringForward(*m_widget);
        bringForward(m_widget->companion());
        m_widget->placeCompanion();
    }
    if (steps.showCalendar) {
        m_widget->hide();
        showCalendar(true);
        raiseCalendar();
    }
    if (steps.showSettings) {
        bringForward(*m_widget);
        showCalendar(false);
    }
}

void DeskWindows::bringCurrentViewToFront()
{
    showCurrentView();
    QWidget* front = calendarShown() ? static_cast<QWidget*>(m_calendar.get()) : m_widget.get();
    front->activateWindow();
}

void DeskWindows::viewComesBackWithoutTray()
{
    // Without a notification area nothing else would bring the view back.
    if (!m_exiting && !trayAvailable())
        showCurrentView();
}

void DeskWindows::answerKnocks(platform::InstanceBeacon& beacon)
{
    connect(&beacon, &platform::InstanceBeacon::knocked, this, &DeskWindows::bringCurrentViewToFront);
}

void DeskWindows::menuCommand(int index)
{
    switch (index) {
    case MenuViewSwitch: switchView(); break;
    case MenuSettings: enterSettings(false); break;
    case MenuSchedule: enterSettings(true); break;
    case MenuContest: openContest(); break;
    case MenuCycle: openCycleWindow(); break;
    case MenuHomePage: openHomePage(); break;
    case MenuExit: exitProgram(); break;
    default: break;
    }
}

void DeskWindows::switchView()
{
    DeskSettings& s = m_widget->settings();
    s.windowMode = kWindowModeNormal;
    const ViewSwitch to = viewSwitchFor(menuItem(MenuViewSwitch)->text());
    if (to != ViewSwitch::NormalOnly) {
        const bool calendar = to == ViewSwitch::ToCalendar;
        s.calendarMode = calendar ? 1 : 0;
        menuItem(MenuViewSwitch)->setText(calendar ? kCaptionTimer : kCaptionCalendar);
        m_widget->companion().hide();
        // The widget's load sequence picks the view from the saved settings.
        m_widget->unload();
        m_widget->load();
        if (calendar)
            raiseCalendar();
        else
            m_widget->raise();
    }
    m_trayIconConfirmed = false;
}

void DeskWindows::enterSettings(bool schedulePanel)
{
    closeContest();
    if (m_cycle)
        m_cycle->unload();
    closeCalendar();
    m_widget->enterSettingsMode(schedulePanel);
    bringForward(*m_widget);
}

void DeskWindows::openContest()
{
    showCalendar(false);
    m_widget->companion().hide();
    showContest();
    if (m_cycle)
        m_cycle->unload();
    m_widget->hide();
}

QString DeskWindows::homePageAddress() const
{
    return storedHomePage(m_store, m_programDir);
}

bool DeskWindows::openHomePage()
{
    // A browser that cannot be started is not the user's problem here.
    return platform::services().web->open(homePageAddress());
}

void DeskWindows::exitProgram(ExitKind kind)
{
    if (m_exiting)
        return;
    m_exiting = true;
    DeskSettings& s = m_widget->settings();
    s.windowMode = kWindowModeNormal; // the next start shows the widget
    bool opened = false;
    if (kind == FromMenu && s.webPageShown == 0)
        runStep("home page", [this, &opened] { opened = openHomePage(); });
    // The promise of no more pages is made only once a page has opened; until
    // then the next exit tries again.
    if (opened) {
        s.webPageShown = 1;
        runStep("thanks", [this] {
            if (!m_modalPrompts)
                m_modalPrompts = std::make_unique<ModalCyclePrompts>();
            (m_prompts != nullptr ? m_prompts : m_modalPrompts.get())->showMessage(nullptr, kThanks);
        });
    }
    runStep("contest window", [this] { closeContest(); });
    runStep("calendar", [this] { closeCalendar(); });
    runStep("companion", [this] { m_widget->companion().hide(); });
    runStep("cycle reminder", [this] {
        if (m_cycle)
            m_cycle->unload();
    });
    runStep("widget", [this] {
        m_widget->unload();
        m_widget->hide();
    });
    QCoreApplication::quit();
}

// ---- the calendar ------------------------------------------------------------
// Made the first time it is shown; it reads the widget's settings, the
// reminder and the cycle record through CalendarHost below.

CalendarWindow& DeskWindows::calendar()
{
    if (!m_calendar) {
        m_calendar = std::make_unique<CalendarWindow>(static_cast<CalendarHost&>(*this));
        // Its grid carries the window's ground: draw the month again.
        connect(&platform::CompositorWatch::instance(), &platform::CompositorWatch::changed, m_calendar.get(),
                [this] {
                    if (m_calendar->isLoaded())
                        m_calendar->applyDeskSettings();
                });
        platform::keepOffTaskbar(*m_calendar); // a view, like the widget

    }
    return *m_calendar;
}

void DeskWindows::applyCalendarSettings(const DeskSettings&)
{
    // A calendar not loaded yet takes the settings when it loads.
    if (m_calendar && m_calendar->isLoaded())
        m_calendar->applyDeskSettings();
}

void DeskWindows::showCalendar(bool shown)
{
    if (!shown) {
        if (m_calendar)
            m_calendar->hide();
        m_widget->follow().setFront(m_widget.get());
        return;
    }
    CalendarWindow& window = calendar();
    if (!window.isLoaded())
        window.load();
    // The companion lies behind the calendar in its view, at its size.
    m_widget->follow().setFront(&window);
    // The companion first, so that the calendar lands above it.
    bringForward(m_widget->companion());
    window.showAsFrontWindow();
    bringForward(window);
}

void DeskWindows::raiseCalendar()
{
    if (!calendarShown())
        return;
    m_calendar->raise();
    calendarPlaced();
}

void DeskWindows::closeCalendar()
{
    if (m_calendar)
        m_calendar->close();
}

bool DeskWindows::calendarShown() const
{
    return m_calendar && m_calendar->isVisible();
}

const DeskSettings& DeskWindows::deskSettings() const
{
    return m_widget->settings();
}

void DeskWindows::calendarFontChosen(const QString& name, float size)
{
    DeskSettings& s = m_widget->settings();
    s.calendarFontName = name;
    s.calendarFontSize = size;
}

QString DeskWindows::reminderText() const
{
    return m_widget->reminderText();
}

QMap<QDate, QStringList> DeskWindows::scheduleThings(QDate first, QDate last) const
{
    QMap<QDate, QStringList> things;
    for (const Occurrence& due : occurrencesBetween(m_widget->schedule(), first, last))
        things[due.date].append(due.thing);
    return things;
}

CycleData DeskWindows::cycleForMarks()
{
    return cycleData();
}

QPixmap DeskWindows::backgroundPicture() const
{
    return m_widget->companion().picture();
}

QImage DeskWindows::frameSkin() const
{
    return m_widget->frameSkin();
}

void DeskWindows::calendarPlaced()
{
    // The companion belongs to the widget in desk mode.
    if (!m_calendar || m_widget->settings().calendarMode != 1)
        return;
    CompanionFollow& follow = m_widget->follow();
    follow.setFront(m_calendar.get());
    follow.placeCompanion();
    m_widget->applyRoundedShape(m_widget->companion());
}

void DeskWindows::calendarPressed()
{
    if (m_calendar && m_widget->settings().calendarMode == 1)
        m_widget->follow().frontPressed(m_calendar.get());
}

void DeskWindows::showCompanion(bool shown)
{
    m_widget->companion().setVisible(shown);
}

void DeskWindows::startCycleRollForwardIfDue()
{
    if (cycleData().rangeExpired(platform::services().clock->now().date()))
        cycleWindow().startRollForward();
}

void DeskWindows::trayReAddCheck()
{
    onWidgetPointerMove();
}

void DeskWindows::contextMenuRequested(const QPoint& globalPos)
{
    if (!trayAvailable())
        popupMenuAt(globalPos);
}

// ---- the contest window ------------------------------------------------------
// Made when it is first opened; its state is not kept between runs.

void DeskWindows::showContest()
{
    if (!m_contest) {
        m_contest = std::make_unique<contest::ContestWindow>(m_programDir);
        platform::repaintWhenCompositorChanges(*m_contest);
        // The text-style button copies the widget's large number.
        m_contest->setDeskTextStyleSource([this]() -> std::optional<contest::DeskTextStyle> {
            const QLabel* number = m_widget->face()[WidgetFace::Number];
            return contest::DeskTextStyle{number->palette().color(QPalette::WindowText), number->font().family()};
        });
        // Closed from its own frame: forget it once its handlers have returned.
        connect(m_contest.get(), &contest::ContestWindow::closed, this, [this] {
            if (m_contest)
                m_contest.release()->deleteLater();
            if (!m_closingContest)
                viewComesBackWithoutTray();
        });
        connect(m_contest.get(), &contest::ContestWindow::hiddenToTray, this, &DeskWindows::viewComesBackWithoutTray);
        connect(
            m_contest.get(), &contest::ContestWindow::contextMenuRequested, this, &DeskWindows::contextMenuRequested);
        m_contest->load();
    }
    // A Wayland compositor would put the screen-sized window where it likes
    // (weston: below its panel, partly off the screen); full screen it covers it.
    if (m_contest->isFullScreenMode() || platform::compositorPlacesWindows(QGuiApplication::platformName()))
        m_contest->showFullScreen();
    else
        m_contest->showNormal();
    bringForward(*m_contest);
    m_contest->activateWindow();
}

void DeskWindows::closeContest()
{
    // Closed on our way to another window: that window is the one shown.
    const bool wasClosing = std::exchange(m_closingContest, true);
    if (m_contest)
        m_contest->unload();
    m_closingContest = wasClosing;
}

} // namespace tamsel::desk
