#pragma once

// Reading back what the program writes for spreadsheets.

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

namespace tamsel::test {

// A reader of comma-separated text as spreadsheet programs read it: quoted
// fields may hold commas, doubled quotes and line breaks; outside quotes a
// CR LF, a lone CR or a lone LF ends the row, as those programs take them.
inline std::vector<QStringList> readCsv(const QString& text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\r' || c == u'\n') {
            row << field;
            field.clear();
            rows.push_back(row);
            row.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            field += c;
        }
    }
    EXPECT_TRUE(row.isEmpty() && field.isEmpty()) << "the last row ends in a line break";
    return rows;
}

} // namespace tamsel::test
