#include "common/platform/instancebeacon.h"

#include "common/platform/singleinstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace tamsel::platform {
namespace {

constexpr char kKnock[] = "show\n";

} // namespace

InstanceBeacon::InstanceBeacon(const QString& name, QObject* parent)
    : QObject(parent)
    // One socket per user, in the user's own runtime folder: another user
    // can neither take the name first nor be woken (the uid also keeps the
    // shared temporary folder apart).
    , m_name(runtimeFolder() + QStringLiteral("/%1-%2.sock").arg(name).arg(getuid()))
{
}

bool InstanceBeacon::listen()
{
    if (m_server == nullptr) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* peer = m_server->nextPendingConnection()) {
                connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
                connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                    if (peer->readAll().startsWith(QByteArray(kKnock, sizeof kKnock - 1)))
                        emit knocked();
                    peer->disconnectFromServer();
                });
            }
        });
    }
    if (m_server->isListening())
        return true;
    // We hold the single-instance lock, so a socket file left here is stale.
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

bool InstanceBeacon::knock(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kKnock, sizeof kKnock - 1);
    return socket.waitForBytesWritten(timeoutMs);
}

} // namespace tamsel::platform
