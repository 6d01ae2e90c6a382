#include "safetycopies.h"

#include "backuprestore.h"
#include "datamodule.h"
#include "registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

bool copyLive(DataModule& dm, const QString& target, QString* error)
{
    QString why;
    const bool ok = dm.isConnected() ? DatabaseCopy::copyTo(dm.db(), target, &why)
                                     : DatabaseCopy::copyFile(dm.databasePath(), target, &why);
    if (!ok && error)
        *error = why;
    return ok;
}

// The daily copy is taken at the start, under the single-copy lock and before
// anything is written: the file on disk is then the committed state, and its
// bytes are the copy. No page is decrypted and encrypted again, so the copy
// costs what copying the file costs. A journal beside it (a write cut short
// by a crash, not yet rolled back) makes the file no committed state: the
// copy then goes through the database, which rolls the journal back first.
bool copyUntouchedFile(DataModule& dm, const QString& target)
{
    const QString live = dm.databasePath();
    for (const char* beside : {"-journal", "-wal"})
        if (QFileInfo(live + QString::fromLatin1(beside)).size() > 0)
            return false;
    if (dm.isConnected() && dm.db().transactionDepth() > 0)
        return false;
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(live, part))
        return false;
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace

namespace SafetyCopies {

QString beforePath(const DataModule& dm, const QString& what, const QDateTime& when)
{
    const QFileInfo live(dm.databasePath());
    return live.absolutePath() + QLatin1Char('/') + live.completeBaseName() + QStringLiteral(".before-") + what
           + QLatin1Char('-') + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('.') + live.suffix();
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

QString makeDaily(DataModule& dm, const QDate& today)
{
    if (!Registry::dailySafetyCopy())
        return QString();
    const QString path = dailyPath(dm, today);
    if (QFileInfo::exists(path) || !QDir().mkpath(dailyFolder(dm)))
        return QString();
    if (!copyUntouchedFile(dm, path) && !copyLive(dm, path, nullptr))
        return QString();
    const QFileInfo live(dm.databasePath());
    keepNewest(dailyFolder(dm), live.completeBaseName() + QStringLiteral("-????????.") + live.suffix(), kKeepDaily);
    return path;
}

} // namespace SafetyCopies
