/*
 * Implements UdpLink over a QUdpSocket made by open(). bind() remembers the port and address, so
 * sendBytesTo can reopen the socket after close(). Each received datagram replaces the stored one
 * and is then announced; read() hands it out once.
 */
#include "common/link/udplink.h"

#include "common/link/contestlink.h"
#include "common/link/netaddress.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QUdpSocket>

#include <utility>

namespace tamsel::link {

UdpLink::UdpLink(QObject* parent)
    : QObject(parent)
{
}

UdpLink::~UdpLink()
{
    close();
}

bool UdpLink::bind(quint16 localPort, const QHostAddress& address)
{
    close();
    // Stored before opening, so even a failed bind leaves the port for a later send to retry.
    m_localPort = localPort;
    m_bindAddress = address;
    return open(address);
}

bool UdpLink::open(const QHostAddress& address)
{
    auto* socket = new QUdpSocket(this);
    // ReuseAddressHint lets the port be bound again soon after an earlier socket held it.
    if (!socket->bind(address, m_localPort, QAbstractSocket::ReuseAddressHint)) {
        m_lastError = socket->error();
        delete socket;
        return false;
    }
    m_socket = socket;
    connect(socket, &QUdpSocket::readyRead, this, &UdpLink::onReadyRead);
    connect(socket, &QUdpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError e) {
        m_lastError = e;
        emit error(int(e), socket->errorString());
    });
    return true;
}

void UdpLink::onReadyRead()
{
    // Everything pending is taken here, up to a cap so that a flood cannot
    // hold the UI thread. Each read re-enables the socket's notifier, so
    // datagrams still waiting after the cap raise readyRead again by
    // themselves; a deferred continuation that empties the queue between
    // notifications would leave the socket unwatched for good.
    constexpr int kReadsPerCall = 1024;
    // A dataArrival handler may delete this link, or close and reopen it on a new socket; either
    // stops the loop.
    const QPointer<UdpLink> self = this;
    QUdpSocket* const socket = m_socket;
    for (int i = 0; i < kReadsPerCall; ++i) {
        if (!self || m_socket != socket || !socket->hasPendingDatagrams())
            return;
        const QNetworkDatagram d = socket->receiveDatagram();
        // Overwrites any datagram the last handler did not read.
        m_datagram = d.data();
        m_sender = dottedAddress(d.senderAddress());
        m_senderPort = quint16(d.senderPort());
        emit dataArrival(m_datagram.size());
    }
}

bool UdpLink::sendTo(const QString& host, quint16 port, const QString& text)
{
    return sendBytesTo(host, port, ContestLink::toWire(text));
}

bool UdpLink::sendBytesTo(const QString& host, quint16 port, const QByteArray& bytes)
{
    // A host name is not resolved: it gives a null address and is refused, as is port 0.
    const QHostAddress to(host.trimmed());
    if (to.isNull() || port == 0)
        return false;
    // After close(), the socket is reopened on the remembered port and address.
    if (!m_socket && !open(m_bindAddress))
        return false;
    if (m_socket->writeDatagram(bytes, to, port) != bytes.size()) {
        m_lastError = m_socket->error();
        return false;
    }
    return true;
}

QByteArray UdpLink::read()
{
    // Hands the datagram out and leaves it empty, so a second read() returns nothing.
    return std::exchange(m_datagram, QByteArray());
}

QString UdpLink::readText()
{
    return ContestLink::fromWire(read());
}

void UdpLink::close()
{
    if (!m_socket)
        return;
    QUdpSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->close();
    // deleteLater rather than delete, since close() may run inside one of this socket's own
    // signals.
    socket->deleteLater();
}

quint16 UdpLink::localPort() const
{
    // A requested port of 0 shows the port the system picked while open.
    return m_socket ? m_socket->localPort() : m_localPort;
}

UdpLink::State UdpLink::state() const
{
    return m_socket ? State::Open : State::Closed;
}

} // namespace tamsel::link
