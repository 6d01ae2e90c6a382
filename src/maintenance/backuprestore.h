#pragma once
// Backup and restore of the whole database file (every user's data).
//
// The backup is a consistent copy of the open database made with SQLite's
// online backup, keyed with the database password, so it never catches a
// half-written transaction. A restore first proves that the chosen file opens
// with the database password and holds the program's tables, keeps the
// replaced live file as a dated Data/Account.before-restore-....mdb, and swaps the files
// while the connection is closed.

#include "services.h"
#include "clock.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class Database;
class RecordSet;
class DataModule;

namespace DatabaseCopy {

// Told how a long copy or check goes: the pages copied of the file's pages,
// or (0, 0) now and then while a file is checked. Returning false stops the
// work, which then fails and leaves nothing behind.
using Progress = std::function<bool(int done, int total)>;

// Copies the database behind the open connection `source` into a new file at
// target (replaced atomically when it exists), keyed with the database
// password. Reads the committed state only. False with *error on failure;
// an existing target is left as it was then.
// *cause: SQLite's result code of the failure (SQLITE_FULL for a full disk,
// SQLITE_CANTOPEN when the target cannot be written, SQLITE_BUSY when the
// source stayed locked, ...), 0 when stopped.
bool copyTo(Database& source, const QString& target, QString* error, const Progress& progress = {},
            int* cause = nullptr);

// Same, from a file on disk that is opened with key (empty: the database
// password); the copy is keyed like it.
bool copyFile(const QString& sourcePath, const QString& target, QString* error, const Progress& progress = {},
              int* cause = nullptr, const QString& key = QString());

// True when the file opens with key (empty: the database password), holds
// every table of the household database and is whole (isWhole).
bool isProgramDatabase(const QString& path, const Progress& progress = {}, const QString& key = QString());

// True when every page of the open database is undamaged and its tables and
// indexes read back consistent (the cipher's page check and SQLite's
// integrity check).
bool isWhole(Database& db, const Progress& progress = {});

} // namespace DatabaseCopy

class BackupRestore {
public:
    enum class RestoreResult {
        Cancelled,   // no file chosen, the live file itself, or a question declined
        Refused,     // missing or not a database of this program: nothing changed
        Failed,      // the files could not be swapped: the old data is back in place
        Restored,    // the data is restored and the current user exists in it
        UserMissing, // restored, but the current user is not in the file: end the program
    };

    BackupRestore(DataModule* dm, IMessageBox* messages, IFileDialog* files);

    // The command "数据备份...": click sound, then the backup routine.
    void actBackup();
    // The backup routine (also called by the closing reminder, without the
    // click sound). True when a backup file was written.
    bool backup();
    // The command "数据恢复...": begins with the click sound. Restoring
    // replaces every member's records: when the administrator has a password,
    // askAdministratorPassword must give it first.
    RestoreResult restore();
    // The data file was found damaged while the program runs (its daily copy
    // did not read back): offers the newest daily copy in its place, after a
    // copy of the damaged file, and puts it in while the windows stay open;
    // without a daily copy, says so and what to do. True when replaced.
    bool offerDailyCopyForDamagedFile();

    // What a failed copy is told, by its cause; "另一个程序" only when the
    // file really was held by another program. `restoring`: the restore's
    // wording (the live data is untouched then).
    static QString copyFailureText(int cause, bool restoring);
    // For each member whose records the chosen file changes, a line with
    // their number of entries now and after the restore; empty when none.
    static QStringList changedMembers(Database& live, const QString& chosenPath);

    // Default name of a backup file (in the data folder's Backup/).
    static QString defaultFileName(const QDate& today);
    // "x" -> "x.mdb", "x.MDB" stays, "x.bak" -> "x.bak.mdb".
    static QString withMdbExtension(const QString& path);
    // The folder the file dialogs open in (the last backup's or the Backup folder).
    QString startFolder();
    // The dated copy of the replaced file the last restore kept
    // ("Data/Account.before-restore-YYYYMMDD-HHMMSS.mdb"), empty before one.
    QString beforeRestorePath() const;

    // Hooks for the main window (all optional).
    // Before the connection is closed: suspend the grids' updates.
    std::function<void()> beforeDisconnect;
    // After the datasets are reopened: resume the grids, rebuild the tree
    // and the ledger view.
    std::function<void()> afterReconnect;
    // The skin named by the restored file ("" for none): mark the skin menu
    // and switch the skin engine.
    std::function<void(const QString& skinName)> applySkin;
    // The third status-bar panel text, "用户： 【name】".
    std::function<void(const QString& text)> showUser;
    // The current user is missing from the restored file: close the main
    // window, which ends the program. Called after the message was shown.
    std::function<void()> endProgram;
    // Asks for the administrator's password; false when cancelled. Without
    // it a restore is refused when the administrator has a password.
    std::function<bool(QString* typed)> askAdministratorPassword;

    // Asks for the data password of a chosen backup that opens neither with
    // the family's key nor the program's own: the key that opens it, empty
    // when the user gave up. Without it such a file is refused.
    std::function<QString(const QString& path)> askDataPassword;

    // The progress window of the long steps (all optional): checking the
    // chosen file, copying it and reading the copy back. Shown without
    // waiting and offering 取消, given a maximum (0 while the length of the
    // work is not known), stepped (false once 取消 was pressed), told when
    // stopping is no longer safe, freed before the closing message.
    struct Progress {
        std::function<void(const QString& caption)> show;
        std::function<void(int maximum)> setMaximum;
        std::function<bool()> step;
        std::function<void()> withdrawCancel;
        std::function<void()> free;
    };
    Progress progress;

    // For tests: today's date (defaults to the system date).
    std::function<QDate()> today = [] { return Clock::today(); };

    // Opens again the data module's record sets that were open before the
    // database was swapped: lookups first, then the ledger, then the plan,
    // address book and favourites; anything else after them.
    static void reopenDatasets(DataModule* dm, const QList<RecordSet*>& wasOpen);

private:
    // True when the administrator's password is not needed or was given.
    bool administratorAgrees();
    // The key the chosen file opens with; empty when none does.
    QString keyOf(const QString& path);
    bool samePath(const QString& a, const QString& b) const;
    QList<RecordSet*> openDatasets() const;
    // Closes the data, keeps the live file byte for byte as `keptAs`, puts
    // the prepared file `incoming` (opening with key) in its place and opens
    // the data again. SQLITE_OK when swapped; otherwise the old data is back
    // and open: SQLITE_FULL or SQLITE_CANTOPEN (not swapped), SQLITE_NOTADB
    // (the new file did not open).
    int swapIn(const QString& incoming, const QString& key, const QString& keptAs);
    // After a swap: the skin and the user of the file now in place, and the
    // closing message `done`.
    RestoreResult afterSwap(const QString& done);
    // The progress window shown with caption, and what the copy routines tell it.
    DatabaseCopy::Progress showProgress(const QString& caption);
    void freeProgress();

    DataModule* dm_;
    IMessageBox* messages_;
    IFileDialog* files_;
    QString beforeRestore_;
    bool stopped_ = false; // 取消 was pressed in the progress window
    bool cancelledPassword_ = false; // the data password of the chosen file was not given
};
