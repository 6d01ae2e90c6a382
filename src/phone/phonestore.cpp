#include "phonestore.h"

#include "datamodule.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace PhoneStore {

namespace {
QString stamp(const QDateTime& t) { return t.toUTC().toString(Qt::ISODate); }
} // namespace

bool ensureTables(DataModule& dm)
{
    Database& db = dm.db();
    if (db.hasTable(QStringLiteral("AC_Device")) && db.hasTable(QStringLiteral("AC_PhonePost")))
        return true;
    return dm.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS AC_Device (ID INTEGER PRIMARY KEY, UserID INTEGER NOT NULL, "
                                  "Name VARCHAR(50), TokenHash VARCHAR(64) NOT NULL UNIQUE, Created TEXT, LastUse TEXT)"))
           && dm.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS AC_PhonePost (UserID INTEGER NOT NULL, PostID VARCHAR(64) NOT NULL, "
                                     "ActID INTEGER NOT NULL, DeviceID INTEGER NOT NULL, PRIMARY KEY (UserID, PostID))"))
           && dm.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS AC_PhonePost_entry ON AC_PhonePost(UserID, ActID)"));
}

QString newToken()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString tokenHash(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

qint64 addDevice(DataModule& dm, int user, const QString& name, const QString& token, const QDateTime& now)
{
    if (!dm.exec(QStringLiteral("INSERT INTO AC_Device (UserID, Name, TokenHash, Created, LastUse) VALUES (?, ?, ?, ?, ?)"),
                 {user, name, tokenHash(token), stamp(now), stamp(now)})
        || !dm.query(QStringLiteral("SELECT ID FROM AC_Device WHERE TokenHash = ?"), {tokenHash(token)})
        || dm.lastResult().isEmpty())
        return 0;
    return dm.lastResult().integer(0, "ID");
}

static QVector<Device> readDevices(DataModule& dm, const QString& where, const QVariantList& params)
{
    QVector<Device> out;
    if (!dm.query(QStringLiteral("SELECT d.ID, d.UserID, u.UserName, d.Name, d.LastUse FROM AC_Device d "
                                 "JOIN AC_User u ON u.UserID = d.UserID ")
                      + where,
                  params))
        return out;
    const QueryResult& r = dm.lastResult();
    for (int i = 0; i < r.size(); ++i)
        out.append(Device{r.integer(i, "ID"), int(r.integer(i, "UserID")), r.text(i, "UserName"), r.text(i, "Name"),
                          QDateTime::fromString(r.text(i, "LastUse"), Qt::ISODate).toLocalTime()});
    return out;
}

std::optional<Device> findByToken(DataModule& dm, const QString& token)
{
    if (token.isEmpty())
        return std::nullopt;
    const QVector<Device> found = readDevices(dm, QStringLiteral("WHERE d.TokenHash = ? AND u.LockFlag = 0 AND d.UserID <> 0"),
                                              {tokenHash(token)});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

void touch(DataModule& dm, qint64 device, const QDateTime& now)
{
    dm.exec(QStringLiteral("UPDATE AC_Device SET LastUse = ? WHERE ID = ?"), {stamp(now), device});
}

bool revoke(DataModule& dm, qint64 device)
{
    return dm.exec(QStringLiteral("DELETE FROM AC_Device WHERE ID = ?"), {device});
}

QVector<Device> devices(DataModule& dm)
{
    if (!dm.db().hasTable(QStringLiteral("AC_Device")))
        return {}; // never paired on this file
    return readDevices(dm, QStringLiteral("ORDER BY d.LastUse DESC"), {});
}

qint64 bookedNumber(DataModule& dm, int user, const QString& postId)
{
    if (!dm.query(QStringLiteral("SELECT ActID FROM AC_PhonePost WHERE UserID = ? AND PostID = ?"), {user, postId})
        || dm.lastResult().isEmpty())
        return 0;
    return dm.lastResult().integer(0, "ActID");
}

bool recordPost(DataModule& dm, int user, const QString& postId, qint64 number, qint64 device)
{
    return dm.exec(QStringLiteral("INSERT INTO AC_PhonePost (UserID, PostID, ActID, DeviceID) VALUES (?, ?, ?, ?)"),
                   {user, postId, number, device});
}

bool madeBy(DataModule& dm, int user, qint64 number, qint64 device)
{
    return dm.query(QStringLiteral("SELECT 1 FROM AC_PhonePost WHERE UserID = ? AND ActID = ? AND DeviceID = ?"),
                    {user, number, device})
           && !dm.lastResult().isEmpty();
}

QVector<qint64> madeByDevice(DataModule& dm, int user, qint64 device)
{
    QVector<qint64> out;
    if (dm.query(QStringLiteral("SELECT ActID FROM AC_PhonePost WHERE UserID = ? AND DeviceID = ?"), {user, device}))
        for (int i = 0; i < dm.lastResult().size(); ++i)
            out.append(dm.lastResult().integer(i, "ActID"));
    return out;
}

} // namespace PhoneStore
