/*
 * Serves phone judges on one port. Each accepted TCP connection waits in m_heads while its request
 * head arrives, limited by a timer and a read-buffer size. It is then answered with the page,
 * refused, or handed to the QWebSocketServer. admit asks PhoneSeats for a number from the shared
 * roster and keeps one PhoneLink per number in m_links. A beat timer posts serials to the pages
 * and ends those that are silent too long. Numbers kept for absent phones get AwayPhone channels,
 * made on demand by channel().
 */
#include "hub/phonejudges.h"

#include "common/link/netaddress.h"
#include "common/link/socketend.h"
#include "common/link/tcplink.h"
#include "common/platform/services.h"
#include "hub/requesthead.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <vector>

namespace tamsel::hub {
namespace {

using phonewire::Close;

// This object name lets finishHead find and delete a head's timer once the head is done.
const QString kHeadTimer = QStringLiteral("headTimer");

void closePage(QWebSocket* socket, Close code)
{
    // All of the socket's signal connections are cut first, so onPageMessage and onPageGone never
    // run for a page closed here.
    socket->disconnect();
    // Codes of 4000 and above are the application's own; Qt passes them on.
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->close(static_cast<QWebSocketProtocol::CloseCode>(quint16(code)));
    link::deleteWhenClosed(socket);
}

// Revoked shows on the page as Dropped; Seated and UnknownKey both fall through to UnknownKey.
Close closeFor(PhoneSeats::Outcome why)
{
    switch (why) {
    case PhoneSeats::Outcome::Locked:
        return Close::Locked;
    case PhoneSeats::Outcome::Full:
        return Close::Full;
    case PhoneSeats::Outcome::AddressFull:
        return Close::AddressFull;
    case PhoneSeats::Outcome::Revoked:
        return Close::Dropped;
    case PhoneSeats::Outcome::UnknownKey:
    case PhoneSeats::Outcome::Seated:
        break;
    }
    return Close::UnknownKey;
}

} // namespace

// A joined page.
class PhoneJudges::PhoneLink final : public JudgeChannel {
public:
    PhoneLink(PhoneJudges& owner, QWebSocket* socket, int number, QString address, qint64 nowMs)
        : heardAt(nowMs)
        , m_owner(owner)
        , m_socket(socket)
        , m_number(number)
        , m_address(std::move(address))
    {
    }
    // A link destroyed while it still has its socket tells the page GoingAway. One already ended
    // has a null socket and closes nothing again.
    ~PhoneLink() override
    {
        if (m_socket)
            closePage(m_socket, Close::GoingAway);
    }

    Kind kind() const override { return Kind::Phone; }
    bool connected() const override { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }
    bool send(const QString& text) override { return post(phonewire::relayedText(text)); }
    void close() override { m_owner.drop(m_number); }
    QString peerAddress() const override { return connected() ? m_address : QString(); }

    // True only when sendTextMessage accepted every UTF-8 byte of the message.
    bool post(const QString& message) { return connected() && m_socket->sendTextMessage(message) == message.toUtf8().size(); }
    QWebSocket* socket() const { return m_socket; }
    // Ends the page's socket with `code`.
    void end(Close code)
    {
        if (QWebSocket* socket = m_socket) {
            // m_socket is cleared before closing, so connected() turns false and the destructor
            // does not close the socket a second time.
            m_socket = nullptr;
            closePage(socket, code);
        }
    }

    // The time of the page's last message; beat() ends the link once now − heardAt exceeds
    // kSilenceMs.
    qint64 heardAt;

private:
    PhoneJudges& m_owner;
    // QPointer becomes null if the socket is deleted elsewhere, which connected(), end() and the
    // destructor all check.
    QPointer<QWebSocket> m_socket;
    int m_number;
    QString m_address;
};

// A phone that is away while its number is kept for it.
class PhoneJudges::AwayPhone final : public JudgeChannel {
public:
    AwayPhone(PhoneJudges& owner, int number)
        : m_owner(owner)
        , m_number(number)
    {
    }
    Kind kind() const override { return Kind::Phone; }
    bool connected() const override { return false; }
    bool send(const QString&) override { return false; }
    // Closing an away phone revokes its key, just as closing a joined page does.
    void close() override { m_owner.drop(m_number); }
    QString peerAddress() const override { return {}; }

private:
    PhoneJudges& m_owner;
    int m_number;
};

PhoneJudges::PhoneJudges(JudgeRoster& roster, QObject* parent)
    : QObject(parent)
    , m_roster(roster)
{
    // A placeholder that is not listening, so m_listener is never null for listening() and
    // stopListening() before the first listen().
    m_listener = new link::TcpLink(this);
    m_sockets = new QWebSocketServer(QStringLiteral("tamselhub"), QWebSocketServer::NonSecureMode, this);
    m_sockets->setHandshakeTimeout(kHeadTimeoutMs);
    connect(m_sockets, &QWebSocketServer::newConnection, this, &PhoneJudges::onUpgraded);
    m_beatTimer = new QTimer(this);
    m_beatTimer->setObjectName(QStringLiteral("phoneBeatTimer"));
    m_beatTimer->setInterval(phonewire::kBeatMs);
    connect(m_beatTimer, &QTimer::timeout, this, &PhoneJudges::beat);
}

PhoneJudges::~PhoneJudges()
{
    // Links are cleared first, so each page is closed with GoingAway while the rest of this object
    // is still whole. The head sockets are then cut off from this object.
    m_links.clear();
    for (const auto& [socket, head] : m_heads)
        socket->disconnect(this);
}

qint64 PhoneJudges::nowMs() const
{
    return platform::services().clock->tickMs();
}

bool PhoneJudges::listen(quint16 port)
{
    // Asking again for the same port while listening changes nothing.
    if (listening() && m_port == port)
        return true;
    // The new port first: one that cannot be taken leaves the old one working.
    auto* listener = new link::TcpLink(this);
    if (!listener->listen(port)) {
        switch (listener->lastError()) {
        case QAbstractSocket::AddressInUseError:
            m_error = QStringLiteral("端口已被占用");
            break;
        case QAbstractSocket::SocketAccessError:
            m_error = QStringLiteral("没有使用这个端口的权限");
            break;
        default:
            m_error = QStringLiteral("无法在这个端口上等待连接");
            break;
        }
        delete listener;
        return false;
    }
    // Pages on the old port could not come back to it.
    if (m_port != 0)
        goAway();
    delete m_listener;
    m_listener = listener;
    connect(m_listener, &link::TcpLink::connectionRequest, this, &PhoneJudges::onRequest);
    connect(m_listener, &link::TcpLink::acceptPausedChanged, this, &PhoneJudges::acceptPausedChanged);
    m_error.clear();
    m_port = port;
    // A beat is made here only while none has been made (current() is 0); afterwards only the
    // timer makes them.
    if (m_beats.current() == 0)
        m_beats.beat(nowMs());
    m_beatTimer->start();
    return true;
}

void PhoneJudges::stopListening()
{
    // Joined pages stay; beat() stops its timer only once no page is left either.
    m_listener->close();
    m_port = 0;
}

bool PhoneJudges::listening() const
{
    return m_listener->state() == link::TcpLink::State::Listening;
}

// ----- request heads ---------------------------------------------------------------

void PhoneJudges::onRequest(int requestId)
{
    // takeRequest may give nullptr, and then there is nothing to do.
    QTcpSocket* socket = link::TcpLink::takeRequest(requestId);
    if (!socket)
        return;
    const QString address = link::dottedAddress(socket->peerAddress());
    // Room for it: the oldest waiting head of the same address goes, or of all.
    QTcpSocket* oldestOwn = nullptr;
    QTcpSocket* oldest = nullptr;
    int own = 0;
    for (const auto& [waiting, head] : m_heads) {
        if (head.address == address) {
            ++own;
            if (!oldestOwn || head.since < m_heads[oldestOwn].since)
                oldestOwn = waiting;
        }
        if (!oldest || head.since < m_heads[oldest].since)
            oldest = waiting;
    }
    if (own >= kHeadsPerAddress)
        answerAndClose(oldestOwn, {});
    else if (int(m_heads.size()) >= kMaxHeads)
        answerAndClose(oldest, {});

    socket->setParent(this);
    // Qt stops reading once this much waits unread: a head that never ends
    // costs no more than that.
    socket->setReadBufferSize(kMaxHeadBytes);
    // The arrival time is used only to pick the oldest head to evict.
    m_heads[socket] = {address, nowMs()};
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHeadOf(socket); });
    // A peer that hangs up mid-head is cleaned up the same way as a timeout; answerAndClose
    // ignores a head that is already finished.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { answerAndClose(socket, {}); });
    // The timer is a child of the socket, so it goes with the socket; finishHead deletes it
    // earlier by its object name.
    auto* timer = new QTimer(socket);
    timer->setObjectName(kHeadTimer);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, socket] { answerAndClose(socket, {}); });
    timer->start(kHeadTimeoutMs);
}

void PhoneJudges::readHeadOf(QTcpSocket* socket)
{
    if (m_heads.count(socket) == 0)
        return;
    // peek leaves the bytes in the socket, so an upgrade's head is still there for the WebSocket
    // server to read.
    const HeadRead read = readHead(socket->peek(kMaxHeadBytes));
    switch (read.status) {
    case HeadRead::Status::Incomplete:
        return;
    case HeadRead::Status::TooLarge:
        answerAndClose(socket, refusal(431));
        return;
    case HeadRead::Status::Malformed:
        answerAndClose(socket, refusal(400));
        return;
    case HeadRead::Status::Complete:
        break;
    }
    const PhoneRequest request = judgeRequest(read.head, m_seats.code());
    switch (request.kind) {
    case PhoneRequest::Kind::Page:
        answerAndClose(socket, pageResponse(request.headOnly));
        return;
    case PhoneRequest::Kind::Refused:
        answerAndClose(socket, refusal(request.status));
        return;
    case PhoneRequest::Kind::Upgrade:
        // Our timer and handlers are removed before the server takes the socket, so they never act
        // on a connection it owns.
        finishHead(socket);
        // The head stays unread: the WebSocket server reads it itself.
        m_sockets->handleConnection(socket);
        return;
    }
}

void PhoneJudges::finishHead(QTcpSocket* socket)
{
    m_heads.erase(socket);
    socket->disconnect(this);
    delete socket->findChild<QTimer*>(kHeadTimer, Qt::FindDirectChildrenOnly);
}

void PhoneJudges::answerAndClose(QTcpSocket* socket, const QByteArray& response)
{
    // A null socket or one no longer in m_heads is ignored, so the timer, a disconnect and an
    // eviction may all call this for one socket.
    if (!socket || m_heads.count(socket) == 0)
        return;
    finishHead(socket);
    // An empty response means no answer: the connection is aborted at once. A response is written
    // and the socket closed gracefully.
    if (response.isEmpty()) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->write(response);
    socket->disconnectFromHost();
    link::deleteWhenClosed(socket);
}

// ----- pages -------------------------------------------------------------------------

void PhoneJudges::onUpgraded()
{
    // Every pending connection is drained in one signal.
    while (m_sockets->hasPendingConnections()) {
        if (QWebSocket* socket = m_sockets->nextPendingConnection())
            admit(socket);
    }
}

void PhoneJudges::admit(QWebSocket* socket)
{
    socket->setParent(this);
    socket->setMaxAllowedIncomingFrameSize(phonewire::kMaxMessageBytes);
    socket->setMaxAllowedIncomingMessageSize(phonewire::kMaxMessageBytes);
    const QUrl url = socket->requestUrl();
    const QString key = QUrlQuery(url).queryItemValue(QStringLiteral("k"));
    // True only when the request path names the current code; join weighs it together with the
    // key.
    const bool currentCode = url.path() == QStringLiteral("/j/%1/ws").arg(m_seats.code());
    const QString address = link::dottedAddress(socket->peerAddress());
    const PhoneSeats::Join join = m_seats.join(m_roster, key, currentCode, address, nowMs());
    // A refused page is closed with the code matching the outcome, and the outcome is reported.
    if (join.outcome != PhoneSeats::Outcome::Seated) {
        closePage(socket, closeFor(join.outcome));
        emit refused(address, join.outcome);
        return;
    }
    const int number = join.number;
    // The same judge again (a second tab, or back before its old link was
    // noticed gone): the newer page takes over, the number stays one.
    if (const auto old = m_links.find(number); old != m_links.end()) {
        old->second->end(Close::Replaced);
        m_links.erase(old);
    }
    // The number now has a live page, so any AwayPhone kept for it is discarded.
    m_away.erase(number);
    m_links[number] = std::make_unique<PhoneLink>(*this, socket, number, address, nowMs());
    // The handlers capture the socket, so a replaced page's late signals can be told apart from
    // the current page's.
    connect(socket, &QWebSocket::textMessageReceived, this,
        [this, number, socket](const QString& message) { onPageMessage(number, socket, message); });
    connect(socket, &QWebSocket::disconnected, this, [this, number, socket] { onPageGone(number, socket); });
    // The page's first message carries its number, its key and the current beat.
    socket->sendTextMessage(phonewire::seat(number, join.key, m_beats.current()));
    if (!m_beatTimer->isActive())
        m_beatTimer->start();
    emit seated(number, address);
}

void PhoneJudges::onPageMessage(int number, QWebSocket* socket, const QString& message)
{
    const auto it = m_links.find(number);
    // Messages from a socket that no longer owns the number are ignored.
    if (it == m_links.end() || it->second->socket() != socket)
        return;
    PhoneLink& page = *it->second;
    const qint64 now = nowMs();
    // Any message, not only a vote, counts as heard and keeps the page from being ended as silent.
    page.heardAt = now;
    const phonewire::PageMessage m = phonewire::readPageMessage(message.toUtf8());
    // Other kinds of message only refresh heardAt.
    if (m.kind != phonewire::PageMessage::Kind::Vote)
        return;
    // A tap held up on its way (the beat it carries is old) is not passed
    // on: by now it could land on another speaker.
    const bool delivered = m_beats.fresh(m.beat, now) && forwardVote && forwardVote(number, m.agree);
    // forwardVote may have dropped the page (through the relay's loops).
    if (const auto still = m_links.find(number); still != m_links.end() && still->second->socket() == socket)
        still->second->post(phonewire::voteAnswer(m.id, delivered, m.agree));
}

void PhoneJudges::onPageGone(int number, QWebSocket* socket)
{
    const auto it = m_links.find(number);
    // Only the current socket's loss removes the link; the number stays reserved in the seats.
    if (it == m_links.end() || it->second->socket() != socket)
        return;
    // Erasing destroys the PhoneLink with its socket still set. closePage then only schedules
    // deletion, since the socket is no longer connected.
    m_links.erase(it);
    emit left(number);
}

void PhoneJudges::endLink(int number, Close code)
{
    const auto it = m_links.find(number);
    if (it == m_links.end())
        return;
    // The link is taken out of m_links before end() and left, so anything reacting to left(n) no
    // longer finds the page.
    const std::unique_ptr<PhoneLink> page = std::move(it->second);
    m_links.erase(it);
    page->end(code);
    emit left(number);
}

JudgeChannel* PhoneJudges::channel(int number)
{
    if (const auto it = m_links.find(number); it != m_links.end())
        return it->second.get();
    // An empty key means n is not a phone's, and any cached AwayPhone for it is discarded.
    if (m_seats.keyOf(m_roster, number).isEmpty()) {
        m_away.erase(number);
        return nullptr;
    }
    // One AwayPhone is made per number and kept, so repeated calls return the same object.
    std::unique_ptr<AwayPhone>& away = m_away[number];
    if (!away)
        away = std::make_unique<AwayPhone>(*this, number);
    return away.get();
}

void PhoneJudges::drop(int number)
{
    // Revoking comes first, so anything handling left(n) already sees the phone's key gone.
    m_seats.revoke(m_roster, number);
    m_away.erase(number);
    endLink(number, Close::Dropped);
}

void PhoneJudges::goAway()
{
    // The numbers are copied first because endLink erases entries from m_links.
    std::vector<int> numbers;
    for (const auto& [number, page] : m_links)
        numbers.push_back(number);
    for (const int number : numbers)
        endLink(number, Close::GoingAway);
}

void PhoneJudges::beat()
{
    const qint64 now = nowMs();
    // Each tick makes a new serial, which goes to every page that is not silent.
    const qint64 serial = m_beats.beat(now);
    const QString message = phonewire::beat(serial);
    std::vector<int> silent;
    for (const auto& [number, page] : m_links) {
        // Silent pages get no beat and are ended after the loop, so m_links is not changed while
        // it is walked.
        if (now - page->heardAt > phonewire::kSilenceMs)
            silent.push_back(number);
        else
            page->post(message);
    }
    // A sleeping phone, or one that lost the network: its number is kept
    // for it, as for a desktop judge whose link dropped.
    for (const int number : silent)
        endLink(number, Close::GoingAway);
    // The timer stops only with no page joined and no port open; listen() and admit() start it
    // again.
    if (m_links.empty() && !listening())
        m_beatTimer->stop();
}

} // namespace tamsel::hub
