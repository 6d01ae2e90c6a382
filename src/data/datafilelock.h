#pragma once
// Only one copy of the program works on a data file at a time. The lock is a
// file beside the data file (QLockFile: process id and host name), so a copy
// that crashed leaves a stale lock that the next start takes over.
//
// Within one process the lock is shared: the start-up takes it for the
// program's lifetime, and backup, restore, compaction and the version-1.0
// import take it again for their work, which then only counts a reference.

#include <QString>

class DataFileLock {
public:
    explicit DataFileLock(const QString& databasePath);
    ~DataFileLock();
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;

    // False when another copy of the program holds the data file, or when
    // the lock file cannot be written (see isBusy()).
    bool isLocked() const { return locked_; }
    // True when another copy of the program holds the data file.
    bool isBusy() const { return busy_; }

    // The lock file of a data file ("Account.mdb" -> "Account.mdb.lock").
    static QString lockPath(const QString& databasePath);
    // What the second copy is told before it ends.
    static QString busyMessage();

private:
    QString key_;
    bool locked_ = false;
    bool busy_ = false;
};
