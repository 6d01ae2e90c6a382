#include "startup.h"

#include "clock.h"
#include "datafilelock.h"
#include "passwordkey.h"
#include "programfolders.h"
#include "registry.h"
#include "safetycopies.h"
#include "schemaversion.h"

#include <QFile>
#include <QFileInfo>

Startup::Startup(Environment env) : env_(std::move(env))
{
    if (env_.dataFolder.isEmpty())
        env_.dataFolder = env_.programFolder;
    for (QString* folder : {&env_.programFolder, &env_.dataFolder})
        if (!folder->endsWith(QLatin1Char('/')))
            *folder += QLatin1Char('/');
}

Startup::Result Startup::run()
{
    // A first start fills a new data folder with the delivered database.
    ProgramFolders folders;
    folders.program = env_.programFolder;
    folders.data = env_.dataFolder;
    folders.seedDatabase = env_.seedDatabase;
    QString why;
    if (!QFileInfo::exists(folders.databasePath()) && !folders.prepareData(&why)) {
        env_.services.messages->show(QStringLiteral("Zelko家庭理财"), why, MsgIcon::Critical);
        return Result::MissingFile;
    }

    const QString dbPath = folders.databasePath();
    // One copy of the program per data file; a lock left by a crashed copy is taken over.
    lock_ = std::make_unique<DataFileLock>(dbPath);
    const QFileInfo file(dbPath);
    if (lock_->isBusy()) {
        lock_.reset();
        env_.services.messages->show(QStringLiteral("Zelko家庭理财"), DataFileLock::busyMessage(), MsgIcon::Warning);
        return Result::AlreadyRunning;
    }
    if (!lock_->isLocked() || !file.isWritable()) {
        lock_.reset();
        env_.services.messages->show(QStringLiteral("Zelko家庭理财"),
                                     QStringLiteral("数据文件") + dbPath
                                         + QStringLiteral("或它所在的文件夹是只读的，数据无法保存！\n"
                                                          "请检查文件和文件夹的权限后再启动本程序。"),
                                     MsgIcon::Critical);
        return Result::ReadOnly;
    }

    if (!unlockDataFile(dbPath)) {
        lock_.reset();
        return Result::Cancelled;
    }

    dm_ = std::make_unique<DataModule>(env_.programFolder, env_.dataFolder, env_.services);
    if (!dm_->isConnected()) {
        dm_.reset();
        return Result::NoConnection; // the connect routine has reported it
    }

    // Before anything is written: the first start of the day keeps a copy.
    SafetyCopies::makeDaily(*dm_, Clock::today());
    SchemaVersion::check(*dm_);

    const QString installPath = Registry::installPath();
    dm_->currentUser = QString::number(dm_->settings().defaultUserId());
    if (dm_->currentUser != QLatin1String("0") && installPath == env_.dataFolder) {
        automatic_ = true;
        return Result::Ready;
    }

    dm_->currentUser = QStringLiteral("0");
    if (!env_.signIn || !env_.signIn(*dm_) || dm_->currentUser == QLatin1String("0") || dm_->currentUser.isEmpty())
        return Result::Cancelled;
    dm_->settings().setLastUserId(dm_->currentUserId());
    return Result::Ready;
}

bool Startup::unlockDataFile(const QString& dbPath)
{
    Database::setFamilyKey(QString());
    Database probe;
    if (probe.open(dbPath, Database::fixedPassword()))
        return true;
    // A file that is not encrypted, or too short to be, is no question of a
    // password: the connect routine reports it.
    QFile file(dbPath);
    if (!file.open(QIODevice::ReadOnly) || file.read(16) == QByteArrayLiteral("SQLite format 3\0") || file.size() < 1024)
        return true;
    file.close();

    const QString name = IKeyring::nameFor(dbPath);
    QString key;
    if (env_.keyring && env_.keyring->read(name, &key) && PasswordKey::isRawKey(key) && probe.open(dbPath, key)) {
        probe.close();
        Database::setFamilyKey(key);
        return true;
    }
    if (!env_.unlock)
        return true; // the connect routine reports the file it cannot open
    bool remember = false;
    key = env_.unlock(dbPath, &remember);
    if (key.isEmpty())
        return false;
    Database::setFamilyKey(key);
    if (env_.keyring) {
        if (remember)
            env_.keyring->write(name, key);
        else
            env_.keyring->remove(name);
    }
    return true;
}
