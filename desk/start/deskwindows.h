#pragma once

#include "desk/cycle/cycledata.h"
#include "desk/calendar/calendarhost.h"
#include "desk/start/traycommands.h"
#include "desk/start/deskhooks.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace tamsel {
class CyclePrompts;
class CycleWindow;
class SettingsStore;
} // namespace tamsel

namespace tamsel::contest {
class ContestWindow;
}

namespace tamsel::platform {
class InstanceBeacon;
}

namespace tamsel::desk {

class CountdownWidget;
class CalendarWindow;
class DeskPrompts;

// The one owner of tamseldesk's windows. It creates each window when it is
// first needed, holds the view state (which view is in front, whether the
// tray icon has been confirmed) and carries out everything that crosses
// windows: view switches, panels, the contest and cycle windows, the tray
// menu and the exit sequence with its save order. The windows never include
// each other's headers; they reach the rest through DeskHooks (the widget)
// or a small host interface of their own that this class implements.
class DeskWindows : public QObject, private CalendarHost {
    Q_OBJECT
public:
    DeskWindows(QString programDir, SettingsStore& store, QObject* parent = nullptr);
    ~DeskWindows() override;

    // The widget's load sequence: settings, tray icon, the first view.
    void start();

    // The tray icon's notification codes (512 …).
    void onTrayMessage(int code);
    // Left click on the icon: bring back the current view.
    void showCurrentView();
    // One handler for all menu items.
    void menuCommand(int index);
    // The exit command: every window saves, the program ends whatever fails.
    // A quiet exit (the session ends, the process is told to stop) saves the
    // same way but opens no page and asks nothing.
    enum ExitKind { FromMenu, Quiet };
    void exitProgram(ExitKind kind = FromMenu);
    // A second start asked this instance to come forward.
    void bringCurrentViewToFront();
    // Every knock of a later start on the beacon brings the view forward.
    void answerKnocks(platform::InstanceBeacon& beacon);

    // The contest window (比赛记时): made when first opened, shown again
    // when it was hidden, ended by closeContest (the widget's load, the
    // calendar, the other menu items). Its state is never saved.
    void openContest();
    void closeContest() override;
    contest::ContestWindow* contestWindow() const { return m_contest.get(); }

    // The pop-up menu and its items, made on first use.
    QMenu& trayMenu();
    QAction* menuItem(int index);
    // Without a notification area the menu and the left click live on the
    // widget, the calendar and the contest window themselves, and the view
    // comes back whenever the contest window closes or hides.
    bool trayAvailable() const;

    bool trayIconConfirmed() const { return m_trayIconConfirmed; }
    CountdownWidget& countdownWidget() { return *m_widget; }
    // The calendar window, made the first time it is shown; nullptr before.
    CalendarWindow* calendarWindow() { return m_calendar.get(); }
    // The cycle reminder window, made when first asked for.
    CycleWindow& cycleWindow();
    bool hasCycleWindow() const { return m_cycle != nullptr; }
    // What the widget, the companion and the calendar read of the cycle.
    const CycleData& cycleData();

    // Where the message boxes go; nullptr means the modal boxes.
    void setPrompts(CyclePrompts* prompts);

    // The home page address: a store entry whose default is the help page
    // shipped beside the program.
    QString homePageAddress() const;

private:
    DeskHooks makeHooks();
    void addSettingsPanelHooks(DeskHooks& hooks);
    bool openHomePage();
    void switchView();
    void enterSettings(bool schedulePanel);
    void openCycleWindow();
    void onWidgetPointerMove();
    void hideEverything();
    void popupMenuAt(const QPoint& where);
    void viewComesBackWithoutTray();

    // The calendar and the contest window (their windows plug in here).
    void applyCalendarSettings(const DeskSettings& settings);
    void showCalendar(bool shown);
    void raiseCalendar();
    void closeCalendar();
    bool calendarShown() const;
    void showContest();

    // What the calendar asks of the rest (CalendarHost).
    CalendarWindow& calendar();
    const DeskSettings& deskSettings() const override;
    void calendarFontChosen(const QString& name, float size) override;
    QString reminderText() const override;
    QMap<QDate, QStringList> scheduleThings(QDate first, QDate last) const override;
    CycleData cycleForMarks() override;
    QPixmap backgroundPicture() const override;
    QImage frameSkin() const override;
    void calendarPlaced() override;
    void calendarPressed() override;
    void showCompanion(bool shown) override;
    void startCycleRollForwardIfDue() override;
    void trayReAddCheck() override;
    void contextMenuRequested(const QPoint& globalPos) override;

    QString m_programDir;
    SettingsStore& m_store;
    std::unique_ptr<CountdownWidget> m_widget;
    std::unique_ptr<CycleWindow> m_cycle;
    std::unique_ptr<CalendarWindow> m_calendar;
    std::unique_ptr<contest::ContestWindow> m_contest;
    std::unique_ptr<QMenu> m_menu;
    std::array<QAction*, MenuItemCount> m_items{};
    std::optional<CycleData> m_cycleData; // read from the store until the cycle window exists
    CyclePrompts* m_prompts = nullptr;
    std::unique_ptr<CyclePrompts> m_modalPrompts;
    bool m_trayIconConfirmed = false;
    bool m_exiting = false;
    bool m_closingContest = false;
};

} // namespace tamsel::desk
