#pragma once

// A host on the network flooding a UDP port: datagrams sent from another
// thread, so that they arrive while the receiver is busy reading, with the
// receiver's event loop turning until the flood is over.

#include "tests/support/eventwait.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tamsel::test {

// Datagrams numbered 0, 1, … or, with `payload`, all alike; sent from
// `from` (an address of the loopback net: 127.0.0.2 is another host there).
inline bool floodDatagrams(quint16 port, int count, const char* from = "127.0.0.1", const QByteArray& payload = {})
{
    std::atomic<bool> sent{false};
    std::thread flooder([port, count, from, payload, &sent] {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        ::bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof source);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < count; ++i) {
            const QByteArray d = payload.isEmpty() ? QByteArray::number(i) : payload;
            ::sendto(fd, d.constData(), size_t(d.size()), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            if (i % 100 == 99) // a pause now and then, so the reader keeps up and loses little
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::close(fd);
        sent = true;
    });
    const bool done = waitFor([&] { return sent.load(); }, 30000);
    flooder.join();
    return done;
}

} // namespace tamsel::test
