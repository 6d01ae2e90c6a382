#pragma once
// The data module: the one connection, the scratch query and statement
// routines with their error reports, the settings store, sounds, the date
// routine, the datasets the main window's grids show, and the state shared
// between windows (current user, ledger view range and condition).

#include "database.h"
#include "dates.h"
#include "recordset.h"
#include "services.h"
#include "settings.h"

#include <QDate>
#include <QObject>
#include <functional>

class DataModule : public QObject {
    Q_OBJECT
public:
    struct Services {
        IMessageBox* messages = nullptr; // required
        ISoundPlayer* sound = nullptr;   // optional: silent without
        ISkinEngine* skins = nullptr;    // optional
    };

    // Creation connects and applies the saved skin. The program folder holds
    // the read-only program files, the data folder Data/Account.mdb, Backup/
    // and the logs (see ProgramFolders); a portable copy, and the one-folder
    // form below, use the same folder for both.
    DataModule(const QString& programFolder, const QString& dataFolder, const Services& services,
               QObject* parent = nullptr);
    DataModule(const QString& folder, const Services& services, QObject* parent = nullptr)
        : DataModule(folder, folder, services, parent) {}
    ~DataModule() override;

    static QString supportAddress() { return QStringLiteral("zelko.support@163.com"); }

    // Read-only: Sound/, Skins/, Images/, the manual, the rate notes. Ends with '/'.
    QString programFolder() const { return programFolder_; }
    // Writable: everything the program writes goes under here. Ends with '/'.
    QString dataFolder() const { return dataFolder_; }
    // dataFolder() + relative, e.g. dataPath("Data/Verify.log").
    QString dataPath(const QString& relative) const { return dataFolder_ + relative; }
    QString databasePath() const { return dataFolder_ + QStringLiteral("Data/Account.mdb"); }
    IMessageBox* messages() const { return services_.messages; }
    ISkinEngine* skins() const { return services_.skins; }
    Database& db() { return db_; }

    // --- connection ----------------------------------------------------------
    // Opens if closed; reports a failure with the "连接数据库失败" box. A file
    // that opens but lacks the program's tables is refused with one message
    // and left untouched (not connected afterwards).
    void connectDatabase();
    // The database refuses a second entry with the same user, entry number and
    // account (the unique index AC_List_number). A file that still holds such
    // duplicates keeps the plain index until the data check has renumbered
    // them; it calls this again then. True when the index is unique.
    bool ensureUniqueEntryNumbers();
    void disconnectDatabase(); // closes if open
    bool isConnected() const { return db_.isOpen(); }
    // True when the last connect failed because the file is damaged (or is
    // no database at all): it has been said so, in those words.
    bool isDamaged() const { return damaged_; }
    // Says that the data file is damaged (and marks it so).
    void reportDamaged();
    // SQLite's codes for a damaged file (or one that is no database).
    static bool isDamageCode(int code);

    // --- query, statement and refresh routines ---------------------------------
    // Runs a SELECT into the scratch query lastResult. On failure the "程序错误"
    // box names the statement, and the result is empty. Values are bound.
    bool query(const QString& sql, const QVariantList& params = {});
    const QueryResult& lastResult() const { return scratch_; }
    // Runs a statement; on failure the "程序错误" box names it. Returns success,
    // so that a unit of work can stop and roll back. *changes: the rows it changed.
    bool exec(const QString& sql, const QVariantList& params = {}, int* changes = nullptr);
    // Reopens a record set keeping filter, sort and record number.
    void refresh(RecordSet* rs);

    // One unit of work: everything between begin and commit is applied whole
    // or not at all. A failed statement (already reported) makes commit() roll back.
    class Work {
    public:
        explicit Work(DataModule& dm);
        ~Work();          // rolls back when not committed
        bool commit();    // false when something failed; everything is undone then
    private:
        DataModule& dm_;
        bool open_ = false;
    };

    // --- settings store ----------------------------------------------------------
    Settings& settings() { return settings_; }

    // --- sounds ------------------------------------------------------------------
    void playSound(const QString& relativePath); // silent while the sound is off
    void clickSound() { playSound(QStringLiteral("Sound/push.wav")); }
    void doneSound() { playSound(QStringLiteral("Sound/done.wav")); }

    // --- date routine --------------------------------------------------------------
    static QString dateText(const QString& formatName, const QDate& date) { return Dates::format(formatName, date); }

    // --- shared state ----------------------------------------------------------------
    QString currentUser = QStringLiteral("0");
    int currentUserId() const { return currentUser.toInt(); }
    QDate viewStart;
    QDate viewEnd;
    QString viewCondition;       // extra condition of the ledger view, with ? placeholders
    QVariantList viewParams;     // values for viewCondition

    // --- datasets ----------------------------------------------------------------------
    RecordSet* entries;         // ledger entries (AC_List), SQL set by the ledger view
    RecordSet* plan;            // AC_Plan of the current user, "ID ASC"
    RecordSet* addressBook;     // AC_Address of the current user
    RecordSet* favourites;      // AC_Memo of the current user
    RecordSet* diary;           // AC_Diary
    RecordSet* alerts;          // AC_Alert
    RecordSet* accounts;        // the user's accounts
    RecordSet* addressGroups;   // address-book groups
    RecordSet* fulfilment;      // AC_Fullfill by month
    RecordSet* categoryChoices; // the category drop-down (2xx, 3xx with 200, 299, 300)
    RecordSet* favouriteGroups; // favourites groups

    // Points the datasets at the current user (done when the main window is created).
    void bindToCurrentUser();
    // The current user's name from AC_User (empty when unknown).
    QString currentUserName();

    // Formats the standard error text: prefix + "{" + what + "}, 详细信息：{" + class + ": " + text + "}, 请与 ... 联系".
    // A failure of the disk or the file (full disk, disk error, damaged,
    // read-only or busy file) is told in plain words instead (plainCause).
    static QString errorText(const QString& prefix, const QString& what, const SqlError& e);
    // "程序错误" for a fault of the program, "错误" for one of the disk or the file.
    static QString errorTitle(const SqlError& e);
    // The plain words for a failure of the disk or the file; empty for any
    // other error. `writing`: the failure lost a change ("没有保存").
    static QString plainCause(const SqlError& e, bool writing);
    // Shows the box for the last failed statement of the connection.
    void reportWriteError(const QString& sql);

private:
    void applySavedSkin();

    QString programFolder_;
    QString dataFolder_;
    Services services_;
    Database db_;
    QueryResult scratch_;
    Settings settings_{*this};
    bool damaged_ = false;
};
