#include "desk/start/schedule.h"

#include "common/text/datetext.h"
#include "common/text/linefile.h"
#include "common/text/numbers.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace tamsel::desk {
namespace {

QString dataFile(const QString& programDir, const char16_t* name)
{
    return QDir(programDir).filePath(QStringLiteral("Data/") + QString::fromUtf16(name));
}

std::optional<QStringList> readRows(const QString& path)
{
    const auto lines = text::readGbkLines(path);
    if (!lines)
        return std::nullopt;
    if (lines->isEmpty())
        return QStringList();
    const qint64 count = text::leadingInteger(lines->first());
    const qint64 available = lines->size() - 1;
    const qint64 take = std::clamp<qint64>(count, 0, available);
    return lines->mid(1, take);
}

bool sameMonthDay(QDate a, QDate b)
{
    return a.month() == b.month() && a.day() == b.day();
}

} // namespace

void Schedule::add(QDate date, const QString& thing)
{
    dates.append(text::shortDate(date));
    things.append(thing.isEmpty() ? QStringLiteral("（空白）") : thing);
}

void Schedule::removeSelected()
{
    if (selected >= 0 && selected < dates.size())
        dates.removeAt(selected);
    if (selected >= 0 && selected < things.size())
        things.removeAt(selected);
    selected = -1;
}

void Schedule::select(int row)
{
    selected = (row >= 0 && (row < dates.size() || row < things.size())) ? row : -1;
}

Schedule loadSchedule(const QString& programDir)
{
    Schedule schedule;
    const QString thingPath = dataFile(programDir, u"thing.dat");
    const QString datePath = dataFile(programDir, u"date.dat");
    if (!QFile::exists(thingPath) || !QFile::exists(datePath))
        return schedule;
    // The things are read first, as the lists always were.
    const auto things = readRows(thingPath);
    const auto dates = readRows(datePath);
    if (!things || !dates)
        return schedule;
    schedule.things = *things;
    schedule.dates = *dates;
    return schedule;
}

QStringList scheduleFileLines(const QStringList& rows)
{
    QStringList lines{QString::number(rows.size())};
    if (rows.isEmpty())
        lines.append(QString());
    for (const QString& row : rows) {
        QString clean = row;
        clean.replace(u'\r', u' ').replace(u'\n', u' ');
        lines.append(clean);
    }
    return lines;
}

bool saveSchedule(const Schedule& schedule, const QString& programDir)
{
    QDir(programDir).mkpath(QStringLiteral("Data"));
    const bool datesOk = text::writeGbkLines(dataFile(programDir, u"date.dat"), scheduleFileLines(schedule.dates));
    const bool thingsOk = text::writeGbkLines(dataFile(programDir, u"thing.dat"), scheduleFileLines(schedule.things));
    return datesOk && thingsOk;
}

QString buildReminder(const Schedule& schedule, QDate today)
{
    const QDate tomorrow = today.addDays(1);
    QString tomorrowList, todayList;
    for (qsizetype i = 0; i < schedule.dates.size(); ++i) {
        const auto date = text::parseShortDate(schedule.dates[i]);
        if (!date)
            continue;
        const QString thing = i < schedule.things.size() ? schedule.things[i] : QString();
        if (sameMonthDay(*date, tomorrow))
            tomorrowList += thing + u'~';
        if (sameMonthDay(*date, today))
            todayList += thing + u'~';
    }
    if (tomorrowList.isEmpty() && todayList.isEmpty())
        return {};
    QString text;
    if (!tomorrowList.isEmpty())
        text += QStringLiteral("明天是") + tomorrowList;
    if (!todayList.isEmpty())
        text += QStringLiteral("今天是") + todayList;
    return text + QStringLiteral("记得吗？");
}

} // namespace tamsel::desk
