/*
 * Handles the files of the results list: the GBK text file saved under the first free number, the
 * totals file read back, and a crash-recovery pair in the data folder. That pair is a GBK
 * counted-lines file and a JSON companion that also keeps the title, the full-screen flag and each
 * row's votes. Reading prefers the companion and falls back to the counted file, which restores
 * only the lines. Every write goes through writeFileAtomically.
 */
#include "desk/contest/contestresults.h"

#include "common/text/gbk.h"
#include "common/text/linefile.h"
#include "common/text/numbers.h"
#include "desk/contest/contestreport.h"
#include "desk/contest/resultscsv.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace tamsel::contest {

QStringList instructionLines()
{
    return { QStringLiteral("此列表记录成绩列表"), QStringLiteral("单击保存  用前清空"),
        QStringLiteral("左侧为目录文件夹下"), QStringLiteral("图片文件名"), QStringLiteral("单击更换为背景") };
}

QString recordText(const QString& speaker, const QString& clockText, const QString& hundredthsText)
{
    return speaker + u':' + clockText + hundredthsText;
}

QString recordLine(
    const QStringList& list, const QString& speaker, const QString& clockText, const QString& hundredthsText)
{
    // The number comes from the list's current size: with three lines, speaker "A", clock "0:5:3"
    // and hundredths ":7" give "4#A:0:5:3:7".
    return QString::number(list.size() + 1) + u'#' + recordText(speaker, clockText, hundredthsText);
}

QByteArray resultsFileBytes(const QStringList& list)
{
    // Joining skips empty lines until the first text: an empty first line is lost.
    QString joined;
    for (const QString& line : list)
        joined = joined.isEmpty() ? line : joined + QStringLiteral("\r\n") + line;
    // The count line comes first and the file ends with CRLF; an empty list gives "0\r\n\r\n".
    return text::toGbk(QString::number(list.size()) + QStringLiteral("\r\n") + joined + QStringLiteral("\r\n"));
}

QString resultsFileName(int number)
{
    return QStringLiteral("比赛%1.txt").arg(number);
}

int firstFreeNumber(const QString& dir, int counter)
{
    const QDir folder(dir);
    // A negative counter starts the scan at 0.
    int n = std::max(counter, 0);
    // A number is taken by any of the files a save writes under it.
    const auto taken = [&](int k) {
        return QFileInfo::exists(folder.filePath(resultsFileName(k)))
            || QFileInfo::exists(folder.filePath(resultsCsvName(k)))
            || QFileInfo::exists(folder.filePath(contestReportName(k)));
    };
    // The scan stops at the largest int, which is then returned without a further check.
    while (n < std::numeric_limits<int>::max() && taken(n))
        ++n;
    return n;
}

SaveOutcome saveResults(const QString& dir, int counter, const QStringList& list)
{
    SaveOutcome out;
    out.number = firstFreeNumber(dir, counter);
    out.path = QDir(dir).filePath(resultsFileName(out.number));
    out.saved = text::writeFileAtomically(out.path, resultsFileBytes(list), &out.error);
    return out;
}

QString saveFailedMessage(const SaveOutcome& outcome)
{
    return QStringLiteral("成绩未能保存到“%1”：%2。列表未清除。")
        .arg(QDir::toNativeSeparators(outcome.path), outcome.error);
}

QStringList totalsLines(const QStringList& fileLines)
{
    if (fileLines.isEmpty())
        return {};
    // The first line's leading integer promises the count, negative reading as 0; at most as many
    // lines as actually follow are returned. "5" followed by 3 lines gives those 3; "2" followed
    // by 4 gives the first 2.
    const qint64 promised = std::max<qint64>(text::leadingInteger(fileLines.first()), 0);
    const qint64 held = fileLines.size() - 1;
    return fileLines.mid(1, qsizetype(std::min(promised, held)));
}

namespace {

// The lines of a file in the results form (its count first), or nullopt when
// it is missing or unreadable.
std::optional<QStringList> readCountedLines(const QString& path)
{
    // A missing path or a non-file gives nullopt, unlike an empty file, which reaches totalsLines
    // and gives an empty list.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const auto lines = text::readGbkLines(path);
    if (!lines)
        return std::nullopt;
    return totalsLines(*lines);
}

} // namespace

std::optional<QStringList> loadTotals(const QString& dir)
{
    return readCountedLines(QDir(dir).filePath(kTotalsFileName));
}

QByteArray recoveryFileBytes(const QStringList& list)
{
    // Every line as it is, an empty first one too: the list comes back whole.
    return text::joinGbkLines(QStringList { QString::number(list.size()) } + list);
}

namespace {

const QString kLine = QStringLiteral("line");
const QString kAt = QStringLiteral("at");
const QString kAgree = QStringLiteral("agree");
const QString kOppose = QStringLiteral("oppose");
const QString kTitle = QStringLiteral("title");
const QString kFullScreen = QStringLiteral("fullScreen");
const QString kRows = QStringLiteral("rows");

} // namespace

QByteArray recoveryCompanionBytes(const Recovery& kept)
{
    QJsonArray rows;
    for (const ResultRow& r : kept.rows) {
        QJsonObject row { { kLine, r.line } };
        // Time and votes are written only for rows that have marks; reading rebuilds marks from
        // the presence of the agree key.
        if (r.marks) {
            row[kAt] = r.marks->at.toString(Qt::ISODateWithMs);
            row[kAgree] = r.marks->agree;
            row[kOppose] = r.marks->oppose;
        }
        rows.append(row);
    }
    const QJsonObject root { { kTitle, kept.title }, { kFullScreen, kept.fullScreen }, { kRows, rows } };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<Recovery> parseRecoveryCompanion(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Anything but an object with a rows array is rejected, and so is the whole companion when any
    // row's line is not a string; readRecovery then falls back to the counted file.
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value(kRows).isArray())
        return std::nullopt;
    const QJsonObject root = doc.object();
    Recovery kept;
    kept.title = root.value(kTitle).toString();
    kept.fullScreen = root.value(kFullScreen).toBool();
    for (const QJsonValue& v : root.value(kRows).toArray()) {
        const QJsonObject row = v.toObject();
        if (!row.value(kLine).isString())
            return std::nullopt;
        ResultRow r { row.value(kLine).toString(), std::nullopt };
        // A missing or malformed time gives an invalid QDateTime, and a missing oppose reads as 0.
        if (row.contains(kAgree))
            r.marks = RecordMarks { QDateTime::fromString(row.value(kAt).toString(), Qt::ISODateWithMs),
                row.value(kAgree).toInt(), row.value(kOppose).toInt() };
        kept.rows.push_back(std::move(r));
    }
    return kept;
}

bool writeRecovery(const QString& dataDir, const Recovery& kept)
{
    // When the folder cannot be created, nothing is written and the result is false.
    if (!QDir().mkpath(dataDir))
        return false;
    const QDir data(dataDir);
    QStringList lines;
    for (const ResultRow& r : kept.rows)
        lines << r.line;
    // The companion first: after a crash between the two it is the newer one, and it is read first.
    const bool whole = text::writeFileAtomically(data.filePath(kRecoveryCompanionName), recoveryCompanionBytes(kept));
    // The counted file is written even when the companion failed; true only when both writes
    // succeed.
    return text::writeFileAtomically(data.filePath(kRecoveryFileName), recoveryFileBytes(lines)) && whole;
}

std::optional<Recovery> readRecovery(const QString& dataDir)
{
    const QDir data(dataDir);
    QFile companion(data.filePath(kRecoveryCompanionName));
    if (companion.open(QIODevice::ReadOnly))
        if (std::optional<Recovery> kept = parseRecoveryCompanion(text::readCapped(companion)))
            return kept;
    // Fallback rows carry no votes, and the title and full-screen flag keep Recovery's defaults.
    const std::optional<QStringList> lines = readCountedLines(data.filePath(kRecoveryFileName));
    if (!lines)
        return std::nullopt;
    Recovery kept;
    for (const QString& line : *lines)
        kept.rows.push_back({ line, std::nullopt });
    return kept;
}

void removeRecovery(const QString& dataDir)
{
    const QDir data(dataDir);
    // Both removals are attempted and their results are ignored, so a missing file is no error.
    QFile::remove(data.filePath(kRecoveryFileName));
    QFile::remove(data.filePath(kRecoveryCompanionName));
}

} // namespace tamsel::contest
