/*
 * Builds the relay's JSON messages to a phone page, reads the page's messages into PageMessage,
 * and times votes through BeatClock. Each beat the relay sends gets a serial and a send time. A
 * vote quotes the last serial it heard, and fresh() accepts it only when that beat is among the
 * last kKept and went out at most kFreshMs before the vote arrived. joinLink and checkPortBox
 * serve the phone panel's link and port box.
 */
#include "hub/phonewire.h"

#include "common/link/contestlink.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tamsel::hub::phonewire {
namespace {

using link::ContestLink;

QString compact(const QJsonObject& object)
{
    // Compact form puts each message on one line with no spaces.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Whole numbers a page may send: ids and beats, 0 … 2^31.
qint64 wholeNumber(const QJsonValue& value, qint64 otherwise)
{
    // JSON numbers arrive as doubles; strings, booleans and missing fields fall back to
    // `otherwise`.
    if (!value.isDouble())
        return otherwise;
    const double d = value.toDouble();
    // Rejects NaN (both comparisons fail), negatives, values above 2147483647 and fractions: 3.5
    // gives otherwise, 3.0 gives 3.
    if (!(d >= 0 && d <= 2147483647.0) || d != double(qint64(d)))
        return otherwise;
    return qint64(d);
}

bool contestPort(qint64 port)
{
    // True for ports the contest programs use themselves, built from ContestLink's bases and
    // offsets plus the 8000–8099 block.
    return port == ContestLink::kJudgeLinkBase + ContestLink::kRegistrationOffset
        || (port >= ContestLink::kJudgeLinkBase && port < ContestLink::kJudgeLinkBase + 100)
        || (port >= 8000 && port < 8100) || port == 8000 + ContestLink::kAnswerOffset
        || port == ContestLink::kBigScreenPort || port >= ContestLink::kRelayDialBase;
}

} // namespace

QString seat(int number, const QString& key, qint64 beatSerial)
{
    return compact({{QStringLiteral("t"), QStringLiteral("seat")}, {QStringLiteral("n"), number},
        {QStringLiteral("k"), key}, {QStringLiteral("s"), beatSerial}});
}

QString beat(qint64 serial)
{
    return compact({{QStringLiteral("t"), QStringLiteral("hb")}, {QStringLiteral("s"), serial}});
}

QString voteAnswer(qint64 id, bool delivered, bool agree)
{
    QJsonObject answer{{QStringLiteral("t"), delivered ? QStringLiteral("ok") : QStringLiteral("no")},
        {QStringLiteral("id"), id}};
    if (delivered)
        answer.insert(QStringLiteral("v"), agree ? QStringLiteral("y") : QStringLiteral("n"));
    return compact(answer);
}

QString relayedText(const QString& text)
{
    return compact({{QStringLiteral("t"), QStringLiteral("text")}, {QStringLiteral("s"), text}});
}

PageMessage readPageMessage(const QByteArray& message)
{
    PageMessage m;
    // Oversized messages are dropped unparsed and come back as Other.
    if (message.size() > kMaxMessageBytes)
        return m;
    const QJsonDocument document = QJsonDocument::fromJson(message);
    if (!document.isObject())
        return m;
    const QJsonObject object = document.object();
    // A missing or non-string "t" reads as empty and matches no type.
    const QString type = object.value(QStringLiteral("t")).toString();
    if (type == QStringLiteral("hb")) {
        m.kind = PageMessage::Kind::Heartbeat;
    } else if (type == QStringLiteral("vote")) {
        const QString vote = object.value(QStringLiteral("v")).toString();
        const qint64 id = wholeNumber(object.value(QStringLiteral("id")), -1);
        const qint64 beatSerial = wholeNumber(object.value(QStringLiteral("s")), -1);
        // A vote needs all three fields valid; one bad field leaves the message as Other rather
        // than a partial vote.
        if ((vote == QStringLiteral("y") || vote == QStringLiteral("n")) && id >= 0 && beatSerial >= 0) {
            m.kind = PageMessage::Kind::Vote;
            m.agree = vote == QStringLiteral("y");
            m.id = id;
            m.beat = beatSerial;
        }
    }
    return m;
}

qint64 BeatClock::beat(qint64 nowMs)
{
    // Serials start at 1. Each send time goes into slot serial % kKept, overwriting the beat from
    // kKept serials earlier.
    ++m_serial;
    m_sentAt[std::size_t(m_serial) % kKept] = nowMs;
    return m_serial;
}

bool BeatClock::fresh(qint64 serial, qint64 nowMs) const
{
    // Only the last kKept serials still own their slot: with m_serial 20 and kKept 8, serials 13
    // to 20 are checked and 12 is refused.
    if (serial < 1 || serial > m_serial || m_serial - serial >= qint64(kKept))
        return false;
    const qint64 age = nowMs - m_sentAt[std::size_t(serial) % kKept];
    // A negative age is refused too. With kFreshMs 2500, a beat sent at 10000 is fresh for a vote
    // arriving at 12500 but not at 12501.
    return age >= 0 && age <= kFreshMs;
}

QString joinLink(const QString& address, quint16 port, const QString& code)
{
    return QStringLiteral("http://%1:%2/j/%3").arg(address).arg(port).arg(code);
}

link::Checked<quint16> checkPortBox(QStringView caption, QStringView box)
{
    // The general port checks run first; only a port that passed them is tested against the
    // contest's own.
    link::Checked<quint16> port = link::checkPortBox(caption, box);
    if (port && contestPort(*port)) {
        return link::Checked<quint16>::fail(QStringLiteral("%1“%2”是比赛程序自己的端口（6999、7000–7099、"
                                                           "8000–8099、9000、10000及以上），请换一个。")
                                                .arg(caption, QString::number(*port)));
    }
    return port;
}

} // namespace tamsel::hub::phonewire
