#pragma once

#include "common/link/tcplink.h"

#include <QObject>

#include <vector>

namespace tamsel::link {

// A growing array of TCP sockets, as the big screen and the relay keep them:
// element 0 listens, the others are connections accepted on demand. Elements
// are never removed while the array lives; a closed element can be taken for
// a later connection. The events of every element arrive with its index.
//
// Typical connection request handler (big screen):
//   connect(&sock, &SocketArray::connectionRequest, [&](int, int id) {
//       int i = sock.highestClosed();
//       if (i == 0) i = sock.add();
//       sock[i].accept(id);
//       sock[i].send(ContestLink::linkGreeting());
//   });
class SocketArray : public QObject {
    Q_OBJECT
public:
    explicit SocketArray(QObject* parent = nullptr); // starts with element 0

    int size() const { return int(m_links.size()); }
    int highest() const { return size() - 1; }
    TcpLink& operator[](int index) { return *m_links.at(std::size_t(index)); }
    const TcpLink& operator[](int index) const { return *m_links.at(std::size_t(index)); }
    TcpLink* at(int index) const; // nullptr when out of range

    // Adds an element and returns its index.
    int add();

    // The highest index from 1 up whose socket is closed, 0 when there is none.
    int highestClosed() const;

    // Closes every element (element 0 stops listening too).
    void closeAll();

signals:
    void connectionRequest(int index, int requestId);
    void dataArrival(int index, qint64 bytesTotal);
    void connected(int index);
    void closed(int index);
    void error(int index, int code, const QString& description);

private:
    std::vector<TcpLink*> m_links; // children of this
};

} // namespace tamsel::link
