#include "safetycopies.h"

#include "backuprestore.h"
#include "datamodule.h"
#include "registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Removes all but the newest `keep` files of the folder matching the pattern.
// The dated names sort by their date.
void keepNewest(const QString& folder, const QString& pattern, int keep)
{
    QDir dir(folder);
    const QStringList names = dir.entryList({pattern}, QDir::Files, QDir::Name | QDir::Reversed);
    for (int i = keep; i < names.size(); ++i)
        QFile::remove(dir.filePath(names[i]));
}

bool copyLive(DataModule& dm, const QString& target, QString* error, int* cause = nullptr)
{
    QString why;
    const bool ok = dm.isConnected() ? DatabaseCopy::copyTo(dm.db(), target, &why, {}, cause)
                                     : DatabaseCopy::copyFile(dm.databasePath(), target, &why, {}, cause);
    if (!ok && error)
        *error = why;
    return ok;
}

const QString kPart = QStringLiteral(".part");

// The file's bytes into a new file at `to` (0600), flushed to the disk.
// False when it could not be written whole (nothing is left behind then).
bool copyBytes(const QString& from, const QString& to)
{
    QFile in(from);
    QFile out(to);
    QFile::remove(to);
    if (!in.open(QIODevice::ReadOnly)
        || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    bool ok = true;
    for (qint64 n; ok && (n = in.read(buffer.data(), buffer.size())) != 0;)
        ok = n > 0 && out.write(buffer.constData(), n) == n;
    ok = ok && out.flush();
#ifdef Q_OS_UNIX
    ok = ok && ::fsync(out.handle()) == 0;
#endif
    out.close();
    if (!ok)
        QFile::remove(to);
    return ok;
}

// Puts a rename in the folder on the disk.
void syncFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

QString dailyPattern(const DataModule& dm)
{
    const QFileInfo live(dm.databasePath());
    return live.completeBaseName() + QStringLiteral("-????????.") + live.suffix();
}

} // namespace

namespace SafetyCopies {

QString beforePath(const DataModule& dm, const QString& what, const QDateTime& when)
{
    const QFileInfo live(dm.databasePath());
    return live.absolutePath() + QLatin1Char('/') + live.completeBaseName() + QStringLiteral(".before-") + what
           + QLatin1Char('-') + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('.') + live.suffix();
}

QString damagedPath(const DataModule& dm, const QDateTime& when)
{
    const QFileInfo live(dm.databasePath());
    return live.absolutePath() + QLatin1Char('/') + live.completeBaseName() + QStringLiteral(".damaged-")
           + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('.') + live.suffix();
}

QString makeBefore(DataModule& dm, const QString& what, QString* error)
{
    // The day from the program's clock, the time of day from the system.
    const QDateTime when(Clock::today(), QTime::currentTime());
    const QString path = beforePath(dm, what, when);
    if (!copyLive(dm, path, error))
        return QString();
    keepNewestBefore(dm, what);
    return path;
}

void keepNewestBefore(const DataModule& dm, const QString& what)
{
    const QFileInfo live(dm.databasePath());
    keepNewest(live.absolutePath(),
               live.completeBaseName() + QStringLiteral(".before-") + what + QStringLiteral("-*.") + live.suffix(),
               kKeepBefore);
}

QString whereNote(const QString& path)
{
    return QStringLiteral("原来的数据已另存为：") + QDir::toNativeSeparators(path);
}

QString dailyFolder(const DataModule& dm) { return dm.dataFolder() + QStringLiteral("Backup/"); }

QString dailyPath(const DataModule& dm, const QDate& day)
{
    const QFileInfo live(dm.databasePath());
    return dailyFolder(dm) + live.completeBaseName() + QLatin1Char('-') + day.toString(QStringLiteral("yyyyMMdd"))
           + QLatin1Char('.') + live.suffix();
}

QString newestDaily(const DataModule& dm)
{
    const QFileInfo live(dm.databasePath());
    QDir dir(dailyFolder(dm));
    const QStringList names = dir.entryList({live.completeBaseName() + QStringLiteral("-????????.") + live.suffix()},
                                            QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString& name : names)
        if (dailyDate(name).isValid())
            return dir.filePath(name);
    return QString();
}

QDate dailyDate(const QString& path)
{
    const QString base = QFileInfo(path).completeBaseName();
    return QDate::fromString(base.right(8), QStringLiteral("yyyyMMdd"));
}

QString makeDaily(DataModule& dm, const QDate& today)
{
    if (!Registry::dailySafetyCopy())
        return QString();
    const QString path = dailyPath(dm, today);
    if (QFileInfo::exists(path) || !QDir().mkpath(dailyFolder(dm)))
        return QString();
    // A read transaction on the program's own connection: nothing can write
    // the file while its bytes are read (the single-copy lock keeps other
    // copies of the program away; this keeps everything else out too).
    sqlite3* db = dm.isConnected() ? dm.db().handle() : nullptr;
    const bool began = db && sqlite3_get_autocommit(db);
    if (began)
        sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    const QString part = path + kPart;
    const bool copied = copyBytes(dm.databasePath(), part);
    if (began && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return copied ? part : QString();
}

QString pendingDaily(const DataModule& dm)
{
    QDir dir(dailyFolder(dm));
    const QStringList names = dir.entryList({dailyPattern(dm) + kPart}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString& name : names)
        if (dailyDate(name.chopped(kPart.size())).isValid())
            return dir.filePath(name);
    return QString();
}

bool keepDaily(const DataModule& dm, const QString& pending)
{
    const QString daily = pending.chopped(kPart.size());
    if (!pending.endsWith(kPart) || QFileInfo::exists(daily) || !QFile::rename(pending, daily)) {
        QFile::remove(pending);
        return false;
    }
    syncFolder(dailyFolder(dm));
    keepNewest(dailyFolder(dm), dailyPattern(dm), kKeepDaily);
    return true;
}

QString damagedOffer(const QString& daily, const QString& damagedCopy)
{
    return QStringLiteral("数据文件已损坏，但Backup文件夹中有") + dailyDate(daily).toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral("的每日备份：\n") + QDir::toNativeSeparators(daily)
           + QStringLiteral("\n\n是否用这个每日备份替换损坏的数据文件？这一天之后的修改将会丢失。\n"
                            "损坏的数据文件将先另存为：\n")
           + QDir::toNativeSeparators(damagedCopy);
}

QString damagedReplaced(const QString& daily, const QString& damagedCopy)
{
    return QStringLiteral("已用") + dailyDate(daily).toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral("的每日备份替换了损坏的数据文件。\n") + whereNote(damagedCopy);
}

} // namespace SafetyCopies
