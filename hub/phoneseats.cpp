/*
 * Decides which phone may take a judge seat, and remembers each phone's key between visits. join
 * runs its refusals in a fixed order: unknown key, revoked key, outdated link without a key,
 * locked joins, then the address limit. Only after those does it seat the phone. Each seat is held
 * in the shared roster under seatName(key), so keyOf and phonesAt recognise a phone's seat by
 * comparing the roster's address for a number with that name. The join code is renewed apart from
 * the keys, and m_keys is trimmed after each successful join.
 */
#include "hub/phoneseats.h"

#include <algorithm>
#include <vector>

namespace tamsel::hub {
namespace {

// Gives lower-case hex, zero-padded on the left to the given width: 255 with 4 digits gives
// "00ff".
QString hexDigits(quint64 value, int digits)
{
    return QString::number(value, 16).rightJustified(digits, u'0');
}

} // namespace

PhoneSeats::PhoneSeats(QRandomGenerator* random)
    : m_random(random)
{
    renewCode();
}

void PhoneSeats::renewCode()
{
    // 48 bits: enough that nobody guesses the link, short enough for a small QR code.
    QString code;
    // Repeats until the new code differs from the current one, so a renewal never leaves the old
    // link working.
    do
        code = hexDigits(m_random->generate64() & 0xffff'ffff'ffffULL, 12);
    while (code == m_code);
    m_code = code;
}

QString PhoneSeats::newKey()
{
    QString key;
    // Two 64-bit draws make the 32 digits. A key already in m_keys, revoked ones included, is
    // drawn again, so no two phones share a seat name.
    do
        key = hexDigits(m_random->generate64(), 16) + hexDigits(m_random->generate64(), 16);
    while (m_keys.count(key) != 0);
    return key;
}

int PhoneSeats::phonesAt(const JudgeRoster& roster, const QString& address, const QString& exceptKey) const
{
    int phones = 0;
    // A phone counts only while its roster number is connected and still held under its own seat
    // name. exceptKey leaves out the joining phone, so a returning phone does not count against
    // itself.
    for (const auto& [key, info] : m_keys) {
        if (key != exceptKey && !info.revoked && info.address == address
            && roster.hold(info.number) == JudgeRoster::Hold::Connected && roster.address(info.number) == seatName(key))
            ++phones;
    }
    return phones;
}

PhoneSeats::Join PhoneSeats::join(
    JudgeRoster& roster, const QString& key, bool currentCode, const QString& address, qint64 nowMs)
{
    Join j;
    const auto known = key.isEmpty() ? m_keys.end() : m_keys.find(key);
    if (!key.isEmpty() && known == m_keys.end())
        return j; // UnknownKey: never an existing number
    // A revoked key is refused before the code is looked at, so the operator's drop holds even
    // with the current link.
    if (known != m_keys.end() && known->second.revoked) {
        j.outcome = Outcome::Revoked;
        return j;
    }
    // A phone with no key needs the current code; a phone with a known key reaches the seating
    // below even through an outdated link.
    if (key.isEmpty() && !currentCode)
        return j;
    if (key.isEmpty() && m_locked) {
        j.outcome = Outcome::Locked;
        return j;
    }
    if (phonesAt(roster, address, key) >= kPerAddress) {
        j.outcome = Outcome::AddressFull;
        return j;
    }
    const QString seatKey = key.isEmpty() ? newKey() : key;
    const QString name = seatName(seatKey);
    int number = 0;
    // The old number is reused only while the roster shows it connected under this key's seat
    // name. Otherwise the roster is asked to reserve one for that name, and 0 from it means no
    // number is free.
    if (known != m_keys.end() && roster.hold(known->second.number) == JudgeRoster::Hold::Connected
        && roster.address(known->second.number) == name) {
        // Back before its old link was noticed gone: the same seat, once.
        number = known->second.number;
    } else {
        // Its own number while that is free, else as any new judge.
        number = roster.reserve(name, nowMs);
        if (number == 0) {
            j.outcome = Outcome::Full;
            return j;
        }
        roster.connected(number);
    }
    // Creates the entry for a new key; for any seated phone it records the number, address and
    // time that forgetOldKeys sorts by.
    KeyInfo& info = m_keys[seatKey];
    info.number = number;
    info.address = address;
    info.usedAt = nowMs;
    j.outcome = Outcome::Seated;
    j.number = number;
    j.key = seatKey;
    j.returning = known != m_keys.end();
    // Trimming runs once per seated join. Refused joins return before any entry is made, so they
    // never grow m_keys.
    forgetOldKeys(roster);
    return j;
}

bool PhoneSeats::revoke(JudgeRoster& roster, int number)
{
    const QString key = keyOf(roster, number);
    if (key.isEmpty())
        return false;
    KeyInfo& info = m_keys[key];
    info.revoked = true;
    info.number = 0;
    roster.released(number);
    return true;
}

QString PhoneSeats::keyOf(const JudgeRoster& roster, int number) const
{
    // A phone's seat name is "web:" plus its key, so dropping the first 4 characters gives the
    // key. An address without that prefix yields empty.
    const QString name = roster.address(number);
    if (!name.startsWith(QStringLiteral("web:")))
        return {};
    const QString key = name.mid(4);
    const auto it = m_keys.find(key);
    // The entry must still record this number: a revoked key, or one whose entry now records
    // another number, does not claim it.
    return it != m_keys.end() && !it->second.revoked && it->second.number == number ? key : QString();
}

QString PhoneSeats::addressOf(const QString& key) const
{
    const auto it = m_keys.find(key);
    return it == m_keys.end() ? QString() : it->second.address;
}

void PhoneSeats::forgetOldKeys(const JudgeRoster& roster)
{
    // Nothing is trimmed until more than kMaxKeys (1000) keys are remembered.
    if (m_keys.size() <= kMaxKeys)
        return;
    // Revoked keys and keys whose number went to someone else first, then
    // the least recently used; never a phone that holds its number.
    std::vector<std::pair<std::pair<int, qint64>, QString>> candidates;
    for (const auto& [key, info] : m_keys) {
        const bool holds = !info.revoked && roster.address(info.number) == seatName(key);
        if (holds && roster.hold(info.number) == JudgeRoster::Hold::Connected)
            continue;
        // The sort key (0 for keys not holding their number, 1 for holders that are not connected,
        // then usedAt) puts revoked and released keys first, and older before newer within each
        // group.
        candidates.push_back({{holds ? 1 : 0, info.usedAt}, key});
    }
    std::sort(candidates.begin(), candidates.end());
    for (const auto& candidate : candidates) {
        // Stops as soon as the size is back to kMaxKeys; when every key left is a connected
        // holder, the map can stay larger.
        if (m_keys.size() <= kMaxKeys)
            break;
        m_keys.erase(candidate.second);
    }
}

} // namespace tamsel::hub
