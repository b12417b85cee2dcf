/*
 * Tests that a beacon listening on a local socket name emits knocked once for each knock by a
 * later beacon of the same name. It also tests that knock returns false when nobody listens, and
 * that foreign bytes on the socket are not taken as a knock.
 */
#include "common/platform/instancebeacon.h"
#include "tests/support/eventwait.h"

#include <QLocalSocket>
#include <QUuid>

#include <gtest/gtest.h>

using tamsel::platform::InstanceBeacon;

namespace {

QString uniqueName()
{
    // A fresh UUID per call keeps parallel or leftover runs from sharing a socket name.
    return QStringLiteral("tamsel-beacon-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

TEST(InstanceBeacon, ALaterStartWakesTheRunningOne)
{
    const QString name = uniqueName();
    InstanceBeacon running(name);
    ASSERT_TRUE(running.listen());
    int knocks = 0;
    QObject::connect(&running, &InstanceBeacon::knocked, [&knocks] { ++knocks; });

    // Each knock comes from a temporary beacon gone by the end of the statement, so the count
    // rises by one per new start.
    EXPECT_TRUE(InstanceBeacon(name).knock());
    EXPECT_TRUE(tamsel::test::waitFor([&] { return knocks == 1; }, 5000));
    EXPECT_TRUE(InstanceBeacon(name).knock());
    EXPECT_TRUE(tamsel::test::waitFor([&] { return knocks == 2; }, 5000));
}

TEST(InstanceBeacon, NobodyListeningAndStrangersAreNotKnocks)
{
    const QString name = uniqueName();
    // Nothing listens yet, so knock returns false; the 200 passed keeps the attempt short.
    EXPECT_FALSE(InstanceBeacon(name).knock(200));

    InstanceBeacon running(name);
    ASSERT_TRUE(running.listen());
    int knocks = 0;
    QObject::connect(&running, &InstanceBeacon::knocked, [&knocks] { ++knocks; });
    // Some other bytes on the socket do not bring anything forward.
    QLocalSocket stranger;
    stranger.connectToServer(running.address());
    ASSERT_TRUE(stranger.waitForConnected(2000));
    stranger.write("hello\n");
    stranger.waitForBytesWritten(2000);
    // Lets 200 ms pass so any reaction to the stranger's line would have shown before the count is
    // checked.
    tamsel::test::settle(200);
    EXPECT_EQ(knocks, 0);
}
