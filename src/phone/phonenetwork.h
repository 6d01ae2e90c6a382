#pragma once
// The addresses the phone service may listen on and answer: loopback and the
// private ranges of a home network, never a public address. QtNetwork only.

#include <QHostAddress>
#include <QList>

namespace PhoneNetwork {

// Loopback, 10/8, 172.16/12, 192.168/16, IPv6 unique-local (fc00::/7).
bool isPrivate(const QHostAddress& address);
// This computer's private IPv4 addresses on its network interfaces (no loopback).
QList<QHostAddress> homeAddresses();

} // namespace PhoneNetwork
