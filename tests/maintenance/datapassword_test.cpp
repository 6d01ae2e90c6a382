// The family data password: setting, changing and removing it re-keys the
// whole file; every copy of the file keeps the key it was made under.
#include "backuprestore.h"
#include "fakefiledialog.h"
#include "compact.h"
#include "datapassword.h"
#include "ledgerfixture.h"
#include "passwordkey.h"
#include "safetycopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlcipher/sqlite3.h>

namespace {

// The library itself, keyed with the fixed passphrase, reading the schema.
bool libraryReadsWithFixedKey(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray k = Database::fixedPassword().toUtf8();
    sqlite3_key(db, k.constData(), k.size());
    sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr); // for SQLCipher 4
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

} // namespace

class DataPasswordTest : public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        addType(QStringLiteral("101"), QStringLiteral("现金"), QStringLiteral("1"), 30);
        for (int i = 1; i <= 60; ++i)
            addEntry(i, QDate(2024, 1, 1).addDays(i), 1, 0.5, QStringLiteral("101"), QStringLiteral("301"),
                     QStringLiteral("第%1笔 'quote' %").arg(i), 0.5 * i);
        rowsBefore = Compaction::rowCounts(folder.databasePath());
        ASSERT_FALSE(rowsBefore.isEmpty());
    }
    void TearDown() override { Database::setFamilyKey(QString()); }

    // The live file holds the same rows, and the data module reads them. A
    // restore brings an older file up to the schema: only the family's rows
    // are compared then.
    void expectIntact(bool everyTable = true)
    {
        ASSERT_TRUE(dm->isConnected());
        if (everyTable)
            EXPECT_EQ(Compaction::rowCounts(folder.databasePath()), rowsBefore);
        else
            EXPECT_EQ(select(QStringLiteral("SELECT count(*) FROM AC_List")).value(0, 0).toInt(), 60);
        EXPECT_TRUE(violations().isEmpty()) << violations().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(select(QStringLiteral("SELECT Mark FROM AC_List WHERE ActID = 7")).text(0, QStringLiteral("Mark")),
                  QStringLiteral("第7笔 'quote' %"));
    }

    QList<QPair<QString, qint64>> rowsBefore;
};

TEST_F(DataPasswordTest, SetChangeAndRemoveRekeyTheWholeFile)
{
    const QString live = folder.databasePath();
    const QString first = QStringLiteral("家里的'密码'%");
    const QString second = QStringLiteral("second password");

    DataPassword::Outcome o = DataPassword::change(*dm, first);
    ASSERT_TRUE(o.done) << o.message.toStdString();
    EXPECT_TRUE(DataPassword::isSet());
    EXPECT_TRUE(o.message.contains(o.safetyCopy));
    expectIntact();
    EXPECT_FALSE(libraryReadsWithFixedKey(live));
    Database fixed;
    EXPECT_FALSE(fixed.open(live, Database::fixedPassword()));
    EXPECT_FALSE(DataPassword::keyIfOpens(live, first).isEmpty());
    EXPECT_TRUE(DataPassword::keyIfOpens(live, QStringLiteral("家里的密码")).isEmpty());
    // The copy made before the change opens the old way.
    EXPECT_TRUE(libraryReadsWithFixedKey(o.safetyCopy));
    const QString firstCopy = o.safetyCopy;
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("Data/Account.rekey"))));

    o = DataPassword::change(*dm, second);
    ASSERT_TRUE(o.done) << o.message.toStdString();
    expectIntact();
    EXPECT_TRUE(DataPassword::keyIfOpens(live, first).isEmpty());
    EXPECT_FALSE(DataPassword::keyIfOpens(live, second).isEmpty());
    EXPECT_FALSE(DataPassword::keyIfOpens(o.safetyCopy, first).isEmpty());
    EXPECT_TRUE(libraryReadsWithFixedKey(firstCopy));

    o = DataPassword::change(*dm, QString());
    ASSERT_TRUE(o.done) << o.message.toStdString();
    EXPECT_FALSE(DataPassword::isSet());
    expectIntact();
    EXPECT_TRUE(libraryReadsWithFixedKey(live));
    EXPECT_TRUE(DataPassword::keyIfOpens(live, second).isEmpty());
}

TEST_F(DataPasswordTest, EveryCopyOpensWithThePasswordOnly)
{
    const QString password = QStringLiteral("copy-key");
    ASSERT_TRUE(DataPassword::change(*dm, password).done);
    const QString live = folder.databasePath();

    QString why;
    const QString backup = folder.path(QStringLiteral("Backup/backup.mdb"));
    QDir().mkpath(folder.path(QStringLiteral("Backup")));
    ASSERT_TRUE(DatabaseCopy::copyTo(dm->db(), backup, &why)) << why.toStdString();
    const QString fromFile = folder.path(QStringLiteral("Backup/fromfile.mdb"));
    ASSERT_TRUE(DatabaseCopy::copyFile(live, fromFile, &why)) << why.toStdString();
    const QString daily = SafetyCopies::makeDaily(*dm, QDate(2026, 3, 1));
    ASSERT_FALSE(daily.isEmpty());
    dm->disconnectDatabase();
    SqlError e;
    ASSERT_TRUE(Compaction::compact(live, folder.path(QStringLiteral("Data/Account.tmp")), &e))
        << e.message.toStdString();
    dm->connectDatabase();
    expectIntact();

    for (const QString& copy : {backup, fromFile, daily, live}) {
        EXPECT_FALSE(libraryReadsWithFixedKey(copy)) << copy.toStdString();
        EXPECT_FALSE(DataPassword::keyIfOpens(copy, password).isEmpty()) << copy.toStdString();
        EXPECT_EQ(Compaction::rowCounts(copy), rowsBefore) << copy.toStdString();
    }
}

// A backup made under one password is restored after the password changed:
// its own password is asked for, and the family's file takes that key.
TEST_F(DataPasswordTest, RestoringABackupOfAnotherPasswordAsksForIt)
{
    const QString old = QStringLiteral("old password");
    ASSERT_TRUE(DataPassword::change(*dm, old).done);
    FakeFileDialog files;
    BackupRestore br(dm.get(), &folder.messages, &files);
    br.today = [] { return QDate(2026, 3, 1); };
    files.nextPath = folder.path(QStringLiteral("Backup/old.mdb"));
    QDir().mkpath(folder.path(QStringLiteral("Backup")));
    ASSERT_TRUE(br.backup());

    ASSERT_TRUE(DataPassword::change(*dm, QStringLiteral("new password")).done);
    ASSERT_TRUE(dm->db().exec(QStringLiteral("DELETE FROM AC_List WHERE ActID > 30")));

    QStringList typed; // what the password window is given, in order
    br.askDataPassword = [&typed](const QString& path) {
        for (const QString& password : {QStringLiteral("wrong"), QStringLiteral("old password")}) {
            typed << password;
            const QString key = DataPassword::keyIfOpens(path, password);
            if (!key.isEmpty())
                return key;
        }
        return QString();
    };
    folder.messages.clear();
    EXPECT_EQ(br.restore(), BackupRestore::RestoreResult::Restored);
    EXPECT_EQ(typed.size(), 2);
    expectIntact(false);
    EXPECT_FALSE(DataPassword::keyIfOpens(folder.databasePath(), old).isEmpty());
    // The file before the restore keeps the key it had.
    EXPECT_FALSE(DataPassword::keyIfOpens(br.beforeRestorePath(), QStringLiteral("new password")).isEmpty());

    // Giving up on the password leaves everything as it is.
    br.askDataPassword = [](const QString&) { return QString(); };
    files.nextPath = br.beforeRestorePath();
    const QString keyBefore = Database::password();
    EXPECT_EQ(br.restore(), BackupRestore::RestoreResult::Cancelled);
    EXPECT_EQ(Database::password(), keyBefore);
    expectIntact(false);
}

TEST_F(DataPasswordTest, AFailedChangeLeavesTheLiveFileAndItsKey)
{
    // The new file cannot be written: its place is taken by a folder.
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("Data/Account.rekey/x"))));
    const DataPassword::Outcome o = DataPassword::change(*dm, QStringLiteral("never"));
    EXPECT_FALSE(o.done);
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("数据文件密码未作修改")));
    EXPECT_FALSE(DataPassword::isSet());
    expectIntact();
    EXPECT_TRUE(libraryReadsWithFixedKey(folder.databasePath()));
}

// Killed at any moment of the change, the live name holds either the old
// file (fixed key) or the new one (the password), every row in it.
TEST_F(DataPasswordTest, AKillDuringTheChangeLeavesTheOldFileOrTheNew)
{
    const QString live = folder.databasePath();
    const QString password = QStringLiteral("kill");
    bool sawOld = false;
    bool sawNew = false;
    for (const int afterMs : {5, 60, 200, 350, 500, 700, 1000, 3000}) {
        Database::setFamilyKey(QString());
        dm->disconnectDatabase();
        if (!libraryReadsWithFixedKey(live)) // the previous round left the new file: start again from a copy
            ASSERT_TRUE(QFile::remove(live) && QFile::copy(folder.path(QStringLiteral("Data/start.mdb")), live));
        if (!QFileInfo::exists(folder.path(QStringLiteral("Data/start.mdb"))))
            ASSERT_TRUE(QFile::copy(live, folder.path(QStringLiteral("Data/start.mdb"))));
        // No connection crosses the fork: the child opens its own.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dm->connectDatabase();
            DataPassword::change(*dm, password);
            _exit(0);
        }
        usleep(useconds_t(afterMs) * 1000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        dm->disconnectDatabase();
        const bool old = libraryReadsWithFixedKey(live);
        const QString key = old ? Database::fixedPassword() : DataPassword::keyIfOpens(live, password);
        ASSERT_FALSE(key.isEmpty()) << "after " << afterMs << " ms the live file opens with neither key";
        EXPECT_TRUE(DatabaseCopy::isProgramDatabase(live, {}, key));
        EXPECT_EQ(Compaction::rowCounts(live, key), rowsBefore);
        (old ? sawOld : sawNew) = true;
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}
