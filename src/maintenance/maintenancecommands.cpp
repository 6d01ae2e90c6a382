#include "maintenancecommands.h"

#include "backuprestore.h"
#include "fileopener.h"
#include "compact.h"
#include "datafilelock.h"
#include "datamodule.h"
#include "safetycopies.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

MaintenanceCommands::MaintenanceCommands(DataModule* dm, IMessageBox* messages, IFileDialog* files,
                                         IDesktop* desktop, IV1Reader* reader)
    : dm_(dm), messages_(messages), files_(files), desktop_(desktop), reader_(reader)
{
}

QString MaintenanceCommands::verifyLogPath() const { return dm_->dataFolder() + QStringLiteral("Data/Verify.log"); }
QString MaintenanceCommands::upgradeLogPath() const { return dm_->dataFolder() + QStringLiteral("Data/Upgrade.log"); }
QString MaintenanceCommands::compactPath() const { return dm_->dataFolder() + QStringLiteral("Data/Account.tmp"); }

void MaintenanceCommands::openLog(const QString& path)
{
    if (QFileInfo(path).isFile() && messages_)
        FileOpener::open(desktop_, *messages_, path, QFileInfo(path).fileName());
}

QList<RecordSet*> MaintenanceCommands::closeDatasets()
{
    QList<RecordSet*> wasOpen;
    for (RecordSet* rs : {dm_->entries, dm_->plan, dm_->addressBook, dm_->favourites, dm_->accounts,
                          dm_->addressGroups, dm_->fulfilment, dm_->categoryChoices, dm_->favouriteGroups})
        if (rs->isOpen()) {
            wasOpen << rs;
            rs->close();
        }
    // Anything else open on the connection closes with it; remember it too.
    for (RecordSet* rs : dm_->findChildren<RecordSet*>())
        if (rs->isOpen()) {
            wasOpen << rs;
            rs->close();
        }
    return wasOpen;
}

bool MaintenanceCommands::actVerify()
{
    dm_->clickSound();
    const DataFileLock lock(dm_->databasePath());
    if (!lock.isLocked()) {
        messages_->error(DataFileLock::busyMessage());
        return false;
    }
    // The data as it was before the repairs and the rewrite, kept dated.
    QString why;
    const QString safetyCopy = SafetyCopies::makeBefore(*dm_, QStringLiteral("compact"), &why);
    if (safetyCopy.isEmpty()) {
        messages_->error(QStringLiteral("无法保存数据文件的安全副本，数据修复压缩没有进行！"));
        return false;
    }
    if (showProgress)
        showProgress(QStringLiteral("正在修复压缩数据..."));

    DataVerify verify(dm_);
    verify.progress = progress;
    verify.run();

    if (suspendGrids)
        suspendGrids();
    const QList<RecordSet*> wasOpen = closeDatasets();
    dm_->disconnectDatabase();

    // The rewrite has no count of its own to show: the bar shows it is busy.
    progress.max(0);
    SqlError error;
    const bool compacted = Compaction::compact(dm_->databasePath(), compactPath(), &error, progress.step);
    if (!compacted)
        messages_->show(QStringLiteral("错误"),
                        QStringLiteral("数据修复压缩失败！详细信息：{") + error.className + QStringLiteral(": ")
                            + error.message + QStringLiteral("}, 请与") + DataModule::supportAddress()
                            + QStringLiteral("联系"),
                        MsgIcon::Critical);

    dm_->connectDatabase();
    BackupRestore::reopenDatasets(dm_, wasOpen);
    if (resumeGrids)
        resumeGrids();
    if (rebuildTree)
        rebuildTree();

    if (compacted) {
        dm_->doneSound();
        messages_->info(QStringLiteral("数据修复压缩成功！\n") + SafetyCopies::whereNote(safetyCopy));
    }
    openLog(verifyLogPath());
    if (freeProgress)
        freeProgress();
    return compacted;
}

bool MaintenanceCommands::actUpgrade()
{
    dm_->clickSound();
    const QString live = dm_->databasePath();
    const DataFileLock lock(live);
    if (!lock.isLocked()) {
        messages_->error(DataFileLock::busyMessage());
        return false;
    }
    const QString folder = dm_->dataFolder() + QStringLiteral("Backup");
    QDir().mkpath(folder);
    FileDialogRequest r;
    r.title = QStringLiteral("打开");
    r.folder = folder;
    r.filter = QStringLiteral("数据文件 (*.mdb)");
    QString chosen = files_->openFile(r);
    if (chosen.isEmpty())
        return false;
    chosen = BackupRestore::withMdbExtension(chosen);
    const QString canonical = QFileInfo(chosen).canonicalFilePath();
    if (chosen == live || (!canonical.isEmpty() && canonical == QFileInfo(live).canonicalFilePath())) {
        messages_->info(QStringLiteral("请选择已备份的<Zelko家庭理财V1.0>数据文件！"));
        return false;
    }
    if (!QFileInfo(chosen).isFile()) {
        messages_->error(QStringLiteral("源数据文件不存在！"));
        return false;
    }
    if (QFileInfo::exists(live)) {
        if (!messages_->confirm(QStringLiteral("重要提示"), QStringLiteral("用户数据将被覆盖，是否继续？"),
                                MsgIcon::Question))
            return false;
        if (!messages_->confirm(QStringLiteral("警告"), QStringLiteral("该用户当前所有记录将被全部删除，是否继续？"),
                                MsgIcon::Warning))
            return false;
    }
    QString why;
    const QString safetyCopy = SafetyCopies::makeBefore(*dm_, QStringLiteral("upgrade"), &why);
    if (safetyCopy.isEmpty()) {
        messages_->error(QStringLiteral("无法保存数据文件的安全副本，数据导入没有进行！"));
        return false;
    }
    if (showProgress)
        showProgress(QStringLiteral("正在导入数据..."));

    V1Import import(dm_, reader_);
    import.progress = progress;
    import.beforeClose = suspendGrids;
    import.afterReopen = resumeGrids;
    import.safetyCopyNote = SafetyCopies::whereNote(safetyCopy);
    const bool ok = import.run(chosen);

    if (rebuildTree)
        rebuildTree();
    dm_->doneSound();
    openLog(upgradeLogPath());
    if (freeProgress)
        freeProgress();
    return ok;
}
