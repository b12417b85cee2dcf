#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace tamsel::desk {

// The command-line forms of tamseldesk, which print and end without a window:
//   --upcoming [DAYS] [YYYY-MM-DD]  every day an entry falls on, DAYS days (30)
//                                   from the date (today): "YYYY-MM-DD<TAB>thing"
//   --reminders [YYYY-MM-DD]        the reminder the widget builds for that day
// A bad count or date is one line on standard error and status 2.

// Whether the arguments (program name first) ask for one of the forms.
bool isCommandLineRequest(int argc, char** argv);

struct CommandLineResult {
    int status = 0;
    QString out; // whole lines
    QString err; // whole lines
};

// The forms themselves; `arguments` without the program name.
CommandLineResult runCommandLine(const QStringList& arguments, const QString& programDir, QDate today);

// Reads the program directory and today's date as the window would, runs the
// form and prints its result in UTF-8; no display is needed.
int commandLineMain(int argc, char** argv);

} // namespace tamsel::desk
