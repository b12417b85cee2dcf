/*
 * Implements TcpLink as a listener that takes connections itself through accept4 on the server's
 * descriptor, as a connection made by connecting out or by accepting, and as the shutdown of both.
 * Incoming connections sit in a process-wide map by request id only while connectionRequest is
 * being emitted, so accept, takeRequest and requestPeerAddress work only from inside that handler.
 * adopt() wires a socket's signals to the link's own. close() cuts those wires and hands the old
 * socket to letGo; the only signal it can raise is acceptPausedChanged(false).
 */
#include "common/link/tcplink.h"

#include "common/link/contestlink.h"
#include "common/link/netaddress.h"
#include "common/link/socketend.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <limits>
#include <map>

namespace tamsel::link {
namespace {

// Connection requests waiting for accept, by request id. They only live
// while their connectionRequest signal is being handled.
std::map<int, QPointer<QTcpSocket>>& requests()
{
    // A function-local static, created on first use and shared by every TcpLink.
    static std::map<int, QPointer<QTcpSocket>> pending;
    return pending;
}

int nextRequestId()
{
    static int id = 0;
    // Wraps from INT_MAX back to 1, so ids stay positive and 0 is never handed out.
    id = id == std::numeric_limits<int>::max() ? 1 : id + 1;
    return id;
}

// A connection that we closed but that still has bytes to deliver is let go
// on its own; a peer that never takes them does not keep it alive.
void letGo(QTcpSocket* socket)
{
    // With no parent, the socket outlives the link's destruction, so its unsent bytes can still
    // drain.
    socket->setParent(nullptr);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        socket->flush();
        socket->disconnectFromHost();
    } else {
        socket->abort();
    }
    // The socket is deleted once it reports disconnected, or after three seconds at most.
    deleteWhenClosed(socket);
}

} // namespace

TcpLink::TcpLink(QObject* parent)
    : QObject(parent)
{
}

TcpLink::~TcpLink()
{
    // Cleared first, so that close() emits no acceptPausedChanged from inside the destructor.
    m_acceptPaused = false; // no signal to a view that may be going too
    close();
}

bool TcpLink::listen(quint16 localPort, const QHostAddress& address)
{
    close();
    auto* server = new QTcpServer(this);
    if (!server->listen(address, localPort)) {
        m_lastError = server->serverError();
        delete server;
        return false;
    }
    m_server = server;
    // serverPort() reports the port actually taken, which matters when 0 was asked.
    m_localPort = server->serverPort();
    // Connections are taken here rather than by the server: out of
    // descriptors, its accept loop would retry at full speed for as long as
    // the shortage lasts. Ours pauses instead.
    server->pauseAccepting();
    // Both the notifier and the retry timer are children of the server, so they are deleted with
    // it in close().
    m_acceptNotifier = new QSocketNotifier(server->socketDescriptor(), QSocketNotifier::Read, server);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &TcpLink::acceptPending);
    m_acceptRetry = new QTimer(server);
    m_acceptRetry->setSingleShot(true);
    m_acceptRetry->setInterval(kAcceptRetryMs);
    // When the pause ends, the notifier is re-enabled and a take is tried at once, without waiting
    // for the next readiness.
    connect(m_acceptRetry, &QTimer::timeout, this, [this] {
        if (m_acceptNotifier)
            m_acceptNotifier->setEnabled(true);
        acceptPending();
    });
    return true;
}

void TcpLink::pauseAccepting()
{
    // Disabled because a pending backlog keeps the descriptor readable and would wake it
    // continually. The timer tries again in kAcceptRetryMs, and the signal fires only on the
    // change into the paused state.
    m_acceptNotifier->setEnabled(false);
    m_acceptRetry->start();
    if (!m_acceptPaused) {
        m_acceptPaused = true;
        emit acceptPausedChanged(true);
    }
}

void TcpLink::acceptPending()
{
    // The connectionRequest handler may close or delete this link, or give it a new server. These
    // guards end the loop in each case.
    const QPointer<QTcpServer> server = m_server;
    const QPointer<TcpLink> self = this;
    // At most kAcceptsPerWake takes per call. Any further connections stay in the backlog and make
    // the notifier fire again.
    for (int taken = 0; taken < kAcceptsPerWake && server && m_acceptNotifier; ++taken) {
        const int fd = ::accept4(int(server->socketDescriptor()), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // An interrupted or aborted accept still counts toward the cap. Any other failure ends
            // the loop, including EAGAIN when the backlog is empty; running out of descriptors or
            // memory also pauses.
            if (errno == EINTR || errno == ECONNABORTED)
                continue; // that peer gave up; others may wait
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                pauseAccepting();
            break;
        }
        // The first successful take after a pause ends it. The handler of that signal may close
        // the link, hence the check that follows.
        if (m_acceptPaused) {
            m_acceptPaused = false;
            emit acceptPausedChanged(false);
            if (!self || m_server != server)
                break;
        }
        auto* socket = new QTcpSocket;
        // When the socket refuses the descriptor, it does not own it, so the descriptor is closed
        // directly.
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        // Ours until accepted, whatever the handler does with the listener.
        socket->setParent(nullptr);
        const int id = nextRequestId();
        // Stored as a QPointer, so a socket deleted elsewhere shows up as null instead of
        // dangling.
        requests()[id] = socket;
        emit connectionRequest(id);
        const auto it = requests().find(id);
        if (it != requests().end()) {
            // Not accepted: refused.
            if (it->second) {
                it->second->abort();
                it->second->deleteLater();
            }
            requests().erase(it);
        }
        // Accepting onto the listener itself closes its server, so m_server no longer matches and
        // the loop stops.
        if (!self || m_server != server)
            break;
    }
}

bool TcpLink::accept(int requestId)
{
    const auto it = requests().find(requestId);
    if (it == requests().end() || !it->second) {
        m_lastError = QAbstractSocket::UnknownSocketError;
        return false;
    }
    QTcpSocket* socket = it->second;
    // Accepting onto the listener works because the request's socket has no parent: the close()
    // that follows only deletes the server.
    requests().erase(it);
    close();
    adopt(socket);
    return true;
}

QString TcpLink::requestPeerAddress(int requestId)
{
    const auto it = requests().find(requestId);
    if (it == requests().end() || !it->second)
        return {};
    return dottedAddress(it->second->peerAddress());
}

QTcpSocket* TcpLink::takeRequest(int requestId)
{
    const auto it = requests().find(requestId);
    // The entry is removed even when its socket was deleted, in which case nullptr is returned.
    // Either way, acceptPending then leaves the request alone.
    if (it == requests().end())
        return nullptr;
    QTcpSocket* socket = it->second;
    requests().erase(it);
    return socket;
}

bool TcpLink::connectTo(const QString& host, quint16 remotePort, quint16 localPort, const QHostAddress& localAddress)
{
    close();
    auto* socket = new QTcpSocket(this);
    m_remoteHost = host;
    m_remotePort = remotePort;
    m_localPort = localPort;
    // The socket binds only when a fixed port or a non-default address is asked. ReuseAddressHint
    // lets a fixed local port be bound again while an earlier connection from it lingers.
    if ((localPort != 0 || localAddress != QHostAddress(QHostAddress::AnyIPv4))
        && !socket->bind(localAddress, localPort, QAbstractSocket::ReuseAddressHint)) {
        m_lastError = socket->error();
        delete socket;
        return false;
    }
    // Signals are wired before connectToHost, so the attempt's outcome always reaches connected()
    // or error().
    adopt(socket);
    socket->connectToHost(host, remotePort);
    return true;
}

void TcpLink::adopt(QTcpSocket* socket)
{
    socket->setParent(this);
    socket->setReadBufferSize(kReadBufferBytes);
    m_socket = socket;
    // These lambdas capture the socket. close() cuts them with socket->disconnect(this) before
    // letting the socket go.
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        // Small messages go out at once, not held back to be merged.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_localPort = socket->localPort();
        emit connected();
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { emit dataArrival(socket->bytesAvailable()); });
    connect(socket, &QTcpSocket::disconnected, this, [this] { emit closed(); });
    connect(socket, &QTcpSocket::errorOccurred, this, &TcpLink::onSocketError);

    // A socket connecting out stops here; its local port is filled in by the connected lambda once
    // it connects.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    // An accepted connection.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_localPort = socket->localPort();
    m_remoteHost = dottedAddress(socket->peerAddress());
    m_remotePort = socket->peerPort();
    // Bytes that came with the request were announced before anyone listened.
    if (socket->bytesAvailable() > 0) {
        // The call is queued, so the handler that accepted the request can connect to dataArrival
        // first. With the socket as context, the call is dropped if the socket is deleted before
        // it runs; the recheck skips it if the bytes were already read.
        QTimer::singleShot(0, socket, [this, socket] {
            if (socket->bytesAvailable() > 0)
                emit dataArrival(socket->bytesAvailable());
        });
    }
}

void TcpLink::onSocketError(QAbstractSocket::SocketError e)
{
    // The peer closing is the closed() event, not an error.
    if (e == QAbstractSocket::RemoteHostClosedError)
        return;
    m_lastError = e;
    emit error(int(e), m_socket ? m_socket->errorString() : QString());
}

bool TcpLink::send(const QString& text)
{
    return sendBytes(ContestLink::toWire(text));
}

bool TcpLink::sendBytes(const QByteArray& bytes)
{
    // Refused when not connected, or when more than kMaxUnsentBytes still wait to go out. An empty
    // message counts as sent only while connected.
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    if (m_socket->bytesToWrite() > kMaxUnsentBytes)
        return false;
    if (bytes.isEmpty())
        return true;
    // A partial write counts as a failure.
    if (m_socket->write(bytes) != bytes.size())
        return false;
    // flush() pushes the bytes to the system now, instead of at the next return to the event loop.
    m_socket->flush();
    return true;
}

QByteArray TcpLink::read()
{
    return m_socket ? m_socket->readAll() : QByteArray();
}

QString TcpLink::readText()
{
    return ContestLink::fromWire(read());
}

void TcpLink::close()
{
    // std::exchange reads and clears the flag in one step, so the signal fires only when the link
    // really was paused.
    if (std::exchange(m_acceptPaused, false))
        emit acceptPausedChanged(false);
    if (m_server) {
        QTcpServer* server = m_server;
        m_server = nullptr;
        // Its descriptor closes now; the notifier goes later, with the server.
        if (m_acceptNotifier)
            m_acceptNotifier->setEnabled(false);
        // The server's remaining signals are cut from this link, so nothing from it arrives after
        // close.
        server->disconnect(this);
        server->close();
        server->deleteLater();
    }
    if (m_socket) {
        QTcpSocket* socket = m_socket;
        m_socket = nullptr;
        // Cutting the socket's signals keeps its later disconnected from emitting closed() for a
        // link that has moved on.
        socket->disconnect(this);
        letGo(socket);
    }
}

TcpLink::State TcpLink::state() const
{
    // Listening takes precedence. Without a server or socket the state is Closed, and BoundState
    // counts as Connecting.
    if (m_server && m_server->isListening())
        return State::Listening;
    if (!m_socket)
        return State::Closed;
    switch (m_socket->state()) {
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
    case QAbstractSocket::BoundState:
        return State::Connecting;
    case QAbstractSocket::ConnectedState:
        return State::Connected;
    // UnconnectedState and ClosingState both count as Closed.
    default:
        return State::Closed;
    }
}

quint16 TcpLink::localPort() const
{
    return m_localPort;
}

QString TcpLink::remoteHost() const
{
    return m_remoteHost;
}

quint16 TcpLink::remotePort() const
{
    return m_remotePort;
}

QString TcpLink::peerAddress() const
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return {};
    return dottedAddress(m_socket->peerAddress());
}

} // namespace tamsel::link
