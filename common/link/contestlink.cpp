/*
 * Implements the link protocol as static functions that share no state. Builders join the prefix
 * constants with their arguments through cat, toWire and fromWire turn texts into bytes and back
 * (Latin-1 when every character is ASCII, GBK otherwise), and the three dispatchers sort a decoded
 * text by prefix first, then by exact match, with a catch-all kind last. The port helpers
 * range-check box numbers, registration counts and dial attempts before any of them becomes a
 * quint16.
 */
#include "common/link/contestlink.h"

#include "common/text/gbk.h"
#include "common/text/numbers.h"

#include <algorithm>

namespace tamsel::link {
namespace {

// The cast to unsigned char matters: bytes 0x80 to 0xFF are negative as a signed char and would
// otherwise count as ASCII.
bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Counts UTF-16 code units, so a surrogate half (0xD800 and up) also makes the text non-ASCII.
bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Reserving the summed length lets the up to three appends share one allocation; c defaults to
// empty for two-part messages.
QString cat(QStringView a, QStringView b, QStringView c = {})
{
    QString s;
    s.reserve(a.size() + b.size() + c.size());
    s.append(a).append(b).append(c);
    return s;
}

} // namespace

// text holds the number text after the judge's prefix, so an Agree from "@#agreed3" becomes
// vote(true, "3") = "@#toupy3".
QString RelayMessage::toBigScreen() const
{
    switch (kind) {
    case Kind::Agree:
        return ContestLink::vote(true, text);
    case Kind::Oppose:
        return ContestLink::vote(false, text);
    default:
        return {};
    }
}

std::optional<quint16> ContestLink::port(qint64 number)
{
    if (number < 1 || number > 65535)
        return std::nullopt;
    // The cast happens only after the range check, so nothing is truncated; 0 and 65536 both give
    // nullopt.
    return quint16(number);
}

std::optional<quint16> ContestLink::portFromBox(QStringView boxText, qint64 offset)
{
    // Bounding both inputs to ±1,000,000 keeps the sum far from overflow. A box reading 65535 with
    // offset 1 sums to 65536, which port refuses.
    const qint64 box = text::leadingInteger(boxText);
    // Both are far from the 64-bit limits unless the box is absurd.
    if (box > 1'000'000 || box < -1'000'000 || offset > 1'000'000 || offset < -1'000'000)
        return std::nullopt;
    return port(box + offset);
}

std::optional<quint16> ContestLink::judgeLinkPort(qint64 registration)
{
    // Counts above 58535 pass this check but still fail in port, since 7000 + 58536 = 65536. A
    // count of 3 gives 7003.
    if (registration < 0 || registration > 65535)
        return std::nullopt;
    return port(kJudgeLinkBase + registration);
}

quint16 ContestLink::relayDialPort(qint64 attempt)
{
    // One attempt every 800 ms runs past 65535 after about twelve hours.
    constexpr qint64 span = 65536 - kRelayDialBase;
    // span is 55536. C++ % keeps the dividend's sign, so adding span and taking % again keeps k in
    // 0 … 55535: attempt −1 gives 55535, port 65535; attempt 55536 gives 0, port 10000.
    const qint64 k = ((attempt % span) + span) % span;
    return quint16(kRelayDialBase + k);
}

QByteArray ContestLink::toWire(const QString& message)
{
    // GBK leaves ASCII as it is.
    if (isAscii(message))
        return message.toLatin1();
    return text::toGbk(message);
}

QString ContestLink::fromWire(const QByteArray& bytes)
{
    // Any byte of 0x80 or more sends the whole read through the GBK decoder.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    return text::fromGbk(bytes);
}

QString ContestLink::registration(const QString& ownAddress)
{
    return ownAddress.trimmed();
}

QString ContestLink::registrationAnswer(qint64 count)
{
    return QString::number(count);
}

QString ContestLink::greeting()
{
    return kGreeting.toString();
}

QString ContestLink::judgeNumber(qint64 slot)
{
    // judgeNumber(3) gives "@#@pwhm3"; judgeText("3", t, true) then gives "3号评委：" + t.
    return cat(kNumberPrefix, QString::number(slot));
}

QString ContestLink::agree(const QString& judgeNumber)
{
    return cat(kAgreePrefix, judgeNumber);
}

QString ContestLink::oppose(const QString& judgeNumber)
{
    return cat(kOpposePrefix, judgeNumber);
}

QString ContestLink::judgeText(const QString& judgeNumber, const QString& text, bool withNumber)
{
    return withNumber ? cat(judgeNumber, kNumberedText, text) : text;
}

QString ContestLink::linkGreeting()
{
    return kLinkGreeting.toString();
}

QString ContestLink::vote(bool agree, const QString& judgeNumber)
{
    const QChar v = agree ? kVoteAgree : kVoteOppose;
    // The view points at the local v, which outlives cat's copy of it. vote(false, "12") gives
    // "@#toupn12".
    return cat(kVotePrefix, QStringView(&v, 1), judgeNumber);
}

QString ContestLink::speakerName(const QString& name)
{
    return cat(kNamePrefix, name);
}

QString ContestLink::listStart()
{
    return kListStart.toString();
}

QString ContestLink::listLine(const QString& line)
{
    // dispatchBigScreen maps kEmptyLine back to Kind::EmptyLine.
    return line.isEmpty() ? kEmptyLine.toString() : line;
}

QString ContestLink::announce()
{
    return kAnnounce.toString();
}

QString ContestLink::wipe()
{
    return kWipe.toString();
}

QString ContestLink::loadScores()
{
    return kLoadScores.toString();
}

QStringList ContestLink::scoreListLines(QStringView boxText)
{
    QStringList lines;
    if (boxText.isEmpty())
        return lines;
    qsizetype from = 0;
    for (;;) {
        // Each pass takes the text up to the next LF. The text after the last LF is always added,
        // so "a\r\nb\r\n" gives "a", "b" and kEmptyLine.
        const qsizetype lf = boxText.indexOf(u'\n', from);
        if (lf < 0) {
            lines << listLine(boxText.mid(from).toString());
            return lines;
        }
        qsizetype end = lf;
        // Only one CR directly before the LF is dropped; end > from keeps a line that is just
        // "\r\n" from indexing before its own start. A CR elsewhere stays in the line.
        if (end > from && boxText[end - 1] == u'\r')
            --end;
        lines << listLine(boxText.mid(from, end - from).toString());
        from = lf + 1;
    }
}

QStringList ContestLink::scoreList(QStringView boxText)
{
    QStringList messages = scoreListLines(boxText);
    // listStart goes first so the big screen empties its list before the lines arrive.
    messages.prepend(listStart());
    return messages;
}

BigScreenMessage ContestLink::dispatchBigScreen(const QString& message)
{
    using Kind = BigScreenMessage::Kind;
    BigScreenMessage m;
    if (message.startsWith(kNamePrefix)) {
        m.kind = Kind::SpeakerName;
        m.text = message.mid(kNamePrefix.size());
        return m;
    }
    if (message.startsWith(kVotePrefix)) {
        m.kind = Kind::Vote;
        // at is 6. Exactly "@#toup" gives Unknown with empty text, since mid past the end yields
        // an empty string. "@#toupy12" gives Agree, text "12", judge 12.
        const qsizetype at = kVotePrefix.size();
        if (message.size() <= at)
            m.vote = BigScreenMessage::Vote::Unknown;
        else if (message[at] == kVoteAgree)
            m.vote = BigScreenMessage::Vote::Agree;
        else if (message[at] == kVoteOppose)
            m.vote = BigScreenMessage::Vote::Oppose;
        else
            m.vote = BigScreenMessage::Vote::Unknown;
        m.text = message.mid(at + 1);
        m.judge = text::leadingInteger(m.text);
        return m;
    }
    struct Exact {
        QStringView text;
        Kind kind;
    };
    // Matched against the whole message, so a known text with anything after it falls through to
    // ListLine, as does an empty message.
    static constexpr Exact exact[] = {
        {kListStart, Kind::ListStart}, {kLinkGreeting, Kind::LinkGreeting}, {kAnnounce, Kind::Announce},
        {kWipe, Kind::Wipe},           {kLoadScores, Kind::LoadScores},     {kEmptyLine, Kind::EmptyLine},
    };
    for (const Exact& e : exact) {
        if (message == e.text) {
            m.kind = e.kind;
            return m;
        }
    }
    m.kind = Kind::ListLine;
    m.text = message;
    return m;
}

RelayMessage ContestLink::dispatchRelay(const QString& message)
{
    using Kind = RelayMessage::Kind;
    if (message.startsWith(kOpposePrefix))
        return {Kind::Oppose, message.mid(kOpposePrefix.size())};
    if (message.startsWith(kAgreePrefix))
        return {Kind::Agree, message.mid(kAgreePrefix.size())};
    // Only the exact text counts; "fhbk " with a trailing blank is relayed as Text.
    if (message == kGreeting)
        return {Kind::Greeting, {}};
    if (message.isEmpty())
        return {Kind::Empty, {}};
    return {Kind::Text, message};
}

JudgeMessage ContestLink::dispatchJudge(const QString& message)
{
    using Kind = JudgeMessage::Kind;
    if (message.startsWith(kNumberPrefix))
        return {Kind::Number, message.mid(kNumberPrefix.size())};
    if (message.isEmpty())
        return {Kind::Empty, {}};
    if (message != kGreeting)
        return {Kind::Text, message};
    return {Kind::Greeting, {}};
}

std::optional<QString> ContestLink::readRegistration(const QByteArray& datagram)
{
    if (datagram.isEmpty())
        return std::nullopt;
    // The decoded text is returned as it is, without trimming.
    return fromWire(datagram);
}

std::optional<qint64> ContestLink::readRegistrationAnswer(const QByteArray& datagram)
{
    if (datagram.isEmpty())
        return std::nullopt;
    return text::leadingInteger(fromWire(datagram));
}

} // namespace tamsel::link
