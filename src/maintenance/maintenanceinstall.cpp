#include "maintenanceinstall.h"

#include "backupcommands.h"
#include "dailycopycheck.h"
#include "datamodule.h"
#include "jetv1reader.h"
#include "datapassworddialog.h"
#include "datapasswordprompt.h"
#include "maintenancecommands.h"
#include "mainwindow.h"
#include "passwordprompt.h"
#include "progressdialog.h"
#include "qtkeyring.h"
#include "userstore.h"

#include <QCheckBox>
#include <QMenu>

#include <QObject>
#include <QPointer>
#include <QTimer>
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
    IMessageBox* m = &messages;
    r.askDataPassword = [w, m](const QString& path) {
        DataPasswordPrompt prompt(m, [path](const QString& password) { return DataPassword::keyIfOpens(path, password); },
                                  w);
        prompt.rememberBox->hide();
        return prompt.exec() == QDialog::Accepted ? prompt.key() : QString();
    };
    window.setCommand(QStringLiteral("backup"), [backup] { backup->backup(); });
    // The closing reminder's backup: the close has played the click already.
    window.setCommand(QStringLiteral("BackupRoutine"), [backup] { backup->routines().backup(); });
    window.setCommand(QStringLiteral("restore"), [backup] { backup->restore(); });

    // The day's copy that this start made is checked once the window has
    // shown and the first second of work in it is done. A program closed
    // before leaves the copy unchecked: the next start makes it again.
    auto* check = new DailyCopyCheck(&dm, &r, &window);
    QTimer::singleShot(std::chrono::seconds(1), check, [check] { check->start(); });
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

// "数据文件密码...": the administrator's password first, then the change
// with every dataset closed around it.
void installDataPassword(MainWindow& window, DataModule& dm, IMessageBox& messages)
{
    auto* menu = window.findChild<QMenu*>(QStringLiteral("maintenanceMenu"));
    if (!menu)
        return;
    menu->addSeparator();
    auto* action = menu->addAction(QStringLiteral("数据文件密码..."));
    action->setObjectName(QStringLiteral("dataPasswordAction"));
    MainWindow* w = &window;
    DataModule* d = &dm;
    IMessageBox* m = &messages;
    QObject::connect(action, &QAction::triggered, w, [w, d, m] {
        PasswordPrompt admin(d, m, w);
        admin.userId = QString::number(UserStore::kAdministratorId);
        if (admin.exec() != QDialog::Accepted)
            return;
        QtKeyring keyring;
        DataPasswordDialog dialog(d->databasePath(), m, &keyring, [w, d](const QString& password) {
            QList<RecordSet*> wasOpen;
            for (RecordSet* rs : d->findChildren<RecordSet*>())
                if (rs->isOpen()) {
                    rs->disableControls();
                    wasOpen << rs;
                    rs->close();
                }
            const DataPassword::Outcome o = DataPassword::change(*d, password);
            BackupRestore::reopenDatasets(d, wasOpen);
            for (RecordSet* rs : wasOpen)
                rs->enableControls();
            w->buildTree();
            w->refreshBalances();
            return o;
        }, w);
        dialog.exec();
    });
}

} // namespace

void installMaintenance(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files,
                        IDesktop& desktop)
{
    installBackup(window, dm, messages, files);
    auto* extra = new MaintenanceExtra(window, dm, messages, files, desktop);
    MaintenanceCommands* c = &extra->commands;
    window.setCommand(QStringLiteral("repair"), [c] { c->actVerify(); });
    window.setCommand(QStringLiteral("upgrade"), [c] { c->actUpgrade(); });
    installDataPassword(window, dm, messages);
}

MaintenanceCommands* maintenanceCommands(MainWindow& window)
{
    auto* extra = static_cast<MaintenanceExtra*>(window.findChild<QObject*>(QStringLiteral("MaintenanceExtra"),
                                                                          Qt::FindDirectChildrenOnly));
    return extra ? &extra->commands : nullptr;
}
