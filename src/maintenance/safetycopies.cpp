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

bool copyLive(DataModule& dm, const QString& target, QString* error, int* cause = nullptr)
{
    QString why;
    const bool ok = dm.isConnected() ? DatabaseCopy::copyTo(dm.db(), target, &why, {}, cause)
                                     : DatabaseCopy::copyFile(dm.databasePath(), target, &why, {}, cause);
    if (!ok && error)
        *error = why;
    return ok;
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

QString makeDaily(DataModule& dm, const QDate& today, int* cause)
{
    if (!Registry::dailySafetyCopy())
        return QString();
    const QString path = dailyPath(dm, today);
    if (QFileInfo::exists(path) || !QDir().mkpath(dailyFolder(dm)))
        return QString();
    if (!copyLive(dm, path, nullptr, cause))
        return QString();
    const QFileInfo live(dm.databasePath());
    keepNewest(dailyFolder(dm), live.completeBaseName() + QStringLiteral("-????????.") + live.suffix(), kKeepDaily);
    return path;
}

} // namespace SafetyCopies
