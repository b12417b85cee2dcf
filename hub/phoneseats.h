#pragma once

#include "hub/judgeroster.h"

#include <QRandomGenerator>
#include <QString>

#include <map>

namespace tamsel::hub {

// Who may join from a phone, and as which judge. Phones share the desktop
// judges' roster: a phone's seat is held under "web:" + its key, which no
// desktop address can equal, so the bound of 99 and the rule that only the
// holder may take a number hold for both kinds. The key (128 random bits)
// is handed to the page when it first joins and kept in the page's storage;
// coming back with it gives the same number while that number is free.
class PhoneSeats {
public:
    static constexpr int kPerAddress = 2;       // phone numbers one network address may hold
    static constexpr std::size_t kMaxKeys = 1000; // keys remembered (issued and revoked)

    explicit PhoneSeats(QRandomGenerator* random = QRandomGenerator::system());

    // The secret in the join link; a new one makes the old link useless.
    const QString& code() const { return m_code; }
    void renewCode();
    // Locked: phones that joined before may come back, new ones are refused.
    bool locked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }

    enum class Outcome {
        Seated,
        Locked,      // a new phone while joins are locked
        Full,        // every judge number is held
        AddressFull, // kPerAddress phones from this address already hold numbers
        Revoked,     // the operator dropped this phone
        UnknownKey,  // a key the relay never issued (or forgot)
    };
    struct Join {
        Outcome outcome = Outcome::UnknownKey;
        int number = 0;
        QString key;
        bool returning = false; // came back with its key
    };

    // A phone at `address` joins, with the key it kept (or none) and through
    // the current link or an outdated one (then only its key can seat it).
    // Seated: the number is held as connected in the roster.
    Join join(JudgeRoster& roster, const QString& key, bool currentCode, const QString& address, qint64 nowMs);
    // The phone holding n is dropped by the operator: its key is revoked and
    // the number given up. False when no phone key holds n.
    bool revoke(JudgeRoster& roster, int number);

    // The key whose seat n is (connected, or free and kept for it); empty
    // when n is not a phone's.
    QString keyOf(const JudgeRoster& roster, int number) const;
    // The address a phone joined from last.
    QString addressOf(const QString& key) const;
    std::size_t rememberedKeys() const { return m_keys.size(); }

    static QString seatName(const QString& key) { return QStringLiteral("web:") + key; }
    // A fresh key: 128 random bits as 32 lower-case hex digits.
    QString newKey();

private:
    struct KeyInfo {
        int number = 0; // 0 once revoked
        QString address;
        qint64 usedAt = 0;
        bool revoked = false;
    };
    int phonesAt(const JudgeRoster& roster, const QString& address, const QString& exceptKey) const;
    void forgetOldKeys(const JudgeRoster& roster);

    QRandomGenerator* m_random;
    QString m_code;
    bool m_locked = false;
    std::map<QString, KeyInfo> m_keys;
};

} // namespace tamsel::hub
