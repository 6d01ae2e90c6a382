#pragma once
// Only one copy of the program works on a data file at a time. The lock is a
// file beside the data file (QLockFile: process id and host name), so a copy
// that crashed on this computer leaves a stale lock that the next start takes
// over. A lock written on another computer (a data folder copied over or kept
// in a synchronised folder) cannot be proved stale from here: holder() says
// who wrote it and since when, and takeOver() removes it when the user says so.
//
// Within one process the lock is shared: the start-up takes it for the
// program's lifetime, and backup, restore, compaction and the version-1.0
// import take it again for their work, which then only counts a reference.

#include <QDateTime>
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

    // Who holds the data file, read from its lock file.
    struct Holder {
        qint64 pid = 0;
        QString host;
        QDateTime since; // when the lock was written
        bool otherComputer = false;
    };
    // The holder after isBusy(); empty otherwise.
    const Holder& holder() const { return holder_; }
    // Removes the lock file another computer left, so that the next
    // DataFileLock on the data file takes it. False when it stays.
    static bool takeOver(const QString& databasePath);
    // What the user is told of a lock from another computer, with the
    // question whether to take it over.
    static QString otherComputerQuestion(const Holder& holder);

    // The lock file of a data file ("Account.mdb" -> "Account.mdb.lock").
    static QString lockPath(const QString& databasePath);
    // What the second copy is told before it ends.
    static QString busyMessage();

private:
    QString key_;
    bool locked_ = false;
    bool busy_ = false;
    Holder holder_;
};
