#pragma once

#include "desk/contest/announcement.h"
#include "desk/contest/contestclock.h"
#include "desk/contest/contestkeys.h"
#include "desk/contest/contestlayout.h"
#include "desk/contest/contestsurface.h"
#include "desk/contest/relaygate.h"
#include "desk/widget/windowdrag.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace tamsel::link {
class SocketArray;
struct BigScreenMessage;
}

namespace tamsel::contest {

class ContestPrompts;
class ResultsRecorder;

// The text style of the countdown widget's number, which the text-style
// button copies.
struct DeskTextStyle {
    QColor colour;
    QString fontName;
};

// The contest window: the speech-contest clock for the big screen, its hot
// keys, the results list and the big-screen end of the contest link.
//
// It reaches the rest of the program only through what its owner gives it
// (the desk text style) and the signals it raises; the operating system
// through the platform services (clock, music player, power-off).
class ContestWindow : public QWidget {
    Q_OBJECT
public:
    explicit ContestWindow(QString programDir, QWidget* parent = nullptr);
    ~ContestWindow() override;

    // Shape, fonts, screen factors, centring, silencing the desk's music,
    // the layout's starting size, keys routed to the window first.
    void load();
    // Ends the contest window: timers stop, links close; `closed` follows.
    void unload();

    void setPrompts(ContestPrompts* prompts); // not owned; nullptr restores the modal boxes
    void setDeskTextStyleSource(std::function<std::optional<DeskTextStyle>()> source);
    // The screen size the layout scales to; by default the screen the window stands on.
    void setScreenSize(QSize pixels);

    // ----- controls ---------------------------------------------------------------
    QLabel* clockLabel = nullptr;
    QLabel* hundredthsLabel = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* speakerLabel = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* settingsButton = nullptr;
    QPushButton* recordButton = nullptr;
    QPushButton* resetButton = nullptr;
    QFrame* settingsPanel = nullptr;
    QLineEdit* hoursBox = nullptr;
    QLineEdit* minutesBox = nullptr;
    QLineEdit* secondsBox = nullptr;
    QLineEdit* warningLeadBox = nullptr;
    QCheckBox* warningSoundCheck = nullptr; // 后10秒音效
    QCheckBox* countUpCheck = nullptr; // 正计时
    QCheckBox* hideOnMinimiseCheck = nullptr; // 最小化隐藏
    QCheckBox* powerOffCheck = nullptr; // 倒计时关机
    QCheckBox* fullScreenCheck = nullptr; // 全屏显示
    QLineEdit* relayAddressBox = nullptr; // 中继地址: the only peer taken; empty: the first after Ctrl+K
    QPushButton* confirmButton = nullptr;
    QPushButton* textStyleButton = nullptr;
    QPushButton* closePanelButton = nullptr;
    QComboBox* namesCombo = nullptr;
    QListWidget* resultsList = nullptr;
    QListWidget* pictureList = nullptr;
    QLabel* statusLine = nullptr; // the link's state, who was refused, the latest notice
    QLabel* pageHintLabel = nullptr; // how an announcement's pages are turned
    QTimer* tickTimer = nullptr; // once a hundredth while the clock runs; the warning poller rides on it
    link::SocketArray* relayLinks = nullptr; // 0 listens, 1... accepted

    // ----- state the window keeps ------------------------------------------------
    int printCursor() const { return m_printCursor; }
    int fileCounter() const { return m_fileCounter; }
    const PrintedSurface& surface() const { return m_surface; }
    QColor backgroundColour() const { return m_background; }
    bool layered() const { return m_layered; }
    bool seeThrough() const;
    bool hasBackgroundPicture() const { return !m_picture.isNull(); }
    bool isFullScreenMode() const { return m_fullScreen; }
    bool isAnnouncing() const { return m_announcing; }
    int announcedPage() const { return m_announcePage; }
    // How much the fixed-size parts are grown for the screen (interfaceScale).
    double interfaceScaleInUse() const { return m_uiScale; }
    QStringList results() const;

    static const QColor kNormalBackground; // RGB(208, 233, 248)
    static const QColor kSeeThroughKey; // RGB(255, 255, 192)
    static const QString kHotKeyHelp;

    // ----- operations (buttons, hot keys, relay messages) --------------------------
    void startClock();
    void stopClock();
    void openSettingsPanel();
    void confirmSettings();
    void copyDeskTextStyle();
    void recordTime();
    void resetClock();
    void closeSettingsPanel();
    void editTitle();
    void saveResults(); // and empties the list
    void showChosenPicture();
    void hotKey(HotKey key);
    void announce(); // the operator's Alt+M: the settings panel goes too
    void loadTotals();
    // After an unclean end: asks whether to take back the results list kept
    // in the recovery file. Runs by itself once the window has opened.
    void offerRecovery();
    void returnFromAnnouncement();
    void openLink();
    void closeLink();
    // The relay address box was left: the gate takes it, a link from elsewhere closes.
    void applyRelayAddress();
    void handleMessage(const link::BigScreenMessage& message);
    void drawVote(qint64 judge, bool known, bool agree);
    void applyLayout();
    void rememberInitialSize();

signals:
    void closed(); // the window was unloaded
    void hiddenToTray(); // minimised with 最小化隐藏 ticked
    void contextMenuRequested(const QPoint& globalPos); // a right click (the menu where no tray has one)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildPanel();
    void connectControls();
    void apply(const ClockUpdate& update);
    void tick();
    void pollWarning();
    void message(const QString& text);
    HotKeyState hotKeyState() const;
    bool filterEntryKey(QLineEdit* box, QKeyEvent* key);
    void setSpeaker(const QString& name);
    void fitTitle();
    // The results list over the window; a relay's announcement leaves the
    // settings panel where the operator may be typing.
    void announceResults(bool hidePanel);
    void showAnnouncement(); // the current page, laid out again
    void turnPage(int by);
    void applyInterfaceScale(double scale);
    bool fillFromTotals(); // false when 总成绩.txt is missing
    void clearResults(); // empties the list; nothing is left to recover
    // Before anything but the operator's save empties the list: what was
    // recorded and not saved goes to the next free results files. False
    // when that failed (said in the status line): the list must stay.
    bool keepUnsavedResults();
    void keepRecovery(); // writes the recovery files now, while anything is unsaved
    void keepRecoverySoon(); // the same once the event at hand (and its paint) is done
    void notice(const QString& text); // in the status line: it never takes the keyboard
    void showStatus();
    bool isUnseenControl(QObject* watched) const; // a control of this window, hidden or disabled
    void applyShape();
    void enterFullScreen();
    void leaveFullScreen();
    void centreOnScreen();
    void fillPictureList();
    void wipe();
    void fillHundredths();
    void updateItemsFrom(std::size_t first); // repaints only what was added
    const QRect& itemBoundsAt(std::size_t i); // where surface item i paints
    void printAt(double x, const QString& text);
    void printStatus(const QString& text) { printAt(18, text); }
    void printLinkStatus(const QString& text) { printAt(10, text); }
    void setMainButtonsVisible(bool shown);
    void moveClock(int dx, int dy);
    void growClock(int by);
    void growTitle(int by);
    struct CastVote {
        qint64 judge;
        bool known, agree;
    };
    void addVoteMark(const CastVote& vote, const VoteFrame& frame, double labelFont);
    void onConnectionRequest(int index, int requestId);
    void onDataArrival(int index);
    void onLinkClosed(int index);
    void paintFrame(QPainter& painter);
    int frameButtonAt(QPoint p) const; // 0 none, 1 minimise, 2 close
    QString dataFolder() const;
    QSize screenSize() const;

    QString m_programDir;
    ContestClock m_clock;
    ContestPrompts* m_prompts = nullptr;
    std::unique_ptr<ContestPrompts> m_modal;
    std::function<std::optional<DeskTextStyle>()> m_deskTextStyle;
    std::optional<QSize> m_screenOverride;
    PrintedSurface m_surface;
    std::vector<QRect> m_itemBounds; // of the surface's items, measured once
    std::vector<CastVote> m_votes; // since the last wipe, to lay out again when the grid scales
    double m_voteScale = 1;
    ScreenFactors m_factors;
    QSize m_initial;
    QColor m_background;
    QColor m_printColour = Qt::black;
    double m_printFontSize = 10;
    QPixmap m_picture;
    QString m_speaker; // what a record writes: the last name picked here or sent by the relay
    bool m_namesBoxPicked = true; // the names box holds the operator's pick, not an older name
    int m_printCursor = 26;
    bool m_announcing = false;
    int m_announcePage = 0;
    double m_uiScale = 1;
    std::vector<std::pair<QWidget*, QRect>> m_panelDesign; // the panel's controls where they were built
    double m_panelPoints = 0; // the panel's font size as built
    // Each start begins a new count; a record notes the count it wrote, so
    // that a second record of the same count is asked about first.
    int m_countSerial = 0;
    int m_recordedSerial = -1;
    int m_fileCounter = 0;
    bool m_unsaved = false; // the list holds times recorded here and not saved yet
    QTimer* m_recoveryDue = nullptr;
    RelayGate m_gate;
    int m_relaySlot = 0; // the relay's link; 0: none
    QString m_notice;
    QTimer* m_noticeShown = nullptr; // a notice goes after a minute
    std::unique_ptr<ResultsRecorder> m_recorder; // when and how judges voted, per recorded time
    bool m_layered = false;
    bool m_fullScreen = false;
    bool m_loaded = false;
    bool m_unloaded = false;
    int m_hoverButton = 0;
    int m_pressedButton = 0;
    desk::WindowDrag m_drag{*this}; // by the title band
};

} // namespace tamsel::contest
