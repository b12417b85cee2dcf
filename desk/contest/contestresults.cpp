#include "desk/contest/contestresults.h"

#include "common/text/gbk.h"
#include "common/text/linefile.h"
#include "common/text/numbers.h"
#include "desk/contest/contestreport.h"
#include "desk/contest/resultscsv.h"

#include <QDir>
#include <QFileInfo>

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
    return QString::number(list.size() + 1) + u'#' + recordText(speaker, clockText, hundredthsText);
}

QByteArray resultsFileBytes(const QStringList& list)
{
    // Joining skips empty lines until the first text: an empty first line is lost.
    QString joined;
    for (const QString& line : list)
        joined = joined.isEmpty() ? line : joined + QStringLiteral("\r\n") + line;
    return text::toGbk(QString::number(list.size()) + QStringLiteral("\r\n") + joined + QStringLiteral("\r\n"));
}

QString resultsFileName(int number)
{
    return QStringLiteral("比赛%1.txt").arg(number);
}

int firstFreeNumber(const QString& dir, int counter)
{
    const QDir folder(dir);
    int n = std::max(counter, 0);
    // A number is taken by any of the files a save writes under it.
    const auto taken = [&](int k) {
        return QFileInfo::exists(folder.filePath(resultsFileName(k)))
            || QFileInfo::exists(folder.filePath(resultsCsvName(k)))
            || QFileInfo::exists(folder.filePath(contestReportName(k)));
    };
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
    const qint64 promised = std::max<qint64>(text::leadingInteger(fileLines.first()), 0);
    const qint64 held = fileLines.size() - 1;
    return fileLines.mid(1, qsizetype(std::min(promised, held)));
}

namespace {

// The lines of a file in the results form (its count first), or nullopt when
// it is missing or unreadable.
std::optional<QStringList> readCountedLines(const QString& path)
{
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

bool writeRecovery(const QString& dataDir, const QStringList& list)
{
    if (!QDir().mkpath(dataDir))
        return false;
    return text::writeFileAtomically(QDir(dataDir).filePath(kRecoveryFileName), recoveryFileBytes(list));
}

std::optional<QStringList> readRecovery(const QString& dataDir)
{
    return readCountedLines(QDir(dataDir).filePath(kRecoveryFileName));
}

void removeRecovery(const QString& dataDir)
{
    QFile::remove(QDir(dataDir).filePath(kRecoveryFileName));
}

} // namespace tamsel::contest
