#pragma once
// The page key of a data file that has a family data password.
//
// The key is worked out from the password with Argon2id and given to the
// cipher as a raw key ("x'<64 hex digits>'"). What it is worked out with has
// to be readable before the key is known, and has to travel with every copy
// of the file (backups, safety copies, a file carried to another computer),
// so it lives in the only part of an encrypted file that is not encrypted:
// its first 16 bytes, the cipher's salt.
//
// - The whole salt is Argon2id's salt.
// - The low three bits of its first byte name the set of work parameters
//   (memory, rounds, lanes) from the table below. The cipher draws the salt
//   at random when it makes a file, so a new file is made until its salt
//   names the set wanted (one try in eight, each a tiny empty file).
//
// A file without a password has a random salt too; which key a file takes is
// learned by trying the fixed key first.

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace PasswordKey {

struct Parameters {
    quint32 memoryKiB;
    quint32 rounds;
    quint32 lanes;
};

constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

// The set that new passwords are given (chosen for about 0.4 s here).
constexpr int kCurrentSet = 1;

// The work parameters of a set number (0..7); {0,0,0} for a set not in use.
Parameters parametersOf(int set);
// The set a salt names.
int setOf(const QByteArray& salt);

// Argon2id of password and salt with the parameters its salt names, as a
// raw key for the cipher ("x'…'"). Empty when the salt names no set in use
// or the derivation fails.
QByteArray rawKey(const QString& password, const QByteArray& salt);
// The same for the file at path (its first 16 bytes); empty without a salt.
QByteArray rawKeyFor(const QString& path, const QString& password);
// The salt of the file at path, or empty.
QByteArray saltOf(const QString& path);

// Makes an empty database at path (replacing what is there) keyed with key.
// A raw key's file carries salt, so that the key still follows from the
// password (a copy keeps the salt of the file it copies); a passphrase's
// file is left empty for the cipher to salt. False with *error on failure.
bool makeEmptyDatabase(const QString& path, const QString& key, const QByteArray& salt, QString* error = nullptr);
// Keys the connection db, just opened on a new file at path and not yet
// read, with key; a raw key's file is made to carry salt.
void keyNewFile(sqlite3* db, const QString& path, const QString& key, const QByteArray& salt);

// True when key is a raw key ("x'…'") rather than a passphrase.
bool isRawKey(const QString& key);

} // namespace PasswordKey
