/*
 * Loads, edits, saves and expands the yearly schedule, which is kept as count-prefixed GBK files
 * under Data/ in two pairs: Gregorian dates and things, and lunar dates and things. loadSchedule
 * reads both pairs. saveSchedule writes them back through scheduleFileLines, and writes the lunar
 * pair only when it was found on disk or holds rows. Inside Schedule, the date and thing lists are
 * matched by row index, and the selected index runs over the Gregorian rows first and then the
 * lunar rows. occurrencesBetween turns the rows into dated Occurrences within a range;
 * buildReminder builds on that for today and tomorrow.
 */
#include "desk/start/schedule.h"

#include "common/text/datetext.h"
#include "common/text/linefile.h"
#include "common/text/numbers.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace tamsel::desk {
namespace {

QString dataFile(const QString& programDir, const char16_t* name)
{
    return QDir(programDir).filePath(QStringLiteral("Data/") + QString::fromUtf16(name));
}

std::optional<QStringList> readRows(const QString& path)
{
    // A failed read gives nullopt, which readPair treats like a missing file.
    const auto lines = text::readGbkLines(path);
    if (!lines)
        return std::nullopt;
    if (lines->isEmpty())
        return QStringList();
    // The first line holds the row count. For example, a count of 5 followed by 3 lines takes 3
    // rows, and a negative count takes none.
    const qint64 count = text::leadingInteger(lines->first());
    const qint64 available = lines->size() - 1;
    const qint64 take = std::clamp<qint64>(count, 0, available);
    // Lines beyond the count are ignored.
    return lines->mid(1, take);
}

// Both files of a pair must be there; the things are read first, as the
// lists always were.
bool readPair(const QString& thingPath, const QString& datePath, QStringList& things, QStringList& dates)
{
    // A missing file returns before anything is assigned, so the caller's lists keep what they
    // held.
    if (!QFile::exists(thingPath) || !QFile::exists(datePath))
        return false;
    const auto thingRows = readRows(thingPath);
    const auto dateRows = readRows(datePath);
    if (!thingRows || !dateRows)
        return false;
    // The lists are assigned only after both reads succeed, so a failure in either file changes
    // neither list.
    things = *thingRows;
    dates = *dateRows;
    return true;
}

QString thingAt(const QStringList& things, qsizetype row)
{
    // The thing list may be shorter than the date list; a missing thing becomes an empty string.
    return row < things.size() ? things[row] : QString();
}

} // namespace

void Schedule::add(QDate date, const QString& thing)
{
    dates.append(text::shortDate(date));
    // An empty thing is stored as a placeholder, so the row is never blank in the file.
    things.append(thing.isEmpty() ? QStringLiteral("（空白）") : thing);
}

void Schedule::addLunar(LunarMonthDay date, const QString& thing)
{
    lunarDates.append(lunarRowText(date));
    lunarThings.append(thing.isEmpty() ? QStringLiteral("（空白）") : thing);
}

int Schedule::solarRows() const
{
    // After a load the two lists can differ in length, and the longer one sets the row count.
    return int(std::max(dates.size(), things.size()));
}

int Schedule::rowCount() const
{
    return solarRows() + int(std::max(lunarDates.size(), lunarThings.size()));
}

void Schedule::removeSelected()
{
    const int solar = solarRows();
    // A selection of -1 gives a Gregorian row of -1, and the range checks below then remove
    // nothing.
    const bool lunar = selected >= solar;
    QStringList& dateList = lunar ? lunarDates : dates;
    QStringList& thingList = lunar ? lunarThings : things;
    // For example, with 3 Gregorian rows, selected 4 is lunar row 1.
    const int row = lunar ? selected - solar : selected;
    if (row >= 0 && row < dateList.size())
        dateList.removeAt(row);
    if (row >= 0 && row < thingList.size())
        thingList.removeAt(row);
    selected = -1;
}

void Schedule::select(int row)
{
    // Any row outside 0..rowCount()-1 clears the selection.
    selected = (row >= 0 && row < rowCount()) ? row : -1;
}

Schedule loadSchedule(const QString& programDir)
{
    Schedule schedule;
    // The result is ignored here: if this pair is missing, its lists simply stay empty.
    readPair(dataFile(programDir, u"thing.dat"), dataFile(programDir, u"date.dat"), schedule.things, schedule.dates);
    // This flag records that the lunar pair existed, so a save still overwrites the files after
    // every lunar row has been removed.
    schedule.lunarFilesFound = readPair(dataFile(programDir, u"lunarthing.dat"), dataFile(programDir, u"lunardate.dat"),
                                        schedule.lunarThings, schedule.lunarDates);
    return schedule;
}

QStringList badLunarRows(const Schedule& schedule)
{
    QStringList notes;
    for (qsizetype i = 0; i < schedule.lunarDates.size(); ++i) {
        // Row numbers in the note start at 1.
        if (!parseLunarRow(schedule.lunarDates[i]))
            notes.append(QStringLiteral("Data/lunardate.dat row %1: \"%2\" is not a lunar date; it is kept but never reminded")
                             .arg(i + 1)
                             .arg(schedule.lunarDates[i]));
    }
    return notes;
}

QStringList scheduleFileLines(const QStringList& rows)
{
    QStringList lines{QString::number(rows.size())};
    // An empty list becomes "0" followed by one empty line.
    if (rows.isEmpty())
        lines.append(QString());
    for (const QString& row : rows) {
        QString clean = row;
        // Each row must stay on one line of the file, so embedded line breaks become spaces.
        clean.replace(u'\r', u' ').replace(u'\n', u' ');
        lines.append(clean);
    }
    return lines;
}

bool saveSchedule(const Schedule& schedule, const QString& programDir)
{
    // The result of mkpath is not checked; a write that fails shows in the returned value.
    QDir(programDir).mkpath(QStringLiteral("Data"));
    // The Gregorian pair is written every time, even when it is empty.
    const bool datesOk = text::writeGbkLines(dataFile(programDir, u"date.dat"), scheduleFileLines(schedule.dates));
    const bool thingsOk = text::writeGbkLines(dataFile(programDir, u"thing.dat"), scheduleFileLines(schedule.things));
    // If the lunar pair never existed and there is nothing to put in it, the files are not
    // created.
    if (!schedule.lunarFilesFound && schedule.lunarDates.isEmpty() && schedule.lunarThings.isEmpty())
        return datesOk && thingsOk;
    const bool lunarDatesOk
        = text::writeGbkLines(dataFile(programDir, u"lunardate.dat"), scheduleFileLines(schedule.lunarDates));
    const bool lunarThingsOk
        = text::writeGbkLines(dataFile(programDir, u"lunarthing.dat"), scheduleFileLines(schedule.lunarThings));
    return datesOk && thingsOk && lunarDatesOk && lunarThingsOk;
}

QList<Occurrence> occurrencesBetween(const Schedule& schedule, QDate first, QDate last)
{
    QList<Occurrence> found;
    // An invalid or reversed range gives an empty list.
    if (!first.isValid() || !last.isValid() || last < first)
        return found;
    const auto keep = [&](QDate day, const QStringList& things, qsizetype row, bool lunar) {
        // QDate(year, 2, 29) is invalid in a common year, so such a row is dropped for that year.
        if (day.isValid() && day >= first && day <= last)
            found.append({day, thingAt(things, row), lunar, int(row)});
    };
    for (qsizetype i = 0; i < schedule.dates.size(); ++i) {
        const auto date = text::parseShortDate(schedule.dates[i]);
        if (!date)
            continue;
        // Every solar year the range touches is tried, and keep drops days outside the range;
        // 2024-12-20 to 2025-01-10 tries 2024 and 2025.
        for (int year = first.year(); year <= last.year(); ++year)
            keep(QDate(year, date->month(), date->day()), schedule.things, i, false);
    }
    // A lunar year starts in January or February of its solar year, so the
    // range's first day may still lie in the lunar year before.
    const int firstLunar = std::max(first.year() - 1, kFirstLunarYear);
    const int lastLunar = std::min(last.year(), kLastLunarYear);
    std::vector<LunarYearMonths> years;
    // The year tables are built only when there are lunar rows, one for each year, and every row
    // reuses them.
    for (int year = firstLunar; year <= lastLunar && !schedule.lunarDates.isEmpty(); ++year)
        years.emplace_back(year);
    for (qsizetype i = 0; i < schedule.lunarDates.size(); ++i) {
        const auto date = parseLunarRow(schedule.lunarDates[i]);
        if (!date)
            continue;
        for (const LunarYearMonths& year : years)
            if (const auto day = year.occurrence(*date))
                keep(*day, schedule.lunarThings, i, true);
    }
    // Rows are ordered by date, then Gregorian (false) before lunar (true), then by row number.
    std::stable_sort(found.begin(), found.end(), [](const Occurrence& a, const Occurrence& b) {
        return std::tuple(a.date, a.lunar, a.row) < std::tuple(b.date, b.lunar, b.row);
    });
    return found;
}

QString buildReminder(const Schedule& schedule, QDate today)
{
    const QDate tomorrow = today.addDays(1);
    QString tomorrowList, todayList;
    // The range is today to tomorrow inclusive, and each thing is followed by "~".
    for (const Occurrence& due : occurrencesBetween(schedule, today, tomorrow))
        (due.date == tomorrow ? tomorrowList : todayList) += due.thing + u'~';
    if (tomorrowList.isEmpty() && todayList.isEmpty())
        return {};
    QString text;
    if (!tomorrowList.isEmpty())
        text += QStringLiteral("明天是") + tomorrowList;
    if (!todayList.isEmpty())
        text += QStringLiteral("今天是") + todayList;
    // For example, "B" tomorrow and "A" today give "明天是B~今天是A~记得吗？".
    return text + QStringLiteral("记得吗？");
}

} // namespace tamsel::desk
