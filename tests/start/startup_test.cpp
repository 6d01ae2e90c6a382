#include "backuprestore.h"
#include "clock.h"
#include "dailycopycheck.h"
#include "registry.h"
#include "startup.h"
#include "testdb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <unistd.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

struct StartRun {
    TestFolder& folder;
    int signInCalls = 0;
    QString signInAs; // empty: the sign-in window is cancelled
    Startup::Result result{};
    std::unique_ptr<DataModule> dm;

    void go()
    {
        Startup::Environment env;
        env.programFolder = folder.programFolder();
        env.services.messages = &folder.messages;
        env.services.sound = &folder.sound;
        env.services.skins = &folder.skins;
        env.signIn = [this](DataModule& d) {
            ++signInCalls;
            if (signInAs.isEmpty())
                return false;
            d.currentUser = signInAs;
            return true;
        };
        Startup s(env);
        result = s.run();
        dm = s.takeDataModule();
    }

    // What the main window does once it shows: checks the copy this start
    // made. False when there was none to check.
    bool checkDailyCopy()
    {
        BackupRestore routines(dm.get(), &folder.messages, nullptr);
        DailyCopyCheck check(dm.get(), &routines);
        if (!check.start())
            return false;
        check.wait();
        return true;
    }
};

void seedUsers(TestFolder& f, int defaultUser)
{
    auto dm = f.makeDataModule();
    addUserRow(dm->db(), 1, QStringLiteral("张三"), QStringLiteral("pw"));
    addUserRow(dm->db(), 2, QStringLiteral("李四"), QString());
    dm->settings().setDefaultUserId(defaultUser);
}
} // namespace

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { Registry::removeInstallPath(); }
};

TEST_F(StartupTest, MissingDatabaseShowsTheFullPathAndEnds)
{
    TestFolder f(false);
    StartRun r{f};
    r.go();
    EXPECT_EQ(r.result, Startup::Result::MissingFile);
    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_EQ(f.messages.last().text, QStringLiteral("数据文件") + f.databasePath() + QStringLiteral("不存在!"));
    EXPECT_EQ(f.messages.last().icon, MsgIcon::Critical);
    EXPECT_EQ(f.messages.last().buttons, MsgButtons::Ok);
    EXPECT_EQ(r.signInCalls, 0);
}

TEST_F(StartupTest, WrongKeyReportsTheConnectionErrorOnlyAndEnds)
{
    TestFolder f(false);
    {
        Database db;
        ASSERT_TRUE(db.open(f.databasePath(), QStringLiteral("not ours"), true));
        db.execScript(QStringLiteral("CREATE TABLE x(y)"));
    }
    StartRun r{f};
    r.go();
    EXPECT_EQ(r.result, Startup::Result::NoConnection);
    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_TRUE(f.messages.last().text.startsWith(QStringLiteral("连接数据库失败")));
    EXPECT_EQ(r.signInCalls, 0);
}

TEST_F(StartupTest, DefaultUserSignsInWithoutAWindowOnlyInItsOwnFolder)
{
    TestFolder f;
    seedUsers(f, 2);
    Registry::setInstallPath(f.programFolder());
    StartRun r{f};
    r.go();
    EXPECT_EQ(r.result, Startup::Result::Ready);
    EXPECT_EQ(r.signInCalls, 0);
    EXPECT_EQ(r.dm->currentUser, QStringLiteral("2"));
    EXPECT_EQ(r.dm->settings().lastUserId(), 0); // not written on automatic sign-in
    EXPECT_EQ(r.dm->settings().schemaVersion(), QStringLiteral("2.8")); // schema checked on the way
    r.dm.reset();

    // The same installation in another folder (or a path differing in letter case).
    for (const QString& other : {f.programFolder() + QStringLiteral("copy/"), f.programFolder().toUpper()}) {
        Registry::setInstallPath(other);
        StartRun again{f};
        again.signInAs = QStringLiteral("1");
        again.go();
        EXPECT_EQ(again.signInCalls, 1) << qPrintable(other);
        EXPECT_EQ(again.dm->settings().defaultUserId(), 2); // default user stays recorded
        EXPECT_EQ(again.dm->settings().lastUserId(), 1);
    }
}

TEST_F(StartupTest, CancelledSignInEndsWithoutWritingAnything)
{
    TestFolder f;
    seedUsers(f, 0);
    StartRun r{f};
    r.go();
    EXPECT_EQ(r.result, Startup::Result::Cancelled);
    EXPECT_EQ(r.signInCalls, 1);
    auto dm = f.makeDataModule();
    EXPECT_EQ(dm->settings().lastUserId(), 0);
    EXPECT_EQ(dm->settings().defaultUserId(), 0);
}

TEST_F(StartupTest, SignInThroughTheWindowRecordsTheLastUser)
{
    TestFolder f;
    seedUsers(f, 0);
    StartRun r{f};
    r.signInAs = QStringLiteral("1");
    r.go();
    EXPECT_EQ(r.result, Startup::Result::Ready);
    EXPECT_EQ(r.dm->currentUser, QStringLiteral("1"));
    EXPECT_EQ(r.dm->settings().lastUserId(), 1);
}

TEST_F(StartupTest, ASecondCopyOnTheSameFileIsRefusedWithOneMessage)
{
    TestFolder f;
    seedUsers(f, 0);
    // Another copy of the program holds the data file.
    QLockFile running(DataFileLock::lockPath(f.databasePath()));
    running.setStaleLockTime(0);
    ASSERT_TRUE(running.tryLock(0));
    const QByteArray before = fileHash(f.databasePath());
    StartRun r{f};
    r.signInAs = QStringLiteral("1");
    r.go();
    EXPECT_EQ(r.result, Startup::Result::AlreadyRunning);
    EXPECT_EQ(r.dm, nullptr);
    EXPECT_EQ(r.signInCalls, 0);
    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_EQ(f.messages.last().title, QStringLiteral("Zelko家庭理财"));
    EXPECT_EQ(f.messages.last().text, DataFileLock::busyMessage());
    EXPECT_EQ(f.messages.last().icon, MsgIcon::Warning);
    EXPECT_EQ(fileHash(f.databasePath()), before);

    // Once the other copy has ended, the program starts.
    running.unlock();
    f.messages.clear();
    r.go();
    EXPECT_EQ(r.result, Startup::Result::Ready);
    EXPECT_EQ(f.messages.count(), 0);
}

TEST_F(StartupTest, TheLockOfACrashedCopyIsTakenOver)
{
    TestFolder f;
    seedUsers(f, 0);
    // A lock file as a copy killed with kill -9 leaves it: its process is gone.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    const QString lockPath = DataFileLock::lockPath(f.databasePath());
    QByteArray content;
    {
        QLockFile probe(lockPath);
        ASSERT_TRUE(probe.tryLock(0));
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        content = file.readAll();
        probe.unlock();
    }
    content = QByteArray::number(deadPid) + content.mid(content.indexOf('\n'));
    {
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    StartRun r{f};
    r.signInAs = QStringLiteral("1");
    r.go();
    EXPECT_EQ(r.result, Startup::Result::Ready);
    EXPECT_EQ(f.messages.count(), 0);
}

TEST_F(StartupTest, AFileWithoutTheProgramsTablesIsRefusedUntouched)
{
    for (const bool zeroBytes : {true, false}) {
        TestFolder f(false);
        if (zeroBytes) {
            QFile file(f.databasePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else {
            Database db;
            ASSERT_TRUE(db.open(f.databasePath(), Database::password(), true));
            ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE Other(x)")));
        }
        const QByteArray before = fileHash(f.databasePath());
        StartRun r{f};
        r.signInAs = QStringLiteral("1");
        r.go();
        EXPECT_EQ(r.result, Startup::Result::NoConnection);
        EXPECT_EQ(r.signInCalls, 0);
        ASSERT_EQ(f.messages.count(), 1) << zeroBytes;
        EXPECT_TRUE(f.messages.last().text.contains(QStringLiteral("不是有效的数据文件")));
        EXPECT_EQ(f.messages.last().icon, MsgIcon::Critical);
        EXPECT_EQ(fileHash(f.databasePath()), before);
    }
}

TEST_F(StartupTest, AReadOnlyDataFileIsOneMessageAtStart)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes read-only files";
    TestFolder f;
    seedUsers(f, 0);
    QFile::setPermissions(f.databasePath(), QFile::ReadOwner | QFile::ReadUser);
    StartRun r{f};
    r.signInAs = QStringLiteral("1");
    r.go();
    EXPECT_EQ(r.result, Startup::Result::ReadOnly);
    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_TRUE(f.messages.last().text.contains(QStringLiteral("数据无法保存")));
    QFile::setPermissions(f.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
}

// The first start of each day copies the data file into Backup/ before
// anything is written: the file's bytes as they were, 0600, named once the
// check after the window has read them back; the newest seven copies are
// kept, and the per-user switch turns it off.
TEST_F(StartupTest, TheFirstStartOfEachDayKeepsADatedCopy)
{
    TestFolder f;
    seedUsers(f, 0);
    const QString backup = f.path(QStringLiteral("Backup/"));
    auto copies = [&] { return QDir(backup).entryList({QStringLiteral("Account-*.mdb")}, QDir::Files, QDir::Name); };
    for (int day = 1; day <= 9; ++day) {
        Clock::setToday(QDate(2031, 12, 22 + day));
        const QString today = backup + QStringLiteral("Account-") + Clock::today().toString(QStringLiteral("yyyyMMdd"))
                              + QStringLiteral(".mdb");
        const QByteArray untouched = fileHash(f.databasePath());
        for (int start = 0; start < 2; ++start) {
            StartRun r{f};
            r.signInAs = QStringLiteral("1");
            r.go();
            ASSERT_EQ(r.result, Startup::Result::Ready);
            if (start == 0)
                EXPECT_FALSE(QFileInfo::exists(today)) << "named before its check";
            EXPECT_EQ(r.checkDailyCopy(), start == 0);
        }
        ASSERT_TRUE(QFileInfo::exists(today)) << day;
        EXPECT_FALSE(QFileInfo::exists(today + QStringLiteral(".part")));
        // The copy holds the data as it was before the day's first start wrote anything.
        EXPECT_EQ(fileHash(today), untouched);
        EXPECT_EQ(QFileInfo(today).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        Database copy;
        ASSERT_TRUE(copy.open(today, Database::password()));
        EXPECT_TRUE(copy.hasTable(QStringLiteral("AC_List")));
    }
    const QStringList kept = copies();
    ASSERT_EQ(kept.size(), 7);
    EXPECT_EQ(kept.first(), QStringLiteral("Account-20311225.mdb"));
    EXPECT_EQ(kept.last(), QStringLiteral("Account-20311231.mdb"));

    Registry::setDailySafetyCopy(false);
    Clock::setToday(QDate(2032, 1, 5));
    StartRun r{f};
    r.signInAs = QStringLiteral("1");
    r.go();
    EXPECT_EQ(r.result, Startup::Result::Ready);
    EXPECT_EQ(copies().size(), 7);
    EXPECT_FALSE(copies().contains(QStringLiteral("Account-20320105.mdb")));
    Registry::setDailySafetyCopy(true);
}

// Installed: the program folder holds the delivered database, the family's
// data lives in a per-user data folder made on the first start.
TEST_F(StartupTest, FirstStartCopiesTheDeliveredDatabaseIntoTheDataFolderAndUpgradesIt)
{
    TestFolder program; // the delivered database as a template
    QTemporaryDir dataDir;
    const QString dataFolder = dataDir.path() + QStringLiteral("/ZelkoAccount/");
    const QByteArray delivered = [&] {
        QFile t(program.databasePath());
        return t.open(QIODevice::ReadOnly) ? t.readAll() : QByteArray();
    }();

    auto start = [&](const QString& signInAs) {
        Startup::Environment env;
        env.programFolder = program.programFolder();
        env.dataFolder = dataFolder;
        env.seedDatabase = program.databasePath();
        env.services.messages = &program.messages;
        env.signIn = [signInAs](DataModule& d) {
            d.currentUser = signInAs;
            return true;
        };
        Startup s(env);
        const Startup::Result result = s.run();
        return std::make_pair(result, s.takeDataModule());
    };

    auto [result, dm] = start(QStringLiteral("1"));
    EXPECT_EQ(result, Startup::Result::Ready);
    ASSERT_TRUE(dm);
    EXPECT_EQ(dm->databasePath(), dataFolder + QStringLiteral("Data/Account.mdb"));
    EXPECT_EQ(dm->programFolder(), program.programFolder());
    EXPECT_EQ(dm->settings().lastUserId(), 1);
    // An older file (a package upgrade) is brought to the current schema.
    dm->settings().setSchemaVersion(QStringLiteral("2.7"));
    dm->settings().setDefaultUserId(1);
    Registry::setInstallPath(dataFolder); // what user administration writes
    dm.reset();

    // The second start keeps the family's file and signs the default user in.
    auto [again, dm2] = start(QString());
    EXPECT_EQ(again, Startup::Result::Ready);
    ASSERT_TRUE(dm2);
    EXPECT_EQ(dm2->currentUser, QStringLiteral("1"));
    EXPECT_EQ(dm2->settings().schemaVersion(), QStringLiteral("2.8"));
    dm2.reset();

    // The template itself is never written.
    QFile t(program.databasePath());
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), delivered);
    EXPECT_TRUE(program.messages.count() == 0);
}

TEST_F(StartupTest, ADataFolderThatCannotBeMadeIsReportedInChinese)
{
    TestFolder program;
    QTemporaryDir dataDir;
    QFile blocker(dataDir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const bool withTemplate : {true, false}) {
        Startup::Environment env;
        env.programFolder = program.programFolder();
        env.dataFolder = blocker.fileName() + QStringLiteral("/ZelkoAccount/");
        env.seedDatabase = withTemplate ? program.databasePath() : program.path(QStringLiteral("Data/None.mdb"));
        env.services.messages = &program.messages;
        program.messages.clear();
        Startup s(env);
        EXPECT_EQ(s.run(), Startup::Result::MissingFile);
        ASSERT_EQ(program.messages.count(), 1);
        EXPECT_EQ(program.messages.last().icon, MsgIcon::Critical);
        EXPECT_EQ(program.messages.last().text,
                  withTemplate ? QStringLiteral("无法创建数据文件夹") + env.dataFolder + QStringLiteral("Data，请检查该位置是否可写！")
                               : QStringLiteral("数据文件") + env.dataFolder + QStringLiteral("Data/Account.mdb不存在!"));
    }
}

namespace {
// A lock file as a copy of the program on another computer writes it (the
// data folder was copied over, or is kept in a synchronised folder).
void writeForeignLock(const QString& databasePath, const QDateTime& since)
{
    QFile file(DataFileLock::lockPath(databasePath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("4242\nzelko-account\nother-pc\n0123456789abcdef\n");
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(since, QFileDevice::FileModificationTime));
}
} // namespace

// The other computer's lock is shown with its computer, process and time;
// declining leaves it there, taking over (after the warning) starts the program.
TEST_F(StartupTest, ALockFromAnotherComputerIsShownAndCanBeTakenOver)
{
    TestFolder f;
    seedUsers(f, 0);
    const QDateTime since(QDate(2031, 5, 6), QTime(7, 8, 9));
    writeForeignLock(f.databasePath(), since);
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        f.messages.clear();
        f.messages.answerNext(answer);
        StartRun r{f};
        r.signInAs = QStringLiteral("1");
        r.go();
        ASSERT_GE(f.messages.count(), 1);
        const ShownMessage& question = f.messages.shown.first();
        EXPECT_EQ(question.icon, MsgIcon::Warning);
        EXPECT_EQ(question.buttons, MsgButtons::YesNo);
        for (const QString& part : {QStringLiteral("other-pc"), QStringLiteral("4242"), QStringLiteral("2031-05-06 07:08:09"),
                                    QStringLiteral("警告")})
            EXPECT_TRUE(question.text.contains(part)) << qPrintable(part);
        if (answer == MsgAnswer::No) {
            EXPECT_EQ(r.result, Startup::Result::AlreadyRunning);
            EXPECT_EQ(f.messages.count(), 1);
            EXPECT_EQ(r.signInCalls, 0);
            QFile lock(DataFileLock::lockPath(f.databasePath()));
            ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
            EXPECT_TRUE(lock.readAll().startsWith("4242\n"));
        } else {
            EXPECT_EQ(r.result, Startup::Result::Ready);
            EXPECT_EQ(f.messages.count(), 1);
            // The other computer's lock is gone (this start's own went with it).
            EXPECT_FALSE(QFileInfo::exists(DataFileLock::lockPath(f.databasePath())));
        }
    }
}

// A daily copy is offered for a damaged data file, and the damaged file is
// kept byte for byte before the copy replaces it; without a daily copy, or
// when declined, the file is left as it is.
TEST_F(StartupTest, ADamagedDataFileIsSaidSoAndTheNewestDailyCopyIsOffered)
{
    for (const bool withCopy : {false, true}) {
        for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
            if (!withCopy && answer == MsgAnswer::Yes)
                continue;
            TestFolder f;
            seedUsers(f, 0);
            if (withCopy) {
                ASSERT_TRUE(QDir().mkpath(f.path(QStringLiteral("Backup"))));
                ASSERT_TRUE(QFile::copy(f.databasePath(), f.path(QStringLiteral("Backup/Account-20311229.mdb"))));
                ASSERT_TRUE(QFile::copy(f.databasePath(), f.path(QStringLiteral("Backup/Account-20311230.mdb"))));
            }
            {
                QFile file(f.databasePath());
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                file.seek(200);
                file.write(QByteArray(300, '\xff'));
            }
            const QByteArray damaged = fileHash(f.databasePath());
            Clock::setToday(QDate(2031, 12, 31));
            f.messages.answerNext(MsgAnswer::Ok);
            f.messages.answerNext(answer);
            StartRun r{f};
            r.signInAs = QStringLiteral("1");
            r.go();
            ASSERT_GE(f.messages.count(), 1);
            EXPECT_TRUE(f.messages.shown.first().text.contains(QStringLiteral("已损坏"))) << qPrintable(f.messages.shown.first().text);
            EXPECT_FALSE(f.messages.shown.first().text.contains(QStringLiteral("malformed")));
            EXPECT_FALSE(f.messages.shown.first().text.contains(QStringLiteral("encrypted")));
            const QStringList kept = QDir(f.path(QStringLiteral("Data"))).entryList({QStringLiteral("Account.damaged-*.mdb")});
            if (!withCopy || answer == MsgAnswer::No) {
                EXPECT_EQ(r.result, Startup::Result::NoConnection);
                EXPECT_EQ(f.messages.count(), withCopy ? 2 : 1);
                EXPECT_EQ(fileHash(f.databasePath()), damaged);
                EXPECT_TRUE(kept.isEmpty());
                continue;
            }
            ASSERT_EQ(f.messages.count(), 3);
            const QString offer = f.messages.shown.at(1).text;
            EXPECT_TRUE(offer.contains(QStringLiteral("2031-12-30"))) << qPrintable(offer);
            EXPECT_TRUE(offer.contains(QStringLiteral("Account-20311230.mdb")));
            EXPECT_EQ(f.messages.shown.at(1).buttons, MsgButtons::YesNo);
            EXPECT_EQ(r.result, Startup::Result::Ready);
            ASSERT_EQ(kept.size(), 1);
            EXPECT_TRUE(kept.first().startsWith(QStringLiteral("Account.damaged-20311231-")));
            EXPECT_EQ(fileHash(f.path(QStringLiteral("Data/") + kept.first())), damaged);
            EXPECT_TRUE(r.dm->query(QStringLiteral("SELECT UserName FROM AC_User WHERE UserID = 1")));
            EXPECT_EQ(r.dm->lastResult().size(), 1);
        }
    }
    Clock::setToday(QDate());
}

// Copies cut short by a crash (compaction's safety copy, a daily copy) are
// removed at the next start; whole copies stay.
TEST_F(StartupTest, PartialCopiesLeftByACrashAreRemovedAtTheNextStart)
{
    TestFolder f;
    seedUsers(f, 0);
    ASSERT_TRUE(QDir().mkpath(f.path(QStringLiteral("Backup"))));
    const QStringList partial{QStringLiteral("Data/Account.before-compact-20310101-101010.mdb.part"),
                              QStringLiteral("Data/Account.before-compact-20310101-101010.mdb.part-journal"),
                              QStringLiteral("Backup/Account-20310101.mdb.part")};
    for (const QString& name : partial) {
        QFile file(f.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    const QString whole = f.path(QStringLiteral("Backup/Account-20301231.mdb"));
    ASSERT_TRUE(QFile::copy(f.databasePath(), whole));
    StartRun r{f};
    r.signInAs = QStringLiteral("1");
    r.go();
    EXPECT_EQ(r.result, Startup::Result::Ready);
    for (const QString& name : partial)
        EXPECT_FALSE(QFileInfo::exists(f.path(name))) << qPrintable(name);
    EXPECT_TRUE(QFileInfo::exists(whole));
}

// A data folder left open to others (made by an older version, copied, or a
// portable copy) is the user's only after the start, and so is what the start
// writes into it.
TEST_F(StartupTest, TheDataFolderAndEveryFileInItAreTheUsersOnly)
{
    TestFolder f;
    seedUsers(f, 0);
    ASSERT_TRUE(QDir().mkpath(f.path(QStringLiteral("Backup"))));
    const QStringList files{QStringLiteral("Data/Account.mdb"), QStringLiteral("Data/Verify.log"),
                            QStringLiteral("Backup/Account-20300101.mdb")};
    ASSERT_TRUE(QFile::copy(f.databasePath(), f.path(files.last())));
    {
        QFile log(f.path(files[1]));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    }
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    for (const QString& name : files)
        ASSERT_TRUE(QFile::setPermissions(f.path(name), open));
    for (const QString& folder : {QString(), QStringLiteral("Data"), QStringLiteral("Backup")})
        ASSERT_TRUE(QFile::setPermissions(f.path(folder), open | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));

    Clock::setToday(QDate(2031, 3, 4));
    StartRun r{f};
    r.signInAs = QStringLiteral("1");
    r.go();
    ASSERT_EQ(r.result, Startup::Result::Ready);
    ASSERT_TRUE(r.checkDailyCopy());
    const auto file = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    for (const QString& name : files + QStringList{QStringLiteral("Backup/Account-20310304.mdb")})
        EXPECT_EQ(QFileInfo(f.path(name)).permissions(), file) << qPrintable(name);
    for (const QString& folder : {QString(), QStringLiteral("Data"), QStringLiteral("Backup")})
        EXPECT_EQ(QFileInfo(f.path(folder)).permissions(), file | QFile::ExeOwner | QFile::ExeUser) << qPrintable(folder);
}

namespace {
// Enough rows that the file has pages well past the catalogue.
void fillPastTheCatalogue(TestFolder& f)
{
    auto dm = f.makeDataModule();
    ASSERT_TRUE(dm->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                        "INSERT INTO AC_Memo (ID, Description, UserID) SELECT i, ?, 1 FROM n"),
                         {QString(200, QLatin1Char('x'))}));
}

// Damage where the catalogue still reads back: the file opens.
void damageTheMiddle(TestFolder& f)
{
    QFile file(f.databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(file.size() / 2);
    file.write(QByteArray(64, '\x5a'));
}
} // namespace

// Damage deep in the file, where the catalogue still reads back: the start
// only copies the file's bytes, and the check of that copy after the window
// shows finds the damage. The damaged copy never becomes a daily copy (each
// start that day copies and finds it again); the newest good daily copy is
// offered and, when taken, put in place while the program runs, after a copy
// of the damaged file.
TEST_F(StartupTest, DamageDeepInTheFileIsFoundByTheDailyCopysCheck)
{
    TestFolder f;
    seedUsers(f, 0);
    fillPastTheCatalogue(f);
    ASSERT_TRUE(QDir().mkpath(f.path(QStringLiteral("Backup"))));
    ASSERT_TRUE(QFile::copy(f.databasePath(), f.path(QStringLiteral("Backup/Account-20311230.mdb"))));
    damageTheMiddle(f);
    Clock::setToday(QDate(2031, 12, 31));
    const QString todays = f.path(QStringLiteral("Backup/Account-20311231.mdb"));
    const QStringList noParts = {};
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        f.messages.clear();
        StartRun r{f};
        r.signInAs = QStringLiteral("1");
        r.go();
        ASSERT_EQ(r.result, Startup::Result::Ready);
        const QByteArray damaged = fileHash(f.databasePath());
        EXPECT_EQ(f.messages.count(), 0);
        f.messages.answerNext(answer);
        f.messages.answerNext(MsgAnswer::Ok);
        ASSERT_TRUE(r.checkDailyCopy());
        EXPECT_FALSE(QFileInfo::exists(todays));
        EXPECT_EQ(QDir(f.path(QStringLiteral("Backup"))).entryList({QStringLiteral("*.part")}), noParts);
        ASSERT_GE(f.messages.count(), 1);
        const ShownMessage offer = f.messages.shown.first();
        EXPECT_TRUE(offer.text.contains(QStringLiteral("已损坏"))) << qPrintable(offer.text);
        EXPECT_TRUE(offer.text.contains(QStringLiteral("2031-12-30")));
        EXPECT_TRUE(offer.text.contains(QStringLiteral("Account-20311230.mdb")));
        EXPECT_EQ(offer.buttons, MsgButtons::YesNo);
        const QStringList kept = QDir(f.path(QStringLiteral("Data"))).entryList({QStringLiteral("Account.damaged-*.mdb")});
        if (answer == MsgAnswer::No) {
            EXPECT_EQ(f.messages.count(), 1);
            EXPECT_EQ(fileHash(f.databasePath()), damaged);
            EXPECT_TRUE(kept.isEmpty());
            continue;
        }
        ASSERT_EQ(f.messages.count(), 2);
        EXPECT_TRUE(f.messages.shown.at(1).text.contains(QStringLiteral("已用2031-12-30的每日备份替换了损坏的数据文件")))
            << qPrintable(f.messages.shown.at(1).text);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(kept.first().startsWith(QStringLiteral("Account.damaged-20311231-")));
        EXPECT_EQ(fileHash(f.path(QStringLiteral("Data/") + kept.first())), damaged);
        // The program goes on with the daily copy's data, read through the same data module.
        ASSERT_TRUE(r.dm->isConnected());
        EXPECT_TRUE(DatabaseCopy::isWhole(r.dm->db()));
        EXPECT_TRUE(r.dm->query(QStringLiteral("SELECT count(*) AS n FROM AC_Memo")));
        EXPECT_EQ(r.dm->lastResult().value(0, 0).toInt(), 400);
    }
    // The next start of the day copies the file now in place, which is whole.
    f.messages.clear();
    StartRun r{f};
    r.signInAs = QStringLiteral("1");
    r.go();
    ASSERT_TRUE(r.checkDailyCopy());
    EXPECT_EQ(f.messages.count(), 0);
    EXPECT_TRUE(QFileInfo::exists(todays));
    Clock::setToday(QDate());
}

// Without a good daily copy, the damage is said plainly and what to do.
TEST_F(StartupTest, DamageFoundByTheCheckWithoutADailyCopyIsSaidPlainly)
{
    TestFolder f;
    seedUsers(f, 0);
    fillPastTheCatalogue(f);
    damageTheMiddle(f);
    Clock::setToday(QDate(2031, 12, 31));
    StartRun r{f};
    r.signInAs = QStringLiteral("1");
    r.go();
    ASSERT_EQ(r.result, Startup::Result::Ready);
    const QByteArray damaged = fileHash(f.databasePath());
    ASSERT_TRUE(r.checkDailyCopy());
    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_EQ(f.messages.last().icon, MsgIcon::Critical);
    EXPECT_TRUE(f.messages.last().text.contains(QStringLiteral("数据文件已损坏"))) << qPrintable(f.messages.last().text);
    EXPECT_TRUE(f.messages.last().text.contains(QStringLiteral("数据恢复")));
    EXPECT_TRUE(QDir(f.path(QStringLiteral("Backup"))).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(fileHash(f.databasePath()), damaged);
    Clock::setToday(QDate());
}
