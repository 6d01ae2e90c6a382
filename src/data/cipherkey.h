#pragma once
// The page key of an encrypted data file, worked out from its passphrase.
//
// The file is encrypted with the SQLCipher 3 settings: a 32-byte key made by
// PBKDF2-HMAC-SHA1 with 64,000 rounds over the passphrase and the 16-byte
// salt the file begins with. The library derives the same key, but through
// an HMAC object that is copied and freed on every round, which makes it the
// largest part of the program's start. Here the two HMAC pads are hashed once
// and each round copies a plain hash state; the key's two SHA-1 blocks are
// worked out side by side. SQLCipher takes the result as a raw key ("x'…'")
// and goes on from there exactly as with the passphrase (the HMAC key and the
// key of attached files come from it).

#include <QByteArray>

namespace CipherKey {

constexpr int kRounds = 64000;
constexpr int kKeyBytes = 32;
constexpr int kSaltBytes = 16;

// PBKDF2-HMAC-SHA1 of passphrase and salt over rounds, length bytes long.
QByteArray pbkdf2Sha1(const QByteArray& passphrase, const QByteArray& salt, int rounds, int length);

// The raw key for the file at path ("x'<64 hex digits>'"), or empty when
// the file has no salt to read (missing or shorter than a salt): the caller
// then gives the passphrase and lets the library make a new file's salt.
QByteArray rawKeyFor(const QString& path, const QByteArray& passphrase);

} // namespace CipherKey
