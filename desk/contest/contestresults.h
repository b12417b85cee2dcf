#pragma once

#include "desk/contest/resultscsv.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tamsel::contest {

// The results list of the contest window (resultsList): record lines, the
// numbered results files 比赛<n>.txt and the total-scores file 总成绩.txt.
// Both files are GBK with CR LF: the number of lines, then the lines.

// The five lines the list holds when the window opens.
QStringList instructionLines();

// What a record prints on the window: name, ":", clock text, hundredths text.
QString recordText(const QString& speaker, const QString& clockText, const QString& hundredthsText);
// What a record appends to the list: its number (every line already in the
// list counts), "#", then recordText.
QString recordLine(
    const QStringList& list, const QString& speaker, const QString& clockText, const QString& hundredthsText);

// The bytes of a results file for the list.
QByteArray resultsFileBytes(const QStringList& list);

QString resultsFileName(int number); // 比赛<n>.txt
inline const QString kTotalsFileName = QStringLiteral("总成绩.txt");

// The first number from `counter` up under which no results file (text,
// table or report) exists in dir.
int firstFreeNumber(const QString& dir, int counter);

struct SaveOutcome {
    bool saved = false;
    int number = 0; // the number written (or tried); the file counter becomes this
    QString path;
    QString error; // why it could not be written
};

// Writes the list to the first free results file from `counter` up, whole
// or not at all. An existing results file is never replaced.
SaveOutcome saveResults(const QString& dir, int counter, const QStringList& list);

// The message shown when a save failed.
QString saveFailedMessage(const SaveOutcome& outcome);

// The lines a total-scores file holds: its first line's leading number N,
// then at most N further lines (fewer when the file ends first).
QStringList totalsLines(const QStringList& fileLines);
// The lines of dir/总成绩.txt, or nullopt when it is missing or unreadable.
std::optional<QStringList> loadTotals(const QString& dir);

// The recovery file: the results list written through as each time is
// recorded, so that a crash or a power loss loses nothing recorded. It lives
// in the Data folder, in the results file's form (GBK, CR LF, the number of
// lines first), and goes when the list is saved or emptied.
inline const QString kRecoveryFileName = QStringLiteral("未保存成绩.txt");
QByteArray recoveryFileBytes(const QStringList& list);

// Beside it, a UTF-8 companion keeps what GBK lines cannot: each line whole
// (characters GBK lacks, a line break inside a relay's name), each recorded
// time's moment and votes, the window's title and its full-screen choice.
// It is written first and read first; the GBK file alone (an older copy's)
// still gives the lines back.
inline const QString kRecoveryCompanionName = QStringLiteral("未保存成绩.json");
struct Recovery {
    std::vector<ResultRow> rows;
    QString title; // empty: the window's own
    bool fullScreen = false;
};
QByteArray recoveryCompanionBytes(const Recovery& kept);
std::optional<Recovery> parseRecoveryCompanion(const QByteArray& bytes); // nullopt when damaged

bool writeRecovery(const QString& dataDir, const Recovery& kept); // each file whole or not at all
std::optional<Recovery> readRecovery(const QString& dataDir); // nullopt when there is none
void removeRecovery(const QString& dataDir);

inline const QString kRecoveryQuestion = QStringLiteral("恢复上次未保存的成绩？");

inline const QString kTotalsMissingMessage = QStringLiteral("未找到“总成绩.txt”请在根目录下自行编辑后再加载。");
inline const QString kSaveQuestion = QStringLiteral("保存结果并清除列表？");
inline const QString kSaveQuestionTitle = QStringLiteral("提示");
// A second record with no count started since the last one.
inline const QString kRecordAgainQuestion = QStringLiteral("这次计时已经记录过，再记录一次？");
inline const QString kSavedMessage = QStringLiteral("单击列表后,结果自动保存在程序跟目录下!");
// The list is emptied from elsewhere (the relay, the totals): what was recorded was saved first.
inline const QString kSavedBeforeEmptyingMessage = QStringLiteral("清空列表前，成绩已保存到“%1”");
// A speaker's name that the GBK results file cannot hold whole.
inline const QString kNameNotInGbkMessage
    = QStringLiteral("人名中的“%1”无法存入比赛成绩.txt文件（存为?），.csv和.html文件中保留完整人名。");

} // namespace tamsel::contest
