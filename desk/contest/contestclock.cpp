/*
 * Drives the contest clock as a state machine: each window action or timer call (load, confirm,
 * start, stop, reset, tick, poll) updates the clock's stored state and returns a ClockUpdate
 * saying what the window must change. The value is a 32-bit count of hundredths, joined from the
 * three entry texts and split back for display. Start records the tick counter and a base value,
 * and each tick derives the current value from the milliseconds elapsed since then, so late or
 * missed ticks do not add drift. Poll plays the warning sound near the end of a count-down, and
 * the key filters limit what the entries accept.
 */
#include "desk/contest/contestclock.h"

#include "common/text/numbers.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamsel::contest {
namespace {

using Limits = std::numeric_limits<std::int32_t>;

// Clamps to the 32-bit range so a very long count stops at the limit instead of wrapping.
std::int32_t saturate(qint64 v)
{
    return std::int32_t(std::clamp<qint64>(v, Limits::min(), Limits::max()));
}

double number(QStringView text)
{
    return text::leadingNumber(text);
}

// Control characters, below 0x20 and DEL, pass the digit filter, so editing keys such as backspace
// keep working.
bool isControl(QChar key)
{
    return key.unicode() < 0x20 || key.unicode() == 0x7F;
}

bool isAsciiDigit(QChar key)
{
    return key.unicode() >= u'0' && key.unicode() <= u'9';
}

// A range verdict always refuses the key, carrying the message to show and the text the entry is
// replaced with.
KeyVerdict rangeVerdict(const QString& message, const QString& replacement)
{
    return KeyVerdict{false, message, replacement};
}

// Only the accept flag is set here; message and replacement keep their defaults.
KeyVerdict digitVerdict(QChar key)
{
    KeyVerdict v;
    v.accept = isControl(key) || isAsciiDigit(key);
    return v;
}

// Returns the name as it stands on disk, so a path built from it matches even where file names are
// case-sensitive; the first match in listing order wins, hidden entries count, and no match gives
// an empty string.
QString findNoCase(const QDir& dir, const QString& name, QDir::Filters filter)
{
    for (const QString& entry : dir.entryList(filter | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

} // namespace

// True only when every field is unset, false or empty, that is, the update asks nothing of the
// window.
bool ClockUpdate::isEmpty() const
{
    return !clockText && !hundredthsText && !entries[0] && !entries[1] && !entries[2] && !entriesEnabled
        && !startEnabled && !stopEnabled && !settingsEnabled && !resetEnabled && !tickTimerOn && !pollerOn
        && messages.isEmpty() && player.empty() && !resetPrintCursor && !wipeWindow && !recentreWindow
        && !powerOffNow && !refused;
}

ContestClock::ContestClock()
    : m_entries{QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00")}
    , m_clockText(QStringLiteral("00:00:00"))
    , m_hundredthsText(QStringLiteral(":00"))
    , m_warningLead(QStringLiteral("00"))
{
}

void ContestClock::setEntry(Entry entry, const QString& text)
{
    m_entries[index(entry)] = text;
}

void ContestClock::setEntries(const QString& hours, const QString& minutes, const QString& seconds)
{
    m_entries = {hours, minutes, seconds};
}

void ContestClock::setCountUp(bool on)
{
    m_countUp = on;
}

void ContestClock::setWarningSound(bool on)
{
    m_warningSound = on;
}

void ContestClock::setWarningLead(const QString& text)
{
    m_warningLead = text;
}

void ContestClock::setPowerOffAtEnd(bool on)
{
    m_powerOffAtEnd = on;
}

// Worked numbers in hundredths: 366123 splits into 1 h, 1 min, 1 s and 23; -150 splits into 0, 0,
// -1 and -50.
ContestClock::Parts ContestClock::split(std::int32_t v)
{
    // C++ division truncates toward zero and the remainder keeps the sign,
    // which is exactly how the display splits a value.
    const std::int32_t inHour = v % kPerHour;
    const std::int32_t inMinute = inHour % kPerMinute;
    return {v / kPerHour, inHour / kPerMinute, inMinute / kPerSecond, inMinute % kPerSecond};
}

const QString& ContestClock::timeUpText()
{
    static const QString text = QStringLiteral("时间到！");
    return text;
}

// Parts are not zero-padded: 1 minute 5 seconds reads "0:1:5".
QString ContestClock::clockTextOf(std::int32_t v)
{
    const Parts p = split(v);
    return QString::number(p.hours) + u':' + QString::number(p.minutes) + u':' + QString::number(p.seconds);
}

QString ContestClock::hundredthsTextOf(std::int32_t v)
{
    return u':' + QString::number(split(v).hundredths);
}

// Minutes and seconds above 59 are not refused here; they simply add their amount. Fractions are
// rounded half to even to whole hundredths, and a sum that is not finite or leaves the 32-bit
// range gives nullopt.
std::optional<std::int32_t> ContestClock::join(QStringView hours, QStringView minutes, QStringView seconds)
{
    const double v = number(hours) * kPerHour + number(minutes) * kPerMinute + number(seconds) * kPerSecond;
    if (!std::isfinite(v))
        return std::nullopt;
    const std::int64_t whole = text::roundHalfEven(v);
    if (whole < Limits::min() || whole > Limits::max())
        return std::nullopt;
    return std::int32_t(whole);
}

// Stores each button state along with reporting it, so load can replay them later.
void ContestClock::setButtons(ClockUpdate& u, bool start, bool stop, bool settings, bool reset)
{
    u.startEnabled = m_startEnabled = start;
    u.stopEnabled = m_stopEnabled = stop;
    u.settingsEnabled = m_settingsEnabled = settings;
    u.resetEnabled = m_resetEnabled = reset;
}

void ContestClock::setEntryOut(ClockUpdate& u, Entry e, const QString& text)
{
    m_entries[index(e)] = text;
    u.entries[index(e)] = text;
}

// The entries go on the clock as typed, without reformatting.
QString ContestClock::joinedEntryTexts() const
{
    return m_entries[0] + u':' + m_entries[1] + u':' + m_entries[2];
}

// Replays the stored texts, entries, button states and timers for a freshly shown window.
ClockUpdate ContestClock::load() const
{
    ClockUpdate u;
    u.clockText = m_clockText;
    u.hundredthsText = m_hundredthsText;
    for (std::size_t i = 0; i < 3; ++i)
        u.entries[i] = m_entries[i];
    u.startEnabled = m_startEnabled;
    u.stopEnabled = m_stopEnabled;
    u.settingsEnabled = m_settingsEnabled;
    u.resetEnabled = m_resetEnabled;
    u.tickTimerOn = m_tickTimerOn;
    u.pollerOn = m_pollerOn;
    // The desk's background music never plays under the contest clock.
    u.player = {{PlayerCommand::Kind::Silence, {}}, {PlayerCommand::Kind::Disable, {}}};
    return u;
}

// On a failed join only the message and refusal are set and the stored state stays as it was.
// Clearing the last shown tick value makes the next tick redraw. Only a count-down with the
// warning sound on starts the poller.
ClockUpdate ContestClock::confirm()
{
    ClockUpdate u;
    const std::optional<std::int32_t> joined = join(m_entries[0], m_entries[1], m_entries[2]);
    if (!joined) {
        u.messages << QStringLiteral("请输入正确时间");
        u.refused = true;
        return u;
    }
    m_value = *joined;
    m_shownByTick.reset();
    u.clockText = m_clockText = joinedEntryTexts();
    u.hundredthsText = m_hundredthsText = QStringLiteral(":0");
    if (!m_countUp && m_warningSound)
        u.pollerOn = m_pollerOn = true;
    u.entriesEnabled = false;
    return u;
}

// Ignored while Start is disabled. The entries are saved so timeUp can restore them.
ClockUpdate ContestClock::start(qint64 tickMs, bool okVisible)
{
    ClockUpdate u;
    if (!m_startEnabled)
        return u;
    m_snapshot = m_entries;
    // An unconfirmed OK blocks the run, but the start tick and base are still recorded.
    if (okVisible)
        u.messages << QStringLiteral("请先点击确定！");
    m_startTick = tickMs;
    m_base = m_value;
    bool noTime = false;
    if (m_value == 0 && !m_countUp) {
        u.hundredthsText = m_hundredthsText = QStringLiteral(":0");
        u.messages << QStringLiteral("请输入时间");
        noTime = true;
    }
    // Checks the entry texts as they stand, not the confirmed value.
    const bool inRange = number(m_entries[1]) <= 59 && number(m_entries[2]) <= 59;
    if (!inRange)
        u.messages << QStringLiteral("请输入正确时间");
    // A count-up only warns about the range; a count-down refuses to run.
    const bool runs = !okVisible && (m_countUp || (inRange && !noTime));
    if (runs) {
        u.tickTimerOn = m_tickTimerOn = true;
        setButtons(u, false, true, false, false);
        m_shownByTick.reset();
    }
    // The entries are disabled even when the clock does not run.
    u.entriesEnabled = false;
    return u;
}

// The value is kept, so a later Start resumes from where this stopped.
ClockUpdate ContestClock::stop()
{
    ClockUpdate u;
    if (!m_stopEnabled)
        return u;
    u.tickTimerOn = m_tickTimerOn = false;
    u.pollerOn = m_pollerOn = false;
    u.entriesEnabled = true;
    setButtons(u, true, false, true, true);
    u.player = {{PlayerCommand::Kind::Silence, {}}};
    return u;
}

ClockUpdate ContestClock::reset()
{
    ClockUpdate u;
    if (!m_resetEnabled)
        return u;
    const QString zero = QStringLiteral("00");
    setEntryOut(u, Entry::Hours, zero);
    setEntryOut(u, Entry::Minutes, zero);
    setEntryOut(u, Entry::Seconds, zero);
    m_value = 0;
    m_shownByTick.reset();
    u.resetPrintCursor = true;
    u.hundredthsText = m_hundredthsText = QStringLiteral(":0");
    u.clockText = m_clockText = joinedEntryTexts();
    u.wipeWindow = true;
    return u;
}

// Example: a count-down with a base of 500 hundredths and 30 hundredths elapsed gives 470, shown
// as entries 0, 0, 4 and hundredths ":70". An unchanged value is skipped, except in a count-down
// at or below zero.
ClockUpdate ContestClock::tick(qint64 tickMs)
{
    ClockUpdate u;
    if (!m_tickTimerOn)
        return u;
    // A counter that went backwards counts as no time passed.
    const qint64 elapsed = std::max<qint64>(0, tickMs - m_startTick) / kMsPerHundredth;
    const std::int32_t v = saturate(m_countUp ? qint64(m_base) + elapsed : qint64(m_base) - elapsed);
    if (m_shownByTick == v && (m_countUp || v > 0))
        return u;
    m_shownByTick = v;
    m_value = v;
    if (m_countUp) {
        u.hundredthsText = m_hundredthsText = hundredthsTextOf(v);
        u.clockText = m_clockText = clockTextOf(v);
        return u;
    }
    const Parts p = split(v);
    setEntryOut(u, Entry::Seconds, QString::number(p.seconds));
    setEntryOut(u, Entry::Minutes, QString::number(p.minutes));
    setEntryOut(u, Entry::Hours, QString::number(p.hours));
    u.clockText = m_clockText = joinedEntryTexts();
    u.hundredthsText = m_hundredthsText = u':' + QString::number(p.hundredths);
    // Below zero as well as at zero, since one tick can step past the end; this flags power-off
    // when asked for.
    if (v <= 0) {
        timeUp(u);
        u.powerOffNow = m_powerOffAtEnd;
    }
    return u;
}

// Milliseconds to the next hundredth boundary, from 1 up to a full step; exactly on a boundary
// gives a full step.
int ContestClock::msToNextHundredth(qint64 tickMs) const
{
    const qint64 elapsed = std::max<qint64>(0, tickMs - m_startTick);
    return int(kMsPerHundredth - elapsed % kMsPerHundredth);
}

// Stops the count, shows the time-up text with empty hundredths, and puts back each snapshot entry
// that is not empty.
void ContestClock::timeUp(ClockUpdate& u)
{
    u.tickTimerOn = m_tickTimerOn = false;
    u.player = {{PlayerCommand::Kind::Silence, {}}, {PlayerCommand::Kind::Disable, {}}};
    setButtons(u, true, false, true, true);
    u.entriesEnabled = true;
    u.hundredthsText = m_hundredthsText = QString();
    u.clockText = m_clockText = timeUpText();
    for (Entry e : {Entry::Hours, Entry::Minutes, Entry::Seconds})
        if (!m_snapshot[index(e)].isEmpty())
            setEntryOut(u, e, m_snapshot[index(e)]);
    // Start runs the same count-down again without OK. A snapshot edited into
    // something that does not fit gives 0, which Start then refuses.
    m_value = join(m_entries[0], m_entries[1], m_entries[2]).value_or(0);
    m_shownByTick.reset();
    u.recentreWindow = true;
}

// Every call while the poller is on enables and silences the player. The warning is due once the
// lead, in seconds, reaches the remaining value: a lead of "10" is due at 1000 hundredths or
// fewer. Once a file is found it plays a single time and the poller stops; with no file polling
// goes on.
ClockUpdate ContestClock::poll(const std::function<QString()>& findWarningFile)
{
    ClockUpdate u;
    if (!m_pollerOn)
        return u;
    u.player = {{PlayerCommand::Kind::Enable, {}}, {PlayerCommand::Kind::Silence, {}}};
    const bool due = number(m_warningLead) * kPerSecond >= double(m_value);
    // The folder is listed only once everything else says the sound is due.
    if (!due || m_countUp || !m_tickTimerOn || !m_warningSound)
        return u;
    if (const QString warningFile = findWarningFile(); !warningFile.isEmpty()) {
        u.player.push_back({PlayerCommand::Kind::Play, warningFile});
        u.pollerOn = m_pollerOn = false;
    }
    return u;
}

// Hours have no limit. Only the text before the key is checked, so a key that takes minutes or
// seconds past 59 is accepted, and the next key then replaces the entry with "0".
KeyVerdict ContestClock::filterEntryKey(Entry entry, QStringView contentBefore, QChar key)
{
    if (entry != Entry::Hours && number(contentBefore) >= 60)
        return rangeVerdict(QStringLiteral("数字范围0-59"), QStringLiteral("0"));
    return digitVerdict(key);
}

// The same check for the warning lead: text already above 9999 is replaced with "10".
KeyVerdict ContestClock::filterLeadKey(QStringView contentBefore, QChar key)
{
    if (number(contentBefore) > 9999)
        return rangeVerdict(QStringLiteral("数字范围1-9999"), QStringLiteral("10"));
    return digitVerdict(key);
}

// The program folder's "Data" subfolder in any letter case; empty when there is none.
QString findDataFolder(const QString& programDir)
{
    const QDir dir(programDir);
    const QString data = findNoCase(dir, QStringLiteral("Data"), QDir::Dirs | QDir::NoDotAndDotDot);
    return data.isEmpty() ? QString() : dir.filePath(data);
}

// The absolute path of "2.mp3" in any letter case inside the data folder, or empty when the folder
// or the file is missing.
QString findWarningSound(const QString& programDir)
{
    const QString data = findDataFolder(programDir);
    QDir dir(data);
    if (data.isEmpty() || !dir.exists())
        return {};
    const QString file = findNoCase(dir, QStringLiteral("2.mp3"), QDir::Files);
    return file.isEmpty() ? QString() : dir.absoluteFilePath(file);
}

} // namespace tamsel::contest
