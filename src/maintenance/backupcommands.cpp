#include "backupcommands.h"

#include "artwork.h"
#include "progressdialog.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

BackupCommands::BackupCommands(DataModule* dm, IMessageBox* messages, IFileDialog* files, QWidget* mainWindow)
    : QObject(mainWindow), routines_(dm, messages, files), mainWindow_(mainWindow)
{
    BackupRestore::Progress& p = routines_.progress;
    p.show = [this, dm](const QString& caption) {
        delete progress_;
        progress_ = new ProgressDialog(dm, mainWindow_);
        progress_->setWindowTitle(caption);
        progress_->setCancellable(true);
        progress_->show(); // no modal loop: the work runs on
    };
    p.setMaximum = [this](int n) {
        if (progress_)
            progress_->setMaximum(n);
    };
    p.step = [this] {
        if (!progress_)
            return true;
        progress_->step();
        return !progress_->wasCancelled();
    };
    p.withdrawCancel = [this] {
        if (!progress_)
            return;
        // The files are swapped next, with no events: the window shows a
        // full bar and 取消 greyed until it is freed.
        progress_->cancelButton->setEnabled(false);
        progress_->progressBar->setTextVisible(false);
        progress_->setMaximum(1);
        progress_->step();
        progress_->repaint();
    };
    p.free = [this] { delete progress_; };

    routines_.askAdministratorPassword = [this](QString* typed) {
        bool ok = false;
        *typed = QInputDialog::getText(mainWindow_, QStringLiteral("管理员密码"),
                                       QStringLiteral("恢复数据将替换所有用户的数据，请输入管理员的密码："),
                                       QLineEdit::Password, QString(), &ok);
        return ok;
    };
    routines_.endProgram = [this] {
        // Closed once the command has returned, through the window's normal closing.
        if (mainWindow_)
            QMetaObject::invokeMethod(mainWindow_, "close", Qt::QueuedConnection);
    };
}

QIcon BackupCommands::backupIcon() { return Artwork::icon(QStringLiteral("backup")); }
QIcon BackupCommands::restoreIcon() { return Artwork::icon(QStringLiteral("restore")); }

void BackupCommands::backup() { routines_.actBackup(); }

void BackupCommands::restore() { routines_.restore(); }
