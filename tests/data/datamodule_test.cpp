#include "testdb.h"

#include "database.h"
#include "fulldisk.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>

TEST(DeliveredFile, HoldsItsTablesAndTwelveSystemRowsOnly)
{
    TestFolder f;
    Database db;
    ASSERT_TRUE(db.open(f.databasePath(), Database::password()));
    QStringList names = db.tableNames();
    QStringList expected;
    for (const auto& t : Schema::tables())
        expected << t.name;
    expected << QStringLiteral("AC_Recur"); // the recurring-entry templates, empty
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);

    QueryResult r;
    ASSERT_TRUE(db.select(QStringLiteral("SELECT TypeID FROM AC_Type WHERE UserID = 0 ORDER BY TypeID"), {}, &r));
    QStringList ids;
    for (const auto& row : r.rows)
        ids << row[0].toString();
    EXPECT_EQ(ids.join(' '), QStringLiteral("1 2 200 299 3 300 4 5 6 7 8 9"));
    for (const char* t : {"AC_List", "AC_User", "AC_Setting", "AC_Plan", "AC_Recur", "AC_Alert"}) {
        ASSERT_TRUE(db.select(QStringLiteral("SELECT count(*) FROM ") + QString::fromUtf8(t), {}, &r));
        EXPECT_EQ(r.value(0, 0).toInt(), 0) << t;
    }
    // Columns in the documented order (INSERT ... VALUES relies on it).
    for (const auto& t : Schema::tables()) {
        ASSERT_TRUE(db.select(QStringLiteral("SELECT * FROM ") + t.name + QStringLiteral(" LIMIT 0"), {}, &r));
        EXPECT_EQ(r.columns, t.columns) << qPrintable(t.name);
    }
    QString error;
    EXPECT_FALSE(Schema::createDeliveredFile(f.databasePath(), &error)) << "must never overwrite";
}

TEST(DeliveredFile, IsEncryptedAndRefusesAWrongKey)
{
    TestFolder f;
    QFile file(f.databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.read(16).startsWith("SQLite format 3"));
    Database db;
    EXPECT_FALSE(db.open(f.databasePath(), QStringLiteral("wrong")));
    EXPECT_TRUE(db.lastError().isSet());
}

TEST(DataModule, ConnectionFailuresAreReportedAndLeaveItClosed)
{
    const struct { const char* name; QByteArray content; } cases[] = {
        {"wrong key", QByteArray()},
        {"not a database", QByteArray("this is a text file, not a database\n")},
    };
    for (const auto& c : cases) {
        TestFolder f(false);
        if (c.content.isEmpty()) {
            Database db;
            ASSERT_TRUE(db.open(f.databasePath(), QStringLiteral("other key"), true));
            ASSERT_TRUE(db.execScript(QStringLiteral("CREATE TABLE t(x)")));
        } else {
            QFile out(f.databasePath());
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        auto dm = f.makeDataModule();
        EXPECT_FALSE(dm->isConnected()) << c.name;
        ASSERT_EQ(f.messages.count(), 1) << c.name;
        EXPECT_EQ(f.messages.last().title, QStringLiteral("错误"));
        EXPECT_EQ(f.messages.last().icon, MsgIcon::Critical);
        // Said in plain words, without the library's English.
        EXPECT_EQ(f.messages.last().text, QStringLiteral("连接数据库失败：数据文件") + f.databasePath()
                                              + QStringLiteral("已损坏（或者不是本程序的数据文件），无法打开！"))
            << c.name;
        EXPECT_TRUE(dm->isDamaged());
    }
}

TEST(DataModule, SettingsReadZeroUntilWrittenThenOneRow)
{
    TestFolder f;
    auto dm = f.makeDataModule();
    ASSERT_TRUE(dm->isConnected());
    Settings& settings = dm->settings();
    EXPECT_EQ(storedSetting(dm->db(), Settings::kLastBackupFolder), QStringLiteral("0"));
    EXPECT_EQ(settings.lastBackupFolder(), QString());
    settings.setLastBackupFolder(QStringLiteral("/home/o'brien/100% backup/"));
    EXPECT_EQ(settings.lastBackupFolder(), QStringLiteral("/home/o'brien/100% backup/"));
    settings.setLastBackupFolder(QStringLiteral("again/"));
    EXPECT_EQ(settings.lastBackupFolder(), QStringLiteral("again/"));
    ASSERT_TRUE(dm->query(QStringLiteral("SELECT count(*), min(UserID), min(Misc) FROM AC_Setting WHERE SettingID = 12")));
    EXPECT_EQ(dm->lastResult().value(0, 0).toInt(), 1);
    EXPECT_EQ(dm->lastResult().value(0, 1).toInt(), 0);
    EXPECT_EQ(dm->lastResult().value(0, 2).toString(), QString());
    settings.setSkinFile(QString());
    EXPECT_EQ(storedSetting(dm->db(), Settings::kSkinFile), QString()); // an empty value is not "0"
    EXPECT_EQ(f.messages.count(), 0);
}

TEST(DataModule, FailedStatementsAreReportedWithTheirTextAndCallersGoOn)
{
    TestFolder f;
    auto dm = f.makeDataModule();
    EXPECT_FALSE(dm->exec(QStringLiteral("UPDATE NoSuchTable SET x = 1")));
    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_EQ(f.messages.last().title, QStringLiteral("程序错误"));
    EXPECT_EQ(f.messages.last().icon, MsgIcon::Critical);
    EXPECT_TRUE(f.messages.last().text.startsWith(QStringLiteral("修改记录错误: {UPDATE NoSuchTable SET x = 1}, 详细信息：{")));

    EXPECT_FALSE(dm->query(QStringLiteral("SELECT nothing FROM AC_Type")));
    EXPECT_TRUE(dm->lastResult().isEmpty());
    EXPECT_TRUE(f.messages.last().text.startsWith(QStringLiteral("查询记录错误: {SELECT nothing FROM AC_Type}, 详细信息：{")));
    // The next statement still runs.
    dm->settings().setIncludedFilter(1);
    EXPECT_EQ(dm->settings().includedFilter(), 1);
}

TEST(DataModule, WorkIsAppliedWholeOrNotAtAll)
{
    TestFolder f;
    auto dm = f.makeDataModule();
    Settings& settings = dm->settings();
    {
        DataModule::Work w(*dm);
        settings.setSkinFile(QStringLiteral("a"));
        dm->exec(QStringLiteral("INSERT INTO Missing VALUES (1)"));
        settings.setSchemaVersion(QStringLiteral("b"));
        EXPECT_FALSE(w.commit());
    }
    EXPECT_EQ(settings.skinFile(), QString());
    EXPECT_EQ(settings.schemaVersion(), QString());
    {
        DataModule::Work w(*dm);
        settings.setSkinFile(QStringLiteral("a"));
        EXPECT_TRUE(w.commit());
    }
    EXPECT_EQ(settings.skinFile(), QStringLiteral("a"));
    {
        DataModule::Work w(*dm);
        settings.setLastBackupFolder(QStringLiteral("never committed/"));
    }
    EXPECT_EQ(settings.lastBackupFolder(), QString());
}

TEST(DataModule, ClosingInsideAUnitOfWorkUndoesItAndReleasesTheFile)
{
    TestFolder f;
    Database db;
    ASSERT_TRUE(db.open(f.databasePath(), Database::password()));
    ASSERT_TRUE(db.begin());
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AC_Setting VALUES (30, 'half', '', 0)")));
    db.close();

    // Another connection can write at once: nothing is left holding the file.
    {
        Database other;
        ASSERT_TRUE(other.open(f.databasePath(), Database::password()));
        EXPECT_TRUE(other.exec(QStringLiteral("INSERT INTO AC_Setting VALUES (31, 'x', '', 0)")));
    }
    // The reopened connection undoes its own work, not the closed one's.
    ASSERT_TRUE(db.open(f.databasePath(), Database::password()));
    QueryResult r;
    ASSERT_TRUE(db.select(QStringLiteral("SELECT count(*) FROM AC_Setting WHERE SettingID = 30"), {}, &r));
    EXPECT_EQ(r.value(0, 0).toInt(), 0);
    ASSERT_TRUE(db.begin());
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AC_Setting VALUES (32, 'undone', '', 0)")));
    ASSERT_TRUE(db.rollback());
    ASSERT_TRUE(db.select(QStringLiteral("SELECT count(*) FROM AC_Setting WHERE SettingID = 32"), {}, &r));
    EXPECT_EQ(r.value(0, 0).toInt(), 0);
}

TEST(DataModule, SoundIsSilentWhileMutedOrWhenTheFileIsMissing)
{
    TestFolder f;
    QDir(f.programFolder()).mkpath(QStringLiteral("Sound"));
    QFile wav(f.path(QStringLiteral("Sound/push.wav")));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write("RIFF");
    wav.close();
    auto dm = f.makeDataModule();
    dm->clickSound();
    ASSERT_EQ(f.sound.played.size(), 1);
    EXPECT_EQ(f.sound.played[0], f.path(QStringLiteral("Sound/push.wav")));
    dm->doneSound(); // missing file: nothing
    EXPECT_EQ(f.sound.played.size(), 1);
    dm->settings().setSoundOff(true);
    dm->clickSound();
    EXPECT_EQ(f.sound.played.size(), 1);
    storeSetting(dm->db(), Settings::kSoundOff, QStringLiteral("2")); // only "1" silences
    dm->clickSound();
    EXPECT_EQ(f.sound.played.size(), 2);
}

TEST(DataModule, SavedSkinIsAppliedAtCreation)
{
    TestFolder f;
    {
        auto dm = f.makeDataModule();
        EXPECT_FALSE(f.skins.on); // no setting: skinning off
        dm->settings().setSkinFile(QStringLiteral("blue.skn"));
    }
    QDir(f.programFolder()).mkpath(QStringLiteral("Skins"));
    {
        auto dm = f.makeDataModule(); // file missing: off
        EXPECT_FALSE(f.skins.on);
    }
    QFile skn(f.path(QStringLiteral("Skins/blue.skn")));
    ASSERT_TRUE(skn.open(QIODevice::WriteOnly));
    skn.write("QWidget {}");
    skn.close();
    auto dm = f.makeDataModule();
    EXPECT_TRUE(f.skins.on);
    EXPECT_EQ(f.skins.loaded.last(), f.path(QStringLiteral("Skins/blue.skn")));
}

TEST(DataModule, QuotesAndPercentSignsAreData)
{
    TestFolder f;
    auto dm = f.makeDataModule();
    const QString name = QStringLiteral("O'Brien 100%_'; DROP TABLE AC_User; --");
    ASSERT_TRUE(dm->exec(QStringLiteral("INSERT INTO AC_User VALUES (1, ?, '', '', 0)"), {name}));
    ASSERT_TRUE(dm->query(QStringLiteral("SELECT UserName FROM AC_User WHERE UserName = ?"), {name}));
    ASSERT_EQ(dm->lastResult().size(), 1);
    EXPECT_EQ(dm->lastResult().text(0, QStringLiteral("UserName")), name);
    // Names compare without regard to letter case, as they always did.
    ASSERT_TRUE(dm->query(QStringLiteral("SELECT UserID FROM AC_User WHERE UserName = ?"), {name.toUpper()}));
    EXPECT_EQ(dm->lastResult().size(), 1);
}

TEST(DataModule, AnInnerUnitWithAFailedStatementFailsToo)
{
    TestFolder f;
    auto dm = f.makeDataModule();
    {
        DataModule::Work outer(*dm);
        dm->settings().setSkinFile(QStringLiteral("outer"));
        {
            DataModule::Work inner(*dm);
            dm->exec(QStringLiteral("INSERT INTO Missing VALUES (1)"));
            EXPECT_FALSE(inner.commit());
        }
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(dm->settings().skinFile(), QString());
}

// Another program replaced the data file under an open connection (a restore
// or compaction from elsewhere): the write fails, and the message says so in
// Chinese instead of SQLite's English.
TEST(DataModule, AWriteToAReplacedFileSaysTheProgramMustBeRestarted)
{
    TestFolder f;
    auto dm = f.makeDataModule();
    dm->settings().setIncludedFilter(1);
    const QString copy = f.databasePath() + QStringLiteral(".copy");
    ASSERT_TRUE(QFile::copy(f.databasePath(), copy));
    ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(f.databasePath()).constData()), 0);
    f.messages.clear();
    EXPECT_FALSE(dm->exec(QStringLiteral("UPDATE AC_Setting SET SettingValue = '2' WHERE SettingID = 5")));
    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_EQ(f.messages.last().text, QStringLiteral("数据文件已被替换，本程序的修改无法保存！请关闭并重新启动本程序。"));
}

// A disk that runs full while a unit of work writes: the journal (the first
// statement fails) or the data file itself (COMMIT fails, as most full-disk
// failures do). Either way one plain message, no SQL, nothing kept, and the
// same write goes through once there is room again.
TEST(DataModule, AFullDiskIsSaidPlainlyWhereverTheWriteFails)
{
    for (const FullDisk::Files where : {FullDisk::Files::Journals, FullDisk::Files::DataFiles}) {
        TestFolder f;
        FullDisk disk;
        auto dm = f.makeDataModule();
        auto write = [&] {
            DataModule::Work w(*dm);
            dm->settings().setSkinFile(QStringLiteral("新皮肤"));
            return w.commit();
        };
        f.messages.clear();
        disk.full(where);
        EXPECT_FALSE(write());
        EXPECT_GT(disk.refused(), 0);
        ASSERT_EQ(f.messages.count(), 1) << int(where);
        EXPECT_EQ(f.messages.last().title, QStringLiteral("错误"));
        EXPECT_EQ(f.messages.last().icon, MsgIcon::Critical);
        EXPECT_TRUE(f.messages.last().text.startsWith(QStringLiteral("磁盘空间不足，刚才的修改没有保存！")))
            << qPrintable(f.messages.last().text);
        EXPECT_FALSE(f.messages.last().text.contains(QStringLiteral("AC_Setting")));
        disk.freed();
        EXPECT_EQ(dm->settings().skinFile(), QString());
        EXPECT_TRUE(write());
        EXPECT_EQ(dm->settings().skinFile(), QStringLiteral("新皮肤"));
    }
}

// Failures of the disk or the file name their cause; a fault of the program
// still names its statement for the support address.
TEST(DataModule, ErrorTextsNameTheCauseNotTheStatement)
{
    const struct {
        int code;
        QString starts;
    } cases[] = {
        {13, QStringLiteral("磁盘空间不足，")},        // SQLITE_FULL
        {10, QStringLiteral("读写数据文件时磁盘出错，")}, // SQLITE_IOERR
        {5, QStringLiteral("数据文件正被另一个程序使用，")}, // SQLITE_BUSY
        {11, QStringLiteral("数据文件已损坏，")},        // SQLITE_CORRUPT
        {26, QStringLiteral("数据文件已损坏，")},        // SQLITE_NOTADB
        {1, QStringLiteral("修改记录错误: {UPDATE x}")}, // SQLITE_ERROR: the program's own fault
    };
    for (const auto& c : cases) {
        const SqlError e{QStringLiteral("EOleException"), QStringLiteral("english text"), c.code};
        const QString text = DataModule::errorText(QStringLiteral("修改记录错误: "), QStringLiteral("UPDATE x"), e);
        EXPECT_TRUE(text.startsWith(c.starts)) << c.code << qPrintable(text);
        EXPECT_EQ(text.contains(QStringLiteral("english text")), c.code == 1) << c.code;
    }
}
