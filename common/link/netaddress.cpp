#include "common/link/netaddress.h"

#include <QNetworkInterface>

namespace tamsel::link {

QString localAddress()
{
    const QStringList addresses = localAddresses();
    return addresses.isEmpty() ? QStringLiteral("127.0.0.1") : addresses.first();
}

QStringList localAddresses()
{
    QStringList addresses;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        // Skips interfaces that are down, not running or loopback. The address checks below drop
        // non-IPv4 entries, loopback addresses and duplicates found on several interfaces.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback() && !addresses.contains(ip.toString()))
                addresses << ip.toString();
        }
    }
    return addresses;
}

QString dottedAddress(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

} // namespace tamsel::link
