#pragma once

// Clients of the relay's phone port below the browser: a plain HTTP
// exchange, and a judge page reduced to its WebSocket messages, each from a
// loopback address of its own choosing (127.0.0.x), so that many "phones"
// can come from many hosts.

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

namespace tamsel::test {

// Sends `request` from `fromHost` to 127.0.0.1:port and returns all that
// comes back until the relay closes (or `ms` passes).
QByteArray httpExchange(const QString& fromHost, quint16 port, const QByteArray& request, int ms = 10000);
// The status of an HTTP response ("HTTP/1.1 403 …" → 403), 0 if none.
int httpStatus(const QByteArray& response);

class RawPhone : public QObject {
    Q_OBJECT
public:
    explicit RawPhone(const QString& fromHost, QObject* parent = nullptr);

    // Opens the page's WebSocket at `path` ("/j/<code>/ws", "?k=<key>"),
    // with the Host and Origin a page on http://judge.test:<port> sends.
    // Waits for the relay's answer: true when it upgraded.
    bool open(quint16 port, const QByteArray& path, const QByteArray& origin = {}, int ms = 10000);
    int status() const { return m_status; } // 101 when upgraded

    void send(const QByteArray& text);
    void beat() { send(R"({"t":"hb"})"); }
    // A tap; the beat is the last one heard.
    void vote(bool agree, int id);

    // Waits for the relay's seat message: the number, or 0 if the socket closed first.
    int waitSeat(int ms = 10000);
    // Waits for a message of type `t` ("ok", "no", "text", "hb") among those
    // from index `from` of `messages` on; the first such, or empty.
    QJsonObject waitMessage(const QString& type, qsizetype from, int ms = 10000);
    // Waits until the relay closed the socket; its close code (0 if it never did).
    int waitClosed(int ms = 10000);

    int number() const { return m_seat.value(QStringLiteral("n")).toInt(); }
    QString key() const { return m_seat.value(QStringLiteral("k")).toString(); }
    bool closed() const { return m_closeCode != 0 || m_socket.state() == QAbstractSocket::UnconnectedState; }
    QList<QJsonObject> messages;
    void abort() { m_socket.abort(); }

private:
    void onData();
    bool readFrame();

    QTcpSocket m_socket;
    QByteArray m_buffer;
    bool m_upgraded = false;
    int m_status = 0;
    int m_closeCode = 0;
    qint64 m_beat = 0;
    QJsonObject m_seat;
};

} // namespace tamsel::test
