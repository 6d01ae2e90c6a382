#pragma once
// The program's settings: numbered text rows of AC_Setting, global to the
// file, whoever is signed in. They are read and written through the data
// module's query and statement routines, so a failure is reported like any
// other. Each setting has typed accessors that apply the rules of its values
// in one place. QtCore only.

#include <QDate>
#include <QString>

class DataModule;

class Settings {
public:
    // A setting's row: its SettingID, and what it reads as while the row is
    // missing or holds "0" (the store has always read the two alike).
    struct Entry {
        int number;
        const char* whenMissing;
    };

    // Every setting the program keeps. The numbers and the texts written are
    // the file's format: older and newer versions read the same rows.
    static constexpr Entry kSkinFile{-1, ""};             // skin file name in Skins/; "" none
    static constexpr Entry kDefaultUser{0, "0"};          // UserID signed in without the sign-in window; "0" none
    static constexpr Entry kSoundOff{1, "0"};             // "1" silences the click and done sounds
    static constexpr Entry kTransfersCounted{2, "0"};     // new transfers count in the statistics unless "0"
    static constexpr Entry kLastUser{3, "0"};             // UserID preselected in the sign-in window
    static constexpr Entry kToolbarShown{4, "1"};         // "1" shows the toolbar; shown until hidden
    static constexpr Entry kIncludedFilter{5, "0"};       // ledger view: 0 all, 1 counted, 2 not counted entries
    static constexpr Entry kLedgerRange{6, "0"};          // ledger view dates: 0 default entries, 1 today ... 6 all
    static constexpr Entry kIncomeExpenseUnit{7, "0"};    // income/expense chart: 0 by day ... 4 by year
    static constexpr Entry kSurplusUnit{8, "0"};          // surplus chart, the same units
    static constexpr Entry kSchemaVersion{9, ""};         // the file's layout version ("2.8"); "" worked out from its tables
    static constexpr Entry kBackupInterval{10, "0"};      // days between backup reminders; negative: off, the days kept
    static constexpr Entry kLastBackupDate{11, "2008-1-1"}; // short date text of the last backup
    static constexpr Entry kLastBackupFolder{12, ""};     // folder of the last backup, ending in '/'; "" none yet
    static constexpr Entry kRecentDays{13, "30"};         // default ledger view: the last days it shows ...
    static constexpr Entry kMinimumEntries{14, "5"};      // ... unless they hold fewer entries than this ...
    static constexpr Entry kLatestEntries{15, "30"};      // ... when it shows this many latest entries instead
    static constexpr Entry kWeekLabelDay{16, "0"};        // weekly charts: the label's day, 0 Monday ... 6 Sunday
    static constexpr Entry kQuarterLabelMonth{17, "0"};   // quarterly charts: the label's month, 0 first, 1 middle, 2 last
    static constexpr Entry kSplashSkipped{18, "0"};       // the splash screen shows at start only while "0"
    static constexpr Entry kBillTablesVersion{19, "0"};   // the payment-bill tables' version; "1" made
    static constexpr Entry kDueWindowOff{30, "0"};        // "1" keeps 今日提醒 from opening by itself
    static constexpr Entry kDueDaysAhead{31, "0"};        // days ahead 今日提醒 looks, 0 to kMaxDaysAhead

    // The most days the default ledger view reaches back: a larger stored
    // value counts as this many.
    static constexpr int kMaxRecentDays = 3660;
    static constexpr int kMaxDaysAhead = 30;

    explicit Settings(DataModule& dm) : dm_(dm) {}

    QString skinFile() const;
    void setSkinFile(const QString& name);
    int defaultUserId() const; // 0: none
    void setDefaultUserId(int user);
    bool soundOff() const;
    void setSoundOff(bool off);
    bool transfersCounted() const;
    void setTransfersCounted(bool counted);
    int lastUserId() const; // 0: none
    void setLastUserId(int user);
    bool toolbarShown() const;
    void setToolbarShown(bool shown);
    int includedFilter() const; // 0-2, a value outside read as the nearest
    void setIncludedFilter(int index);
    int ledgerRange() const; // 0-6, a value outside read as the nearest
    void setLedgerRange(int index);
    int incomeExpenseUnit() const; // 0-4, a value outside read as 0
    void setIncomeExpenseUnit(int unit);
    int surplusUnit() const; // 0-4, a value outside read as 0
    void setSurplusUnit(int unit);
    QString schemaVersion() const; // empty when the file has none
    void setSchemaVersion(const QString& version);
    int backupInterval() const;
    void setBackupInterval(int days);
    QDate lastBackupDate() const; // 2008-1-1 when missing or unreadable
    void setLastBackupDate(const QDate& date);
    QString lastBackupFolder() const; // empty when none
    void setLastBackupFolder(const QString& folder);
    int recentDays() const; // 1 to kMaxRecentDays
    void setRecentDays(int days);
    int minimumEntries() const; // at least 1
    void setMinimumEntries(int count);
    int latestEntries() const; // at least 1
    void setLatestEntries(int count);
    int weekLabelDay() const; // 0-6, a value outside read as the nearest
    void setWeekLabelDay(int day);
    int quarterLabelMonth() const; // 0-2, a value outside read as the nearest
    void setQuarterLabelMonth(int month);
    bool splashSkipped() const;
    void setSplashSkipped(bool skipped);
    int billTablesVersion() const;
    void setBillTablesVersion(int version);
    bool dueWindowOpens() const;
    void setDueWindowOpens(bool opens);
    int dueDaysAhead() const; // 0 to kMaxDaysAhead, a value outside read as the nearest
    void setDueDaysAhead(int days);

private:
    QString text(const Entry& e) const;
    void write(const Entry& e, const QString& value);
    bool isOne(const Entry& e) const { return text(e) == QLatin1String("1"); }
    void writeFlag(const Entry& e, bool on);
    int number(const Entry& e) const;
    int clamped(const Entry& e, int highest) const;
    int choice(const Entry& e, int highest) const;
    int positive(const Entry& e) const;

    DataModule& dm_;
};
