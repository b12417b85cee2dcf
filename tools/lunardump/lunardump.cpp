// lunardump FROM TO: one tab-separated UTF-8 line per solar day with what the
// calendar engine holds and prints for it.

#include "desk/calendar/lunisolardate.h"

#include <QByteArray>
#include <QDate>
#include <QRegularExpression>
#include <QString>

#include <cstdio>

namespace {

// Inclusive bounds: main rejects FROM before kFirst or TO after kLast, the same range usage()
// names.
const QDate kFirst(1900, 1, 31);
const QDate kLast(2050, 1, 22);

QDate parseDay(const char* arg)
{
    // Demands exactly four, two and two digits and nothing else, so "2017-1-5", "20170105" and
    // "2017-01-01 " fail here. fromString then returns an invalid date for impossible days such as
    // 2017-02-29.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString text = QString::fromLocal8Bit(arg);
    if (!shape.match(text).hasMatch())
        return {};
    return QDate::fromString(text, Qt::ISODate);
}

int usage()
{
    std::fputs("usage: lunardump FROM TO (dates YYYY-MM-DD, 1900-01-31 to 2050-01-22, FROM not after TO)\n",
               stderr);
    // Status 2 and one line on stderr, with nothing written to stdout.
    return 2;
}

void appendField(QByteArray& line, const QString& text)
{
    // Each field starts with its own tab, so the date column, written first without one, leads the
    // line.
    line += '\t';
    line += text.toUtf8();
}

void appendField(QByteArray& line, int number)
{
    line += '\t';
    line += QByteArray::number(number);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return usage();
    const QDate from = parseDay(argv[1]);
    const QDate to = parseDay(argv[2]);
    // An invalid date from parseDay, an out-of-range day or a reversed pair all end in usage().
    if (!from.isValid() || !to.isValid() || from < kFirst || to > kLast || from > to)
        return usage();

    QByteArray out("date\tlYear\tlMonth\tlDay\tIsLeap\tlSolarTerm\tsHoliday\tsHolidayRecess\tlHoliday\twHoliday"
                   "\tsWeekDay\tGanZhi\tYearAttribute\n");
    tamsel::LunisolarDate date;
    // One LunisolarDate is reused and reset with setSolar for each day.
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        date.setSolar(day.year(), day.month(), day.day());
        out += day.toString(Qt::ISODate).toLatin1();
        appendField(out, date.lunarYear());
        appendField(out, date.lunarMonth());
        appendField(out, date.lunarDay());
        appendField(out, date.isLeapMonth() ? 1 : 0);
        appendField(out, date.solarTerm());
        appendField(out, date.solarHoliday());
        appendField(out, date.isSolarHolidayOff() ? 1 : 0);
        appendField(out, date.lunarHoliday());
        appendField(out, date.weekdayHoliday());
        appendField(out, date.weekDay());
        appendField(out, tamsel::LunisolarDate::stemBranchName(date.solarYear()));
        appendField(out, tamsel::LunisolarDate::zodiacAnimal(date.solarYear()));
        out += '\n';
    }
    // The whole table is built in memory and written at once. A short write or a failed flush
    // gives status 1, so an output that did not fully reach stdout is never reported as success.
    const bool written = std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout) ==
                         static_cast<std::size_t>(out.size());
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
