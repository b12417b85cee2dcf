/*
 * Speaks to the relay's phone port over plain TCP from a chosen loopback source, without a
 * browser. RawPhone binds its socket at construction, and open performs the WebSocket handshake.
 * After that, onData is the entry for all incoming bytes: it reads the HTTP status until the
 * upgrade, then cuts whole frames into seat, beat, messages and close code. The wait methods poll
 * those through waitFor while the event loop runs.
 */
#include "tests/support/rawphone.h"

#include "tests/support/eventwait.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtEndian>

namespace tamsel::test {
namespace {

const QString kServer = QStringLiteral("127.0.0.1");

// Port 0 lets the system choose the port while the host stays fromHost. The wait ends on either
// connected or unconnected, so a refused connection fails at once instead of after ms.
bool connectFrom(QTcpSocket& socket, const QString& fromHost, quint16 port, int ms)
{
    if (!socket.bind(QHostAddress(fromHost), 0))
        return false;
    socket.connectToHost(kServer, port);
    return waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState
                             || socket.state() == QAbstractSocket::UnconnectedState; },
               ms)
        && socket.state() == QAbstractSocket::ConnectedState;
}

} // namespace

QByteArray httpExchange(const QString& fromHost, quint16 port, const QByteArray& request, int ms)
{
    QTcpSocket socket;
    if (!connectFrom(socket, fromHost, port, ms))
        return {};
    QByteArray answer;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    socket.write(request);
    waitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    // The final readAll picks up bytes still buffered when the peer closed, so a quick reply
    // followed by a close is not lost.
    return answer + socket.readAll();
}

int httpStatus(const QByteArray& response)
{
    // "HTTP/1.1 403 Forbidden" gives mid(9, 3) = "403", so 403; another protocol or a reply under
    // 12 bytes gives 0.
    if (!response.startsWith("HTTP/1.1 ") || response.size() < 12)
        return 0;
    return response.mid(9, 3).toInt();
}

RawPhone::RawPhone(const QString& fromHost, QObject* parent)
    : QObject(parent)
{
    m_socket.bind(QHostAddress(fromHost), 0);
    connect(&m_socket, &QTcpSocket::readyRead, this, &RawPhone::onData);
}

bool RawPhone::open(quint16 port, const QByteArray& path, const QByteArray& origin, int ms)
{
    const QByteArray host = "judge.test:" + QByteArray::number(port);
    m_socket.connectToHost(kServer, port);
    if (!waitFor([&] { return m_socket.state() == QAbstractSocket::ConnectedState
                           || m_socket.state() == QAbstractSocket::UnconnectedState; },
            ms)
        || m_socket.state() != QAbstractSocket::ConnectedState)
        return false;
    QByteArray nonce(16, '\0');
    for (char& c : nonce)
        c = char(QRandomGenerator::global()->bounded(256));
    m_socket.write("GET " + path + " HTTP/1.1\r\nHost: " + host
        + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: "
        + nonce.toBase64() + "\r\nOrigin: " + (origin.isEmpty() ? "http://" + host : origin) + "\r\n\r\n");
    // If the socket closes before the header block ends, the status comes from whatever partial
    // reply the buffer holds.
    waitFor([&] { return m_status != 0 || m_socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    if (m_status == 0)
        m_status = httpStatus(m_buffer);
    return m_status == 101;
}

void RawPhone::send(const QByteArray& text)
{
    QByteArray frame;
    frame += char(0x81); // a whole text message
    // Client frames set the mask bit 0x80. A 10-byte text gives 0x81 0x8A; a 300-byte text gives
    // 0x81 0xFE 0x01 0x2C, with the length in two big-endian bytes after the marker 126.
    if (text.size() < 126) {
        frame += char(0x80 | text.size());
    } else {
        frame += char(0x80 | 126);
        frame += char((text.size() >> 8) & 0xff);
        frame += char(text.size() & 0xff);
    }
    const quint32 mask = QRandomGenerator::global()->generate();
    char maskBytes[4];
    qToBigEndian(mask, maskBytes);
    frame.append(maskBytes, 4);
    // Payload byte i is XORed with mask byte i % 4, and the mask goes out in big-endian order just
    // before the payload.
    for (qsizetype i = 0; i < text.size(); ++i)
        frame += char(text[i] ^ maskBytes[i % 4]);
    m_socket.write(frame);
    m_socket.flush();
}

void RawPhone::vote(bool agree, int id)
{
    // The s field echoes the last numeric s that any relay message carried, or 0 before any.
    send(QJsonDocument(QJsonObject{{QStringLiteral("t"), QStringLiteral("vote")},
                           {QStringLiteral("v"), agree ? QStringLiteral("y") : QStringLiteral("n")},
                           {QStringLiteral("id"), id}, {QStringLiteral("s"), m_beat}})
             .toJson(QJsonDocument::Compact));
}

void RawPhone::onData()
{
    m_buffer += m_socket.readAll();
    if (!m_upgraded) {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        m_status = httpStatus(m_buffer);
        // Without 101, the bytes stay in the buffer and m_upgraded stays false, so no frame is
        // ever read.
        if (m_status != 101)
            return;
        m_upgraded = true;
        // Frame bytes that arrived in the same read as the header stay in the buffer for
        // readFrame.
        m_buffer.remove(0, end + 4);
    }
    while (readFrame()) {
    }
}

// Consumes one complete frame per call. When the buffer is too short for the header or the
// payload, it removes nothing and returns false, which ends onData's loop. Length byte 126 means
// two more length bytes follow, e.g. 0x01 0x2C = 300 with the payload at offset 4; 127 means eight
// length bytes and offset 10.
bool RawPhone::readFrame()
{
    if (m_buffer.size() < 2)
        return false;
    const auto byte = [&](qsizetype i) { return quint8(m_buffer[i]); };
    const int opcode = byte(0) & 0x0f;
    qsizetype length = byte(1) & 0x7f;
    qsizetype at = 2;
    if (length == 126) {
        if (m_buffer.size() < 4)
            return false;
        length = (qsizetype(byte(2)) << 8) | byte(3);
        at = 4;
    } else if (length == 127) {
        if (m_buffer.size() < 10)
            return false;
        length = 0;
        for (int i = 2; i < 10; ++i)
            length = (length << 8) | byte(i);
        at = 10;
    }
    if (m_buffer.size() < at + length)
        return false;
    const QByteArray payload = m_buffer.mid(at, length);
    m_buffer.remove(0, at + length);
    if (opcode == 0x1) {
        const QJsonObject message = QJsonDocument::fromJson(payload).object();
        const QString type = message.value(QStringLiteral("t")).toString();
        if (type == QStringLiteral("seat"))
            m_seat = message;
        if (message.contains(QStringLiteral("s")) && message.value(QStringLiteral("s")).isDouble())
            m_beat = qint64(message.value(QStringLiteral("s")).toDouble());
        messages << message;
    } else if (opcode == 0x8) {
        // A close payload of 0x03 0xE8 gives 1000; a payload under two bytes gives 1005. A nonzero
        // code makes closed() true.
        m_closeCode = payload.size() >= 2 ? (int(quint8(payload[0])) << 8) | quint8(payload[1]) : 1005;
        m_socket.disconnectFromHost();
    }
    return true;
}

int RawPhone::waitSeat(int ms)
{
    // If the socket closes first, the seat stays empty and number() yields 0.
    waitFor([&] { return !m_seat.isEmpty() || closed(); }, ms);
    return number();
}

QJsonObject RawPhone::waitMessage(const QString& type, qsizetype from, int ms)
{
    QJsonObject found;
    waitFor(
        [&] {
            for (qsizetype i = from; i < messages.size() && found.isEmpty(); ++i)
                if (messages[i].value(QStringLiteral("t")).toString() == type)
                    found = messages[i];
            return !found.isEmpty() || closed();
        },
        ms);
    return found;
}

int RawPhone::waitClosed(int ms)
{
    waitFor([&] { return closed(); }, ms);
    return m_closeCode;
}

} // namespace tamsel::test
