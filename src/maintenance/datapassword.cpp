#include "datapassword.h"

#include "backuprestore.h"
#include "compact.h"
#include "database.h"
#include "datamodule.h"
#include "passwordkey.h"
#include "safetycopies.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

namespace {

void removeWithJournal(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// A fresh salt naming the parameter set of new passwords.
QByteArray newSalt()
{
    QByteArray salt(PasswordKey::kSaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    salt[0] = char((static_cast<unsigned char>(salt.at(0)) & ~0x07) | PasswordKey::kCurrentSet);
    return salt;
}

bool opensWith(const QString& path, const QString& key)
{
    Database db;
    return db.open(path, key);
}

DataPassword::Outcome failed(const QString& why, const QString& copy = QString())
{
    DataPassword::Outcome o;
    o.message = QStringLiteral("数据文件密码未作修改：") + why;
    o.safetyCopy = copy;
    return o;
}

} // namespace

namespace DataPassword {

bool isSet() { return Database::password() != Database::fixedPassword(); }

QString keyIfOpens(const QString& path, const QString& password)
{
    const QString key = QString::fromLatin1(PasswordKey::rawKeyFor(path, password));
    return !key.isEmpty() && opensWith(path, key) ? key : QString();
}

Outcome change(DataModule& dm, const QString& password)
{
    const QString live = dm.databasePath();
    if (!dm.isConnected() || dm.db().transactionDepth() > 0)
        return failed(QStringLiteral("数据文件未连接。"));

    QString why;
    const QString copy = SafetyCopies::makeBefore(dm, QStringLiteral("password"), &why);
    if (copy.isEmpty())
        return failed(QStringLiteral("无法保存安全副本（") + why + QStringLiteral("）。"));

    const QString oldKey = Database::password();
    const QString tmp = dm.dataPath(QStringLiteral("Data/Account.rekey"));
    removeWithJournal(tmp);
    QByteArray salt;
    QString newKey = Database::fixedPassword();
    if (!password.isEmpty()) {
        salt = newSalt();
        newKey = QString::fromLatin1(PasswordKey::rawKey(password, salt));
        if (newKey.isEmpty())
            return failed(QStringLiteral("无法由密码生成密钥（内存不足？）。"), copy);
    }
    if (!PasswordKey::makeEmptyDatabase(tmp, newKey, salt, &why)) {
        removeWithJournal(tmp);
        return failed(QStringLiteral("无法创建 ") + tmp + QStringLiteral("（") + why + QStringLiteral("）。"), copy);
    }

    // Every row is written into the new file through a connection of its own.
    {
        Database src;
        bool ok = src.open(live, oldKey);
        if (ok) {
            QueryResult r;
            src.exec(QStringLiteral("PRAGMA cipher_default_compatibility = 3"));
            ok = src.exec(QStringLiteral("ATTACH DATABASE ? AS rekeyed KEY ?"), {tmp, newKey})
                 && src.select(QStringLiteral("SELECT sqlcipher_export('rekeyed')"), {}, &r);
            why = src.lastError().message;
            src.exec(QStringLiteral("DETACH DATABASE rekeyed"));
        } else {
            why = src.lastError().message;
        }
        if (!ok) {
            removeWithJournal(tmp);
            return failed(QStringLiteral("写入新文件失败（") + why + QStringLiteral("）。"), copy);
        }
    }

    // The new file must be whole, hold every row of the live one, and take
    // the new key only.
    const auto before = Compaction::rowCounts(live, oldKey);
    const bool sound = DatabaseCopy::isProgramDatabase(tmp, {}, newKey) && !before.isEmpty()
                       && Compaction::rowCounts(tmp, newKey) == before
                       && (password.isEmpty() || !opensWith(tmp, Database::fixedPassword()));
    if (!sound) {
        removeWithJournal(tmp);
        return failed(QStringLiteral("新文件校验失败。"), copy);
    }

    dm.disconnectDatabase();
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(live).constData()) != 0) {
        removeWithJournal(tmp);
        dm.connectDatabase();
        return failed(QStringLiteral("无法替换 ") + live + QStringLiteral("。"), copy);
    }
    Database::setFamilyKey(password.isEmpty() ? QString() : newKey);
    dm.connectDatabase();

    Outcome o;
    o.done = dm.isConnected();
    o.safetyCopy = copy;
    o.message = (password.isEmpty() ? QStringLiteral("数据文件密码已取消。") : QStringLiteral("数据文件密码已设置。"))
                + QStringLiteral("\n修改前的数据（仍用原来的密码打开）已另存为：") + copy;
    return o;
}

} // namespace DataPassword
