/*
 * Keeps the desk settings in two places: a text file Mset.txt in the program directory, one value
 * per line in a fixed order, read and written through the GBK line helpers; and switch, opacity
 * and shutdown entries in a SettingsStore under kDeskStoreApp. msetLines writes the fields in the
 * order applyMsetLines reads them, so a save and a later load give the same values back. When
 * reading, a value that does not parse leaves its field as the caller set it.
 */
#include "desk/settings/desksettings.h"

#include "common/store/settingsstore.h"
#include "common/text/datetext.h"
#include "common/text/linefile.h"
#include "common/text/numbers.h"

#include <QDir>

namespace tamsel::desk {
namespace {

// The 0/1 options accept only what a check box can hold.
void applySwitch(int& field, QStringView text)
{
    // Text that does not parse, or a number other than 0 or 1 (say "2"), leaves the field
    // unchanged.
    const auto v = text::parseInt32(text);
    if (v && (*v == 0 || *v == 1))
        field = *v;
}

// Numbers are written with a blank in the sign position and one after.
QString numberLine(qint64 value)
{
    // 5 becomes " 5 " and -3 becomes "-3 ".
    return (value >= 0 ? QStringLiteral(" ") : QString()) + QString::number(value) + u' ';
}

// A stored text must stay on its own line.
QString oneLine(QString text)
{
    // A line break inside a value would shift every later line of the file, so "a\nb" is stored as
    // "a b".
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QString msetPath(const QString& programDir)
{
    return QDir(programDir).filePath(QStringLiteral("Mset.txt"));
}

// writeEntry uses writtenSection and readEntry uses readSection. For four entries the two names
// differ in letter case alone.
struct StoreEntry {
    const char16_t* writtenSection;
    const char16_t* readSection;
    const char16_t* key;
};

const StoreEntry kRestoreBackground{u"form1.Checkhs2", u"form1.Checkhs2", u"Value"};
const StoreEntry kStartWithSystem{u"form1.Checkkj2", u"form1.Checkkj2", u"Value"};
const StoreEntry kCustomBorder{u"form1.Checkbk1", u"form1.Checkbk1", u"Value"};
const StoreEntry kCalendarMode{u"form1.Check1(1)", u"form1.check1(1)", u"Value"};
const StoreEntry kOpacity{u"form1.Combo1", u"form1.Combo1", u"text"};
const StoreEntry kTimedShutdown{u"form1.Checkddg1", u"form1.Checkddg1", u"Value"};
const StoreEntry kShutdownTime{u"form1.Text2(1)", u"form1.text2(1)", u"text"};
const StoreEntry kEventYearly{u"form1.CheckYearly", u"form1.checkyearly", u"Value"};
const StoreEntry kEventLunar{u"form1.CheckYearlyLunar", u"form1.checkyearlylunar", u"Value"};

QString readEntry(const SettingsStore& store, const StoreEntry& e)
{
    return store.value(kDeskStoreApp, QString::fromUtf16(e.readSection), QString::fromUtf16(e.key));
}

bool writeEntry(SettingsStore& store, const StoreEntry& e, const QString& value)
{
    return store.setValue(kDeskStoreApp, QString::fromUtf16(e.writtenSection), QString::fromUtf16(e.key), value);
}

} // namespace

void applyMsetLines(DeskSettings& s, const QStringList& lines)
{
    for (int n = 1; n <= kMsetLineCount; ++n) {
        const QString line = n <= lines.size() ? lines[n - 1] : QString();
        if (line.isEmpty()) {
            if (n == 11)
                s.windowMode = kWindowModeNormal;
            else if (n == 13)
                s.fontName = QStringLiteral("黑体");
            continue;
        }
        switch (n) {
        case 1:
            if (const auto dt = text::parseShortDateTime(line)) {
                s.eventDate = dt->date;
                s.eventTime = dt->time;
            }
            break;
        case 2: s.eventName = line; break;
        case 3: applySwitch(s.mute, line); break;
        case 4: applySwitch(s.ageMode, line); break;
        case 5: s.pictureDir = line; break;
        case 6: s.pictureFile = line; break;
        case 7: s.textColour = line; break;
        case 8: applySwitch(s.webPageShown, line); break;
        case 9: s.calendarFontName = line; break;
        case 10:
            // Written by msetLines with a blank before and after, the same layout as numberLine.
            if (const auto v = text::parseSingle(line))
                s.calendarFontSize = *v;
            break;
        case 11:
            // Unlike the 0/1 switches, any whole number is taken here.
            if (const auto v = text::parseInt32(line))
                s.windowMode = *v;
            break;
        case 12: applySwitch(s.shadow, line); break;
        case 13: s.fontName = line; break;
        case 14: applySwitch(s.bold, line); break;
        }
    }
}

QStringList msetLines(const DeskSettings& s)
{
    // The position of each element is its line number in applyMsetLines; reordering these would
    // load values into the wrong fields.
    return {
        text::shortDateTime(s.eventDate, s.eventTime),
        oneLine(s.eventName),
        numberLine(s.mute),
        numberLine(s.ageMode),
        oneLine(s.pictureDir),
        oneLine(s.pictureFile),
        oneLine(s.textColour),
        numberLine(s.webPageShown),
        oneLine(s.calendarFontName),
        QStringLiteral(" ") + text::singleToText(s.calendarFontSize) + u' ',
        numberLine(s.windowMode),
        numberLine(s.shadow),
        oneLine(s.fontName),
        numberLine(s.bold),
    };
}

bool loadMset(DeskSettings& settings, const QString& programDir)
{
    const auto lines = text::readGbkLines(msetPath(programDir), kMsetLineCount);
    // Only the window mode and font name get defaults here; every other field keeps what the
    // caller set.
    if (!lines) {
        settings.windowMode = kWindowModeNormal;
        settings.fontName = QStringLiteral("黑体");
        return false;
    }
    applyMsetLines(settings, *lines);
    return true;
}

bool saveMset(const DeskSettings& settings, const QString& programDir)
{
    return text::writeGbkLines(msetPath(programDir), msetLines(settings));
}

void readStoreEntries(DeskSettings& s, const SettingsStore& store)
{
    applySwitch(s.restoreBackground, readEntry(store, kRestoreBackground));
    applySwitch(s.startWithSystem, readEntry(store, kStartWithSystem));
    applySwitch(s.customBorder, readEntry(store, kCustomBorder));
    applySwitch(s.calendarMode, readEntry(store, kCalendarMode));
    // An empty opacity keeps the current value, while an empty shutdown time becomes "00:00:00".
    if (const QString opacity = readEntry(store, kOpacity); !opacity.isEmpty())
        s.opacity = opacity;
    applySwitch(s.timedShutdown, readEntry(store, kTimedShutdown));
    const QString time = readEntry(store, kShutdownTime);
    s.shutdownTime = time.isEmpty() ? QStringLiteral("00:00:00") : time;
    applySwitch(s.eventYearly, readEntry(store, kEventYearly));
    applySwitch(s.eventLunar, readEntry(store, kEventLunar));
}

bool writeStoreEntries(const DeskSettings& s, SettingsStore& store)
{
    // Every entry is still written after a failed one; the result is false if any write failed.
    bool ok = true;
    ok &= writeEntry(store, kRestoreBackground, QString::number(s.restoreBackground));
    ok &= writeEntry(store, kTimedShutdown, QString::number(s.timedShutdown));
    ok &= writeEntry(store, kStartWithSystem, QString::number(s.startWithSystem));
    ok &= writeEntry(store, kCustomBorder, QString::number(s.customBorder));
    ok &= writeEntry(store, kShutdownTime, s.shutdownTime);
    ok &= writeEntry(store, kOpacity, s.opacity);
    ok &= writeEntry(store, kCalendarMode, QString::number(s.calendarMode));
    ok &= writeEntry(store, kEventYearly, QString::number(s.eventYearly));
    ok &= writeEntry(store, kEventLunar, QString::number(s.eventLunar));
    return ok;
}

} // namespace tamsel::desk
