#include "datafilelock.h"

#include <QFileInfo>
#include <QHash>
#include <QLockFile>

#include <memory>

namespace {

struct HeldLock {
    std::shared_ptr<QLockFile> file;
    int users = 0;
};

// The locks this process holds, by the absolute path of the lock file.
QHash<QString, HeldLock>& heldLocks()
{
    static QHash<QString, HeldLock> locks;
    return locks;
}

} // namespace

QString DataFileLock::lockPath(const QString& databasePath) { return databasePath + QStringLiteral(".lock"); }

QString DataFileLock::busyMessage()
{
    return QStringLiteral("Zelko家庭理财已经在使用这个数据文件，不能同时运行两个程序。\n请先关闭正在运行的程序，再重新启动。");
}

DataFileLock::DataFileLock(const QString& databasePath)
{
    const QString path = lockPath(databasePath);
    key_ = QFileInfo(path).absoluteFilePath();
    HeldLock& held = heldLocks()[key_];
    if (held.users == 0) {
        auto file = std::make_unique<QLockFile>(path);
        // The lock lives as long as the program: only a dead holder makes it stale.
        file->setStaleLockTime(0);
        if (!file->tryLock(0)) {
            busy_ = file->error() == QLockFile::LockFailedError;
            heldLocks().remove(key_);
            return;
        }
        held.file = std::move(file);
    }
    ++held.users;
    locked_ = true;
}

DataFileLock::~DataFileLock()
{
    if (!locked_)
        return;
    auto it = heldLocks().find(key_);
    if (it == heldLocks().end())
        return;
    if (--it->users == 0)
        heldLocks().erase(it); // unlocks and removes the file
}
