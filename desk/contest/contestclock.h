#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tamsel::contest {

// The three time-entry boxes of the contest window (hoursBox, minutesBox, secondsBox).
enum class Entry { Hours = 0, Minutes = 1, Seconds = 2 };

// One instruction for the desk window's music player, applied in order.
struct PlayerCommand {
    enum class Kind {
        Enable,  // player enabled
        Disable, // player disabled
        Silence, // address := empty
        Play,    // address := `address` (starts playing)
    };
    Kind kind = Kind::Silence;
    QString address;

    friend bool operator==(const PlayerCommand&, const PlayerCommand&) = default;
};

// What one clock operation asks the window to change. Only the fields that
// are set changed; everything else stays as the window shows it.
//
// Applying order: show `messages` (modal boxes, in order) first, then set the
// texts, flags and timers, run the player commands in order, and finally act
// on the one-shot requests (print cursor, wipe, re-centre, power off).
struct ClockUpdate {
    std::optional<QString> clockText;      // clockLabel
    std::optional<QString> hundredthsText; // hundredthsLabel
    std::array<std::optional<QString>, 3> entries; // hoursBox..secondsBox, by Entry
    std::optional<bool> entriesEnabled;    // all three entry boxes
    std::optional<bool> startEnabled;      // startButton
    std::optional<bool> stopEnabled;       // stopButton
    std::optional<bool> settingsEnabled;   // settingsButton
    std::optional<bool> resetEnabled;      // resetButton
    std::optional<bool> tickTimerOn;       // tickTimer
    std::optional<bool> pollerOn;          // the warning poller
    QStringList messages;                  // modal message boxes, in order
    std::vector<PlayerCommand> player;     // music player, in order
    bool resetPrintCursor = false;         // the results area's print cursor := 28
    bool wipeWindow = false;               // wipe the surface and redraw the frame
    bool recentreWindow = false;           // centre on screen if neither maximised nor minimised
    bool powerOffNow = false;              // immediate power-off (delay 0) through the platform seam
    bool refused = false;                  // confirm: the entry was not taken; keep the panel open

    bool isEmpty() const;
};

// Verdict of a key filter for one typed character.
struct KeyVerdict {
    bool accept = true;                // false: drop the key
    QString message;                   // non-empty: show this message box
    std::optional<QString> replacement; // set: the box's text becomes this
};

// The contest clock: a count-down to zero or a count-up in hundredths of a
// second, with the button states of the contest window, a warning sound
// shortly before zero and an optional power-off at the end.
//
// The window keeps the controls; this class keeps the state and decides. The
// window forwards the user's edits of the entry boxes and option boxes through
// the setters, calls an operation from the button, key or timer that triggers
// it, and applies the returned ClockUpdate. Ticks are milliseconds of a
// monotonic counter passed in by the caller; elapsed time always comes from
// the difference to the start tick, never from counting timer events.
class ContestClock {
public:
    static constexpr std::int32_t kPerHour = 360000;
    static constexpr std::int32_t kPerMinute = 6000;
    static constexpr std::int32_t kPerSecond = 100;
    static constexpr int kPrintCursorAfterReset = 28;
    static constexpr int kMsPerHundredth = 10;

    struct Parts {
        std::int32_t hours, minutes, seconds, hundredths;
    };

    ContestClock();

    // --- what the user typed or ticked -------------------------------------
    void setEntry(Entry entry, const QString& text);
    void setEntries(const QString& hours, const QString& minutes, const QString& seconds);
    void setCountUp(bool on);           // countUpCheck "正计时"
    void setWarningSound(bool on);      // warningSoundCheck "后10秒音效"
    void setWarningLead(const QString& text); // warningLeadBox, seconds before zero
    void setPowerOffAtEnd(bool on);     // powerOffCheck "倒计时关机"

    // --- operations ----------------------------------------------------------
    // Everything the window shows at load, plus silencing and disabling the
    // desk window's music player.
    ClockUpdate load() const;
    // OK: take the entry as the value. An entry whose value does not fit the
    // 32-bit count is refused with "请输入正确时间" and changes nothing else.
    ClockUpdate confirm();
    // Start / F1. okVisible: whether the settings panel's OK button shows.
    // Ignored while Start is disabled.
    ClockUpdate start(qint64 tickMs, bool okVisible);
    // Stop / F5. Ignored while Stop is disabled.
    ClockUpdate stop();
    // Reset / F9. Ignored while Reset is disabled.
    ClockUpdate reset();
    // tickTimer. Ignored while the tick timer is off. A tick that leaves the
    // value unchanged returns an empty update.
    ClockUpdate tick(qint64 tickMs);
    // Milliseconds from tickMs to the next change of the running count (1 to 10):
    // when the tick timer is to wake next.
    int msToNextHundredth(qint64 tickMs) const;
    // The warning poller, after confirm and after every tick. findWarningFile gives the warning sound's
    // path, empty when missing (see findWarningSound); it is asked only when
    // the sound is due. Ignored while the poller is off.
    ClockUpdate poll(const std::function<QString()>& findWarningFile);
    ClockUpdate poll(const QString& warningFile)
    {
        return poll([&warningFile] { return warningFile; });
    }

    // --- key filters (each typed character; keys without text never come) ---
    // contentBefore: the box's text before the key. Control characters such
    // as backspace are not dropped, but the range check applies to them too.
    static KeyVerdict filterEntryKey(Entry entry, QStringView contentBefore, QChar key);
    static KeyVerdict filterLeadKey(QStringView contentBefore, QChar key);

    // --- state -----------------------------------------------------------------
    std::int32_t value() const { return m_value; }
    QString valueText() const { return QString::number(m_value); }
    std::int32_t base() const { return m_base; }
    qint64 startTick() const { return m_startTick; }
    const QString& entry(Entry e) const { return m_entries[index(e)]; }
    const QString& snapshot(Entry e) const { return m_snapshot[index(e)]; }
    const QString& clockText() const { return m_clockText; }
    const QString& hundredthsText() const { return m_hundredthsText; }
    bool countUp() const { return m_countUp; }
    bool running() const { return m_tickTimerOn; }
    bool pollerOn() const { return m_pollerOn; }
    bool startEnabled() const { return m_startEnabled; }
    bool stopEnabled() const { return m_stopEnabled; }
    bool settingsEnabled() const { return m_settingsEnabled; }
    bool resetEnabled() const { return m_resetEnabled; }

    // --- arithmetic ------------------------------------------------------------
    static Parts split(std::int32_t value);
    static QString clockTextOf(std::int32_t value);      // "0:5:3"
    static QString hundredthsTextOf(std::int32_t value); // ":7"
    static const QString& timeUpText(); // the clock text once a count-down has ended
    // H × 360000 + M × 6000 + S × 100 from the numbers the texts start with
    // (an empty text reads 0); nullopt when the result does not fit.
    static std::optional<std::int32_t> join(QStringView hours, QStringView minutes, QStringView seconds);

private:
    static constexpr std::size_t index(Entry e) { return static_cast<std::size_t>(e); }
    void setButtons(ClockUpdate& u, bool start, bool stop, bool settings, bool reset);
    void setEntryOut(ClockUpdate& u, Entry e, const QString& text);
    QString joinedEntryTexts() const;
    void timeUp(ClockUpdate& u);

    std::int32_t m_value = 0;
    std::int32_t m_base = 0;
    qint64 m_startTick = 0;
    std::array<QString, 3> m_entries;
    std::array<QString, 3> m_snapshot;
    QString m_clockText;
    QString m_hundredthsText;
    QString m_warningLead;
    bool m_countUp = false;
    bool m_warningSound = false;
    bool m_powerOffAtEnd = false;
    bool m_tickTimerOn = false;
    bool m_pollerOn = false;
    bool m_startEnabled = true;
    bool m_stopEnabled = true;
    bool m_settingsEnabled = true;
    bool m_resetEnabled = true;
    // The value the last tick displayed, so that the many 1 ms ticks within
    // one hundredth produce no work for the window.
    std::optional<std::int32_t> m_shownByTick;
};

// The Data folder under the program directory, its name matched without
// regard to case; empty when there is none.
QString findDataFolder(const QString& programDir);
// The warning sound Data\2.mp3 under the program directory, names matched
// without regard to case; empty when there is none.
QString findWarningSound(const QString& programDir);

} // namespace tamsel::contest
