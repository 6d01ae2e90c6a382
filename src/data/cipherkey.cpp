#include "cipherkey.h"

#include <QFile>
#include <QMutex>

// The plain SHA-1 state functions: a state can be copied as a value, which
// is what makes each round cheap.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <array>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Digest = std::array<unsigned char, SHA_DIGEST_LENGTH>;

struct HmacPads {
    SHA_CTX inner;
    SHA_CTX outer;
};

HmacPads padsOf(const QByteArray& passphrase)
{
    unsigned char key[SHA_CBLOCK] = {};
    if (passphrase.size() > SHA_CBLOCK)
        SHA1(reinterpret_cast<const unsigned char*>(passphrase.constData()), size_t(passphrase.size()), key);
    else
        std::memcpy(key, passphrase.constData(), size_t(passphrase.size()));
    unsigned char ipad[SHA_CBLOCK];
    unsigned char opad[SHA_CBLOCK];
    for (int i = 0; i < SHA_CBLOCK; ++i) {
        ipad[i] = key[i] ^ 0x36;
        opad[i] = key[i] ^ 0x5c;
    }
    HmacPads pads;
    SHA1_Init(&pads.inner);
    SHA1_Update(&pads.inner, ipad, sizeof ipad);
    SHA1_Init(&pads.outer);
    SHA1_Update(&pads.outer, opad, sizeof opad);
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(ipad, sizeof ipad);
    OPENSSL_cleanse(opad, sizeof opad);
    return pads;
}

// One block of PBKDF2 (block numbers count from 1).
Digest block(const HmacPads& pads, const QByteArray& salt, int rounds, quint32 number)
{
    const unsigned char be[4] = {static_cast<unsigned char>(number >> 24), static_cast<unsigned char>(number >> 16),
                                 static_cast<unsigned char>(number >> 8), static_cast<unsigned char>(number)};
    Digest u;
    SHA_CTX c = pads.inner;
    SHA1_Update(&c, salt.constData(), size_t(salt.size()));
    SHA1_Update(&c, be, sizeof be);
    SHA1_Final(u.data(), &c);
    c = pads.outer;
    SHA1_Update(&c, u.data(), u.size());
    SHA1_Final(u.data(), &c);
    Digest t = u;
    for (int r = 1; r < rounds; ++r) {
        c = pads.inner;
        SHA1_Update(&c, u.data(), u.size());
        SHA1_Final(u.data(), &c);
        c = pads.outer;
        SHA1_Update(&c, u.data(), u.size());
        SHA1_Final(u.data(), &c);
        for (size_t i = 0; i < t.size(); ++i)
            t[i] ^= u[i];
    }
    OPENSSL_cleanse(&c, sizeof c);
    OPENSSL_cleanse(u.data(), u.size());
    return t;
}

} // namespace

QByteArray CipherKey::pbkdf2Sha1(const QByteArray& passphrase, const QByteArray& salt, int rounds, int length)
{
    if (length <= 0 || rounds <= 0)
        return QByteArray();
    HmacPads pads = padsOf(passphrase);
    const int blocks = (length + SHA_DIGEST_LENGTH - 1) / SHA_DIGEST_LENGTH;
    std::vector<Digest> digests(static_cast<size_t>(blocks));
    // The blocks are independent: the second (of a 32-byte key) is worked out
    // on another thread while this one does the first.
    std::thread helper;
    if (blocks > 1)
        helper = std::thread([&] {
            for (int b = 1; b < blocks; ++b)
                digests[size_t(b)] = block(pads, salt, rounds, quint32(b + 1));
        });
    digests[0] = block(pads, salt, rounds, 1);
    if (helper.joinable())
        helper.join();
    QByteArray out;
    out.reserve(blocks * SHA_DIGEST_LENGTH);
    for (Digest& d : digests) {
        out.append(reinterpret_cast<const char*>(d.data()), int(d.size()));
        OPENSSL_cleanse(d.data(), d.size());
    }
    OPENSSL_cleanse(&pads, sizeof pads);
    out.truncate(length);
    return out;
}

QByteArray CipherKey::rawKeyFor(const QString& path, const QByteArray& passphrase)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray salt = file.read(kSaltBytes);
    if (salt.size() != kSaltBytes)
        return QByteArray();
    // A start opens the same file more than once (to learn which key it
    // takes, then for good): the last key worked out is kept.
    static QMutex lastLock;
    static QByteArray lastSalt, lastPassphrase, lastRawKey;
    const QMutexLocker locker(&lastLock);
    if (salt == lastSalt && passphrase == lastPassphrase)
        return lastRawKey;
    QByteArray key = pbkdf2Sha1(passphrase, salt, kRounds, kKeyBytes);
    QByteArray spec = QByteArrayLiteral("x'") + key.toHex() + QByteArrayLiteral("'");
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    lastSalt = salt;
    lastPassphrase = passphrase;
    lastRawKey = spec;
    return spec;
}
