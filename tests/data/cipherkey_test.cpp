#include "testdb.h"

#include "cipherkey.h"
#include "database.h"

#include <QFile>
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <sqlcipher/sqlite3.h>

// The published PBKDF2-HMAC-SHA1 vectors (RFC 6070), and passphrases longer
// than a SHA-1 block, checked against the library's own routine.
TEST(CipherKey, DerivesPbkdf2HmacSha1)
{
    const struct { QByteArray passphrase, salt; int rounds, length; const char* hex; } vectors[] = {
        {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {QByteArray("pass\0word", 9), QByteArray("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& v : vectors)
        EXPECT_EQ(CipherKey::pbkdf2Sha1(v.passphrase, v.salt, v.rounds, v.length).toHex(), QByteArray(v.hex))
            << v.passphrase.constData() << " " << v.rounds;

    for (const int size : {63, 64, 65, 200}) {
        const QByteArray passphrase(size, 'k');
        const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
        QByteArray expected(CipherKey::kKeyBytes, '\0');
        PKCS5_PBKDF2_HMAC_SHA1(passphrase.constData(), passphrase.size(),
                               reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(), 1000,
                               expected.size(), reinterpret_cast<unsigned char*>(expected.data()));
        EXPECT_EQ(CipherKey::pbkdf2Sha1(passphrase, salt, 1000, CipherKey::kKeyBytes).toHex(), expected.toHex())
            << size;
    }
}

// A file the library encrypted from the passphrase opens with the key worked
// out here, reads and writes, and still opens the library's way afterwards;
// a wrong passphrase still fails.
TEST(CipherKey, OpensWhatTheLibraryEncryptedAndTheOtherWayRound)
{
    TestFolder f;
    const QString path = f.path(QStringLiteral("library.db"));
    const QByteArray passphrase = Database::password().toUtf8();
    auto libraryOpen = [&](const char* sql) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        sqlite3_key(db, passphrase.constData(), passphrase.size());
        // The program's files keep the SQLCipher 3 settings (SQLCipher 4 needs telling).
        sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc;
    };
    ASSERT_EQ(libraryOpen("CREATE TABLE t (x); INSERT INTO t VALUES (1)"), SQLITE_OK);
    EXPECT_TRUE(CipherKey::rawKeyFor(path, passphrase).startsWith("x'"));

    Database db;
    ASSERT_TRUE(db.open(path, Database::password()));
    EXPECT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES (2)")));
    QueryResult r;
    ASSERT_TRUE(db.select(QStringLiteral("SELECT sum(x) FROM t"), {}, &r));
    EXPECT_EQ(r.value(0, 0).toInt(), 3);
    db.close();
    EXPECT_EQ(libraryOpen("INSERT INTO t VALUES (3)"), SQLITE_OK);
    EXPECT_FALSE(db.open(path, QStringLiteral("wrong")));

    // No salt to read: a missing or empty file is left to the library.
    EXPECT_TRUE(CipherKey::rawKeyFor(f.path(QStringLiteral("missing.db")), passphrase).isEmpty());
    QFile empty(f.path(QStringLiteral("empty.db")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_TRUE(CipherKey::rawKeyFor(empty.fileName(), passphrase).isEmpty());
    Database fresh;
    ASSERT_TRUE(fresh.open(empty.fileName(), Database::password(), true));
    EXPECT_TRUE(fresh.exec(QStringLiteral("CREATE TABLE t (x)")));
    fresh.close();
    ASSERT_TRUE(fresh.open(empty.fileName(), Database::password()));
}
