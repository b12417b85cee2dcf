#pragma once

#include "desk/contest/contestresults.h"
#include "desk/contest/resultscsv.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace tamsel::contest {

QString contestReportName(int number); // 比赛<n>.html

// A printable page of the results: the contest title, the date, and a
// table of the recorded times with their votes; other lines of the list
// (loaded scores, notes) run across the table as they are. UTF-8, no
// scripts, nothing fetched from elsewhere.
QString contestReportHtml(const QString& title, const QDateTime& at, const std::vector<ResultRow>& rows);

// A save of the results list: 比赛<n>.txt as it always was, and beside it
// 比赛<n>.csv and 比赛<n>.html, all under the first number from `counter` up
// for which none of the three exists (no earlier file is ever replaced).
struct ResultsSave {
    SaveOutcome text; // 比赛<n>.txt; when it failed nothing else was written
    QString tablePath;
    QString reportPath;
    QString failedPath; // the first of the other two that could not be written
    QString error;
    bool complete() const { return text.saved && failedPath.isEmpty(); }
};
ResultsSave saveResultsWithTableAndReport(
    const QString& dir, int counter, const std::vector<ResultRow>& rows, const QString& title, const QDateTime& at);
QString saveFailedMessage(const ResultsSave& save);

} // namespace tamsel::contest
