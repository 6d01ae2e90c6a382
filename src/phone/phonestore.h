#pragma once
// What the phone page keeps in the family's file, beside the members: the
// paired devices (AC_Device, only a hash of each device's token) and the ids
// the page gave the entries it posted (AC_PhonePost), so that a retried post
// is booked once and a device changes only the entries it made. Every value
// is bound as a parameter. QtCore only.

#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

class DataModule;

namespace PhoneStore {

struct Device {
    qint64 id = 0;
    int user = 0;
    QString userName;
    QString name;
    QDateTime lastUse;
};

// Makes the two tables when the file lacks them. False when that failed (reported).
bool ensureTables(DataModule& dm);

// A new random token (256 bits, URL-safe text) and the hash that is stored.
QString newToken();
QString tokenHash(const QString& token);

// Stores a device of the member with the hash of its token; returns its id (0: failed).
qint64 addDevice(DataModule& dm, int user, const QString& name, const QString& token, const QDateTime& now);
// The device holding the token, when the member still exists and is not locked.
std::optional<Device> findByToken(DataModule& dm, const QString& token);
void touch(DataModule& dm, qint64 device, const QDateTime& now);
bool revoke(DataModule& dm, qint64 device);
QVector<Device> devices(DataModule& dm);

// The entry number booked for the page's id of an entry of that member, 0 when none.
qint64 bookedNumber(DataModule& dm, int user, const QString& postId);
// Records that the page's id booked the entry (inside the post's unit of work).
bool recordPost(DataModule& dm, int user, const QString& postId, qint64 number, qint64 device);
// Whether the device made the member's entry.
bool madeBy(DataModule& dm, int user, qint64 number, qint64 device);
// The entry numbers of the member that the device made, among the given ones.
QVector<qint64> madeByDevice(DataModule& dm, int user, qint64 device);

} // namespace PhoneStore
