#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QUdpSocket;

namespace tamsel::link {

// The UDP socket of the judge registration: bound to a local port, it raises
// dataArrival once per datagram; the handler takes that datagram with read()
// (a datagram not read before the next one arrives is dropped). Lives on the
// program's UI thread.
//
// The local port is remembered across close(): a send on a closed socket
// binds it again first, so "close, then send" reopens on the bound port.
class UdpLink : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Open };

    explicit UdpLink(QObject* parent = nullptr);
    ~UdpLink() override;

    // Closes, remembers localPort and binds it (0: any port). False when the
    // port cannot be taken (lastError set, state Closed, no signal).
    bool bind(quint16 localPort, const QHostAddress& address = QHostAddress::AnyIPv4);

    // One datagram to host (a dotted address) and port; binds the remembered
    // local port first when closed. False when it could not be sent.
    bool sendTo(const QString& host, quint16 port, const QString& text);
    bool sendBytesTo(const QString& host, quint16 port, const QByteArray& bytes);

    // The datagram that raised the last dataArrival (empty after the first
    // read), and where it came from.
    QByteArray read();
    QString readText(); // read() decoded from GBK
    QString senderAddress() const { return m_sender; }
    quint16 senderPort() const { return m_senderPort; }

    void close(); // closing a closed socket does nothing
    State state() const;
    quint16 localPort() const; // the bound port while open, else the remembered one
    QAbstractSocket::SocketError lastError() const { return m_lastError; }

signals:
    void dataArrival(qint64 bytesTotal);
    void error(int code, const QString& description);

private:
    void onReadyRead();
    bool open(const QHostAddress& address);

    QUdpSocket* m_socket = nullptr;
    quint16 m_localPort = 0;
    QHostAddress m_bindAddress = QHostAddress(QHostAddress::AnyIPv4);
    QByteArray m_datagram;
    QString m_sender;
    quint16 m_senderPort = 0;
    QAbstractSocket::SocketError m_lastError = QAbstractSocket::UnknownSocketError;
};

} // namespace tamsel::link
