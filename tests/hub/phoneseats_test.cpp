// Who may join from a phone and as which judge, in one roster with the
// desktop judges.

#include "hub/phoneseats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace tamsel::hub;
using Outcome = PhoneSeats::Outcome;

namespace {

// Checks PhoneSeats against a real JudgeRoster without any network: join hands out numbers and
// keys, desk acts like a desktop judge that reserves, is admitted and connects, and
// roster.released stands for a link noticed gone. Phones and desktops draw from one pool in which
// never-used numbers go first, and a released phone's number stays kept for its key until a new
// judge needs it. Revoking, locking and renewing the code decide which keys may come back. The
// generator has a fixed seed, so keys and codes are the same on every run.
const QString kPhoneA = QStringLiteral("127.0.1.21");
const QString kPhoneB = QStringLiteral("127.0.1.22");
const QString kDesk = QStringLiteral("127.0.1.11");

class PhoneSeatsTest : public ::testing::Test {
protected:
    QRandomGenerator random{20240611};
    JudgeRoster roster;
    // random is declared before seats, so it already exists when seats is built with its address.
    PhoneSeats seats{&random};

    // The last argument is 0 here, while the bounded-keys case passes rising values 1, 2, 3 and so
    // on.
    PhoneSeats::Join join(const QString& address, const QString& key = {}, bool currentCode = true)
    {
        return seats.join(roster, key, currentCode, address, 0);
    }
    // A desktop judge registers and connects.
    int desk(const QString& address)
    {
        // reserve gives 0 when no number is free; admits must also pass, so a number held for
        // someone else is never connected through this helper.
        const int n = roster.reserve(address, 0);
        if (n != 0 && roster.admits(n, address))
            roster.connected(n);
        return n;
    }
};

bool isHex(const QString& text)
{
    // Only lowercase hex counts; an uppercase digit fails the check.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

TEST_F(PhoneSeatsTest, KeysAreHundredTwentyEightRandomBitsAndCodesChange)
{
    std::set<QString> keys;
    for (int i = 0; i < 200; ++i) {
        const QString key = seats.newKey();
        EXPECT_EQ(key.size(), 32);
        EXPECT_TRUE(isHex(key)) << key.toStdString();
        keys.insert(key);
    }
    // 200 keys of 32 hex digits each, all different.
    EXPECT_EQ(keys.size(), 200u);
    const QString code = seats.code();
    EXPECT_EQ(code.size(), 12);
    EXPECT_TRUE(isHex(code));
    seats.renewCode();
    EXPECT_NE(seats.code(), code);
}

TEST_F(PhoneSeatsTest, PhonesAndDesktopsShareTheNumbersNeverUsedFirst)
{
    EXPECT_EQ(desk(kDesk), 1);
    const PhoneSeats::Join phone = join(kPhoneA);
    EXPECT_EQ(phone.outcome, Outcome::Seated);
    EXPECT_EQ(phone.number, 2);
    EXPECT_FALSE(phone.returning);
    EXPECT_EQ(roster.hold(2), JudgeRoster::Hold::Connected);
    // A phone's roster address is its key behind the web: prefix, not the phone's network address.
    EXPECT_EQ(roster.address(2), QStringLiteral("web:") + phone.key);
    EXPECT_EQ(seats.keyOf(roster, 2), phone.key);
    EXPECT_TRUE(seats.keyOf(roster, 1).isEmpty()) << "a desktop judge's number";
    EXPECT_EQ(seats.addressOf(phone.key), kPhoneA);
    // A desktop judge never takes a phone's seat, even from the phone's address.
    EXPECT_FALSE(roster.admits(2, kPhoneA));
    // A desktop judge from the phone's own address gets the next number, 3.
    EXPECT_EQ(desk(kPhoneA), 3);
}

TEST_F(PhoneSeatsTest, APhoneComesBackAsTheSameJudgeAndIsNeverCountedTwice)
{
    const PhoneSeats::Join first = join(kPhoneA);
    ASSERT_EQ(first.number, 1);
    // Back while its old link is still held (not yet noticed gone).
    const PhoneSeats::Join again = join(kPhoneA, first.key);
    EXPECT_EQ(again.outcome, Outcome::Seated);
    EXPECT_EQ(again.number, 1);
    EXPECT_TRUE(again.returning);
    EXPECT_EQ(again.key, first.key);
    // Back after its link was noticed gone, from another address (the phone changed networks).
    roster.released(1);
    const PhoneSeats::Join later = join(kPhoneB, first.key);
    EXPECT_EQ(later.number, 1);
    EXPECT_EQ(seats.addressOf(first.key), kPhoneB);
    const PhoneSeats::Join other = join(kPhoneA);
    // A keyless join from the first address is a second phone and gets a seat of its own.
    EXPECT_EQ(other.number, 2) << "one seat per phone";
}

TEST_F(PhoneSeatsTest, ANumberKeptForAnAbsentPhoneGoesToANewJudgeOnlyWhenNeeded)
{
    const PhoneSeats::Join phone = join(kPhoneA);
    ASSERT_EQ(phone.number, 1);
    roster.released(1); // asleep
    EXPECT_EQ(desk(kDesk), 2) << "a never-used number first";
    EXPECT_EQ(seats.keyOf(roster, 1), phone.key) << "still kept for the phone";
    // Fills 3 through kMaxJudges with desktops, so the only number left is 1, which is kept for
    // the phone.
    for (int n = 3; n <= JudgeRoster::kMaxJudges; ++n)
        ASSERT_EQ(desk(QStringLiteral("10.0.%1.%2").arg(n / 100).arg(n % 100)), n);
    EXPECT_EQ(desk(QStringLiteral("10.1.0.1")), 1) << "needed: the absent phone's number";
    EXPECT_TRUE(seats.keyOf(roster, 1).isEmpty());
    roster.released(2);
    const PhoneSeats::Join back = join(kPhoneA, phone.key);
    EXPECT_EQ(back.outcome, Outcome::Seated);
    // The returning key finds 1 taken and gets a free number, 2, which was just released.
    EXPECT_EQ(back.number, 2) << "a free number, as a new judge would get";
    EXPECT_EQ(seats.keyOf(roster, 2), phone.key);
}

TEST_F(PhoneSeatsTest, LockedJoinsLetOnlyKnownPhonesBack)
{
    const PhoneSeats::Join known = join(kPhoneA);
    roster.released(known.number);
    seats.setLocked(true);
    EXPECT_EQ(join(kPhoneB).outcome, Outcome::Locked);
    // Number 2 stays free, so a refused join holds nothing.
    EXPECT_EQ(roster.hold(2), JudgeRoster::Hold::Free) << "a refused phone takes nothing";
    const PhoneSeats::Join back = join(kPhoneA, known.key);
    EXPECT_EQ(back.outcome, Outcome::Seated);
    EXPECT_EQ(back.number, known.number);
    seats.setLocked(false);
    EXPECT_EQ(join(kPhoneB).outcome, Outcome::Seated);
}

TEST_F(PhoneSeatsTest, KeysTheRelayNeverIssuedNeverTakeANumber)
{
    const PhoneSeats::Join real = join(kPhoneA);
    roster.released(real.number);
    QString madeUp = real.key;
    madeUp[0] = madeUp[0] == u'0' ? u'1' : u'0';
    // Each of these is a key that was never issued, and each must be refused without taking a
    // number.
    for (const QString& key : {madeUp, QString(32, u'0'), QStringLiteral("web:") + real.key})
        EXPECT_EQ(join(kPhoneB, key).outcome, Outcome::UnknownKey) << key.toStdString();
    EXPECT_EQ(roster.hold(real.number), JudgeRoster::Hold::Free);
    // The real key keeps its number even after the refused attempts.
    EXPECT_EQ(seats.keyOf(roster, real.number), real.key);
}

TEST_F(PhoneSeatsTest, AnOutdatedLinkSeatsOnlyAKnownKey)
{
    const PhoneSeats::Join known = join(kPhoneA);
    seats.renewCode();
    // A keyless join through an outdated link is refused, while a known key through the same link
    // keeps its number.
    EXPECT_EQ(join(kPhoneB, {}, false).outcome, Outcome::UnknownKey);
    EXPECT_EQ(join(kPhoneA, known.key, false).number, known.number);
}

TEST_F(PhoneSeatsTest, ADroppedPhoneIsRevokedAndItsNumberFreed)
{
    const PhoneSeats::Join phone = join(kPhoneA);
    // revoke returns false both for a number nobody holds and for a desktop judge's number.
    EXPECT_FALSE(seats.revoke(roster, 2)) << "nobody's number";
    EXPECT_EQ(desk(kDesk), 2);
    EXPECT_FALSE(seats.revoke(roster, 2)) << "a desktop judge's number";
    EXPECT_TRUE(seats.revoke(roster, phone.number));
    EXPECT_EQ(roster.hold(phone.number), JudgeRoster::Hold::Free);
    EXPECT_TRUE(seats.keyOf(roster, phone.number).isEmpty());
    EXPECT_EQ(join(kPhoneA, phone.key).outcome, Outcome::Revoked);
    const PhoneSeats::Join anew = join(kPhoneA);
    EXPECT_EQ(anew.outcome, Outcome::Seated);
    // Number 1 has been used and 2 belongs to the desk, so the new phone gets 3.
    EXPECT_EQ(anew.number, 3) << "as a new judge: never-used numbers first";
}

TEST_F(PhoneSeatsTest, AtMostTwoPhonesPerAddress)
{
    const PhoneSeats::Join one = join(kPhoneA);
    const PhoneSeats::Join two = join(kPhoneA);
    ASSERT_EQ(two.outcome, Outcome::Seated);
    EXPECT_EQ(join(kPhoneA).outcome, Outcome::AddressFull);
    // Coming back with a key does not count as another phone on that address.
    EXPECT_EQ(join(kPhoneA, one.key).outcome, Outcome::Seated) << "coming back is not another phone";
    EXPECT_EQ(join(kPhoneB).outcome, Outcome::Seated);
    roster.released(two.number);
    // Once one of the two phones is released, the address has room again.
    EXPECT_EQ(join(kPhoneA).outcome, Outcome::Seated) << "one of the two left";
}

TEST_F(PhoneSeatsTest, SixtyDesktopsAndThirtyNinePhonesFillTheRoster)
{
    for (int n = 1; n <= 60; ++n)
        ASSERT_EQ(desk(QStringLiteral("10.0.0.%1").arg(n)), n);
    for (int n = 61; n <= JudgeRoster::kMaxJudges; ++n) {
        // Addresses are paired by n / 2, so no address exceeds two phones.
        const PhoneSeats::Join phone = join(QStringLiteral("10.0.1.%1").arg(n / 2));
        ASSERT_EQ(phone.outcome, Outcome::Seated) << n;
        ASSERT_EQ(phone.number, n);
    }
    EXPECT_EQ(join(QStringLiteral("10.0.2.1")).outcome, Outcome::Full);
    // Once the roster is full, a desktop judge gets 0, in the same way a phone gets Full.
    EXPECT_EQ(desk(QStringLiteral("10.0.2.2")), 0);
    for (int n = 1; n <= JudgeRoster::kMaxJudges; ++n)
        EXPECT_EQ(roster.hold(n), JudgeRoster::Hold::Connected) << n;
}

TEST_F(PhoneSeatsTest, RememberedKeysAreBoundedAndAJoinedPhoneKeepsItsOwn)
{
    const PhoneSeats::Join stays = join(kPhoneA);
    // Each pass seats a new key and then revokes it, so kMaxKeys + 500 keys are issued in all.
    for (std::size_t i = 0; i < PhoneSeats::kMaxKeys + 500; ++i) {
        const PhoneSeats::Join passing = seats.join(roster, {}, true, kPhoneB, qint64(i + 1));
        ASSERT_EQ(passing.outcome, Outcome::Seated) << i;
        ASSERT_TRUE(seats.revoke(roster, passing.number));
    }
    EXPECT_LE(seats.rememberedKeys(), PhoneSeats::kMaxKeys);
    // The seated phone's key survives the trimming and still finds its number.
    EXPECT_EQ(join(kPhoneA, stays.key).number, stays.number);
    int remembered = 0;
    for (int n = 1; n <= JudgeRoster::kMaxJudges; ++n)
        remembered += seats.keyOf(roster, n).isEmpty() ? 0 : 1;
    // Only the seated phone's key is still mapped to a number; every revoked key has been cleared.
    EXPECT_EQ(remembered, 1);
}

} // namespace
