#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QTimer;

namespace tamsel::link {

// One TCP socket of the contest link: it listens, or is connected (by
// connecting out or by accepting a connection request), or is closed.
// Everything runs on the thread that owns it (the program's UI thread); its
// events arrive there as signals.
//
// Usage, listening side (the big screen, the relay's judge listener):
//   listener.listen(11000);
//   connect(&listener, &TcpLink::connectionRequest, [&](int id) { other.accept(id); other.send(...); });
// A request must be accepted from within the connectionRequest handler, on
// any TcpLink (the listener itself included: it then stops listening and
// becomes the connection); a request left unaccepted is refused.
//
// Usage, connecting side (the relay to the big screen, a judge to the relay):
//   link.connectTo(host, 11000, 10000 + k);   // attempt; retry on a timer
//   if (link.state() == TcpLink::State::Connected) ...
//
// Every message is one send(); the receiver reads all that is pending with
// one read() when dataArrival fires. Consecutive sends may arrive glued in
// one read: use a PacedSender for messages in a row.
class TcpLink : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Listening, Connecting, Connected };

    // Bytes held unread before the socket stops taking more from the
    // network (so a peer that floods us cannot grow memory without bound);
    // a longer message arrives in several reads.
    static constexpr qint64 kReadBufferBytes = 1 << 20;
    // Unsent bytes at which send() refuses more (a peer that stopped reading).
    static constexpr qint64 kMaxUnsentBytes = 1 << 20;
    // Out of descriptors, a listener tries again this often.
    static constexpr int kAcceptRetryMs = 200;
    // Connections taken per wake-up; more wait for the next one.
    static constexpr int kAcceptsPerWake = 64;

    explicit TcpLink(QObject* parent = nullptr);
    ~TcpLink() override;

    // Closes whatever the socket was and listens on localPort. Returns false
    // (state Closed, lastError set, no signal) when the port cannot be taken,
    // e.g. QAbstractSocket::AddressInUseError.
    bool listen(quint16 localPort, const QHostAddress& address = QHostAddress::AnyIPv4);

    // Takes the connection request `requestId` (from any TcpLink's
    // connectionRequest) onto this socket, closing what it was. False if
    // there is no such request (any more).
    bool accept(int requestId);
    // Where connection request `requestId` comes from (dotted), so that a
    // handler can refuse it without accepting; empty if there is no such
    // request (any more).
    static QString requestPeerAddress(int requestId);
    // Takes connection request `requestId` as a bare socket, for another
    // protocol behind the same careful listener (the relay's phone port).
    // The caller owns it; nullptr if there is no such request (any more).
    static QTcpSocket* takeRequest(int requestId);

    // Closes whatever the socket was and starts a connection attempt from
    // localPort (0: any) to host:remotePort. Returns false when the local
    // port cannot be bound; otherwise the state is Connecting and either
    // connected() or error() follows.
    // localAddress picks the address to connect from on a host that has several.
    bool connectTo(const QString& host, quint16 remotePort, quint16 localPort = 0,
        const QHostAddress& localAddress = QHostAddress::AnyIPv4);

    // Sends the text (GBK) or the bytes whole, without terminator. False when
    // not connected or the peer stopped reading; the message is then lost.
    bool send(const QString& text);
    bool sendBytes(const QByteArray& bytes);

    // Everything that arrived since the last read, possibly empty.
    QByteArray read();
    QString readText(); // read() decoded from GBK

    // Closes the socket: a listener stops listening, a connection is shut
    // down after its unsent bytes went out. Closing a closed socket does
    // nothing. Raises no signal.
    void close();

    State state() const;
    quint16 localPort() const;
    QString remoteHost() const; // as given to connectTo, or the peer's address once accepted
    quint16 remotePort() const;
    QString peerAddress() const; // dotted, empty when not connected
    QAbstractSocket::SocketError lastError() const { return m_lastError; }

    // Listening, but not taking connections until a file descriptor is free
    // again (they wait in the system's backlog meanwhile).
    bool acceptPaused() const { return m_acceptPaused; }

signals:
    void connectionRequest(int requestId); // listening: a peer wants to connect
    // Listening: accepting stopped for want of descriptors, or started again.
    void acceptPausedChanged(bool paused);
    void dataArrival(qint64 bytesTotal);   // connected: bytes are waiting to be read
    void connected();                      // connectTo succeeded
    void closed();                         // the peer closed the connection
    void error(int code, const QString& description); // code: QAbstractSocket::SocketError

private:
    void acceptPending();
    void pauseAccepting();
    void adopt(QTcpSocket* socket);
    void onSocketError(QAbstractSocket::SocketError e);

    QPointer<QTcpServer> m_server;
    QPointer<QSocketNotifier> m_acceptNotifier;
    QPointer<QTimer> m_acceptRetry;
    bool m_acceptPaused = false;
    QPointer<QTcpSocket> m_socket;
    quint16 m_localPort = 0;
    quint16 m_remotePort = 0;
    QString m_remoteHost;
    QAbstractSocket::SocketError m_lastError = QAbstractSocket::UnknownSocketError;
};

} // namespace tamsel::link
