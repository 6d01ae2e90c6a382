#pragma once
// The check of the day's copy of the data file. The start copies the file's
// bytes (SafetyCopies::makeDaily), which costs no more than copying a file;
// reading every page back through the cipher and SQLite's own check is left
// to this, on a thread of its own with a connection of its own, once the
// main window shows. A whole copy takes its daily name; a damaged one is
// removed, so that it is never offered in place of the data file, and the
// user is told that the data file is damaged and offered the newest daily
// copy (BackupRestore::offerDailyCopyForDamagedFile).

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class BackupRestore;
class DataModule;
class QThread;

class DailyCopyCheck : public QObject {
public:
    // Made right after the start, while the key the copy was made under is
    // the data file's key.
    DailyCopyCheck(DataModule* dm, BackupRestore* routines, QObject* parent = nullptr);
    // A check still running is stopped; its copy is removed (the next start
    // makes it again).
    ~DailyCopyCheck() override;

    // Starts checking the copy this start made. False when there is none.
    bool start();
    // Waits until the check has ended and its outcome is dealt with (the
    // question about a damaged file answered). True when the copy was whole.
    bool wait();

private:
    // In the object's thread, once: keeps or removes the copy and tells.
    void conclude();

    DataModule* dm_;
    BackupRestore* routines_;
    QString key_;
    QString pending_;
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> whole_{false};
    bool concluded_ = true;
};
