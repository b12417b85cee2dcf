#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

namespace tamsel::text {

// Dates in files use the Chinese short form "yyyy/M/d" ("2017/4/12").
QString shortDate(QDate date);

// With a time of day when there is one: "2017/4/12 13:05:09".
QString shortDateTime(QDate date, std::optional<QTime> time);

struct DateAndTime {
    QDate date;
    std::optional<QTime> time;
};

// Reads "yyyy/M/d" or "yyyy-M-d", optionally followed by a blank and
// "H:mm[:ss]". Anything else, or a date that does not exist, gives nothing.
std::optional<DateAndTime> parseShortDateTime(QStringView text);
std::optional<QDate> parseShortDate(QStringView text);

// "HH:mm:ss", the form of the timed-shutdown box.
QString timeText(QTime time);

} // namespace tamsel::text
