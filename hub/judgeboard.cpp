/*
 * Keeps one activity row per judge number, growing the table when any event names a higher number,
 * and turns a row into the seven table texts on request. connected resets a row; closed only
 * clears its connection time.
 */
#include "hub/judgeboard.h"

namespace tamsel::hub {
namespace {

QString clockText(const QDateTime& at)
{
    return at.isValid() ? at.toString(QStringLiteral("HH:mm:ss")) : QString();
}

} // namespace

QStringList JudgeBoard::headers()
{
    return {QStringLiteral("编号"), QStringLiteral("地址"), QStringLiteral("连接时刻"), QStringLiteral("最后消息"),
        QStringLiteral("最后投票"), QStringLiteral("投票时刻"), QStringLiteral("已投票数")};
}

JudgeActivity& JudgeBoard::grow(int number)
{
    // Rows are grown, never shrunk. A first event for judge 3 on a one-row table adds blank rows 2
    // and 3, and row n lives at index n − 1.
    if (m_rows.size() < std::size_t(number))
        m_rows.resize(std::size_t(number));
    return m_rows[std::size_t(number - 1)];
}

void JudgeBoard::connected(int number, const QString& address, const QDateTime& at)
{
    if (number < 1)
        return;
    JudgeActivity& row = grow(number);
    row = JudgeActivity{};
    row.address = address;
    row.connectedAt = at;
}

bool JudgeBoard::closed(int number)
{
    if (number < 1 || number > rows() || !m_rows[std::size_t(number - 1)].connectedAt.isValid())
        return false;
    m_rows[std::size_t(number - 1)].connectedAt = QDateTime();
    return true;
}

void JudgeBoard::message(int number, const QString& text, const QDateTime& at)
{
    if (number < 1)
        return;
    JudgeActivity& row = grow(number);
    // One character more than is shown tells that it was cut.
    row.lastMessage = text.left(kShownChars + 1);
    row.lastMessageAt = at;
}

void JudgeBoard::vote(int number, bool agree, const QDateTime& at)
{
    if (number < 1)
        return;
    JudgeActivity& row = grow(number);
    row.lastVote = agree ? JudgeActivity::Vote::Agree : JudgeActivity::Vote::Oppose;
    row.lastVoteAt = at;
    ++row.votes;
}

QStringList JudgeBoard::cells(int number) const
{
    static const JudgeActivity kNone;
    // A number with no row shows as an empty, not-connected judge instead of failing at row().
    const JudgeActivity& r = number >= 1 && number <= rows() ? row(number) : kNone;
    // A long shared text is cut for the table.
    QString said = r.lastMessage.left(kShownChars);
    // Line breaks become spaces, so each message stays on one table line.
    said.replace(u'\r', u' ').replace(u'\n', u' ');
    if (r.lastMessage.size() > kShownChars)
        said += u'…';
    if (r.lastMessageAt.isValid())
        said = clockText(r.lastMessageAt) + u' ' + said;
    const QString vote = r.lastVote == JudgeActivity::Vote::Agree ? QStringLiteral("赞成")
        : r.lastVote == JudgeActivity::Vote::Oppose                ? QStringLiteral("反对")
                                                                   : QString();
    // Invalid times show as empty texts, and a judge with no vote shows an empty vote cell.
    return {QString::number(number), r.address,
        r.connectedAt.isValid() ? clockText(r.connectedAt) : QStringLiteral("未连接"), said,
        vote, clockText(r.lastVoteAt), QString::number(r.votes)};
}

} // namespace tamsel::hub
