#include "phonenetwork.h"

#include <QNetworkInterface>

namespace PhoneNetwork {

bool isPrivate(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4); // an IPv4-mapped IPv6 address counts as IPv4
    if (isV4) {
        const QHostAddress a(v4);
        return a.isLoopback() || a.isInSubnet(QHostAddress(QStringLiteral("10.0.0.0")), 8)
               || a.isInSubnet(QHostAddress(QStringLiteral("172.16.0.0")), 12)
               || a.isInSubnet(QHostAddress(QStringLiteral("192.168.0.0")), 16);
    }
    return address.isLoopback() || address.isInSubnet(QHostAddress(QStringLiteral("fc00::")), 7);
}

QList<QHostAddress> homeAddresses()
{
    QList<QHostAddress> out;
    for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
        if (!(nif.flags() & QNetworkInterface::IsUp) || (nif.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : nif.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && isPrivate(a) && !a.isLoopback() && !out.contains(a))
                out.append(a);
        }
    }
    return out;
}

} // namespace PhoneNetwork
