#include "passwordkey.h"

#include <QFile>

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>

#include <argon2.h>
#include <openssl/crypto.h>

namespace PasswordKey {

Parameters parametersOf(int set)
{
    // A stored set never changes: files made with it must keep opening.
    // A stronger set for new passwords gets a new number.
    switch (set) {
    case 1:
        return {64 * 1024, 3, 1};
    default:
        return {0, 0, 0};
    }
}

int setOf(const QByteArray& salt) { return salt.isEmpty() ? -1 : (static_cast<unsigned char>(salt.at(0)) & 0x07); }

QByteArray rawKey(const QString& password, const QByteArray& salt)
{
    if (salt.size() != kSaltBytes)
        return QByteArray();
    const Parameters p = parametersOf(setOf(salt));
    if (p.memoryKiB == 0)
        return QByteArray();
    QByteArray secret = password.toUtf8();
    QByteArray key(kKeyBytes, '\0');
    const int rc = argon2id_hash_raw(p.rounds, p.memoryKiB, p.lanes, secret.constData(), size_t(secret.size()),
                                     salt.constData(), size_t(salt.size()), key.data(), size_t(key.size()));
    OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    if (rc != ARGON2_OK) {
        OPENSSL_cleanse(key.data(), size_t(key.size()));
        return QByteArray();
    }
    QByteArray raw = QByteArrayLiteral("x'") + key.toHex() + QByteArrayLiteral("'");
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    return raw;
}

QByteArray saltOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray salt = file.read(kSaltBytes);
    return salt.size() == kSaltBytes ? salt : QByteArray();
}

QByteArray rawKeyFor(const QString& path, const QString& password) { return rawKey(password, saltOf(path)); }

void keyNewFile(sqlite3* db, const QString& path, const QString& key, const QByteArray& salt)
{
    const QByteArray k = key.toUtf8();
    if (!isRawKey(key) || salt.size() != kSaltBytes) {
        sqlite3_key(db, k.constData(), k.size());
        return;
    }
    // SQLCipher 4 takes the salt of a new file from "PRAGMA cipher_salt".
    // SQLCipher 3 has no such pragma (it ignores it) but reads a file's salt
    // from its first bytes when it is keyed, drawing a new one only when
    // there are none: so the file holds the salt while it is keyed and is
    // emptied before anything is read, and its first page is written with it.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(salt);
        file.close();
    }
    sqlite3_key(db, k.constData(), k.size());
    QFile::resize(path, 0);
    sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
    const QByteArray pragma = QByteArrayLiteral("PRAGMA cipher_salt = \"x'") + salt.toHex() + QByteArrayLiteral("'\"");
    sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
}

bool makeEmptyDatabase(const QString& path, const QString& key, const QByteArray& salt, QString* error)
{
    QFile::remove(path + QStringLiteral("-journal"));
    QFile empty(path);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = empty.errorString();
        return false;
    }
    empty.close();
    if (!isRawKey(key))
        return true;
    sqlite3* db = nullptr;
    const QByteArray p = QFile::encodeName(path);
    int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        keyNewFile(db, path, key, salt);
        // Writing the first page fixes the salt in the file.
        rc = sqlite3_exec(db,
                          "PRAGMA cipher_compatibility = 3; CREATE TABLE salt_kept (x); DROP TABLE salt_kept",
                          nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK && error)
        *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(db);
    return rc == SQLITE_OK && saltOf(path) == salt;
}

bool isRawKey(const QString& key)
{
    return key.size() == 2 * kKeyBytes + 3 && key.startsWith(QLatin1String("x'")) && key.endsWith(QLatin1Char('\''));
}

} // namespace PasswordKey
