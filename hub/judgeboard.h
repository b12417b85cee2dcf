#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace tamsel::hub {

// What the operator sees of one judge: who, since when, what it last said
// and how it last voted.
struct JudgeActivity {
    QString address;
    QDateTime connectedAt; // invalid while not connected
    QString lastMessage;
    QDateTime lastMessageAt;
    enum class Vote { None, Agree, Oppose };
    Vote lastVote = Vote::None;
    QDateTime lastVoteAt;
    int votes = 0; // votes sent since it connected
};

// The relay's judge table, one row per judge number (row n − 1), kept up to
// date by the relay's socket events; the window only shows it.
class JudgeBoard {
public:
    static QStringList headers();
    // Characters of a judge's last message the table shows (and keeps).
    static constexpr qsizetype kShownChars = 60;

    int rows() const { return int(m_rows.size()); }
    const JudgeActivity& row(int number) const { return m_rows.at(std::size_t(number - 1)); }

    // A judge came in: a fresh row (what an earlier judge of that number did is gone).
    void connected(int number, const QString& address, const QDateTime& at);
    // Its link is gone: the row keeps what it did, marked not connected.
    // False when it was not connected (nothing changed).
    bool closed(int number);
    void message(int number, const QString& text, const QDateTime& at);
    void vote(int number, bool agree, const QDateTime& at);

    // The table's texts for judge n, in the order of headers().
    QStringList cells(int number) const;

private:
    JudgeActivity& grow(int number);
    std::vector<JudgeActivity> m_rows;
};

} // namespace tamsel::hub
