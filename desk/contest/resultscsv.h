#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace tamsel::contest {

// What the window knew when a time was recorded and after: when, and the
// vote marks the big screen showed for that speaker.
struct RecordMarks {
    QDateTime at;
    int agree = 0;
    int oppose = 0;
};

// One line of the results list; recorded times carry their marks.
struct ResultRow {
    QString line;
    std::optional<RecordMarks> marks;
};

// A record line "6#X:0:4:59:7" taken apart (the name may hold colons). A
// time recorded after a count-down ended ("6#X:时间到！") is a record too,
// without seconds.
struct RecordParts {
    QString number;                // "6"
    QString speaker;               // "X"
    QString clock;                 // "0:04:59.07", or "时间到！"
    std::optional<double> seconds; // 299.07
};
std::optional<RecordParts> parseRecordLine(QStringView line);

QString resultsCsvName(int number); // 比赛<n>.csv

// The results as a spreadsheet reads them: UTF-8 with a byte-order mark (so
// spreadsheet programs take it as Chinese), CR LF, one header row, one row
// per line of the list; a field is quoted when it holds a comma, a quote or
// a line break. Lines that are not recorded times fill only the last
// column, the line as the text file has it.
QByteArray resultsCsvBytes(const std::vector<ResultRow>& rows);
QStringList resultsCsvHeader();
// One field as it goes into a row.
QString csvField(const QString& text);

} // namespace tamsel::contest
