#pragma once

#include "desk/calendar/lunarday.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tamsel::desk {

// The yearly schedule: row i of `dates` and row i of `things` form one
// entry. Rows are kept as stored, so a row that is not a date survives a
// save even though it never takes part in a reminder.
//
// Lunar entries live in lists of their own (lunardate.dat, lunarthing.dat),
// so date.dat and thing.dat stay as they always were. The panel shows them
// after the Gregorian rows: row numbers run over both, Gregorian first.
struct Schedule {
    QStringList dates;
    QStringList things;
    QStringList lunarDates; // "M/D" or "闰M/D"
    QStringList lunarThings;
    int selected = -1; // the row selected in both lists, -1 for none
    bool lunarFilesFound = false; // read from disk, so a save writes them back even when emptied

    void add(QDate date, const QString& thing);
    void addLunar(LunarMonthDay date, const QString& thing);
    // Removes the selected entry from both lists; afterwards nothing is selected.
    void removeSelected();
    void select(int row);
    // Rows of the Gregorian part (the longer of its two lists) and of all.
    int solarRows() const;
    int rowCount() const;
};

// Reads Data/thing.dat and Data/date.dat below the program directory; both
// must exist or the schedule stays empty. A count line promising more rows
// than the file holds reads the rows that are there. The lunar pair is read
// the same way.
Schedule loadSchedule(const QString& programDir);

// Writes Data/date.dat, then Data/thing.dat, then the lunar pair when there
// are lunar entries or the files were there; true only if all were written.
bool saveSchedule(const Schedule& schedule, const QString& programDir);

// One line for each lunar row that takes part in nothing (it is kept and
// written back as it is): "Data/lunardate.dat row 3: "13/1" is not a lunar date".
QStringList badLunarRows(const Schedule& schedule);

// One day on which an entry falls.
struct Occurrence {
    QDate date;
    QString thing;
    bool lunar = false;
    int row = 0; // in its own list
};

// Every day from `first` to `last` on which an entry falls, by date;
// on one day Gregorian entries before lunar ones, each in file order.
// 29 February falls only in leap years; lunar entries only in the engine's years.
QList<Occurrence> occurrencesBetween(const Schedule& schedule, QDate first, QDate last);

// The lines of one schedule file: the count, then the rows; an empty list
// is the count followed by one empty line.
QStringList scheduleFileLines(const QStringList& rows);

// The reminder for today and tomorrow: "明天是B~C~今天是A~记得吗？", or empty.
QString buildReminder(const Schedule& schedule, QDate today);

} // namespace tamsel::desk
