#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace tamsel::platform {

// Lets a second start of a program wake the running one: the first
// instance listens on a per-user local socket, a later start knocks.
class InstanceBeacon : public QObject {
    Q_OBJECT
public:
    // With a folder (the data folder the instance is keyed to) the socket
    // lies in it, or, when that path is too long for a local socket, in the
    // temporary folder under a name made of the user and the folder. Without
    // one it is the user's socket in the temporary folder.
    explicit InstanceBeacon(const QString& name, const QString& folder = {}, QObject* parent = nullptr);
    // The running instance: listen for knocks (a stale socket is replaced).
    bool listen();
    // A later start: tell the running instance; true when it answered.
    bool knock(int timeoutMs = 1000) const;
    // The socket's path.
    const QString& address() const { return m_name; }

signals:
    void knocked();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace tamsel::platform
