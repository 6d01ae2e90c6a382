#include "backuprestore.h"

#include "database.h"
#include "datafilelock.h"
#include "datamodule.h"
#include "passwordkey.h"
#include "passwords.h"
#include "privatefiles.h"
#include "schema.h"
#include "safetycopies.h"
#include "schemaversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStorageInfo>

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstdio>

namespace {

const QString kDataFilter = QStringLiteral("数据文件 (*.mdb)");

QString sqliteMessage(sqlite3* db, int rc)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// Moves `from` over `to`. On POSIX the rename replaces the target in one
// step; elsewhere the target is removed first.
bool replaceFile(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (QFile::exists(to) && !QFile::remove(to))
        return false;
    return QFile::rename(from, to);
}

void removeWithJournal(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Pages copied in one go: a few milliseconds of work between two reports.
const int kPagesPerStep = 256;
// Virtual machine instructions of a check between two reports.
const int kCheckOpsPerReport = 100;

// Reports a check through SQLite's progress handler while it lives.
class CheckReports {
public:
    CheckReports(sqlite3* db, const DatabaseCopy::Progress& progress) : db_(db), progress_(progress)
    {
        if (progress_)
            sqlite3_progress_handler(db_, kCheckOpsPerReport, &CheckReports::report, this);
    }
    ~CheckReports()
    {
        if (progress_)
            sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }
    CheckReports(const CheckReports&) = delete;
    CheckReports& operator=(const CheckReports&) = delete;

private:
    // Non-zero interrupts the statement.
    static int report(void* self) { return static_cast<CheckReports*>(self)->progress_(0, 0) ? 0 : 1; }

    sqlite3* db_;
    const DatabaseCopy::Progress& progress_;
};

} // namespace

// --- DatabaseCopy ------------------------------------------------------------------

namespace DatabaseCopy {

static bool copyFromHandle(sqlite3* src, const QString& key, const QString& target, QString* error,
                           const Progress& progress, int* cause)
{
    int failedWith = 0;
    struct Report {
        int& code;
        int* out;
        ~Report()
        {
            if (out)
                *out = code;
        }
    } report{failedWith, cause};
    const QString part = target + QStringLiteral(".part");
    removeWithJournal(part);

    sqlite3* dest = nullptr;
    const QByteArray p = part.toUtf8();
    int rc = sqlite3_open_v2(p.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = sqliteMessage(dest, rc);
        failedWith = rc & 0xff;
        sqlite3_close(dest);
        removeWithJournal(part);
        return false;
    }
    // A backup written anywhere is the user's only, as the data file is.
    PrivateFiles::protect(part);
    // The copy is keyed like its source; a file with a data password passes
    // on its salt, from which the key follows.
    PasswordKey::keyNewFile(dest, part, key, PasswordKey::saltOf(QString::fromUtf8(sqlite3_db_filename(src, "main"))));
    sqlite3_exec(dest, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);

    bool ok = false;
    bool stopped = false;
    if (sqlite3_backup* b = sqlite3_backup_init(dest, "main", src, "main")) {
        // Without a progress to tell, one step copies every page under a
        // single read lock of the source. In steps of a few hundred pages the
        // copy is still one committed state: a change made between two steps
        // by another connection starts the copy again, and one made through
        // this connection is copied along. A writer elsewhere that is just
        // committing makes the step wait and try again.
        int waited = 0;
        do {
            rc = sqlite3_backup_step(b, progress ? kPagesPerStep : -1);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                sqlite3_sleep(50);
                waited += 50;
            } else if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE)) {
                const int total = sqlite3_backup_pagecount(b);
                stopped = !progress(total - sqlite3_backup_remaining(b), total);
            }
        } while (!stopped && (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited < 10000);
        const int finish = sqlite3_backup_finish(b);
        ok = !stopped && rc == SQLITE_DONE && finish == SQLITE_OK;
        if (!ok && !stopped)
            failedWith = (rc == SQLITE_DONE ? sqlite3_extended_errcode(dest) : rc) & 0xff;
        if (!ok && error)
            *error = stopped              ? QStringLiteral("stopped")
                     : rc == SQLITE_DONE ? sqliteMessage(dest, finish)
                                         : QString::fromUtf8(sqlite3_errstr(rc));
    } else {
        failedWith = sqlite3_extended_errcode(dest) & 0xff;
        if (error)
            *error = sqliteMessage(dest, SQLITE_ERROR);
    }
    sqlite3_close(dest);

    if (ok && !isProgramDatabase(part, progress, key)) {
        ok = false;
        failedWith = SQLITE_CORRUPT;
        if (error)
            *error = QStringLiteral("the copy does not read back");
    }
    if (ok && !replaceFile(part, target)) {
        ok = false;
        failedWith = errno == ENOSPC ? SQLITE_FULL : SQLITE_CANTOPEN;
        if (error)
            *error = QStringLiteral("cannot replace %1").arg(target);
    }
    if (!ok)
        removeWithJournal(part);
    return ok;
}

bool copyFile(const QString& sourcePath, const QString& target, QString* error, const Progress& progress, int* cause,
              const QString& key)
{
    Database src;
    const QString k = key.isEmpty() ? Database::password() : key;
    if (!src.open(sourcePath, k)) {
        if (error)
            *error = src.lastError().message;
        if (cause)
            *cause = src.lastError().code ? src.lastError().code : SQLITE_CANTOPEN;
        return false;
    }
    return copyFromHandle(src.handle(), k, target, error, progress, cause);
}

bool copyTo(Database& source, const QString& target, QString* error, const Progress& progress, int* cause)
{
    // A unit of work open on this very connection would be copied with it:
    // read the committed file through a connection of its own instead.
    if (!source.isOpen() || source.transactionDepth() > 0)
        return copyFile(source.path(), target, error, progress, cause);
    return copyFromHandle(source.handle(), Database::password(), target, error, progress, cause);
}

bool isProgramDatabase(const QString& path, const Progress& progress, const QString& key)
{
    if (!QFileInfo(path).isFile())
        return false;
    Database db;
    if (!db.open(path, key.isEmpty() ? Database::password() : key))
        return false;
    const QStringList present = db.tableNames();
    for (const Schema::Table& t : Schema::tables()) {
        bool found = false;
        for (const QString& name : present)
            found = found || name.compare(t.name, Qt::CaseInsensitive) == 0;
        if (!found)
            return false;
    }
    return isWhole(db, progress);
}

bool isWhole(Database& db, const Progress& progress)
{
    // Seconds for a file of tens of megabytes: the progress hears of it now
    // and then (not during the walk over the pages of each b-tree, one step
    // of the check) and may stop it.
    const CheckReports reports(db.handle(), progress);
    // Every page carries its own checksum: a damaged page anywhere in the
    // file, used or free, is listed here.
    QueryResult r;
    if (!db.select(QStringLiteral("PRAGMA cipher_integrity_check"), {}, &r) || !r.isEmpty())
        return false;
    // And the tables and indexes read back whole and agree with each other.
    if (!db.select(QStringLiteral("PRAGMA integrity_check"), {}, &r) || r.size() != 1)
        return false;
    return r.value(0, 0).toString() == QLatin1String("ok");
}

} // namespace DatabaseCopy

// --- BackupRestore ---------------------------------------------------------------------

BackupRestore::BackupRestore(DataModule* dm, IMessageBox* messages, IFileDialog* files)
    : dm_(dm), messages_(messages), files_(files)
{
}

QString BackupRestore::defaultFileName(const QDate& today)
{
    return QStringLiteral("ZelkoAccount") + DataModule::dateText(Dates::kCompact, today) + QStringLiteral(".mdb");
}

QString BackupRestore::withMdbExtension(const QString& path)
{
    if (QFileInfo(path).suffix().toLower() == QLatin1String("mdb"))
        return path;
    return path + QStringLiteral(".mdb");
}

QString BackupRestore::startFolder()
{
    const QString last = dm_->settings().lastBackupFolder();
    if (!last.isEmpty())
        return last;
    const QString folder = dm_->dataFolder() + QStringLiteral("Backup");
    QDir().mkpath(folder); // so that the dialog really starts there
    return folder;
}

QString BackupRestore::beforeRestorePath() const { return beforeRestore_; }

QString BackupRestore::keyOf(const QString& path)
{
    cancelledPassword_ = false;
    for (const QString& key : {Database::password(), Database::fixedPassword()}) {
        Database db;
        if (db.open(path, key))
            return key;
    }
    // A file too short to be encrypted, or not encrypted at all, has no
    // password to ask for.
    QFile file(path);
    if (!askDataPassword || !file.open(QIODevice::ReadOnly) || file.size() < 1024
        || file.read(16) == QByteArrayLiteral("SQLite format 3\0"))
        return QString();
    file.close();
    const QString key = askDataPassword(path);
    cancelledPassword_ = key.isEmpty();
    return key;
}

bool BackupRestore::samePath(const QString& a, const QString& b) const
{
    if (a == b)
        return true;
    // The same file reached by another spelling (./, .., a link) is the same file.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

DatabaseCopy::Progress BackupRestore::showProgress(const QString& caption)
{
    stopped_ = false;
    if (progress.show)
        progress.show(caption);
    if (progress.setMaximum)
        progress.setMaximum(0);
    // Each page copied is a step; a check only keeps the window going.
    return [this, total = 0, stepped = 0](int done, int pages) mutable {
        if (pages != total) {
            total = pages;
            stepped = 0;
            if (progress.setMaximum)
                progress.setMaximum(pages);
        }
        do {
            if (progress.step && !progress.step())
                stopped_ = true;
        } while (!stopped_ && ++stepped < done);
        return !stopped_;
    };
}

void BackupRestore::freeProgress()
{
    if (progress.free)
        progress.free();
}

void BackupRestore::actBackup()
{
    dm_->clickSound();
    backup();
}

bool BackupRestore::backup()
{
    const QString source = dm_->databasePath();
    const DataFileLock lock(source);
    if (!lock.isLocked()) {
        messages_->error(DataFileLock::busyMessage());
        return false;
    }
    FileDialogRequest r;
    r.title = QStringLiteral("保存为");
    r.folder = startFolder();
    r.fileName = defaultFileName(today());
    r.filter = kDataFilter;
    QString chosen = files_->saveFile(r);
    if (chosen.isEmpty())
        return false;
    chosen = withMdbExtension(chosen);
    if (samePath(chosen, source))
        return false;
    if (!QFileInfo(source).isFile()) {
        messages_->error(QStringLiteral("源数据文件不存在！"));
        return false;
    }
    if (QFileInfo::exists(chosen)
        && !messages_->confirm(QStringLiteral("重要提示"), QStringLiteral("目标文件已存在，是否覆盖？"), MsgIcon::Warning))
        return false;

    QString why;
    int cause = 0;
    const DatabaseCopy::Progress copying = showProgress(QStringLiteral("正在备份数据..."));
    const bool copied = dm_->isConnected() ? DatabaseCopy::copyTo(dm_->db(), chosen, &why, copying, &cause)
                                           : DatabaseCopy::copyFile(source, chosen, &why, copying, &cause);
    freeProgress();
    if (stopped_)
        return false; // nothing was written
    if (!copied) {
        messages_->error(copyFailureText(cause, false));
        return false;
    }
    const QString folder = QFileInfo(chosen).absolutePath();
    dm_->settings().setLastBackupFolder(folder);
    dm_->settings().setLastBackupDate(today());
    dm_->doneSound();
    messages_->info(QStringLiteral("数据备份完成！"));
    return true;
}

QList<RecordSet*> BackupRestore::openDatasets() const
{
    QList<RecordSet*> open;
    for (RecordSet* rs : dm_->findChildren<RecordSet*>())
        if (rs->isOpen())
            open << rs;
    return open;
}

void BackupRestore::reopenDatasets(DataModule* dm, const QList<RecordSet*>& wasOpen)
{
    QList<RecordSet*> order{dm->accounts, dm->addressGroups, dm->fulfilment, dm->categoryChoices, dm->favouriteGroups,
                            dm->entries, dm->plan, dm->addressBook, dm->favourites};
    for (RecordSet* rs : wasOpen)
        if (!order.contains(rs))
            order << rs;
    for (RecordSet* rs : order)
        if (wasOpen.contains(rs))
            rs->open();
}

BackupRestore::RestoreResult BackupRestore::restore()
{
    dm_->clickSound();
    const QString live = dm_->databasePath();
    const DataFileLock lock(live);
    if (!lock.isLocked()) {
        messages_->error(DataFileLock::busyMessage());
        return RestoreResult::Refused;
    }
    FileDialogRequest r;
    r.title = QStringLiteral("打开");
    r.folder = startFolder();
    r.filter = kDataFilter;
    QString chosen = files_->openFile(r);
    if (chosen.isEmpty())
        return RestoreResult::Cancelled;
    chosen = withMdbExtension(chosen);
    if (samePath(chosen, live))
        return RestoreResult::Cancelled;
    if (!QFileInfo(chosen).isFile()) {
        messages_->error(QStringLiteral("源数据文件不存在！"));
        return RestoreResult::Refused;
    }
    // Only a file that opens with its key and holds the household tables may
    // replace the live data. A backup made under another data password (or
    // none) brings its key along.
    const QString sourceKey = keyOf(chosen);
    if (sourceKey.isEmpty() && cancelledPassword_)
        return RestoreResult::Cancelled;
    const bool valid = !sourceKey.isEmpty()
                       && DatabaseCopy::isProgramDatabase(chosen, showProgress(QStringLiteral("正在检查数据文件...")),
                                                          sourceKey);
    freeProgress();
    if (stopped_)
        return RestoreResult::Cancelled;
    if (!valid) {
        messages_->error(QStringLiteral("源数据文件不是有效的数据文件！"));
        return RestoreResult::Refused;
    }
    if (QFileInfo::exists(live)) {
        if (!messages_->confirm(QStringLiteral("重要提示"), QStringLiteral("用户数据将被覆盖，是否继续？"),
                                MsgIcon::Question))
            return RestoreResult::Cancelled;
        // The whole file is replaced: every member whose records change is named.
        const QStringList changed = changedMembers(dm_->db(), chosen);
        const QString warning = changed.isEmpty()
                                    ? QStringLiteral("恢复将替换整个数据文件（所有用户的数据），是否继续？")
                                    : QStringLiteral("恢复将替换整个数据文件，以下用户的记录将被改变：\n") + changed.join(QLatin1Char('\n'))
                                          + QStringLiteral("\n是否继续？");
        if (!messages_->confirm(QStringLiteral("警告"), warning, MsgIcon::Warning))
            return RestoreResult::Cancelled;
        if (!administratorAgrees())
            return RestoreResult::Cancelled;
    }

    // The new file is prepared beside the live one while everything is still
    // open, so that a failure leaves the live data untouched.
    const QString incoming = dm_->dataFolder() + QStringLiteral("Data/Account.restore.mdb");
    QString why;
    int cause = 0;
    if (!DatabaseCopy::copyFile(chosen, incoming, &why, showProgress(QStringLiteral("正在恢复数据...")), &cause,
                                sourceKey)) {
        removeWithJournal(incoming);
        freeProgress();
        if (stopped_)
            return RestoreResult::Cancelled;
        messages_->error(copyFailureText(cause, true));
        return RestoreResult::Failed;
    }
    beforeRestore_ = SafetyCopies::beforePath(*dm_, QStringLiteral("restore"), QDateTime(today(), QTime::currentTime()));
    const QString before = beforeRestore_;
    cause = swapIn(incoming, sourceKey, before);
    if (cause != SQLITE_OK) {
        freeProgress();
        messages_->error(cause == SQLITE_NOTADB ? QStringLiteral("数据恢复失败：恢复的数据文件无法打开，原来的数据已放回原处。")
                                                : copyFailureText(cause, true));
        return RestoreResult::Failed;
    }

    SafetyCopies::keepNewestBefore(*dm_, QStringLiteral("restore"));
    return afterSwap(QStringLiteral("数据恢复完成！\n") + SafetyCopies::whereNote(before));
}

int BackupRestore::swapIn(const QString& incoming, const QString& sourceKey, const QString& before)
{
    const QString live = dm_->databasePath();
    // From here the files are swapped: no stopping half-way, and no events
    // either while the connection is closed (nothing may reach the data then).
    if (progress.withdrawCancel)
        progress.withdrawCancel();

    if (beforeDisconnect)
        beforeDisconnect();
    const QList<RecordSet*> wasOpen = openDatasets();
    for (RecordSet* rs : {dm_->entries, dm_->plan, dm_->addressBook, dm_->favourites, dm_->accounts,
                          dm_->addressGroups, dm_->fulfilment, dm_->categoryChoices, dm_->favouriteGroups})
        rs->close();
    dm_->disconnectDatabase();

    // Keep the replaced file so that a wrong restore can be undone.
    bool swapped = true;
    if (QFileInfo::exists(live)) {
        removeWithJournal(before);
        swapped = QFile::copy(live, before) && replaceFile(incoming, live);
    } else {
        swapped = replaceFile(incoming, live);
    }
    // The byte copy of the replaced file tells no cause: a disk without room
    // for another copy of the data file is taken for full.
    int cause = SQLITE_OK;
    if (!swapped)
        cause = QStorageInfo(QFileInfo(live).absolutePath()).bytesAvailable() < QFileInfo(live).size() ? SQLITE_FULL
                                                                                                        : SQLITE_CANTOPEN;
    removeWithJournal(incoming);

    const QString liveKey = Database::password();
    if (swapped)
        Database::setFamilyKey(sourceKey == Database::fixedPassword() ? QString() : sourceKey);
    dm_->connectDatabase();
    if (!swapped || !dm_->isConnected()) {
        // Put the old data back and carry on with it.
        Database::setFamilyKey(liveKey == Database::fixedPassword() ? QString() : liveKey);
        if (swapped && QFileInfo::exists(before)) {
            dm_->disconnectDatabase();
            // Copy beside the live file first, so that the live name always
            // holds a whole database.
            const QString back = live + QStringLiteral(".back");
            removeWithJournal(back);
            if (QFile::copy(before, back) && !replaceFile(back, live))
                removeWithJournal(back);
            dm_->connectDatabase();
        }
        reopenDatasets(dm_, wasOpen);
        if (afterReconnect)
            afterReconnect();
        return swapped ? SQLITE_NOTADB : cause;
    }

    // A backup from an older version gets the tables and rows it lacks.
    SchemaVersion::check(*dm_);
    reopenDatasets(dm_, wasOpen);
    if (afterReconnect)
        afterReconnect();
    return SQLITE_OK;
}

BackupRestore::RestoreResult BackupRestore::afterSwap(const QString& done)
{
    const QString skin = dm_->settings().skinFile();
    if (applySkin)
        applySkin(skin);
    freeProgress();
    dm_->doneSound();
    messages_->info(done);

    const bool found = dm_->query(QStringLiteral("SELECT * FROM AC_User WHERE UserID = ?"), {dm_->currentUserId()})
                       && !dm_->lastResult().isEmpty();
    if (!found) {
        messages_->info(QStringLiteral("用户不存在！按【确定】退出程序。"));
        if (endProgram)
            endProgram();
        return RestoreResult::UserMissing;
    }
    if (showUser)
        showUser(QStringLiteral("用户： 【") + dm_->lastResult().text(0, QStringLiteral("UserName")) + QStringLiteral("】"));
    return RestoreResult::Restored;
}


bool BackupRestore::offerDailyCopyForDamagedFile()
{
    const QString daily = SafetyCopies::newestDaily(*dm_);
    if (daily.isEmpty()) {
        messages_->error(QStringLiteral("数据文件已损坏！Backup文件夹中没有可以替换它的每日备份。\n"
                                        "请尽快用“数据恢复”从您的备份中恢复数据，并先用“数据备份”另存一份现在的数据。"));
        return false;
    }
    const QString damagedCopy = SafetyCopies::damagedPath(*dm_, QDateTime(today(), QTime::currentTime()));
    if (messages_->show(QStringLiteral("数据恢复"), SafetyCopies::damagedOffer(daily, damagedCopy), MsgIcon::Question,
                        MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return false;
    // The daily copy is prepared (and read back whole) beside the live file
    // first; the damaged file is then kept as it is, byte for byte.
    const QString incoming = dm_->dataFolder() + QStringLiteral("Data/Account.restore.mdb");
    QString why;
    int cause = 0;
    const bool copied = DatabaseCopy::copyFile(daily, incoming, &why, {}, &cause);
    if (copied)
        cause = swapIn(incoming, Database::password(), damagedCopy);
    removeWithJournal(incoming);
    if (!copied || cause != SQLITE_OK) {
        messages_->error(QStringLiteral("无法用每日备份替换损坏的数据文件，数据文件未作修改。\n请检查磁盘空间和文件夹的权限。"));
        return false;
    }
    return afterSwap(SafetyCopies::damagedReplaced(daily, damagedCopy)) == RestoreResult::Restored;
}

bool BackupRestore::administratorAgrees()
{
    if (!dm_->query(QStringLiteral("SELECT PassWd FROM AC_User WHERE UserID = 0")))
        return false;
    const QString stored = dm_->lastResult().isEmpty() ? QString() : dm_->lastResult().text(0, QStringLiteral("PassWd"));
    // Without an administrator's password every member administers the family's data.
    if (stored.isEmpty() || dm_->currentUserId() == 0)
        return true;
    QString typed;
    if (!askAdministratorPassword || !askAdministratorPassword(&typed))
        return false;
    if (Passwords::verify(stored, typed))
        return true;
    messages_->error(QStringLiteral("管理员密码不正确，数据没有恢复！"));
    return false;
}

QString BackupRestore::copyFailureText(int cause, bool restoring)
{
    const QString kept = restoring ? QStringLiteral("数据恢复没有完成，原来的数据未作修改。") : QStringLiteral("备份没有保存。");
    switch (cause) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足，") + kept + QStringLiteral("\n请腾出磁盘空间后再试。");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return restoring ? QStringLiteral("数据恢复失败，请检查数据文件是否正在被另一个程序使用！")
                         : QStringLiteral("备份失败，请检查备份文件是否正在被另一个程序使用！");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return restoring ? QStringLiteral("所选的文件已损坏，") + kept
                         : QStringLiteral("数据文件已损坏，") + kept + QStringLiteral("\n请用“数据恢复”载入Backup文件夹中最近的每日备份。");
    case SQLITE_IOERR:
        return QStringLiteral("读写文件时磁盘出错，") + kept + QStringLiteral("\n请检查磁盘后再试。");
    default:
        return restoring ? QStringLiteral("无法在数据文件夹中写入文件，") + kept + QStringLiteral("\n请检查该文件夹的权限。")
                         : QStringLiteral("无法写入备份文件，") + kept + QStringLiteral("\n请检查所选位置是否存在并且可以写入。");
    }
}

QStringList BackupRestore::changedMembers(Database& live, const QString& chosenPath)
{
    // Per member: name, and the entries with a digest that changes with any of them.
    struct Member {
        QString name;
        qint64 count = 0;
        QString digest;
    };
    auto read = [](Database& db, QMap<int, Member>* out) {
        QueryResult r;
        if (db.select(QStringLiteral("SELECT UserID, UserName FROM AC_User WHERE UserID <> 0"), {}, &r))
            for (int i = 0; i < r.size(); ++i)
                (*out)[int(r.integer(i, QStringLiteral("UserID")))].name = r.text(i, QStringLiteral("UserName"));
        if (db.select(QStringLiteral("SELECT UserID, count(*) AS n, total(InAmount) || '/' || total(OutAmount) || '/' || "
                                     "total(ActID) || '/' || max(ActDate) || '/' || min(ActDate) AS digest "
                                     "FROM AC_List GROUP BY UserID"),
                      {}, &r))
            for (int i = 0; i < r.size(); ++i) {
                Member& m = (*out)[int(r.integer(i, QStringLiteral("UserID")))];
                m.count = r.integer(i, QStringLiteral("n"));
                m.digest = r.text(i, QStringLiteral("digest"));
            }
    };
    QMap<int, Member> now, after;
    read(live, &now);
    Database chosen;
    if (chosen.open(chosenPath, Database::password()))
        read(chosen, &after);
    QStringList lines;
    QList<int> ids = now.keys();
    for (int id : after.keys())
        if (!ids.contains(id))
            ids << id;
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
        const Member a = now.value(id), b = after.value(id);
        if (id == 0 || (a.count == b.count && a.digest == b.digest && a.name == b.name))
            continue;
        const QString name = !a.name.isEmpty() ? a.name : !b.name.isEmpty() ? b.name : QString::number(id);
        QString line = QStringLiteral("　") + name + QStringLiteral("：现有") + QString::number(a.count) + QStringLiteral("笔记录，");
        if (!after.contains(id))
            line += QStringLiteral("恢复后该用户将不存在");
        else
            line += QStringLiteral("恢复后为") + QString::number(b.count) + QStringLiteral("笔");
        lines << line;
    }
    return lines;
}
