/*
 * Turns the results list into a spreadsheet file. parseRecordLine takes a recorded-time line apart
 * into number, speaker and clock, and csvField quotes one field. resultsCsvBytes writes the header
 * row and then one row per list line. It fills the parsed columns only for lines that
 * parseRecordLine accepts, and the vote columns only for rows that carry marks.
 */
#include "desk/contest/resultscsv.h"

#include "desk/contest/contestclock.h"

#include <QRegularExpression>

namespace tamsel::contest {

std::optional<RecordParts> parseRecordLine(QStringView line)
{
    // The greedy (.*) runs up to the last four colon-separated number groups, so a name with
    // colons stays whole: "6#A:B:0:4:59:7" gives speaker "A:B". DotMatchesEverything lets a name
    // hold a line break.
    static const QRegularExpression record(QStringLiteral("^(\\d+)#(.*):(\\d{1,6}):(\\d{1,6}):(\\d{1,6}):(\\d{1,2})$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression overTime(
        QStringLiteral("^(\\d+)#(.*):") + QRegularExpression::escape(ContestClock::timeUpText()) + QStringLiteral("$"),
        QRegularExpression::DotMatchesEverythingOption);
    // This pattern is tried before the numeric one, so a line ending in the time-up text becomes a
    // record whose seconds stay empty.
    if (const QRegularExpressionMatch late = overTime.match(line); late.hasMatch())
        return RecordParts { late.captured(1), late.captured(2), ContestClock::timeUpText(), std::nullopt };
    const QRegularExpressionMatch m = record.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    RecordParts p;
    p.number = m.captured(1);
    p.speaker = m.captured(2);
    const qint64 h = m.capturedView(3).toLongLong();
    const qint64 min = m.capturedView(4).toLongLong();
    const qint64 s = m.capturedView(5).toLongLong();
    const qint64 cc = m.capturedView(6).toLongLong();
    // Only the hours go unpadded; the other fields are padded to two digits, so "0:4:59:7" becomes
    // "0:04:59.07". Values are not carried over: a minutes field of 75 stays 75.
    p.clock = QStringLiteral("%1:%2:%3.%4")
                  .arg(h)
                  .arg(min, 2, 10, QLatin1Char('0'))
                  .arg(s, 2, 10, QLatin1Char('0'))
                  .arg(cc, 2, 10, QLatin1Char('0'));
    // For "0:4:59:7" this is 0*3600 + 4*60 + 59 + 7/100 = 299.07. With at most six digits per
    // group, the product stays far inside 64 bits.
    p.seconds = double(h * 3600 + min * 60 + s) + double(cc) / 100.0;
    return p;
}

QString resultsCsvName(int number)
{
    return QStringLiteral("比赛%1.csv").arg(number);
}

QStringList resultsCsvHeader()
{
    return {QStringLiteral("序号"), QStringLiteral("选手"), QStringLiteral("用时"), QStringLiteral("用时（秒）"),
        QStringLiteral("记录时刻"), QStringLiteral("赞成"), QStringLiteral("反对"), QStringLiteral("原文")};
}

QString csvField(const QString& text)
{
    // Only a comma, a quote, CR or LF forces quoting; any other text goes out unchanged.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled, so a"b is written as "a""b".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray resultsCsvBytes(const std::vector<ResultRow>& rows)
{
    const auto row = [](const QStringList& fields) {
        QStringList out;
        for (const QString& f : fields)
            out << csvField(f);
        return out.join(u',') + QStringLiteral("\r\n");
    };
    QString text = row(resultsCsvHeader());
    for (const ResultRow& r : rows) {
        // Every row has as many fields as the header and starts empty. The last field always holds
        // the raw line, even when parsing fails.
        QStringList fields(resultsCsvHeader().size());
        fields.last() = r.line;
        if (const std::optional<RecordParts> p = parseRecordLine(r.line)) {
            fields[0] = p->number;
            fields[1] = p->speaker;
            fields[2] = p->clock;
            // A point, whatever the locale: spreadsheets read it as a number.
            if (p->seconds)
                fields[3] = QString::number(*p->seconds, 'f', 2);
        }
        if (r.marks) {
            // An invalid moment leaves the time column empty, but the vote counts are still
            // written.
            if (r.marks->at.isValid())
                fields[4] = r.marks->at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            fields[5] = QString::number(r.marks->agree);
            fields[6] = QString::number(r.marks->oppose);
        }
        text += row(fields);
    }
    // The byte-order mark goes in front of the UTF-8 text, as the header describes.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace tamsel::contest
