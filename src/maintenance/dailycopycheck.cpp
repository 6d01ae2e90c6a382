#include "dailycopycheck.h"

#include "backuprestore.h"
#include "database.h"
#include "datamodule.h"
#include "safetycopies.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

DailyCopyCheck::DailyCopyCheck(DataModule* dm, BackupRestore* routines, QObject* parent)
    : QObject(parent), dm_(dm), routines_(routines), key_(Database::password())
{
}

DailyCopyCheck::~DailyCopyCheck()
{
    if (!thread_)
        return;
    stop_ = true;
    thread_->wait();
    if (!concluded_) {
        // Nothing is asked any more: a copy that was read back whole keeps
        // its name, anything else goes.
        if (whole_)
            SafetyCopies::keepDaily(*dm_, pending_);
        else
            QFile::remove(pending_);
    }
}

bool DailyCopyCheck::start()
{
    pending_ = SafetyCopies::pendingDaily(*dm_);
    if (pending_.isEmpty() || thread_)
        return false;
    concluded_ = false;
    const QString path = pending_;
    const QString key = key_;
    thread_.reset(QThread::create([this, path, key] {
        whole_ = DatabaseCopy::isProgramDatabase(path, [this](int, int) { return !stop_; }, key);
    }));
    connect(thread_.get(), &QThread::finished, this, &DailyCopyCheck::conclude, Qt::QueuedConnection);
    thread_->start(QThread::LowPriority);
    return true;
}

bool DailyCopyCheck::wait()
{
    if (thread_) {
        thread_->wait();
        conclude();
    }
    return whole_;
}

void DailyCopyCheck::conclude()
{
    if (concluded_)
        return;
    concluded_ = true;
    if (whole_) {
        SafetyCopies::keepDaily(*dm_, pending_);
        return;
    }
    if (!QFileInfo::exists(pending_))
        return; // taken away meanwhile: there is nothing to judge by
    // The copy is the data file's bytes: it does not read back because the
    // data file itself is damaged.
    QFile::remove(pending_);
    routines_->offerDailyCopyForDamagedFile();
}
