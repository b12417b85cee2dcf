#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tamsel::link {

// What the big screen (the contest window) makes of one read.
struct BigScreenMessage {
    enum class Kind {
        SpeakerName,  // "#rennam" + name
        Vote,         // "@#toup" + "y"/"n" + judge number
        ListStart,    // "#list1c": empty the results list
        LinkGreeting, // "ljcg"
        Announce,     // "#gbxycj": announce the results list
        Wipe,         // "#huanyuan"
        LoadScores,   // "#gbcj": load 总成绩.txt
        EmptyLine,    // "#>>#": append an empty line
        ListLine,     // anything else: append `text` as a line (an empty read gives an empty line)
    };
    enum class Vote { None, Agree, Oppose, Unknown };

    Kind kind = Kind::ListLine;
    QString text;            // SpeakerName: the name; Vote: the judge number text; ListLine: the line
    Vote vote = Vote::None;  // Vote only: 'y', 'n' or anything else
    qint64 judge = 0;        // Vote only: the judge number the text starts with (0 if none)
};

// What the relay makes of one read from judge slot i.
struct RelayMessage {
    enum class Kind {
        Oppose,   // "@#unagreed" + number: forward as a vote with "n"
        Agree,    // "@#agreed" + number: forward as a vote with "y"
        Greeting, // "fhbk": answer with the judge's number
        Text,     // any other non-empty text: show it and relay it to judges
        Empty,    // an empty read changes nothing
    };
    Kind kind = Kind::Empty;
    QString text; // votes: the number text after the prefix; Text: the whole text

    // The message for the big screen for a vote; empty for other kinds.
    QString toBigScreen() const;
};

// What a judge client makes of one read.
struct JudgeMessage {
    enum class Kind {
        Number,   // "@#@pwhm" + number: the judge's number is `text`
        Empty,    // status "有链接请求!"
        Text,     // append `text` as a new line of the received texts
        Greeting, // "fhbk": answer "fhbk", drop the registration socket
    };
    Kind kind = Kind::Empty;
    QString text;
};

// The contest link protocol between the judge clients, the relay and the big
// screen: message texts, builders, the three dispatchers and the port rules.
//
// Every message is one GBK text without terminator, sent with one send and
// received as one read. Builders return texts; toWire/fromWire convert to and
// from the bytes on the wire. Dispatchers accept any read (random bytes,
// invalid GBK, empty, huge): they never fail, and their result holds no more
// characters than the read did.
class ContestLink {
public:
    // ----- message texts -------------------------------------------------------
    static constexpr QStringView kGreeting = u"fhbk";          // judge and relay greet each other
    static constexpr QStringView kNumberPrefix = u"@#@pwhm";   // relay to judge: your number
    static constexpr QStringView kAgreePrefix = u"@#agreed";   // judge to relay: agree
    static constexpr QStringView kOpposePrefix = u"@#unagreed"; // judge to relay: oppose
    static constexpr QStringView kNumberedText = u"号评委：";  // a judge's text with its number
    static constexpr QStringView kLinkGreeting = u"ljcg";      // relay and big screen greet each other
    static constexpr QStringView kVotePrefix = u"@#toup";      // a vote to the big screen
    static constexpr QChar kVoteAgree = u'y';
    static constexpr QChar kVoteOppose = u'n';
    static constexpr QStringView kNamePrefix = u"#rennam";     // the speaker's name
    static constexpr QStringView kListStart = u"#list1c";      // a score list starts
    static constexpr QStringView kEmptyLine = u"#>>#";         // an empty score-list line
    static constexpr QStringView kAnnounce = u"#gbxycj";       // announce the scores
    static constexpr QStringView kWipe = u"#huanyuan";         // wipe the big screen
    static constexpr QStringView kLoadScores = u"#gbcj";       // load 总成绩.txt
    // Relay to judge, as a relayed text: a vote it could not pass on to the
    // big screen. An older judge just shows it among the texts it received.
    static constexpr QStringView kVoteLost = u"投票未送达，请重投";

    // ----- ports -----------------------------------------------------------------
    static constexpr quint16 kBigScreenPort = 11000;    // big screen listens
    static constexpr quint16 kBigScreenRemotePort = 10000; // set on the big screen's listener; unused
    static constexpr quint16 kRelayDialBase = 10000;    // relay's local port 10000 + attempt
    static constexpr quint16 kJudgeLinkBase = 7000;     // relay listens on 7000 + n
    static constexpr int kRegistrationOffset = -1;      // UDP registration: server-port box − 1
    static constexpr int kAnswerOffset = 1000;          // UDP answer: local-port box + 1000
    static constexpr int kPacingMs = 10;                // one message per 10 ms in a row
    // Nothing acknowledges a vote: one passed on less than this before its
    // link dropped may not have arrived (a vote goes on within milliseconds).
    static constexpr int kVoteInFlightMs = 1000;
    static constexpr int kMaxJudges = 99;               // judges the relay numbers, 1 … 99

    // A number as a port, if it is one (1 … 65535).
    static std::optional<quint16> port(qint64 number);
    // The number a port box starts with, plus offset, as a port: the
    // registration ports are portFromBox("7000", kRegistrationOffset) = 6999
    // and portFromBox("8000", kAnswerOffset) = 9000; a judge's link ports are
    // portFromBox(serverPortBox, n) and portFromBox(localPortBox, n).
    static std::optional<quint16> portFromBox(QStringView boxText, qint64 offset);
    // The relay's judge listener after registration n: 7000 + n.
    static std::optional<quint16> judgeLinkPort(qint64 registration);
    // The relay's local port for big-screen attempt k (0 for the first):
    // 10000 + k, starting again at 10000 after 65535 instead of overflowing.
    static quint16 relayDialPort(qint64 attempt);

    // ----- wire ------------------------------------------------------------------
    static QByteArray toWire(const QString& message);
    static QString fromWire(const QByteArray& bytes);

    // ----- builders --------------------------------------------------------------
    static QString registration(const QString& ownAddress);            // trimmed
    static QString registrationAnswer(qint64 count);
    static QString greeting();
    static QString judgeNumber(qint64 slot);
    static QString agree(const QString& judgeNumber);
    static QString oppose(const QString& judgeNumber);
    static QString judgeText(const QString& judgeNumber, const QString& text, bool withNumber);
    static QString linkGreeting();
    static QString vote(bool agree, const QString& judgeNumber);
    static QString speakerName(const QString& name);
    static QString listStart();
    static QString listLine(const QString& line);                      // kEmptyLine for an empty line
    static QString announce();
    static QString wipe();
    static QString loadScores();

    // The lines of a score-list box as the messages that carry them: split at
    // line breaks (CR LF; a lone LF too), each line as listLine. A text ending
    // in a line break gives one more empty line; an empty text gives none.
    static QStringList scoreListLines(QStringView boxText);
    // A whole score-list transfer: listStart followed by scoreListLines.
    static QStringList scoreList(QStringView boxText);

    // ----- dispatchers -------------------------------------------------------------
    static BigScreenMessage dispatchBigScreen(const QString& message);
    static BigScreenMessage dispatchBigScreen(const QByteArray& read) { return dispatchBigScreen(fromWire(read)); }
    static RelayMessage dispatchRelay(const QString& message);
    static RelayMessage dispatchRelay(const QByteArray& read) { return dispatchRelay(fromWire(read)); }
    static JudgeMessage dispatchJudge(const QString& message);
    static JudgeMessage dispatchJudge(const QByteArray& read) { return dispatchJudge(fromWire(read)); }

    // The relay's reading of a registration datagram: its text, or nullopt
    // for an empty one (ignored).
    static std::optional<QString> readRegistration(const QByteArray& datagram);
    // The judge's reading of a registration answer: the number it starts
    // with, or nullopt for an empty datagram.
    static std::optional<qint64> readRegistrationAnswer(const QByteArray& datagram);
};

} // namespace tamsel::link
