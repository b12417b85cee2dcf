// Judges on phones, end to end: the real relay window, a real desktop judge
// window, a scripted big screen on 127.0.0.1:11000, and phones that are
// pages of a real headless chromium. The phones open the link through the
// host name judge.test mapped to 127.0.0.1, so that, as on a phone in a LAN,
// the page is not a secure context. Runs in a network namespace of its own.

#include "common/link/contestlink.h"
#include "common/link/tcplink.h"
#include "common/link/udplink.h"
#include "hub/phonejudges.h"
#include "hub/phonepanel.h"
#include "hub/phonewire.h"
#include "hub/relaywindow.h"
#include "judge/judgewindow.h"
#include "tests/hub/netharness.h"
#include "tests/support/browser.h"
#include "tests/support/rawphone.h"
#include "tests/support/procfigures.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include <unistd.h>

using namespace tamsel;
using namespace tamsel::test;
using link::ContestLink;

namespace {

// Drives the relay window, one desktop judge window and phone pages end to end, and checks what
// reaches the scripted big screen, the judge table and each phone's page. PhoneRelay builds one
// Contest per suite and clears the screen's reads before each case, so a case's checks see only
// its own votes. PhoneE2E adds a browser whose pages reach the relay through judge.test, and adds
// the desktop judge before any phone so that it holds number 1. PhonePort and FullRoster speak to
// the phone port with raw sockets and RawPhone instead. Each suite gets a fresh relay, its code
// and its roster, but cases within a suite share them.
const QString kPhoneHost = QStringLiteral("judge.test");
// The port the relay's phone listener starts on; the port-changing cases move it away and then set
// it back to this value.
constexpr quint16 kPort = hub::phonewire::kDefaultPort;

// Judge table columns.
enum Column { Number, Address, ConnectedAt, LastMessage, LastVote, VotedAt, Votes };

// Judge n sits in row n - 1, so judge 3 is row 2; a missing item, for example a row past the end,
// gives an empty string rather than a null dereference.
QString cell(hub::RelayWindow& relay, int number, Column column)
{
    const QTableWidgetItem* item = relay.judgeTable->item(number - 1, column);
    return item ? item->text() : QString();
}

// What zbar reads in the relay's QR picture.
QString decodeQr(const QLabel* picture)
{
    // zbarimg reads pictures from disk, so the pixmap goes through a PNG in a temporary folder
    // that is removed when dir leaves scope, after zbar is done.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    // A label without a picture, or a failed save, gives an empty string, so the comparison with
    // the link fails instead of the case crashing.
    if (!picture->pixmap().save(file))
        return {};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    // --raw prints only the decoded content and -q silences the summary, so the trimmed output is
    // the code's text alone; a zbarimg that cannot start or runs past ten seconds gives an empty
    // string.
    if (!zbar.waitForFinished(10000))
        return {};
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// A picture of the page, in the test's folder, for a person to look at.
void savePicture(Phone& phone, const QString& name)
{
    // Written to the working folder; a failed open just leaves no picture and does not fail the
    // case.
    QFile file(name);
    if (file.open(QIODevice::WriteOnly))
        file.write(phone.screenshot());
}

// The relay as the operator set it up: linked to the big screen, judges'
// texts not shared, on loopback.
class PhoneRelay : public ::testing::Test {
protected:
    // Runs once per suite. The screen must be listening before linkScreen can connect to it, and
    // the phone listener is checked last with the status line as the failure message, because that
    // line is where the relay reports a port it could not open.
    static void SetUpTestSuite()
    {
        s_contest = std::make_unique<Contest>();
        ASSERT_TRUE(s_contest->screen().listening());
        ASSERT_TRUE(s_contest->linkScreen());
        ASSERT_TRUE(relay().phoneJudges->listening()) << relay().statusLine->text().toStdString();
    }
    static void TearDownTestSuite() { s_contest.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_contest);
        // Reads from earlier cases are dropped so that exact checks on screen().reads see only
        // this case's votes.
        screen().reads.clear();
    }

    static hub::RelayWindow& relay() { return s_contest->relay(); }
    static ScriptedScreen& screen() { return s_contest->screen(); }
    // Read back from the panel's label, so cases check the text the operator sees and the QR code
    // carries.
    static QString link() { return relay().phonePanel->phoneLinkLabel->text(); }
    static QString code() { return relay().phoneJudges->seats().code(); }
    // Builds the WebSocket path a raw phone opens. Without a key it asks for a new seat; with a
    // key it comes back. For example, code 0123456789ab and key 42 give /j/0123456789ab/ws?k=42.
    static QByteArray socketPath(const QString& key = {})
    {
        return "/j/" + code().toLatin1() + "/ws" + (key.isEmpty() ? QByteArray() : "?k=" + key.toLatin1());
    }
    static void setPhonePort(const QString& port)
    {
        // The port is typed into the box and then applied by pressing Return, as the operator
        // would do it.
        typeInto(relay().phonePanel->phonePortBox, port);
        QTest::keyClick(relay().phonePanel->phonePortBox, Qt::Key_Return);
    }
    // Phones connected now, as the judge table shows them.
    static int phoneRowsConnected()
    {
        // A row counts only when its address starts with the phone prefix and its connected-at
        // cell is not the not-connected text, so desktop rows and dropped phones are left out.
        int rows = 0;
        for (int n = 1; n <= relay().judgeTable->rowCount(); ++n)
            rows += cell(relay(), n, Address).startsWith(QStringLiteral("手机 "))
                && cell(relay(), n, ConnectedAt) != QStringLiteral("未连接");
        return rows;
    }

    // Set in SetUpTestSuite and reset in TearDownTestSuite, so each suite, including each derived
    // fixture, works against a relay of its own.
    static std::unique_ptr<Contest> s_contest;
};
std::unique_ptr<Contest> PhoneRelay::s_contest;

// ----- with a real browser ---------------------------------------------------------------

class PhoneE2E : public PhoneRelay {
protected:
    static void SetUpTestSuite()
    {
        PhoneRelay::SetUpTestSuite();
        s_browser = std::make_unique<Browser>(QStringLiteral("MAP judge.test 127.0.0.1"));
        s_desk = s_contest->addJudge();
        ASSERT_NE(s_desk, nullptr);
        click(s_desk->voteModeOption);
    }
    static void TearDownTestSuite()
    {
        // The browser is reset before the contest its pages talk to.
        s_browser.reset();
        PhoneRelay::TearDownTestSuite();
    }
    void SetUp() override
    {
        PhoneRelay::SetUp();
        if (!s_browser->started())
            GTEST_SKIP() << "no headless chromium: " << s_browser->startError().toStdString();
        // The phones of earlier cases are gone (they share one address, which holds two at most).
        ASSERT_TRUE(waitFor([] { return relay().phoneJudges->joined() == 0; }));
    }

    // The link as a phone opens it: through the host name.
    static QString phoneUrl(const QString& link)
    {
        QUrl url(link);
        url.setHost(kPhoneHost);
        return url.toString();
    }
    // A phone scans the code: its number once it joined, else 0.
    static int scan(Phone& phone, const QString& at = {})
    {
        // An empty at means the relay's current link. A page that fails to load gives 0, the same
        // as a page that never shows a number.
        if (!phone.open(phoneUrl(at.isEmpty() ? link() : at)))
            return 0;
        return numberShown(phone);
    }
    static int numberShown(Phone& phone, int ms = 10000)
    {
        // A number counts only once the line is digits plus the judge suffix and the agree button
        // is enabled, so a page that is still joining or has been cut off gives 0 after ms.
        // chopped(3) removes the three-character suffix and leaves the digits.
        if (!phone.waitUntil(QStringLiteral("/^\\d+号评委$/.test(document.getElementById('number').textContent)"
                                            " && !document.getElementById('agree').disabled"),
                ms))
            return 0;
        return phone.text(QStringLiteral("#number")).chopped(3).toInt();
    }
    // Both buttons disabled, and greyed so that the judge sees it.
    static bool buttonsOff(Phone& phone)
    {
        // Both the disabled flag and the computed grey background must hold, so a button that is
        // off but still looks active fails the check.
        return phone
            .evaluate(QStringLiteral("['agree', 'oppose'].every((id) => { const b = document.getElementById(id);"
                                     " return b.disabled && getComputedStyle(b).backgroundColor === 'rgb(200, 200, 200)'; })"))
            .toBool();
    }
    static bool resultSays(Phone& phone, const QString& text, int ms = 10000)
    {
        // Polls the page until the result line equals text exactly, or until ms have passed.
        return phone.waitUntil(
            QStringLiteral("document.getElementById('result').textContent === '%1'").arg(text), ms);
    }

    static std::unique_ptr<Browser> s_browser;
    // The desktop judge holding number 1 for the whole suite; phones joining in these cases
    // therefore get numbers above 1.
    static judge::JudgeWindow* s_desk;
};
std::unique_ptr<Browser> PhoneE2E::s_browser;
judge::JudgeWindow* PhoneE2E::s_desk = nullptr;

TEST_F(PhoneE2E, TheQrCodeReadsAsTheLink)
{
    EXPECT_EQ(link(), QStringLiteral("http://127.0.0.1:%1/j/%2").arg(kPort).arg(code()))
        << "the only address in this namespace";
    // The code is decoded from the picture's pixels, so this checks the QR as drawn, not only the
    // string it was made from.
    EXPECT_EQ(decodeQr(relay().phonePanel->phoneCodePicture), link());
}

TEST_F(PhoneE2E, AScanJoinsAndATapReachesTheBigScreenAsADesktopJudgesVote)
{
    const std::unique_ptr<Phone> phone = s_browser->newPhone();
    ASSERT_TRUE(phone);
    const int n = scan(*phone);
    // scan returns 0 on any failure, so a number above 1 also proves the phone joined next to the
    // desktop judge.
    ASSERT_GT(n, 1) << "the desktop judge is 1";
    EXPECT_EQ(phone->evaluate(QStringLiteral("window.isSecureContext")).toBool(), false);
    EXPECT_EQ(phone->text(QStringLiteral("#number")), QStringLiteral("%1号评委").arg(n));

    // The address and state lists are indexed the same way as the table, with judge n at n - 1.
    EXPECT_EQ(relay().judgeAddressList->item(n - 1)->text(), QStringLiteral("手机 127.0.0.1"));
    EXPECT_EQ(relay().judgeStateList->item(n - 1)->text(), QStringLiteral("%1号建立连接成功！").arg(n));
    EXPECT_EQ(cell(relay(), n, Address), QStringLiteral("手机 127.0.0.1"));
    EXPECT_NE(cell(relay(), n, ConnectedAt), QStringLiteral("未连接"));
    EXPECT_EQ(cell(relay(), n, Votes), QStringLiteral("0"));
    EXPECT_EQ(cell(relay(), 1, Address), kLoopback) << "the desktop judge's row";

    // The vote is checked at three points: the page's result line, the exact text the big screen
    // read, and the relay's vote columns.
    ASSERT_TRUE(phone->tap(QStringLiteral("#agree")));
    ASSERT_TRUE(resultSays(*phone, QStringLiteral("已投赞成 ✓")));
    ASSERT_TRUE(screen().waitForRead(QStringLiteral("@#toupy%1").arg(n)));
    // reads must hold exactly this one entry, so the tap reached the screen once and nothing else
    // arrived with it.
    EXPECT_EQ(screen().reads, QStringList{QStringLiteral("@#toupy%1").arg(n)});
    EXPECT_EQ(cell(relay(), n, LastVote), QStringLiteral("赞成"));
    EXPECT_EQ(cell(relay(), n, Votes), QStringLiteral("1"));

    // Pictures to look at: the page as the judge sees it, and the relay.
    savePicture(*phone, QStringLiteral("phone_e2e_page.png"));
    relay().grab().save(QStringLiteral("phone_e2e_relay.png"));
}

TEST_F(PhoneE2E, APhoneAndADesktopJudgeVotingInTheSameTenMillisecondsReachTheBigScreenApart)
{
    const std::unique_ptr<Phone> phone = s_browser->newPhone();
    const int n = scan(*phone);
    ASSERT_GT(n, 1);
    // The vote count before the tap; a change in it marks the moment the relay has handled the
    // phone's vote.
    const QString before = cell(relay(), n, Votes);
    // The desktop judge votes the moment the relay has the phone's vote.
    phone->postTap(QStringLiteral("#oppose"));
    // Polled every millisecond, so the desktop click follows the relay's handling of the phone
    // vote almost at once.
    ASSERT_TRUE(waitFor([&] { return cell(relay(), n, Votes) != before; }, 10000, 1));
    click(s_desk->agreeButton);
    ASSERT_TRUE(waitFor([&] { return screen().reads.size() >= 2; }));
    // Gives a late duplicate or merged read time to show up before the exact comparison.
    settle(100);
    // The order matters as well: the phone's vote, which the relay took first, must reach the
    // screen first.
    EXPECT_EQ(screen().reads, (QStringList{QStringLiteral("@#toupn%1").arg(n), QStringLiteral("@#toupy1")}))
        << "each in a read of its own, as the desktop bytes";
    EXPECT_TRUE(resultSays(*phone, QStringLiteral("已投反对 ✓")));
}

TEST_F(PhoneE2E, ASleepingPhoneIsDroppedAndComesBackAsTheSameJudge)
{
    const std::unique_ptr<Phone> phone = s_browser->newPhone();
    const int n = scan(*phone);
    ASSERT_GT(n, 1);
    // Taken while the phone is seated; after the drop the count must be one less, and after the
    // return it must be back to this value.
    const int joined = relay().phoneJudges->joined();
    ASSERT_TRUE(phone->setAsleep(true));
    // Silent past the time-out: dropped, its number kept for it.
    ASSERT_TRUE(waitFor([&] { return cell(relay(), n, ConnectedAt) == QStringLiteral("未连接"); },
        hub::phonewire::kSilenceMs + 5000));
    EXPECT_EQ(relay().judgeStateList->item(n - 1)->text(), QStringLiteral("未连接..."));
    // A Free hold together with a non-empty key means the number is not connected but is still
    // kept for this phone.
    EXPECT_EQ(relay().relay().roster().hold(n), hub::JudgeRoster::Hold::Free);
    EXPECT_FALSE(relay().phoneJudges->seats().keyOf(relay().relay().roster(), n).isEmpty());
    EXPECT_EQ(relay().phoneJudges->joined(), joined - 1);

    ASSERT_TRUE(phone->setAsleep(false));
    // On waking, the page joins again with the key it kept and must show the same number.
    EXPECT_EQ(numberShown(*phone), n);
    ASSERT_TRUE(waitFor([&] { return cell(relay(), n, ConnectedAt) != QStringLiteral("未连接"); }));
    EXPECT_EQ(relay().phoneJudges->joined(), joined) << "counted once";
    // The table must agree with the joined count, so a stale row left over from the drop would
    // fail here.
    EXPECT_EQ(phoneRowsConnected(), joined);
    ASSERT_TRUE(phone->tap(QStringLiteral("#agree")));
    EXPECT_TRUE(screen().waitForRead(QStringLiteral("@#toupy%1").arg(n)));
}

TEST_F(PhoneE2E, AReloadKeepsTheNumber)
{
    const std::unique_ptr<Phone> phone = s_browser->newPhone();
    const int n = scan(*phone);
    ASSERT_GT(n, 1);
    const int joined = relay().phoneJudges->joined();
    // A reload opens a fresh connection while the old one may still be held; joined must return to
    // its earlier value, not rise by one.
    ASSERT_TRUE(phone->reload());
    EXPECT_EQ(numberShown(*phone), n);
    ASSERT_TRUE(waitFor([&] { return relay().phoneJudges->joined() == joined; }));
    EXPECT_EQ(phoneRowsConnected(), joined);
}

TEST_F(PhoneE2E, ATapThatDidNotArriveSaysSoAndNeverLandsLater)
{
    const std::unique_ptr<Phone> phone = s_browser->newPhone();
    const int n = scan(*phone);
    ASSERT_GT(n, 1);
    phone->postTap(QStringLiteral("#agree"));
    // The relay's computer hangs for longer than a tap may take.
    QThread::msleep(5000);
    // The page gives up on the tap and tells the judge to vote again, and it then rejoins.
    EXPECT_TRUE(resultSays(*phone, QStringLiteral("投票未送达，请重投")));
    EXPECT_EQ(numberShown(*phone), n) << "the page links again";
    savePicture(*phone, QStringLiteral("phone_e2e_page_lost.png"));
    // Once the relay wakes and handles what was queued, the held-up tap must still not be passed
    // on to the screen.
    settle(500);
    EXPECT_TRUE(screen().reads.isEmpty()) << "the held-up tap never reaches the big screen: "
                                           << screen().reads.join(u' ').toStdString();
}

TEST_F(PhoneE2E, WhileTheLinkIsDownTheButtonsAreOffAndNothingIsKeptForLater)
{
    const std::unique_ptr<Phone> phone = s_browser->newPhone();
    const int n = scan(*phone);
    ASSERT_GT(n, 1);
    // Moving the listener cuts the page, which still points at the old port.
    setPhonePort(QStringLiteral("8809"));
    ASSERT_TRUE(relay().phoneJudges->listening());
    ASSERT_TRUE(phone->waitUntil(QStringLiteral("document.getElementById('agree').disabled")));
    EXPECT_TRUE(buttonsOff(*phone));
    EXPECT_EQ(phone->text(QStringLiteral("#link")), QStringLiteral("连接中断，正在重新连接…"));
    // The link, and so the QR code, follow the new port at once.
    EXPECT_EQ(link(), QStringLiteral("http://127.0.0.1:8809/j/%1").arg(code()));
    // The result line as it stood before the tap; a tap while the link is down must leave it
    // unchanged.
    const QString said = phone->text(QStringLiteral("#result"));
    ASSERT_TRUE(phone->tap(QStringLiteral("#agree")));
    settle(300);
    EXPECT_EQ(phone->text(QStringLiteral("#result")), said);
    savePicture(*phone, QStringLiteral("phone_e2e_page_down.png"));

    // Back on the old port, the page reconnects on its own and shows its number again.
    setPhonePort(QString::number(kPort));
    EXPECT_EQ(numberShown(*phone), n);
    settle(500);
    // The tap made while the link was down is not sent once the link returns.
    EXPECT_TRUE(screen().reads.isEmpty()) << "no tap was kept for later";
}

TEST_F(PhoneE2E, FloodsOfBadRequestsDoNotHoldARealPhoneBack)
{
    const std::unique_ptr<Phone> phone = s_browser->newPhone();
    const int n = scan(*phone);
    ASSERT_GT(n, 1);
    // From 50 hosts: 100 half-sent heads that never end, and 100 requests
    // with a wrong code.
    std::vector<std::unique_ptr<QTcpSocket>> halfSent;
    std::vector<std::unique_ptr<QTcpSocket>> wrongCode;
    std::vector<QByteArray> answers(100);
    for (int i = 0; i < 200; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        ASSERT_TRUE(socket->bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(2 + i % 50)), 0));
        socket->connectToHost(kLoopback, kPort);
        if (i < 100) {
            // The head lacks its closing blank line, so the relay keeps waiting for more until its
            // head time-out.
            socket->write("GET /j/" + code().toLatin1() + " HTTP/1.1\r\nHost: judge.test\r\n");
            halfSent.push_back(std::move(socket));
        } else {
            QTcpSocket* s = socket.get();
            // Each wrong-code socket appends what it receives to its own slot, i - 100, so the 100
            // answers line up with the 100 sockets.
            QByteArray* answer = &answers[std::size_t(i - 100)];
            QObject::connect(s, &QTcpSocket::readyRead, [s, answer] { *answer += s->readAll(); });
            socket->write("GET /j/000000000000 HTTP/1.1\r\nHost: judge.test\r\n\r\n");
            wrongCode.push_back(std::move(socket));
        }
    }
    // Six taps alternate agree and oppose, each checked on the page and on the screen while all
    // 200 connections are still open.
    for (int tap = 0; tap < 6; ++tap) {
        const bool agree = tap % 2 == 0;
        ASSERT_TRUE(phone->tap(agree ? QStringLiteral("#agree") : QStringLiteral("#oppose")));
        ASSERT_TRUE(resultSays(*phone, agree ? QStringLiteral("已投赞成 ✓") : QStringLiteral("已投反对 ✓")));
        ASSERT_TRUE(screen().waitForRead(QStringLiteral("@#toup%1%2").arg(agree ? QStringLiteral("y") : QStringLiteral("n")).arg(n)))
            << tap << ": " << screen().reads.join(u' ').toStdString();
        // Cleared so that the next tap's waitForRead cannot be satisfied by this tap's read.
        screen().reads.clear();
        // The page clears its line only when the next answer comes.
        phone->evaluate(QStringLiteral("document.getElementById('result').textContent = ''"));
    }
    // A status of 0 is taken to mean no answer yet, so this waits until every wrong-code socket
    // has been answered.
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(answers.begin(), answers.end(), [](const QByteArray& a) { return httpStatus(a) != 0; });
    }));
    for (const QByteArray& answer : answers)
        EXPECT_EQ(httpStatus(answer), 403);
    // The half-sent heads are closed by the relay once their time is up.
    ASSERT_TRUE(waitFor(
        [&] {
            return std::all_of(halfSent.begin(), halfSent.end(),
                [](const auto& s) { return s->state() == QAbstractSocket::UnconnectedState; });
        },
        hub::PhoneJudges::kHeadTimeoutMs + 5000));
    // Once the heads are closed, the relay must keep none of them waiting.
    EXPECT_EQ(relay().phoneJudges->waitingHeads(), 0);
    EXPECT_EQ(numberShown(*phone), n);
}

TEST_F(PhoneE2E, LockingLetsKnownPhonesBackAndRefusesNewOnes)
{
    const std::unique_ptr<Phone> known = s_browser->newPhone();
    const int n = scan(*known);
    ASSERT_GT(n, 1);
    // The same button toggles the lock; clicking it again further down lifts the lock.
    click(relay().phonePanel->lockPhonesButton);
    ASSERT_TRUE(relay().phoneJudges->seats().locked());
    EXPECT_TRUE(relay().phonePanel->phoneJoinLabel->text().startsWith(QStringLiteral("已锁定")));

    const std::unique_ptr<Phone> stranger = s_browser->newPhone();
    ASSERT_TRUE(stranger->open(phoneUrl(link())));
    EXPECT_TRUE(stranger->waitUntil(
        QStringLiteral("document.getElementById('link').textContent === '手机加入已锁定，请联系工作人员'")));
    // The number line keeps its joining text, so the stranger never got a seat.
    EXPECT_EQ(stranger->text(QStringLiteral("#number")), QStringLiteral("正在加入…"));
    EXPECT_TRUE(buttonsOff(*stranger));
    EXPECT_EQ(relay().statusLine->text(), QStringLiteral("已锁定手机加入，已拒绝127.0.0.1的新手机"));

    // The reload joins again with the key the known phone kept, and a locked relay still seats
    // that key.
    ASSERT_TRUE(known->reload());
    EXPECT_EQ(numberShown(*known), n) << "a known phone comes back";

    click(relay().phonePanel->lockPhonesButton);
    // This allows 15 s rather than 10, because the refused page has to retry on its own before it
    // can join.
    EXPECT_GT(numberShown(*stranger, 15000), 1) << "joins once the lock is off";
}

TEST_F(PhoneE2E, ANewCodeRetiresTheOldLink)
{
    // A raw phone joins through the current code without a key, so it gets a new seat and a key.
    RawPhone before(QStringLiteral("127.0.3.1"));
    ASSERT_TRUE(before.open(kPort, socketPath()));
    const int earlier = before.waitSeat();
    ASSERT_GT(earlier, 1);
    const QString oldLink = link();
    const QString oldCode = code();
    // A new code must replace the link and the QR code at the same time.
    click(relay().phonePanel->newCodeButton);
    ASSERT_NE(code(), oldCode);
    EXPECT_EQ(link(), QStringLiteral("http://127.0.0.1:%1/j/%2").arg(kPort).arg(code()));
    EXPECT_EQ(decodeQr(relay().phonePanel->phoneCodePicture), link());

    const std::unique_ptr<Phone> late = s_browser->newPhone();
    // The old link is refused both to a browser page and to a raw GET, which must answer 403.
    ASSERT_TRUE(late->open(phoneUrl(oldLink)));
    EXPECT_TRUE(late->text(QStringLiteral("body")).contains(QStringLiteral("链接无效或已更换")));
    EXPECT_EQ(httpStatus(httpExchange(QStringLiteral("127.0.3.2"), kPort,
                  "GET /j/" + oldCode.toLatin1() + " HTTP/1.1\r\nHost: judge.test\r\n\r\n")),
        403);
    EXPECT_GT(scan(*late), 1) << "the new link works";

    // A phone that joined before comes back through the link it has.
    before.abort();
    RawPhone back(QStringLiteral("127.0.3.1"));
    // Same address, old code, and the key from before: an outdated path still seats a known key,
    // which also gives it back its earlier number.
    ASSERT_TRUE(back.open(kPort, "/j/" + oldCode.toLatin1() + "/ws?k=" + before.key().toLatin1()));
    EXPECT_EQ(back.waitSeat(), earlier);
}

TEST_F(PhoneE2E, DroppingAPhonesRowRevokesItAndFreesItsNumber)
{
    const std::unique_ptr<Phone> phone = s_browser->newPhone();
    const int n = scan(*phone);
    ASSERT_GT(n, 1);
    // The page keeps its key in localStorage under this name; 32 characters, the length the seats
    // test requires of every key.
    const QString key = phone->evaluate(QStringLiteral("localStorage.getItem('tamsel.judgeKey')")).toString();
    ASSERT_EQ(key.size(), 32);
    // The operator picks the phone's row and drops it.
    const QModelIndex row = relay().judgeTable->model()->index(n - 1, Address);
    relay().judgeTable->scrollTo(row);
    QTest::mouseClick(
        relay().judgeTable->viewport(), Qt::LeftButton, {}, relay().judgeTable->visualRect(row).center());
    ASSERT_EQ(relay().judgeTable->currentRow(), n - 1);
    click(relay().disconnectJudgeButton);

    EXPECT_TRUE(phone->waitUntil(QStringLiteral("document.getElementById('number').textContent === '已断开'")));
    EXPECT_TRUE(phone->evaluate(QStringLiteral("getComputedStyle(document.getElementById('rejoin')).display !== 'none'"))
                    .toBool());
    EXPECT_TRUE(buttonsOff(*phone));
    savePicture(*phone, QStringLiteral("phone_e2e_page_dropped.png"));
    EXPECT_EQ(cell(relay(), n, ConnectedAt), QStringLiteral("未连接"));
    EXPECT_EQ(relay().relay().roster().hold(n), hub::JudgeRoster::Hold::Free);
    // Unlike a sleeping phone, the key is cleared as well, so the number is free for anyone.
    EXPECT_TRUE(relay().phoneJudges->seats().keyOf(relay().relay().roster(), n).isEmpty());

    // The old key, tried from another address, is closed with Dropped.
    RawPhone revoked(QStringLiteral("127.0.3.3"));
    ASSERT_TRUE(revoked.open(kPort, socketPath(key)));
    EXPECT_EQ(revoked.waitClosed(), int(hub::phonewire::Close::Dropped));

    // Rejoining seats the page as a new judge, and never-used numbers go first, so it gets one
    // above n.
    ASSERT_TRUE(phone->tap(QStringLiteral("#rejoin")));
    const int again = numberShown(*phone);
    EXPECT_GT(again, n) << "a new judge: a never-used number first";
}

// ----- below the browser -------------------------------------------------------------------

class PhonePort : public PhoneRelay {};

// One raw request, built from the current code, and the HTTP status it must receive.
struct RefusalCase {
    const char* name;
    QByteArray (*request)(const QString& code);
    int status;
};
// gtest prints the case by its name rather than by its raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class PhonePortRefusal : public PhonePort, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PhonePortRefusal, AnswersWithItsStatusAndTakesNoNumber)
{
    // The table keeps its row count and joined stays 0, so a refused request takes no seat and
    // leaves no row.
    const int rows = relay().judgeTable->rowCount();
    const QByteArray answer = httpExchange(QStringLiteral("127.0.4.1"), kPort, GetParam().request(code()));
    EXPECT_EQ(httpStatus(answer), GetParam().status) << answer.left(200).toStdString();
    EXPECT_EQ(relay().judgeTable->rowCount(), rows);
    EXPECT_EQ(relay().phoneJudges->joined(), 0);
}

// A WebSocket upgrade in which only the path and the Origin vary between cases.
QByteArray upgrade(const QByteArray& path, const QByteArray& origin)
{
    return "GET " + path + " HTTP/1.1\r\nHost: judge.test:8808\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nOrigin: " + origin + "\r\n\r\n";
}

// Each case differs from an accepted request in one point: no code, a wrong code, a foreign Origin
// on a valid path, an upgrade under a wrong code, a POST (405), or bytes that are not HTTP (400).
INSTANTIATE_TEST_SUITE_P(Cases, PhonePortRefusal,
    ::testing::Values(
        RefusalCase{"NoCode", [](const QString&) { return QByteArray("GET / HTTP/1.1\r\nHost: judge.test\r\n\r\n"); },
            403},
        RefusalCase{"WrongCode",
            [](const QString&) { return QByteArray("GET /j/ffffffffffff HTTP/1.1\r\nHost: judge.test\r\n\r\n"); }, 403},
        RefusalCase{"ForeignOrigin",
            [](const QString& code) { return upgrade("/j/" + code.toLatin1() + "/ws", "http://evil.example"); }, 403},
        RefusalCase{"JoinWithAWrongCode",
            [](const QString&) { return upgrade("/j/ffffffffffff/ws", "http://judge.test:8808"); }, 403},
        RefusalCase{"Post",
            [](const QString& code) {
                return "POST /j/" + code.toLatin1() + " HTTP/1.1\r\nHost: judge.test\r\nContent-Length: 0\r\n\r\n";
            },
            405},
        RefusalCase{"Garbage", [](const QString&) { return QByteArray("\x16\x03\x01 hello\r\n\r\n"); }, 400}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhonePort, AMadeUpKeyNeverTakesANumber)
{
    RawPhone real(QStringLiteral("127.0.4.2"));
    ASSERT_TRUE(real.open(kPort, socketPath()));
    const int n = real.waitSeat();
    ASSERT_GT(n, 0);
    QString madeUp = real.key();
    // Changing one character of the real key (a to b, or anything else to a) gives a key the relay
    // never issued.
    madeUp[5] = madeUp[5] == u'a' ? u'b' : u'a';
    const int rows = relay().judgeTable->rowCount();
    RawPhone forger(QStringLiteral("127.0.4.3"));
    ASSERT_TRUE(forger.open(kPort, socketPath(madeUp)));
    // The made-up key is closed with UnknownKey and never seated, while the real phone keeps its
    // number.
    EXPECT_EQ(forger.waitClosed(), int(hub::phonewire::Close::UnknownKey));
    EXPECT_EQ(forger.number(), 0);
    EXPECT_EQ(relay().judgeTable->rowCount(), rows);
    EXPECT_EQ(relay().phoneJudges->joined(), 1);
    // Nor does a vote of the forger's land anywhere: it never had a seat.
    EXPECT_EQ(real.number(), n);
}

TEST_F(PhonePort, AnEndlessHeadIsCutAfterEightKiBAndMemoryStaysFlat)
{
    // Resident memory of this process before the flood; a failed reading falls back to a default
    // Resident.
    const long before = probe::residentOf(getpid()).value_or(probe::Resident{}).total;
    QTcpSocket endless;
    ASSERT_TRUE(endless.bind(QHostAddress(QStringLiteral("127.0.4.4")), 0));
    endless.connectToHost(kLoopback, kPort);
    ASSERT_TRUE(waitFor([&] { return endless.state() == QAbstractSocket::ConnectedState; }));
    const QByteArray chunk(64 * 1024, 'a');
    // Up to 64 MiB is offered in 64 KiB chunks; the relay must cut the head before a quarter of
    // that amount.
    constexpr qint64 kOffered = 64LL * 1024 * 1024;
    qint64 sent = 0;
    // The head never ends: a header value that grows with every chunk and no line break.
    endless.write("GET /j/" + code().toLatin1() + " HTTP/1.1\r\nX-Endless: ");
    waitFor(
        [&] {
            // Writes stay at most two chunks ahead of what the socket has passed on, so sent
            // tracks what the relay was offered instead of 64 MiB piling up in this process.
            while (endless.state() == QAbstractSocket::ConnectedState && endless.bytesToWrite() < 2 * chunk.size()
                && sent < kOffered) {
                endless.write(chunk);
                sent += chunk.size();
            }
            return endless.state() != QAbstractSocket::ConnectedState || sent >= kOffered;
        },
        60000, 1);
    EXPECT_EQ(endless.state(), QAbstractSocket::UnconnectedState) << "the relay cut it off";
    EXPECT_LT(sent, kOffered / 4);
    EXPECT_EQ(relay().phoneJudges->waitingHeads(), 0);
    const long grown = probe::residentOf(getpid()).value_or(probe::Resident{}).total - before;
    // grown is compared in KiB, so the limit 4 * 1024 is 4 MiB.
    EXPECT_LT(grown, 4 * 1024) << "KiB, after offering " << sent / 1024 << " KiB";
}

// The phone port box is checked like the other port boxes; what is wrong
// stands in the status line and the phones keep the port they have.
TEST_F(PhonePort, ABadPhonePortIsSaidAndChangesNothing)
{
    // Holding 8809 here makes the last case a port that is already in use.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::AnyIPv4, 8809));
    // 8080 and 11000 fall in the contest program's own ports, 88o8 has a letter in it, the empty
    // text is no number, and 8809 is taken.
    const std::pair<const char*, QString> cases[] = {
        {"8080", QStringLiteral("手机端口“8080”是比赛程序自己的端口（6999、7000–7099、8000–8099、9000、10000及以上），请换一个。")},
        {"11000", QStringLiteral("手机端口“11000”是比赛程序自己的端口（6999、7000–7099、8000–8099、9000、10000及以上），请换一个。")},
        {"88o8", QStringLiteral("手机端口“88o8”无效，应为1到65535之间的数字。")},
        {"", QStringLiteral("手机端口“”无效，应为1到65535之间的数字。")},
        {"8809", QStringLiteral("手机端口8809无法使用：端口已被占用")},
    };
    const QString linkBefore = link();
    // Every bad value leaves the listener on kPort and the link unchanged, and states its reason
    // in the status line.
    for (const auto& [text, problem] : cases) {
        setPhonePort(QString::fromLatin1(text));
        EXPECT_EQ(relay().statusLine->text(), problem) << text;
        EXPECT_TRUE(relay().phoneJudges->listening()) << text;
        EXPECT_EQ(relay().phoneJudges->port(), kPort) << text;
        EXPECT_EQ(link(), linkBefore) << text;
    }
    // Setting kPort again clears the status line, and the page is served once more with 200.
    setPhonePort(QString::number(kPort));
    EXPECT_TRUE(relay().statusLine->text().isEmpty());
    EXPECT_EQ(httpStatus(httpExchange(QStringLiteral("127.0.4.5"), kPort,
                  "GET /j/" + code().toLatin1() + " HTTP/1.1\r\nHost: judge.test\r\n\r\n")),
        200);
}

// 60 desktop judges and 39 phones fill 1 … 99 of a fresh relay; the
// hundredth of each kind is refused as a desktop judge always was.
class FullRoster : public PhoneRelay {};

TEST_F(FullRoster, SixtyDesktopsAndThirtyNinePhonesFillTheNumbers)
{
    // The UDP and TCP links are kept together so that the desk's TCP link stays open for as long
    // as desks holds it.
    struct Desk {
        link::UdpLink udp;
        link::TcpLink tcp;
        QString number;
    };
    std::vector<std::unique_ptr<Desk>> desks;
    // A desktop judge as the judge program registers: its datagram, then its link.
    const auto registerDesk = [&](const QString& host) -> int {
        auto desk = std::make_unique<Desk>();
        QByteArray answer;
        QObject::connect(&desk->udp, &link::UdpLink::dataArrival, [&](qint64) { answer = desk->udp.read(); });
        if (!desk->udp.bind(9000, QHostAddress(host)))
            return -1;
        // Registration is a datagram to port 6999 on loopback, sent from port 9000 of the desk's
        // own address.
        desk->udp.sendTo(kLoopback, 6999, host);
        waitFor([&] { return !answer.isEmpty(); }, 2000);
        // The read handler is dropped and the socket closed, so from here on the desk holds only
        // its TCP link.
        desk->udp.disconnect();
        desk->udp.close();
        // Both a missing answer and an unreadable one give 0.
        const qint64 n = ContestLink::readRegistrationAnswer(answer).value_or(0);
        if (n == 0)
            return 0;
        Desk* d = desk.get();
        // Echoes the greeting back, and keeps the rest of the number line as this desk's number.
        QObject::connect(&d->tcp, &link::TcpLink::dataArrival, [d](qint64) {
            const QString r = d->tcp.readText();
            if (r == ContestLink::greeting())
                d->tcp.send(ContestLink::greeting());
            else if (r.startsWith(ContestLink::kNumberPrefix))
                d->number = r.mid(ContestLink::kNumberPrefix.size());
        });
        // The TCP port is 7000 plus the number, so number 7 connects to 7007, bound to the desk's
        // own address.
        d->tcp.connectTo(kLoopback, quint16(7000 + n), 0, QHostAddress(host));
        if (!waitFor([&] { return !d->number.isEmpty(); }, 5000))
            return -1;
        desks.push_back(std::move(desk));
        return int(n);
    };
    for (int j = 1; j <= 60; ++j)
        ASSERT_EQ(registerDesk(QStringLiteral("127.0.5.%1").arg(j)), j);
    std::vector<std::unique_ptr<RawPhone>> phones;
    for (int j = 61; j <= 99; ++j) {
        // Phones share addresses two by two (j / 2 maps 61 to 30, and 62 and 63 to 31), which
        // stays within the two-per-address limit.
        phones.push_back(std::make_unique<RawPhone>(QStringLiteral("127.0.6.%1").arg(j / 2)));
        ASSERT_TRUE(phones.back()->open(kPort, socketPath()));
        ASSERT_EQ(phones.back()->waitSeat(), j);
    }
    for (int j = 1; j <= 99; ++j)
        EXPECT_EQ(relay().relay().roster().hold(j), hub::JudgeRoster::Hold::Connected) << j;

    // The hundredth desktop gets no answer, and its refusal is written in list row 99, the row
    // after judge 99.
    EXPECT_EQ(registerDesk(QStringLiteral("127.0.5.100")), 0) << "no answer";
    EXPECT_EQ(relay().judgeStateList->item(99)->text(), QStringLiteral("评委已满99位，已拒绝127.0.5.100的登记"));
    RawPhone hundredth(QStringLiteral("127.0.6.100"));
    ASSERT_TRUE(hundredth.open(kPort, socketPath()));
    // The hundredth phone is closed with Full and logged in the same row, with the same wording a
    // desktop refusal gets.
    EXPECT_EQ(hundredth.waitClosed(), int(hub::phonewire::Close::Full));
    EXPECT_EQ(relay().judgeAddressList->item(99)->text(), QStringLiteral("127.0.6.100"));
    EXPECT_EQ(relay().judgeStateList->item(99)->text(), QStringLiteral("评委已满99位，已拒绝127.0.6.100的登记"));

    // A phone's vote among them: the number of its seat.
    const qsizetype from = phones.back()->messages.size();
    phones.back()->vote(true, 1);
    // The ok reply carries v as y for an agree vote.
    EXPECT_EQ(phones.back()->waitMessage(QStringLiteral("ok"), from).value(QStringLiteral("v")).toString(),
        QStringLiteral("y"));
    EXPECT_TRUE(screen().waitForRead(QStringLiteral("@#toupy99")));
    // Ends the 99 links before the suite's contest is torn down.
    click(relay().disconnectAllButton);
}

} // namespace
