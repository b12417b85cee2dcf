#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace tamsel::desk {

// The yearly schedule: row i of `dates` and row i of `things` form one
// entry. Rows are kept as stored, so a row that is not a date survives a
// save even though it never takes part in a reminder.
struct Schedule {
    QStringList dates;
    QStringList things;
    int selected = -1; // the row selected in both lists, -1 for none

    void add(QDate date, const QString& thing);
    // Removes the selected entry from both lists; afterwards nothing is selected.
    void removeSelected();
    void select(int row);
};

// Reads Data/thing.dat and Data/date.dat below the program directory; both
// must exist or the schedule stays empty. A count line promising more rows
// than the file holds reads the rows that are there.
Schedule loadSchedule(const QString& programDir);

// Writes Data/date.dat, then Data/thing.dat; true only if both were written.
bool saveSchedule(const Schedule& schedule, const QString& programDir);

// The lines of one schedule file: the count, then the rows; an empty list
// is the count followed by one empty line.
QStringList scheduleFileLines(const QStringList& rows);

// The reminder for today and tomorrow: "明天是B~C~今天是A~记得吗？", or empty.
QString buildReminder(const Schedule& schedule, QDate today);

} // namespace tamsel::desk
