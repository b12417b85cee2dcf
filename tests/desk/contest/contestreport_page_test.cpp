// The page a save leaves for printing, read back by Qt's HTML reader as a
// browser reads it: the heading, the date and the table's cells, whatever
// tags and classes make them.

#include "desk/contest/contestreport.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace tamsel::contest;

namespace {

const QDateTime kAt(QDate(2026, 12, 15), QTime(9, 30, 5));

struct Page {
    QString heading; // the first-level heading
    QString text; // everything shown, as plain text
    std::vector<QStringList> table; // a cell spanning columns counts once
};

Page readPage(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    Page page;
    page.text = doc.toPlainText();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() == 1 && page.heading.isEmpty())
            page.heading = b.text();
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        auto* table = qobject_cast<QTextTable*>(it.currentFrame());
        if (!table)
            continue;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList row;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (!cell.isValid() || cell.column() != c)
                    continue;
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                row << cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
            }
            page.table.push_back(row);
        }
    }
    return page;
}

TEST(ContestReportPage, ShowsTheTitleDateAndEveryRowAsWritten)
{
    const std::vector<ResultRow> rows {
        {QStringLiteral("此列表记录成绩列表"), std::nullopt},
        {QStringLiteral("6#张三:0:4:59:7"), RecordMarks{kAt, 3, 1}},
        {QStringLiteral("7#李四, \"小李\":0:3:2:45"), RecordMarks{kAt.addSecs(300), 0, 4}},
        {QStringLiteral("8#王五:0:1:0:0"), std::nullopt},
        {QStringLiteral("<script>x</script> & co"), std::nullopt},
    };
    const Page page = readPage(contestReportHtml(QStringLiteral("第一届<演讲>比赛"), kAt, rows));
    EXPECT_EQ(page.heading, QStringLiteral("第一届<演讲>比赛"));
    EXPECT_TRUE(page.text.contains(QStringLiteral("2026年12月15日 09:30"))) << page.text.toStdString();
    const std::vector<QStringList> expected {
        {QStringLiteral("序号"), QStringLiteral("选手"), QStringLiteral("用时"), QStringLiteral("赞成"),
            QStringLiteral("反对"), QStringLiteral("记录时刻")},
        {QStringLiteral("此列表记录成绩列表")},
        {QStringLiteral("6"), QStringLiteral("张三"), QStringLiteral("0:04:59.07"), QStringLiteral("3"),
            QStringLiteral("1"), QStringLiteral("09:30:05")},
        {QStringLiteral("7"), QStringLiteral("李四, \"小李\""), QStringLiteral("0:03:02.45"), QStringLiteral("0"),
            QStringLiteral("4"), QStringLiteral("09:35:05")},
        {QStringLiteral("8"), QStringLiteral("王五"), QStringLiteral("0:01:00.00"), {}, {}, {}},
        {QStringLiteral("<script>x</script> & co")}, // shown as text, never run
    };
    EXPECT_EQ(page.table, expected);
}

// A time recorded after the count-down ended, and one whose line has a form
// of its own: both keep their votes on the page.
TEST(ContestReportPage, EveryRecordedTimeKeepsItsVotes)
{
    const std::vector<ResultRow> rows {
        {QStringLiteral("10#王五:时间到！"), RecordMarks{kAt, 2, 3}},
        {QStringLiteral("11#赵六:1234567:0:0:0"), RecordMarks{kAt, 4, 0}},
    };
    const Page page = readPage(contestReportHtml(QString(), kAt, rows));
    EXPECT_EQ(page.heading, QStringLiteral("比赛成绩"));
    ASSERT_EQ(page.table.size(), 3u);
    EXPECT_EQ(page.table[1], (QStringList {QStringLiteral("10"), QStringLiteral("王五"), QStringLiteral("时间到！"),
                                 QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("09:30:05")}));
    EXPECT_EQ(page.table[2], (QStringList {QStringLiteral("11#赵六:1234567:0:0:0"), QStringLiteral("4"),
                                 QStringLiteral("0"), QStringLiteral("09:30:05")}));
}

} // namespace
