#include "maintenanceinstall.h"

#include "backupcommands.h"
#include "datamodule.h"
#include "jetv1reader.h"
#include "maintenancecommands.h"
#include "mainwindow.h"
#include "progressdialog.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace {

// Backup and restore: the restored file brings its own tree, skin and user name.
void installBackup(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files)
{
    auto* backup = new BackupCommands(&dm, &messages, &files, &window);
    BackupRestore& r = backup->routines();
    MainWindow* w = &window;
    r.afterReconnect = [w] {
        w->buildTree();
        w->refreshBalances();
    };
    r.showUser = [w](const QString& t) { w->showUserName(t); };
    r.applySkin = [w](const QString&) { w->applySkinSetting(); };
    window.setCommand(QStringLiteral("backup"), [backup] { backup->backup(); });
    // The closing reminder's backup: the close has played the click already.
    window.setCommand(QStringLiteral("BackupRoutine"), [backup] { backup->routines().backup(); });
    window.setCommand(QStringLiteral("restore"), [backup] { backup->restore(); });
}

// Owns the repair and import commands and the reader of old files for the
// life of the window.
class MaintenanceExtra : public QObject {
public:
    MaintenanceExtra(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files, IDesktop& desktop)
        : QObject(&window), commands(&dm, &messages, &files, &desktop, &reader)
    {
        setObjectName(QStringLiteral("MaintenanceExtra"));
        MainWindow* w = &window;
        DataModule* d = &dm;
        commands.showProgress = [this, w, d](const QString& caption) {
            delete dialog;
            dialog = new ProgressDialog(d, w);
            dialog->setWindowTitle(caption);
            dialog->show(); // no modal loop: the work runs on
        };
        commands.progress.setMaximum = [this](int n) {
            if (dialog)
                dialog->setMaximum(n);
        };
        commands.progress.step = [this] {
            if (dialog)
                dialog->step();
        };
        commands.freeProgress = [this] {
            delete dialog;
        };
        commands.suspendGrids = [d] {
            for (RecordSet* rs : {d->entries, d->plan, d->addressBook, d->favourites})
                rs->disableControls();
        };
        commands.resumeGrids = [d] {
            for (RecordSet* rs : {d->entries, d->plan, d->addressBook, d->favourites})
                rs->enableControls();
        };
        commands.rebuildTree = [w] {
            w->buildTree();
            w->refreshBalances();
        };
    }

    JetV1Reader reader;
    MaintenanceCommands commands;
    QPointer<ProgressDialog> dialog;
};

} // namespace

void installMaintenance(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files,
                        IDesktop& desktop)
{
    installBackup(window, dm, messages, files);
    auto* extra = new MaintenanceExtra(window, dm, messages, files, desktop);
    MaintenanceCommands* c = &extra->commands;
    window.setCommand(QStringLiteral("repair"), [c] { c->actVerify(); });
    window.setCommand(QStringLiteral("upgrade"), [c] { c->actUpgrade(); });
}

MaintenanceCommands* maintenanceCommands(MainWindow& window)
{
    auto* extra = static_cast<MaintenanceExtra*>(window.findChild<QObject*>(QStringLiteral("MaintenanceExtra"),
                                                                          Qt::FindDirectChildrenOnly));
    return extra ? &extra->commands : nullptr;
}
