#include "startup.h"

#include "programfolders.h"
#include "registry.h"
#include "schemaversion.h"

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

    dm_ = std::make_unique<DataModule>(env_.programFolder, env_.dataFolder, env_.services);
    if (!dm_->isConnected()) {
        dm_.reset();
        return Result::NoConnection; // the connect routine has reported it
    }

    SchemaVersion::check(*dm_);

    const QString installPath = Registry::installPath();
    dm_->currentUser = dm_->readSetting(0);
    if (dm_->currentUser != QLatin1String("0") && installPath == env_.dataFolder) {
        automatic_ = true;
        return Result::Ready;
    }

    dm_->currentUser = QStringLiteral("0");
    if (!env_.signIn || !env_.signIn(*dm_) || dm_->currentUser == QLatin1String("0") || dm_->currentUser.isEmpty())
        return Result::Cancelled;
    dm_->writeSetting(3, dm_->currentUser);
    return Result::Ready;
}
