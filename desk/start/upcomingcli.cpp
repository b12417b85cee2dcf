/*
 * Runs the --upcoming and --reminders console commands, reading the schedule without any window.
 * runCommandLine dispatches on the first argument after the program name. Each form parses its
 * optional arguments, loads the schedule, and returns a status with stdout and stderr text; bad
 * lunar rows go to stderr as notes. commandLineMain runs this under a QCoreApplication and writes
 * out the two texts.
 */
#include "desk/start/upcomingcli.h"

#include "common/platform/programdir.h"
#include "desk/calendar/calendarnav.h"
#include "desk/start/schedule.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>
#include <cstring>
#include <optional>

namespace tamsel::desk {
namespace {

const QString kUpcoming = QStringLiteral("--upcoming");
const QString kReminders = QStringLiteral("--reminders");
constexpr int kDefaultDays = 30;
// This is the upper bound for DAYS.
constexpr int kMostDays = 100'000;
// The calendar's last year: nothing after it is listed.
const QDate kLastListedDay(kLastShownYear, 12, 31);

CommandLineResult failure(const QString& line)
{
    // Every failure has status 2, empty stdout and a single stderr line.
    return {2, {}, QStringLiteral("tamseldesk: ") + line + u'\n'};
}

bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

std::optional<QDate> isoDate(const QString& text)
{
    // Only exactly ten characters pass, so only the zero-padded form is accepted.
    if (text.size() != 10)
        return std::nullopt;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// Digits with dashes or slashes between: meant as a date, however wrong.
bool looksLikeDate(const QString& text)
{
    // "2025/1/5" and "12-40" both match, so they are reported as a bad date rather than a bad
    // count.
    static const QRegularExpression shape(QStringLiteral("^[0-9]+([-/][0-9]+)+$"));
    return shape.match(text).hasMatch();
}

// The optional date that ends a form's arguments; the error line otherwise,
// naming the argument that is wrong.
std::optional<QString> takeOptionalDate(QStringList& args, QDate& day, const QString& form, const QString& usage)
{
    if (!args.isEmpty()) {
        const QString text = args.takeFirst();
        const auto date = isoDate(text);
        if (!date)
            return form + QStringLiteral(": the date is \"%1\", not a day YYYY-MM-DD").arg(text);
        day = *date;
    }
    // Anything still left after the date is one argument too many.
    if (!args.isEmpty())
        return form + QStringLiteral(": \"%1\" is one too many (%2)").arg(args.first(), usage);
    return std::nullopt;
}

QString notes(const Schedule& schedule)
{
    QString lines;
    for (const QString& note : badLunarRows(schedule))
        lines += QStringLiteral("tamseldesk: ") + note + u'\n';
    return lines;
}

CommandLineResult upcoming(QStringList args, const QString& programDir, QDate today)
{
    int days = kDefaultDays;
    QDate first = today;
    // The first argument is the count unless it is meant as the date.
    if (!args.isEmpty() && !isoDate(args.first()) && !looksLikeDate(args.first())) {
        const QString text = args.takeFirst();
        bool ok = false;
        // allDigits rejects signs and spaces, which toInt would accept; a number too large for int
        // leaves ok false.
        days = allDigits(text) ? text.toInt(&ok) : 0;
        if (!ok || days < 1 || days > kMostDays)
            return failure(
                QStringLiteral("--upcoming: DAYS is \"%1\", not a whole number from 1 to %2").arg(text).arg(kMostDays));
    }
    if (const auto error = takeOptionalDate(args, first, kUpcoming, QStringLiteral("--upcoming [DAYS] [YYYY-MM-DD]")))
        return failure(*error);

    const Schedule schedule = loadSchedule(programDir);
    // The range is inclusive, hence days - 1: 30 days from 2025-01-01 end on 2025-01-30. If first
    // is past kLastListedDay, last comes before first and nothing is listed.
    const QDate last = std::min(first.addDays(days - 1), kLastListedDay);
    CommandLineResult result{0, {}, notes(schedule)};
    for (const Occurrence& due : occurrencesBetween(schedule, first, last))
        result.out += due.date.toString(Qt::ISODate) + u'\t' + due.thing + u'\n';
    return result;
}

CommandLineResult reminders(QStringList args, const QString& programDir, QDate today)
{
    QDate day = today;
    if (const auto error = takeOptionalDate(args, day, kReminders, QStringLiteral("--reminders [YYYY-MM-DD]")))
        return failure(*error);
    const Schedule schedule = loadSchedule(programDir);
    // A newline is written even when there is no reminder.
    return {0, buildReminder(schedule, day) + u'\n', notes(schedule)};
}

} // namespace

bool isCommandLineRequest(int argc, char** argv)
{
    // Only argv[1] is checked, and it must match exactly; a GUI start with other arguments is not
    // caught here.
    return argc >= 2 && (std::strcmp(argv[1], "--upcoming") == 0 || std::strcmp(argv[1], "--reminders") == 0);
}

CommandLineResult runCommandLine(const QStringList& arguments, const QString& programDir, QDate today)
{
    if (arguments.isEmpty())
        return failure(QStringLiteral("expected --upcoming or --reminders"));
    // This drops the option itself, leaving its arguments.
    const QStringList rest = arguments.mid(1);
    if (arguments.first() == kUpcoming)
        return upcoming(rest, programDir, today);
    if (arguments.first() == kReminders)
        return reminders(rest, programDir, today);
    return failure(QStringLiteral("unknown option \"%1\"").arg(arguments.first()));
}

int commandLineMain(int argc, char** argv)
{
    // Only QtCore: no display, no window, no single-instance lock, and no
    // folder made for a user who never started the program.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tamseldesk"));
    const CommandLineResult result
        = runCommandLine(QCoreApplication::arguments().mid(1), platform::programDirectoryToRead(), QDate::currentDate());
    const QByteArray out = result.out.toUtf8();
    const QByteArray err = result.err.toUtf8();
    // Both texts are written as UTF-8 bytes.
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    std::fwrite(err.constData(), 1, std::size_t(err.size()), stderr);
    std::fflush(stdout);
    return result.status;
}

} // namespace tamsel::desk
