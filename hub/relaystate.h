#pragma once

#include "hub/judgeroster.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <map>
#include <optional>
#include <vector>

namespace tamsel::hub {

// A registration datagram as the relay takes it.
struct Registration {
    QString peerText;                  // what the judge wrote: shown in the judge address box
    qint64 count = 0;                  // registrations taken so far (Textsk)
    int number = 0;                    // the judge's number; 0: every number is held, refused
    QString answer;                    // sent back to the judge (empty when refused)
    std::optional<quint16> listenPort; // the judge listener's new port, 7000 + number
};

// What the relay does with one read from judge slot i.
struct JudgeReply {
    enum class Kind {
        Nothing,  // an empty read
        Vote,     // forward `toScreen` to the big screen
        Greeting, // answer `toJudge` on the slot; show `statusLine`
        Text,     // show `statusLine`, relay `text` to the judges
    };
    Kind kind = Kind::Nothing;
    bool agree = false; // Vote: agree or oppose
    QString toScreen;
    QString toJudge;
    QString statusLine;
    QString text;
};

// The relay's bookkeeping, apart from its sockets and controls: the
// registration count, the slot a judge's connection goes to, what each judge
// message turns into, the broadcast cursor and the score-list transfer.
class RelayState {
public:
    // ----- registration ------------------------------------------------------
    qint64 registrations() const { return m_registrations; }
    // Counts a registration from `sender` at `nowMs` (monotonic) and says how
    // to answer it: with a judge number reserved for the sender, or not at
    // all when every number is held. A datagram that is not a dotted IPv4
    // address (what a judge sends) is ignored: nullopt, nothing counted.
    std::optional<Registration> registration(const QByteArray& datagram, const QString& sender, qint64 nowMs);
    // The judge numbers, who holds them; slot i serves judge number i.
    JudgeRoster& roster() { return m_roster; }
    const JudgeRoster& roster() const { return m_roster; }
    // The line after the last judge's when a registration found every number held.
    static QString refusedLine(const QString& sender);
    // The status line when a connection came from an address other than the
    // one that registered as that judge.
    static QString intruderLine(int number, const QString& from);

    // ----- judge messages ----------------------------------------------------
    // A judge's text as the relay's lists and boxes show it: whole up to
    // kShownChars, else its start and how long it was. The relay passes a
    // text on whole but keeps no more than this of it once it has.
    static constexpr qsizetype kShownChars = 1000;
    static QString shownText(const QString& text);
    // One read from slot i. A vote goes to the big screen with the number of
    // the slot it arrived on, whatever number it carries: one judge cannot
    // vote in another judge's name.
    static JudgeReply judgeRead(int slot, const QByteArray& read);
    // Judge `slot`'s vote, whoever cast it (a desktop judge's read, a phone's tap).
    static JudgeReply vote(int slot, bool agree);
    // The line of a slot that greeted the relay, and of every connected slot
    // when a slot connects out.
    static QString greetedLine(int slot);
    static QString connectedLine(int slot);

    // ----- votes on their way to the big screen ------------------------------
    // Judge n's vote went to the big screen at nowMs.
    void votePassedOn(int slot, qint64 nowMs);
    // The big screen's link dropped at nowMs: the judges whose last vote may
    // have gone down with it (passed on less than kVoteInFlightMs before).
    // Each is told once.
    std::vector<int> votesLostWithScreen(qint64 nowMs);

    // ----- relaying a judge text to every judge, one slot per tick -------------
    int broadcastNext() const { return m_broadcastNext; }
    struct BroadcastStep {
        int slot = 0;     // send on this slot now
        bool last = true; // the broadcast ends with it (the cursor is back at 1)
    };
    BroadcastStep broadcastStep(int highestSlot);

    // ----- the score list, one line per tick -----------------------------------
    // Takes the lines of the score-list box from its first line on.
    void startScoreList(QStringView boxText);
    bool scoreListPending() const { return m_scoreIndex < m_scoreLines.size(); }
    // The message that carries the current line; empty when none is left.
    QString scoreListMessage() const;
    void scoreListAdvance();

private:
    JudgeRoster m_roster;
    std::map<int, qint64> m_votesPassedOn; // slot → when its last vote went on
    qint64 m_registrations = 0;
    int m_broadcastNext = 1;
    QStringList m_scoreLines;
    qsizetype m_scoreIndex = 0;
};

} // namespace tamsel::hub
