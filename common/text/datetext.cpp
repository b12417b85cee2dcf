/*
 * Writes and reads the "yyyy/M/d" date text, with an optional time, using a small ASCII digit
 * reader. The parsers accept only the exact shapes described and reject leftover characters, then
 * leave it to QDate and QTime to judge whether the numbers name a real day or time.
 */
#include "common/text/datetext.h"

namespace tamsel::text {
namespace {

// Reads 1..maxDigits ASCII digits at pos; returns -1 when there are none.
int readNumber(QStringView text, qsizetype& pos, int maxDigits)
{
    // Stops after maxDigits, so "20170412" reads 2017 and leaves pos on the following '0'; at most
    // four digits, so value cannot overflow.
    int value = 0;
    int digits = 0;
    while (pos < text.size() && digits < maxDigits) {
        const char16_t c = text[pos].unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
        ++pos;
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

std::optional<QTime> parseTime(QStringView text)
{
    qsizetype pos = 0;
    const int h = readNumber(text, pos, 2);
    if (h < 0 || pos >= text.size() || text[pos] != u':')
        return std::nullopt;
    ++pos;
    const int m = readNumber(text, pos, 2);
    // Seconds are optional and default to 0: "13:05" gives 13:05:00, and "13:5:9" is accepted
    // because each part may have one or two digits.
    int s = 0;
    if (m < 0)
        return std::nullopt;
    if (pos < text.size() && text[pos] == u':') {
        ++pos;
        s = readNumber(text, pos, 2);
        if (s < 0)
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    const QTime t(h, m, s);
    // Rejects numbers such as 24:00 or 12:60 that fit the shape but name no time.
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace

QString shortDate(QDate date)
{
    if (!date.isValid())
        return {};
    // No zero padding: 5 April 2017 gives "2017/4/5".
    return QStringLiteral("%1/%2/%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString shortDateTime(QDate date, std::optional<QTime> time)
{
    QString text = shortDate(date);
    if (time)
        text += u' ' + time->toString(QStringLiteral("H:mm:ss"));
    return text;
}

std::optional<DateAndTime> parseShortDateTime(QStringView text)
{
    text = text.trimmed();
    qsizetype pos = 0;
    const int y = readNumber(text, pos, 4);
    if (y < 0 || pos >= text.size())
        return std::nullopt;
    const QChar sep = text[pos];
    if (sep != u'/' && sep != u'-')
        return std::nullopt;
    ++pos;
    const int m = readNumber(text, pos, 2);
    // The second separator must match the first, so "2017/4-12" fails.
    if (m < 0 || pos >= text.size() || text[pos] != sep)
        return std::nullopt;
    ++pos;
    const int d = readNumber(text, pos, 2);
    if (d < 0)
        return std::nullopt;
    const QDate date(y, m, d);
    // Rejects days that do not exist, such as 2017/2/30.
    if (!date.isValid())
        return std::nullopt;
    DateAndTime result{date, std::nullopt};
    if (pos == text.size())
        return result;
    if (text[pos] != u' ')
        return std::nullopt;
    // Trimming the rest lets several blanks stand between date and time.
    result.time = parseTime(text.mid(pos).trimmed());
    if (!result.time)
        return std::nullopt;
    return result;
}

std::optional<QDate> parseShortDate(QStringView text)
{
    const auto dt = parseShortDateTime(text);
    if (!dt)
        return std::nullopt;
    return dt->date;
}

QString timeText(QTime time)
{
    // Unlike shortDateTime, the hour is padded to two digits.
    return time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace tamsel::text
