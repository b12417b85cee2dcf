/*
 * Builds the printable HTML results page and saves the results as text, CSV and HTML under one
 * shared number. The text file goes first through saveResults, which picks the number; the CSV and
 * then the HTML follow only when it succeeded. The first of those two that fails stops the rest
 * and is recorded, so saveFailedMessage can name it.
 */
#include "desk/contest/contestreport.h"

#include "common/text/linefile.h"

#include <QDir>

namespace tamsel::contest {
namespace {

// Only the text is escaped; tag and attributes go in as given, so callers pass fixed literals for
// them.
QString cell(const QString& tag, const QString& text, const QString& attributes = {})
{
    return u'<' + tag + attributes + u'>' + text.toHtmlEscaped() + QStringLiteral("</") + tag + u'>';
}

} // namespace

QString contestReportName(int number)
{
    return QStringLiteral("比赛%1.html").arg(number);
}

QString contestReportHtml(const QString& title, const QDateTime& at, const std::vector<ResultRow>& rows)
{
    // A blank or whitespace-only title falls back to the default heading; the trimmed title fills
    // both the page title and the h1.
    const QString heading = title.trimmed().isEmpty() ? QStringLiteral("比赛成绩") : title.trimmed();
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
        "body{font-family:sans-serif;margin:2em;color:#000;background:#fff}\n"
        "h1{font-size:1.6em;margin:0 0 .2em}\n.date{margin:0 0 1.2em;color:#444}\n"
        "table{border-collapse:collapse;width:100%}\nth,td{border:1px solid #888;padding:.3em .6em;text-align:left}\n"
        "th{background:#eee}\ntd.n{text-align:right}\ntd.note{font-style:italic}\n"
        "@media print{body{margin:0}th{background:none}tr{page-break-inside:avoid}}\n"
        "</style>\n</head>\n<body>\n")
                       .arg(heading.toHtmlEscaped());
    html += cell(QStringLiteral("h1"), heading) + u'\n';
    html += cell(QStringLiteral("p"), at.toString(QStringLiteral("yyyy年M月d日 HH:mm")), QStringLiteral(" class=\"date\""))
        + u'\n';
    html += QStringLiteral("<table>\n<thead><tr>");
    for (const QString& h : {QStringLiteral("序号"), QStringLiteral("选手"), QStringLiteral("用时"),
             QStringLiteral("赞成"), QStringLiteral("反对"), QStringLiteral("记录时刻")})
        html += cell(QStringLiteral("th"), h);
    html += QStringLiteral("</tr></thead>\n<tbody>\n");
    const QString number = QStringLiteral(" class=\"n\"");
    for (const ResultRow& r : rows) {
        html += QStringLiteral("<tr>");
        // A line that parses as a record line is split into its number, speaker and time columns.
        const std::optional<RecordParts> p = parseRecordLine(r.line);
        if (p)
            html += cell(QStringLiteral("td"), p->number, number) + cell(QStringLiteral("td"), p->speaker)
                + cell(QStringLiteral("td"), p->clock, number);
        else if (r.marks) // a recorded time in a form of its own: its votes still count
            html += cell(QStringLiteral("td"), r.line, QStringLiteral(" colspan=\"3\""));
        else
            html += cell(QStringLiteral("td"), r.line, QStringLiteral(" class=\"note\" colspan=\"6\""));
        // Every row ends up six cells wide: a parsed line has three cells plus either its votes or
        // three empty cells; an unparsed line with votes spans three and adds the votes; an
        // unparsed line without votes already spans all six as an italic note.
        if (r.marks)
            html += cell(QStringLiteral("td"), QString::number(r.marks->agree), number)
                + cell(QStringLiteral("td"), QString::number(r.marks->oppose), number)
                + cell(QStringLiteral("td"), r.marks->at.toString(QStringLiteral("HH:mm:ss")));
        else if (p)
            html += QStringLiteral("<td></td><td></td><td></td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return html;
}

ResultsSave saveResultsWithTableAndReport(
    const QString& dir, int counter, const std::vector<ResultRow>& rows, const QString& title, const QDateTime& at)
{
    QStringList lines;
    for (const ResultRow& r : rows)
        lines << r.line;
    ResultsSave out;
    out.text = saveResults(dir, counter, lines);
    if (!out.text.saved)
        return out;
    const QDir folder(dir);
    // Both companion names take the number the text save chose, which firstFreeNumber checked
    // against all three names.
    out.tablePath = folder.filePath(resultsCsvName(out.text.number));
    out.reportPath = folder.filePath(contestReportName(out.text.number));
    // The CSV is tried before the HTML; when it fails the HTML is not attempted, and error holds
    // the failed write's message. The text file stays written either way.
    if (!text::writeFileAtomically(out.tablePath, resultsCsvBytes(rows), &out.error))
        out.failedPath = out.tablePath;
    else if (!text::writeFileAtomically(out.reportPath, contestReportHtml(title, at, rows).toUtf8(), &out.error))
        out.failedPath = out.reportPath;
    return out;
}

QString saveFailedMessage(const ResultsSave& save)
{
    // A failed text save reports only that file; otherwise the message names the saved text file
    // and the companion that failed.
    if (!save.text.saved)
        return saveFailedMessage(save.text);
    return QStringLiteral("成绩已保存到“%1”，但“%2”未能写入：%3。列表未清除。")
        .arg(QDir::toNativeSeparators(save.text.path), QDir::toNativeSeparators(save.failedPath), save.error);
}

} // namespace tamsel::contest
