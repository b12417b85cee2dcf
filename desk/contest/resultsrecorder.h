#pragma once

#include "desk/contest/resultscsv.h"
#include "desk/contest/votetally.h"

#include <QDateTime>

#include <vector>

class QListWidget;
class QListWidgetItem;

namespace tamsel::contest {

// Keeps with each recorded time of the results list when it was recorded
// and the big screen's vote marks for that speaker. Votes that arrive after
// the record (judges often vote once the speech is over) still count for
// it, until the screen is wiped for the next speaker. The list lines stay
// as they are; what goes with them rides on the list items.
class ResultsRecorder {
public:
    explicit ResultsRecorder(QListWidget* list);

    // The list's last line is a time just recorded.
    void recorded(const QDateTime& at);
    // A vote mark was drawn. True when a recorded time's votes changed.
    bool vote(qint64 judge, bool agree);
    // The marks were wiped off the screen.
    void wipe();

    // The list as rows, with the marks of each recorded time.
    std::vector<ResultRow> rows() const;
    // The list becomes these rows, recorded times with their marks (a
    // recovery); later votes go to the next record.
    void restore(const std::vector<ResultRow>& rows);

private:
    QListWidgetItem* latestRecord() const;
    void mark(QListWidgetItem* item) const;

    QListWidget* m_list;
    VoteTally m_tally;
    qint64 m_latest = 0; // serial of the record the marks go with; 0: none
    qint64 m_serial = 0;
};

} // namespace tamsel::contest
