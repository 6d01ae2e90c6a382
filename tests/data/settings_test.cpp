#include "testdb.h"

#include "settings.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

using Read = std::function<QVariant(Settings&)>;
using Write = std::function<void(Settings&)>;

} // namespace

// What each setting reads as while its row is missing, holds "0" (the store
// reads the two alike) or holds a value outside what the program writes.
TEST(Settings, MissingZeroAndDamagedValuesReadAsTheRulesOfTheSetting)
{
    const struct {
        Settings::Entry setting;
        const char* stored; // nullptr: no row
        Read read;
        QVariant expected;
    } cases[] = {
        {Settings::kRecentDays, nullptr, [](Settings& s) { return s.recentDays(); }, 30},
        {Settings::kRecentDays, "0", [](Settings& s) { return s.recentDays(); }, 30},
        {Settings::kRecentDays, "-4", [](Settings& s) { return s.recentDays(); }, 30},
        {Settings::kRecentDays, "abc", [](Settings& s) { return s.recentDays(); }, 30},
        {Settings::kRecentDays, " 7 ", [](Settings& s) { return s.recentDays(); }, 7},
        // The default view reads this far back at every start: bounded.
        {Settings::kRecentDays, "999999", [](Settings& s) { return s.recentDays(); }, Settings::kMaxRecentDays},
        {Settings::kMinimumEntries, nullptr, [](Settings& s) { return s.minimumEntries(); }, 5},
        {Settings::kLatestEntries, "0", [](Settings& s) { return s.latestEntries(); }, 30},
        {Settings::kLastBackupDate, nullptr, [](Settings& s) { return s.lastBackupDate(); }, QDate(2008, 1, 1)},
        {Settings::kLastBackupDate, "0", [](Settings& s) { return s.lastBackupDate(); }, QDate(2008, 1, 1)},
        {Settings::kLastBackupDate, "2026-2-3x", [](Settings& s) { return s.lastBackupDate(); }, QDate(2008, 1, 1)},
        {Settings::kLastBackupDate, "2026-2-3", [](Settings& s) { return s.lastBackupDate(); }, QDate(2026, 2, 3)},
        {Settings::kSkinFile, "0", [](Settings& s) { return s.skinFile(); }, QString()},
        {Settings::kLastBackupFolder, "0", [](Settings& s) { return s.lastBackupFolder(); }, QString()},
        {Settings::kSchemaVersion, nullptr, [](Settings& s) { return s.schemaVersion(); }, QString()},
        {Settings::kDefaultUser, nullptr, [](Settings& s) { return s.defaultUserId(); }, 0},
        {Settings::kBackupInterval, "x", [](Settings& s) { return s.backupInterval(); }, 0},
        // Choices of a list: an index past either end reads as that end ...
        {Settings::kLedgerRange, "9", [](Settings& s) { return s.ledgerRange(); }, 6},
        {Settings::kIncludedFilter, "-1", [](Settings& s) { return s.includedFilter(); }, 0},
        {Settings::kWeekLabelDay, "9", [](Settings& s) { return s.weekLabelDay(); }, 6},
        {Settings::kQuarterLabelMonth, "-2", [](Settings& s) { return s.quarterLabelMonth(); }, 0},
        {Settings::kDueDaysAhead, "99", [](Settings& s) { return s.dueDaysAhead(); }, Settings::kMaxDaysAhead},
        // ... except a chart unit, which is "by day" then.
        {Settings::kIncomeExpenseUnit, "3", [](Settings& s) { return s.incomeExpenseUnit(); }, 3},
        {Settings::kIncomeExpenseUnit, "x", [](Settings& s) { return s.incomeExpenseUnit(); }, 0},
        {Settings::kSurplusUnit, "7", [](Settings& s) { return s.surplusUnit(); }, 0},
        // Switches: which stored text turns each one on.
        {Settings::kTransfersCounted, nullptr, [](Settings& s) { return s.transfersCounted(); }, false},
        {Settings::kTransfersCounted, "2", [](Settings& s) { return s.transfersCounted(); }, true},
        {Settings::kSoundOff, "2", [](Settings& s) { return s.soundOff(); }, false},
        {Settings::kSplashSkipped, nullptr, [](Settings& s) { return s.splashSkipped(); }, false},
        {Settings::kSplashSkipped, "2", [](Settings& s) { return s.splashSkipped(); }, true},
        {Settings::kDueWindowOff, nullptr, [](Settings& s) { return s.dueWindowOpens(); }, true},
        {Settings::kToolbarShown, "yes", [](Settings& s) { return s.toolbarShown(); }, false},
        // A new family sees the toolbar; once hidden it stays hidden.
        {Settings::kToolbarShown, nullptr, [](Settings& s) { return s.toolbarShown(); }, true},
        {Settings::kToolbarShown, "0", [](Settings& s) { return s.toolbarShown(); }, false},
        {Settings::kToolbarShown, "1", [](Settings& s) { return s.toolbarShown(); }, true},
    };
    TestFolder f;
    auto dm = f.makeDataModule();
    for (const auto& c : cases) {
        dm->db().exec(QStringLiteral("DELETE FROM AC_Setting"));
        if (c.stored)
            storeSetting(dm->db(), c.setting, QString::fromUtf8(c.stored));
        EXPECT_EQ(c.read(dm->settings()), c.expected)
            << "setting " << c.setting.number << " stored " << (c.stored ? c.stored : "(none)");
    }
    EXPECT_EQ(f.messages.count(), 0);
}

// Each setter stores the text the program has always stored, and the getter
// reads it back.
TEST(Settings, WritersStoreTheirTextsAndReadBack)
{
    const struct {
        Settings::Entry setting;
        Write write;
        const char* stored;
        Read read;
        QVariant expected;
    } cases[] = {
        {Settings::kTransfersCounted, [](Settings& s) { s.setTransfersCounted(true); }, "1",
         [](Settings& s) { return s.transfersCounted(); }, true},
        {Settings::kTransfersCounted, [](Settings& s) { s.setTransfersCounted(false); }, "0",
         [](Settings& s) { return s.transfersCounted(); }, false},
        {Settings::kDueWindowOff, [](Settings& s) { s.setDueWindowOpens(false); }, "1",
         [](Settings& s) { return s.dueWindowOpens(); }, false},
        {Settings::kBackupInterval, [](Settings& s) { s.setBackupInterval(-15); }, "-15",
         [](Settings& s) { return s.backupInterval(); }, -15},
        {Settings::kLastBackupDate, [](Settings& s) { s.setLastBackupDate(QDate(2009, 1, 5)); }, "2009-1-5",
         [](Settings& s) { return s.lastBackupDate(); }, QDate(2009, 1, 5)},
        {Settings::kLastBackupFolder, [](Settings& s) { s.setLastBackupFolder(QStringLiteral("/mnt/备份")); },
         "/mnt/备份/", [](Settings& s) { return s.lastBackupFolder(); }, QStringLiteral("/mnt/备份/")},
        {Settings::kSkinFile, [](Settings& s) { s.setSkinFile(QString()); }, "",
         [](Settings& s) { return s.skinFile(); }, QString()},
        {Settings::kDefaultUser, [](Settings& s) { s.setDefaultUserId(3); }, "3",
         [](Settings& s) { return s.defaultUserId(); }, 3},
        {Settings::kLedgerRange, [](Settings& s) { s.setLedgerRange(6); }, "6",
         [](Settings& s) { return s.ledgerRange(); }, 6},
        {Settings::kSchemaVersion, [](Settings& s) { s.setSchemaVersion(QStringLiteral("2.8")); }, "2.8",
         [](Settings& s) { return s.schemaVersion(); }, QStringLiteral("2.8")},
    };
    TestFolder f;
    auto dm = f.makeDataModule();
    for (const auto& c : cases) {
        dm->db().exec(QStringLiteral("DELETE FROM AC_Setting"));
        c.write(dm->settings());
        EXPECT_EQ(storedSetting(dm->db(), c.setting), QString::fromUtf8(c.stored)) << "setting " << c.setting.number;
        EXPECT_EQ(c.read(dm->settings()), c.expected) << "setting " << c.setting.number;
    }
    EXPECT_EQ(f.messages.count(), 0);
}
