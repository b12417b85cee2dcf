#include "common/platform/instancebeacon.h"

#include "common/platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

namespace tamsel::platform {
namespace {

constexpr char kKnock[] = "show\n";

QString beaconPath(const QString& name, const QString& folder)
{
    // Local socket paths hold about a hundred bytes.
    constexpr qsizetype kLongestPath = 100;
    const QString user = userInstanceName(name);
    if (folder.isEmpty())
        return QDir::tempPath() + QStringLiteral("/%1.sock").arg(user);
    const QString inFolder = QDir(folder).filePath(QStringLiteral(".%1.sock").arg(user));
    if (QFile::encodeName(inFolder).size() < kLongestPath)
        return inFolder;
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(QDir(folder).absolutePath()),
                                                    QCryptographicHash::Sha1).toHex().left(16);
    return QDir::tempPath() + QStringLiteral("/%1-%2.sock").arg(user, QString::fromLatin1(key));
}

} // namespace

InstanceBeacon::InstanceBeacon(const QString& name, const QString& folder, QObject* parent)
    : QObject(parent)
    // One socket per user (and data folder): the uid keeps users apart in
    // the shared temporary folder, and only the owner may connect.
    , m_name(beaconPath(name, folder))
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
