#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace tamsel::link {

// This computer's IP address as dotted text: the first IPv4 address of a
// running network interface other than loopback, else "127.0.0.1".
QString localAddress();
// Every such IPv4 address, in the order of the interfaces; empty when there is none.
QStringList localAddresses();

// An address as dotted text; IPv4 addresses seen through IPv6 lose the prefix.
QString dottedAddress(const QHostAddress& address);

} // namespace tamsel::link
