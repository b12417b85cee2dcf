#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QTimer>

namespace tamsel::link {

// A socket we are done with, already asked to close: it is deleted once it
// is closed, or after a few seconds if the peer never lets it close.
// Works for any socket with state(), abort() and disconnected() (QTcpSocket,
// QWebSocket).
template <typename Socket>
void deleteWhenClosed(Socket* socket)
{
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    QObject::connect(socket, &Socket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(3000, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

} // namespace tamsel::link
