/*
 * Keeps each recorded time's moment and vote counts as data on the list's own items, under roles
 * past Qt::UserRole. recorded() tags the newest line with a fresh serial and makes it the target
 * of later votes. vote() feeds the tally and rewrites the target's counts, and wipe() drops both
 * the tally and the target. rows() and restore() convert the items into ResultRow values and back.
 */
#include "desk/contest/resultsrecorder.h"

#include <QListWidget>

namespace tamsel::contest {
namespace {

enum Role : int {
    // Serials start at 1 and only grow, so 0 can stand for "no record".
    kSerial = Qt::UserRole + 1, // which record; an item without one is not a record
    kAt,
    kAgree,
    kOppose,
};

} // namespace

ResultsRecorder::ResultsRecorder(QListWidget* list)
    : m_list(list)
{
}

void ResultsRecorder::recorded(const QDateTime& at)
{
    // On an empty list the item is null: nothing is tagged and the current target stays.
    QListWidgetItem* item = m_list->item(m_list->count() - 1);
    if (!item)
        return;
    m_latest = ++m_serial;
    item->setData(kSerial, m_latest);
    item->setData(kAt, at);
    // The current tally is written at once, so votes cast before the record for the same speaker
    // already count.
    mark(item);
}

bool ResultsRecorder::vote(qint64 judge, bool agree)
{
    m_tally.vote(judge, agree);
    QListWidgetItem* item = latestRecord();
    if (item)
        mark(item);
    // A null item converts to false, meaning the vote went into the tally but no record changed.
    return item;
}

void ResultsRecorder::wipe()
{
    m_tally.clear();
    m_latest = 0;
}

void ResultsRecorder::mark(QListWidgetItem* item) const
{
    item->setData(kAgree, m_tally.agree());
    item->setData(kOppose, m_tally.oppose());
}

QListWidgetItem* ResultsRecorder::latestRecord() const
{
    if (m_latest == 0)
        return nullptr;
    // Usually the last line; the list may have been emptied meanwhile.
    for (int i = m_list->count() - 1; i >= 0; --i)
        if (m_list->item(i)->data(kSerial).toLongLong() == m_latest)
            return m_list->item(i);
    // When the target line is gone, votes still reach the tally but attach to no item.
    return nullptr;
}

std::vector<ResultRow> ResultsRecorder::rows() const
{
    std::vector<ResultRow> rows;
    rows.reserve(std::size_t(m_list->count()));
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        ResultRow r;
        r.line = item->text();
        // Only items tagged with a serial carry marks; any other line becomes a row holding just
        // its text.
        if (item->data(kSerial).isValid())
            r.marks = RecordMarks{item->data(kAt).toDateTime(), item->data(kAgree).toInt(), item->data(kOppose).toInt()};
        rows.push_back(std::move(r));
    }
    return rows;
}

void ResultsRecorder::restore(const std::vector<ResultRow>& rows)
{
    // wipe() clears the target, so no restored record receives votes. m_serial keeps counting, so
    // a serial is never reused.
    wipe();
    m_list->clear();
    for (const ResultRow& r : rows) {
        auto* item = new QListWidgetItem(r.line, m_list);
        if (!r.marks)
            continue;
        item->setData(kSerial, ++m_serial);
        item->setData(kAt, r.marks->at);
        item->setData(kAgree, r.marks->agree);
        item->setData(kOppose, r.marks->oppose);
    }
}

} // namespace tamsel::contest
