#pragma once

// A network of the test's own: the process moves into a new network
// namespace where only its loopback is up. There every 127.x.y.z address is
// a host of its own, the contest's fixed ports are free whatever else runs
// on the machine, and nothing the test sends can leave it. Programs the test
// starts (QProcess) are inside it too.
//
// Enter it before any thread exists, from a static initializer of the test:
//   const QString kNoPrivateNetwork = tamsel::test::enterPrivateNetwork();
// and skip with that reason when it is not empty.

#include <QString>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tamsel::test {

namespace detail {

inline bool writeProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

inline QString failed(const char* what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace detail

// Empty on success, else why the test cannot have a network of its own.
inline QString enterPrivateNetwork()
{
    if (::unshare(CLONE_NEWNET) != 0) {
        // Without the right to, a user namespace of our own gives it.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return detail::failed("unshare");
        if (!detail::writeProcFile("/proc/self/setgroups", "deny")
            || !detail::writeProcFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
            || !detail::writeProcFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
            return detail::failed("user namespace map");
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return detail::failed("socket");
    ifreq lo {};
    std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &lo) == 0;
    if (up) {
        lo.ifr_flags = short(lo.ifr_flags | IFF_UP);
        up = ::ioctl(fd, SIOCSIFFLAGS, &lo) == 0;
    }
    const QString why = up ? QString() : detail::failed("loopback up");
    ::close(fd);
    return why;
}

} // namespace tamsel::test
