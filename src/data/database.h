#pragma once
// One connection to the encrypted database file (SQLCipher), with prepared
// statements cached by their text and every value bound as a parameter.

#include "money.h"
#include "queryresult.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;

struct SqlError {
    QString className;
    QString message;
    // SQLite's primary result code (SQLITE_FULL, SQLITE_CORRUPT, ...); 0 when
    // the error did not come from SQLite.
    int code = 0;
    bool isSet() const { return !message.isEmpty(); }
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The key of the family's data file in this program: the fixed database
    // password, or the raw key worked out from the family's data password
    // once the file has been unlocked with it. Every copy of the file
    // (backups, safety copies, compaction) is keyed with it.
    static QString password();
    // The fixed database password of a file without a data password.
    static QString fixedPassword();
    // Set once the family's file is unlocked with its data password, or
    // after the password is set, changed or removed; empty: the fixed one.
    static void setFamilyKey(const QString& key);

    // Opens and keys the file, then proves the key by reading the schema.
    // The key is a passphrase, or a raw key ("x'<64 hex digits>'").
    // With create=false a missing file is an error (the program never makes one).
    bool open(const QString& path, const QString& key, bool create = false);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    QString path() const { return path_; }
    sqlite3* handle() const { return db_; }

    const SqlError& lastError() const { return error_; }

    bool select(const QString& sql, const QVariantList& params, QueryResult* out);
    bool exec(const QString& sql, const QVariantList& params = {}, int* changes = nullptr);
    // Several statements separated by ';', no parameters (schema scripts).
    bool execScript(const QString& sql);

    QStringList tableNames();
    bool hasTable(const QString& name);

    // Nested transactions: the outermost begin/commit is a real transaction,
    // inner levels are savepoints. rollback() undoes the innermost level.
    bool begin();
    bool commit();
    bool rollback();
    int transactionDepth() const { return depth_; }
    // True when a statement failed since the outermost begin(): the unit of
    // work must be rolled back.
    bool transactionFailed() const { return failed_; }
    void markFailed() { if (depth_ > 0) failed_ = true; }

    static QVariant toStorage(const QVariant& v);

private:
    sqlite3_stmt* prepare(const QString& sql);
    bool bindAll(sqlite3_stmt* st, const QVariantList& params);
    void setError(const QString& cls, const QString& msg, int code = 0);
    void setSqliteError();
    void finalizeAll();

    sqlite3* db_ = nullptr;
    QString path_;
    SqlError error_;
    QHash<QString, sqlite3_stmt*> cache_;
    int depth_ = 0;
    bool failed_ = false;
};
