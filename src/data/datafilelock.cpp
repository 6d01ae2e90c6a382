#include "datafilelock.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSysInfo>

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
            if (busy_) {
                QString app;
                file->getLockInfo(&holder_.pid, &holder_.host, &app);
                holder_.since = QFileInfo(path).lastModified();
                holder_.otherComputer = !holder_.host.isEmpty() && holder_.host != QSysInfo::machineHostName();
            }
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

bool DataFileLock::takeOver(const QString& databasePath)
{
    const QString path = lockPath(databasePath);
    // Never a lock this process holds itself.
    if (heldLocks().contains(QFileInfo(path).absoluteFilePath()))
        return false;
    return QFile::remove(path) || !QFileInfo::exists(path);
}

QString DataFileLock::otherComputerQuestion(const Holder& holder)
{
    return QStringLiteral("数据文件正被另一台计算机上的Zelko家庭理财使用：\n计算机：") + holder.host
           + QStringLiteral("\n进程号：") + QString::number(holder.pid) + QStringLiteral("\n开始时间：")
           + holder.since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
           + QStringLiteral("\n\n如果那台计算机上的程序已经关闭（例如它意外中止，或者这个数据文件夹是从那台计算机复制或同步过来的），"
                            "可以由本机接管数据文件。\n警告：如果那台计算机上的程序仍在使用这个数据文件，接管后两边的修改会互相覆盖，数据将会丢失！"
                            "\n\n是否接管这个数据文件？");
}
