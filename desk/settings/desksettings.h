#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <cstdint>
#include <optional>

namespace tamsel {
class SettingsStore;
}

namespace tamsel::desk {

inline constexpr std::int32_t kWindowModeNormal = 255;
inline constexpr std::int32_t kWindowModeSettings = 16711680;

// What the countdown widget keeps between runs: the fourteen lines of
// Mset.txt and seven entries of the per-user store.
struct DeskSettings {
    // Mset.txt, in line order
    QDate eventDate = QDate(2013, 9, 9);
    std::optional<QTime> eventTime;
    QString eventName = QStringLiteral("Tamsel生日");
    int mute = 0;
    int ageMode = 0;
    QString pictureDir; // ends with a separator, so pictureDir + pictureFile is a path
    QString pictureFile;
    QString textColour; // decimal blue*65536 + green*256 + red; empty = design colours
    int webPageShown = 0;
    QString calendarFontName = QStringLiteral("宋体");
    float calendarFontSize = 12;
    std::int32_t windowMode = kWindowModeNormal;
    int shadow = 0;
    QString fontName = QStringLiteral("黑体");
    int bold = 0;

    // the per-user store
    int restoreBackground = 0;
    int startWithSystem = 0;
    int customBorder = 0;
    int calendarMode = 0;
    QString opacity = QStringLiteral("70");
    int timedShutdown = 0;
    QString shutdownTime = QStringLiteral("00:00:00");
    // Also in the store, beside the seven (Mset.txt keeps its fourteen lines):
    // the countdown runs to the event every year (每年), by the lunar date (农历).
    int eventYearly = 0;
    int eventLunar = 0;
};

inline constexpr int kMsetLineCount = 14;

// Applies the lines of Mset.txt. Empty or missing lines leave their field
// alone, except line 11 (window mode back to normal) and line 13 (font back
// to 黑体); a line that does not convert is skipped; lines after the 14th are
// ignored.
void applyMsetLines(DeskSettings& settings, const QStringList& lines);

// The fourteen lines as they are written.
QStringList msetLines(const DeskSettings& settings);

// Reads <dir>/Mset.txt when it exists; returns whether it was there.
bool loadMset(DeskSettings& settings, const QString& programDir);
// Writes <dir>/Mset.txt whole or not at all.
bool saveMset(const DeskSettings& settings, const QString& programDir);

// The seven store entries: read order and write order differ, and two
// sections are written with capitals and read in lower case. The yearly
// countdown's two entries follow them.
void readStoreEntries(DeskSettings& settings, const SettingsStore& store);
bool writeStoreEntries(const DeskSettings& settings, SettingsStore& store);

} // namespace tamsel::desk
