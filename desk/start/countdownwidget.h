#pragma once

#include "desk/start/backgroundpicture.h"
#include "desk/start/countdown.h"
#include "desk/start/deskhooks.h"
#include "desk/start/duemoments.h"
#include "desk/settings/desksettings.h"
#include "desk/start/schedule.h"
#include "desk/widget/pointerregions.h"
#include "desk/widget/widgetface.h"
#include "desk/widget/windowdrag.h"

#include <QDateTime>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

namespace tamsel {
class SettingsStore;
enum class MediaId : int;
}

namespace tamsel::desk {

class CompanionFollow;
class CompanionWindow;
class SchedulePanel;
class SettingsPanel;
class SkinnedPanel;

// The countdown widget: a borderless, see-through window at the top right
// of the screen. It owns the desk settings and the schedule, loads them at
// start, saves them when it is unloaded, and ticks ten times a second.
class CountdownWidget : public QWidget {
    Q_OBJECT
public:
    CountdownWidget(QString programDir, SettingsStore& store, DeskHooks hooks = {}, QWidget* parent = nullptr);
    ~CountdownWidget() override;

    // The whole start-up sequence: settings, media files, tray icon,
    // appearance, reminders, desk or calendar mode, the tick.
    void load();
    // Writes Mset.txt, the store entries and the schedule files and removes
    // the tray icon. Returns whether everything was saved.
    bool unload();
    // The 100 ms tick; it runs only while the widget is shown.
    void tick();
    // What is due whether the widget is shown or not: a new day's reminder
    // and the timed shutdown.
    void dueMomentReached(const QDateTime& now);
    // Builds the reminder for that day (the load does it, and every new day).
    void rebuildReminder(QDate today);

    DeskSettings& settings() { return m_settings; }
    Schedule& schedule() { return m_schedule; }
    WidgetFace& face() { return *m_face; }
    CompanionWindow& companion() { return *m_companion; }
    // The two panels, created when first needed.
    SchedulePanel& schedulePanel();
    SettingsPanel& settingsPanel();
    // The tray menu's settings and schedule commands: the opaque, skinned
    // widget with one of its two panels.
    void enterSettingsMode(bool toSchedule);
    // The schedule panel (true) or the settings panel (false) below the title bar.
    void showPanel(bool schedule);
    const QString& programDir() const { return m_programDir; }
    // The frame skin: the built-in one or the user's border picture.
    const QImage& frameSkin() const { return m_frameSkin; }
    // Rounded 9 x 9 corners on the window's own size + 1.
    static void applyRoundedShape(QWidget& window);
    QString reminderText() const;
    bool isLoaded() const { return m_loaded; }
    int loadCount() const { return m_loadCount; }
    QTimer& tickTimer() { return m_tickTimer; }
    DueTimer& dueTimer() { return m_dueTimer; }

    // The settings panel's actions: three applied on their zones, the
    // others at once.
    void applyPictureChoice();
    void applyStartupChoice();
    void applyEventChoice();
    void onShadowClicked();
    void onBoldClicked();
    void onOpacityChanged();
    void onFontChosen();
    void onTextColourChanged();
    void showSettingsPanel();
    void showSchedulePanel();

    // The companion window behind the front window.
    void placeCompanion();
    CompanionFollow& follow() { return *m_follow; }
    // The widget's own picture (at full opacity it carries the background).
    const QPixmap& ownPicture() const { return m_ownPicture; }
    CaptionRows captionRows() const { return m_captionRows; }
    // Message boxes go here; tests answer them without a modal loop.
    void setMessageBox(std::function<void(const QString&)> show) { m_messageBox = std::move(show); }

    static const QString kTrayTip;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The load steps the first frame does not need: the other media files
    // and the song.
    void finishLoadAfterFirstFrame();
    void exportMedia(std::initializer_list<MediaId> ids);
    void addTrayIcon();
    void applyAgeLayout();
    void applyTextColour();
    void showEventTexts();
    void applyBackground();
    void applyOwnPicture();
    void showPanelOutOfFace();
    void loadBorderPicture();
    void placeTopRight(QWidget& window);
    void reportSaveFailure(const QString& what);
    // A box, once a run, naming the program folder that cannot be written.
    void tellUnwritable();
    void connectSettingsPanel();
    QList<SkinnedPanel*> createdPanels() const;
    void dressPanel(SkinnedPanel& panel);
    void setPanelBackgrounds(const QPixmap& picture);
    void hidePanels();
    void connectCompanion();
    void showHint(const PointerRegion& region);
    void setCaptionRows(CaptionRows rows);
    void closeToNormalMode();
    void showMessage(const QString& text);
    void checkTimedShutdown(const QDateTime& now);
    QDateTime nextDueMoment(const QDateTime& now) const;
    bool clickedOn(WidgetFace::Id label, QPointF at) const;

    QString m_programDir;
    SettingsStore& m_store;
    DeskHooks m_hooks;
    DeskSettings m_settings;
    Schedule m_schedule;
    std::unique_ptr<WidgetFace> m_face;
    std::unique_ptr<CompanionWindow> m_companion;
    SchedulePanel* m_schedulePanel = nullptr;
    SettingsPanel* m_settingsPanel = nullptr;
    BackgroundPicture m_background;
    QImage m_frameSkin; // frame skin
    QImage m_buttonStrip; // caption buttons
    QPixmap m_ownPicture; // the widget's own background, when it has one
    QPoint m_pressGlobalPos;
    QTimer m_tickTimer;
    DueTimer m_dueTimer{[this](const QDateTime& now) { return nextDueMoment(now); },
                        [this](const QDateTime& now) { dueMomentReached(now); }};
    QDate m_reminderDay; // the day the reminder was built for
    bool m_badRowsReported = false;
    QString m_caption;
    ShutdownTrigger m_shutdownTrigger;
    bool m_loaded = false;
    bool m_saveFailureReported = false;
    bool m_unwritableTold = false;
    bool m_reloadAfterReset = false; // the settings-mode reset has run this start
    int m_loadCount = 0;
    CompanionFollow* m_follow = nullptr;
    WindowDrag m_drag{*this};
    CaptionRows m_captionRows;
    QPointF m_pressPos;
    bool m_captionPress = false;
    std::function<void(const QString&)> m_messageBox;
};

} // namespace tamsel::desk
