// Everything the maintenance commands write goes into the data folder, never
// into the (read-only, installed) program folder.
#include "backuprestore.h"
#include "maintenancecommands.h"
#include "safetycopies.h"
#include "testdb.h"
#include "upgrade.h"
#include "verify.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DataFolder, LogsBackupsAndScratchFilesLiveInTheDataFolder)
{
    TestFolder data; // holds Data/Account.mdb
    QTemporaryDir program;
    const QString programFolder = program.path() + QLatin1Char('/');
    DataModule::Services s;
    s.messages = &data.messages;
    DataModule dm(programFolder, data.programFolder(), s);
    ASSERT_TRUE(dm.isConnected());
    EXPECT_EQ(dm.databasePath(), data.databasePath());
    EXPECT_EQ(dm.dataPath(QStringLiteral("Data/x.log")), data.path(QStringLiteral("Data/x.log")));

    MaintenanceCommands commands(&dm, &data.messages, nullptr, nullptr, nullptr);
    BackupRestore backups(&dm, &data.messages, nullptr);
    V1Import v1(&dm, nullptr);
    DataVerify verify(&dm);
    const QList<QPair<QString, QString>> cases{
        {commands.verifyLogPath(), QStringLiteral("Data/Verify.log")},
        {commands.upgradeLogPath(), QStringLiteral("Data/Upgrade.log")},
        {commands.compactPath(), QStringLiteral("Data/Account.tmp")},
        {v1.logPath(), QStringLiteral("Data/Upgrade.log")},
        {verify.logPath(), QStringLiteral("Data/Verify.log")},
        {SafetyCopies::beforePath(dm, QStringLiteral("restore"), QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5))),
         QStringLiteral("Data/Account.before-restore-20300102-030405.mdb")},
        {SafetyCopies::dailyPath(dm, QDate(2030, 1, 2)), QStringLiteral("Backup/Account-20300102.mdb")},
        {backups.startFolder(), QStringLiteral("Backup")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.first, data.path(c.second)) << qPrintable(c.second);
    EXPECT_TRUE(QDir(data.path(QStringLiteral("Backup"))).exists());
    EXPECT_TRUE(QDir(programFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}
