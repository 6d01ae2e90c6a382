#include "backupcommands.h"
#include "clock.h"
#include "fulldisk.h"
#include "passwords.h"
#include "backuprestore.h"
#include "progressdialog.h"
#include "schemaversion.h"
#include "testdb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every row of the household tables, as text, to compare two files.
QStringList allRows(Database& db)
{
    QStringList out;
    for (const char* t : {"AC_User", "AC_Type", "AC_List", "AC_Setting"}) {
        QueryResult r;
        EXPECT_TRUE(db.select(QStringLiteral("SELECT * FROM ") + QString::fromUtf8(t) + QStringLiteral(" ORDER BY 1, 2"),
                              {}, &r));
        for (const auto& row : r.rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            out << QString::fromUtf8(t) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

QStringList rowsOf(const QString& path)
{
    Database db;
    EXPECT_TRUE(db.open(path, Database::password())) << qPrintable(path);
    return allRows(db);
}

void addAccount(Database& db, int user, const QString& id, const QString& name)
{
    db.exec(QStringLiteral("INSERT INTO AC_Type VALUES (?, ?, '1', 0, '1', '0', ?)"), {id, name, user});
}

void addEntry(Database& db, int user, int actId, qint64 raw)
{
    db.exec(QStringLiteral("INSERT INTO AC_List VALUES (?, '2008-01-05', ?, 0, '101', '201', 'x', ?, '', 1, ?, ?)"),
            {actId, raw, raw, user, raw});
}

struct Fixture {
    TestFolder f;
    std::unique_ptr<DataModule> dm;
    FakeFileDialog files;
    std::unique_ptr<BackupRestore> br;
    QStringList userTexts;
    QStringList skins;
    int ended = 0;

    Fixture()
    {
        QDir(f.programFolder()).mkpath(QStringLiteral("Safe"));
        dm = f.makeDataModule();
        SchemaVersion::check(*dm); // a current file, as at every start
        addUserRow(dm->db(), 1, QStringLiteral("张三"), QStringLiteral("pw"));
        addAccount(dm->db(), 1, QStringLiteral("101"), QStringLiteral("现金"));
        addEntry(dm->db(), 1, 1, 1000000);
        dm->currentUser = QStringLiteral("1");
        dm->bindToCurrentUser();
        br = std::make_unique<BackupRestore>(dm.get(), &f.messages, &files);
        br->showUser = [this](const QString& t) { userTexts << t; };
        br->applySkin = [this](const QString& s) { skins << s; };
        br->endProgram = [this] { ++ended; };
    }
    QString safe(const QString& name) const { return f.path(QStringLiteral("Safe/") + name); }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : f.messages.shown)
            out << m.title + QLatin1Char('/') + m.text;
        return out;
    }
};

} // namespace

TEST(Backup, WritesAFileThatRestoresAndRemembersItsFolder)
{
    Clock::setToday(QDate(2028, 2, 29)); // a leap day, whatever day the test runs
    Fixture x;
    x.dm->settings().setSkinFile(QStringLiteral("蓝色经典.skn"));
    const QStringList original = allRows(x.dm->db());

    x.files.nextPath = x.safe(QStringLiteral("first")); // typed without extension
    ASSERT_TRUE(x.br->backup());
    const QString backupFile = x.safe(QStringLiteral("first.mdb"));
    ASSERT_TRUE(QFileInfo(backupFile).isFile());
    EXPECT_EQ(x.files.requests.last().title, QStringLiteral("保存为"));
    EXPECT_EQ(x.files.requests.last().folder, x.f.path(QStringLiteral("Backup")));
    EXPECT_EQ(x.files.requests.last().fileName, BackupRestore::defaultFileName(Clock::today()));
    EXPECT_EQ(x.texts(), QStringList{QStringLiteral("提示/数据备份完成！")});
    EXPECT_EQ(storedSetting(x.dm->db(), Settings::kLastBackupFolder), x.f.path(QStringLiteral("Safe/")));
    EXPECT_EQ(storedSetting(x.dm->db(), Settings::kLastBackupDate), Dates::shortText(Clock::today()));
    // The backup opens with the database password and holds what the live file held
    // (apart from the last backup's date and folder, written after the copy).
    // Written anywhere, a backup is the user's only.
    EXPECT_EQ(QFileInfo(backupFile).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QStringList inBackup = rowsOf(backupFile);
    EXPECT_EQ(inBackup, original);

    // Change the live data, then bring the backup back.
    x.dm->db().exec(QStringLiteral("DELETE FROM AC_List"));
    addAccount(x.dm->db(), 1, QStringLiteral("102"), QStringLiteral("工资卡"));
    storeSetting(x.dm->db(), Settings::kSkinFile, QStringLiteral("0"));
    const QStringList changed = allRows(x.dm->db());
    x.dm->accounts->open();
    x.dm->diary->open();
    ASSERT_EQ(x.dm->accounts->recordCount(), 2);

    x.f.messages.clear();
    x.files.nextPath = backupFile;
    EXPECT_EQ(x.br->restore(), BackupRestore::RestoreResult::Restored);
    EXPECT_EQ(x.files.requests.last().title, QStringLiteral("打开"));
    EXPECT_EQ(x.files.requests.last().folder, x.f.path(QStringLiteral("Safe/")));
    ASSERT_EQ(x.f.messages.count(), 3);
    EXPECT_EQ(x.f.messages.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(x.f.messages.shown[1].icon, MsgIcon::Warning);
    EXPECT_EQ(x.f.messages.shown[2].icon, MsgIcon::Information);
    EXPECT_EQ(x.texts(), (QStringList{QStringLiteral("重要提示/用户数据将被覆盖，是否继续？"),
                                      QStringLiteral("警告/恢复将替换整个数据文件，以下用户的记录将被改变：\n"
                                                     "　张三：现有0笔记录，恢复后为1笔\n是否继续？"),
                                      QStringLiteral("提示/数据恢复完成！\n原来的数据已另存为：")
                                          + QDir::toNativeSeparators(x.br->beforeRestorePath())}));

    ASSERT_TRUE(x.dm->isConnected());
    EXPECT_EQ(allRows(x.dm->db()), original);
    EXPECT_TRUE(x.dm->accounts->isOpen()) << "the open datasets are reopened";
    EXPECT_EQ(x.dm->accounts->recordCount(), 1);
    EXPECT_TRUE(x.dm->diary->isOpen());
    EXPECT_FALSE(x.dm->plan->isOpen()) << "what was closed stays closed";
    EXPECT_EQ(x.userTexts, QStringList{QStringLiteral("用户： 【张三】")});
    EXPECT_EQ(x.skins, QStringList{QStringLiteral("蓝色经典.skn")});
    EXPECT_EQ(x.ended, 0);
    // The replaced data can be brought back by hand.
    ASSERT_TRUE(QFileInfo(x.br->beforeRestorePath()).isFile());
    // A dated name ("Account.before-restore-YYYYMMDD-HHMMSS.mdb"): earlier ones stay.
    const QString name = QFileInfo(x.br->beforeRestorePath()).fileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Account\\.before-restore-\\d{8}-\\d{6}\\.mdb$")).match(name).hasMatch())
        << name.toStdString();
    EXPECT_EQ(QFileInfo(x.br->beforeRestorePath()).absolutePath(), QFileInfo(x.f.databasePath()).absolutePath());
    EXPECT_EQ(rowsOf(x.br->beforeRestorePath()), changed);
    EXPECT_FALSE(QFileInfo::exists(x.f.path(QStringLiteral("Data/Account.restore.mdb"))));
}

TEST(Backup, ExtensionRule)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"/b/x", "/b/x.mdb"}, {"/b/x.MDB", "/b/x.MDB"}, {"/b/x.mdb", "/b/x.mdb"}, {"/b/x.bak", "/b/x.bak.mdb"}};
    for (const auto& c : cases)
        EXPECT_EQ(BackupRestore::withMdbExtension(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(BackupRestore::defaultFileName(QDate(2008, 1, 5)), QStringLiteral("ZelkoAccount20080105.mdb"));
}

TEST(Backup, IsConsistentWhileAnotherConnectionHoldsAnOpenTransaction)
{
    Fixture x;
    const QStringList committed = allRows(x.dm->db());

    // A second connection of this process is in the middle of a unit of work.
    Database other;
    ASSERT_TRUE(other.open(x.f.databasePath(), Database::password()));
    ASSERT_TRUE(other.begin());
    for (int i = 2; i < 400; ++i)
        addEntry(other, 1, i, i * 10000);

    QString why;
    ASSERT_TRUE(DatabaseCopy::copyTo(x.dm->db(), x.safe(QStringLiteral("during.mdb")), &why)) << qPrintable(why);
    EXPECT_TRUE(DatabaseCopy::isProgramDatabase(x.safe(QStringLiteral("during.mdb"))));
    EXPECT_EQ(rowsOf(x.safe(QStringLiteral("during.mdb"))), committed) << "no uncommitted row in the backup";
    ASSERT_TRUE(other.commit());
}

TEST(Backup, LeavesOutAUnitOfWorkOpenOnTheDataModuleItself)
{
    Fixture x;
    const QStringList committed = allRows(x.dm->db());
    DataModule::Work w(*x.dm);
    addEntry(x.dm->db(), 1, 2, 5);
    QString why;
    ASSERT_TRUE(DatabaseCopy::copyTo(x.dm->db(), x.safe(QStringLiteral("w.mdb")), &why)) << qPrintable(why);
    EXPECT_EQ(rowsOf(x.safe(QStringLiteral("w.mdb"))), committed);
}

TEST(Backup, ExistingTargetIsOverwrittenOnlyAfterTheQuestion)
{
    Fixture x;
    const QString target = x.safe(QStringLiteral("old.mdb"));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("older backup");
    t.close();
    x.files.nextPath = target;

    x.f.messages.answerNext(MsgAnswer::Cancel);
    EXPECT_FALSE(x.br->backup());
    EXPECT_EQ(x.texts(), QStringList{QStringLiteral("重要提示/目标文件已存在，是否覆盖？")});
    EXPECT_EQ(x.f.messages.last().icon, MsgIcon::Warning);
    EXPECT_EQ(fileHash(target), QCryptographicHash::hash("older backup", QCryptographicHash::Sha256));
    EXPECT_EQ(storedSetting(x.dm->db(), Settings::kLastBackupDate), QStringLiteral("0"));

    x.f.messages.clear();
    EXPECT_TRUE(x.br->backup());
    EXPECT_TRUE(DatabaseCopy::isProgramDatabase(target));
}

TEST(Backup, FailureKeepsTheSettingsAndTheLiveFileIsNeverItsOwnTarget)
{
    Fixture x;
    x.files.nextPath = x.f.path(QStringLiteral("no/such/folder/x.mdb"));
    EXPECT_FALSE(x.br->backup());
    // A folder that is not there is not another program's fault.
    EXPECT_EQ(x.texts(), QStringList{QStringLiteral("错误/无法写入备份文件，备份没有保存。\n请检查所选位置是否存在并且可以写入。")});
    EXPECT_EQ(storedSetting(x.dm->db(), Settings::kLastBackupDate), QStringLiteral("0"));
    EXPECT_EQ(storedSetting(x.dm->db(), Settings::kLastBackupFolder), QStringLiteral("0"));

    // The live file itself, also when spelled another way: nothing happens, nothing is said.
    const QByteArray before = fileHash(x.f.databasePath());
    for (const QString& p : {x.f.databasePath(), x.f.path(QStringLiteral("Data/../Data/Account"))}) {
        x.f.messages.clear();
        x.files.nextPath = p;
        EXPECT_FALSE(x.br->backup());
        EXPECT_EQ(x.br->restore(), BackupRestore::RestoreResult::Cancelled);
        EXPECT_EQ(x.f.messages.count(), 0) << qPrintable(p);
    }
    EXPECT_EQ(fileHash(x.f.databasePath()), before);
}

TEST(Restore, RefusesFilesThatAreNotDatabasesOfThisProgram)
{
    const struct { const char* name; int kind; } cases[] = {
        {"text file", 0}, {"wrong key", 1}, {"foreign tables", 2}, {"empty file", 3}, {"damaged pages", 4}};
    for (const auto& c : cases) {
        Fixture x;
        x.dm->accounts->open();
        const QString path = x.safe(QStringLiteral("bad.mdb"));
        if (c.kind == 0 || c.kind == 3) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            if (c.kind == 0)
                file.write("Name\tAmount\n午饭\t12.50\n");
        } else if (c.kind == 4) {
            // A good backup with 4 bytes overwritten inside a page: the header
            // and the tables still read, a checked page does not.
            QString why;
            ASSERT_TRUE(DatabaseCopy::copyTo(x.dm->db(), path, &why)) << why.toStdString();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.seek(std::min<qint64>(40000, file.size() - 600)));
            file.write("\xde\xad\xbe\xef", 4);
        } else {
            Database db;
            ASSERT_TRUE(db.open(path, c.kind == 1 ? QStringLiteral("another") : Database::password(), true));
            ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE AC_User(UserID INTEGER)")));
        }
        const QByteArray live = fileHash(x.f.databasePath());
        x.files.nextPath = path;
        EXPECT_EQ(x.br->restore(), BackupRestore::RestoreResult::Refused) << c.name;
        EXPECT_EQ(x.texts(), QStringList{QStringLiteral("错误/源数据文件不是有效的数据文件！")}) << c.name;
        EXPECT_EQ(x.f.messages.last().icon, MsgIcon::Critical);
        EXPECT_EQ(fileHash(x.f.databasePath()), live) << c.name;
        EXPECT_FALSE(QFileInfo::exists(x.br->beforeRestorePath())) << c.name;
        EXPECT_TRUE(x.dm->isConnected());
        EXPECT_TRUE(x.dm->accounts->isOpen());
    }
}

TEST(Restore, MissingFileAndDeclinedQuestionsChangeNothing)
{
    Fixture x;
    x.files.nextPath = x.safe(QStringLiteral("first.mdb"));
    ASSERT_TRUE(x.br->backup());
    x.dm->db().exec(QStringLiteral("DELETE FROM AC_List"));
    const QStringList live = allRows(x.dm->db());

    x.f.messages.clear();
    x.files.nextPath = x.safe(QStringLiteral("gone"));
    EXPECT_EQ(x.br->restore(), BackupRestore::RestoreResult::Refused);
    EXPECT_EQ(x.texts(), QStringList{QStringLiteral("错误/源数据文件不存在！")});

    x.files.nextPath = QString(); // dialog cancelled
    EXPECT_EQ(x.br->restore(), BackupRestore::RestoreResult::Cancelled);

    for (int declined = 0; declined < 2; ++declined) {
        x.f.messages.clear();
        if (declined == 1)
            x.f.messages.answerNext(MsgAnswer::Ok);
        x.f.messages.answerNext(MsgAnswer::Cancel);
        x.files.nextPath = x.safe(QStringLiteral("first.mdb"));
        EXPECT_EQ(x.br->restore(), BackupRestore::RestoreResult::Cancelled);
        EXPECT_EQ(x.f.messages.count(), declined + 1);
        EXPECT_TRUE(x.dm->isConnected());
        EXPECT_EQ(allRows(x.dm->db()), live);
        EXPECT_FALSE(QFileInfo::exists(x.br->beforeRestorePath()));
    }
}

TEST(Restore, ABackupFromBeforeTheUserExistedEndsTheProgram)
{
    TestFolder f;
    QDir(f.programFolder()).mkpath(QStringLiteral("Safe"));
    auto dm = f.makeDataModule();
    FakeFileDialog files;
    BackupRestore br(dm.get(), &f.messages, &files);
    int ended = 0;
    QStringList userTexts;
    br.endProgram = [&] { ++ended; };
    br.showUser = [&](const QString& t) { userTexts << t; };

    files.nextPath = f.path(QStringLiteral("Safe/early.mdb"));
    ASSERT_TRUE(br.backup());
    addUserRow(dm->db(), 1, QStringLiteral("李四"), QString());
    dm->currentUser = QStringLiteral("1");

    f.messages.clear();
    EXPECT_EQ(br.restore(), BackupRestore::RestoreResult::UserMissing);
    ASSERT_GE(f.messages.count(), 2);
    EXPECT_TRUE(f.messages.shown[f.messages.count() - 2].text.startsWith(QStringLiteral("数据恢复完成！\n")));
    EXPECT_EQ(f.messages.last().title, QStringLiteral("提示"));
    EXPECT_EQ(f.messages.last().text, QStringLiteral("用户不存在！按【确定】退出程序。"));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(userTexts.isEmpty());
}

TEST(BackupCommands, MissingUserClosesTheMainWindowAfterTheCommand)
{
    TestFolder f;
    QDir(f.programFolder()).mkpath(QStringLiteral("Safe"));
    auto dm = f.makeDataModule();
    FakeFileDialog files;
    QWidget mainWindow;
    mainWindow.show();
    auto* commands = new BackupCommands(dm.get(), &f.messages, &files, &mainWindow);
    files.nextPath = f.path(QStringLiteral("Safe/early.mdb"));
    commands->backup();
    ASSERT_TRUE(QFileInfo(files.nextPath).isFile());
    addUserRow(dm->db(), 1, QStringLiteral("李四"), QString());
    dm->currentUser = QStringLiteral("1");

    commands->restore();
    EXPECT_TRUE(mainWindow.isVisible()) << "closed only after the command returned";
    QTest::qWait(20);
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_FALSE(BackupCommands::backupIcon().isNull());
}

TEST(Restore, AFailedCopyIsReportedAndKeepsTheLiveData)
{
    Fixture x;
    x.files.nextPath = x.safe(QStringLiteral("first.mdb"));
    ASSERT_TRUE(x.br->backup());
    x.dm->db().exec(QStringLiteral("DELETE FROM AC_List"));
    const QStringList live = allRows(x.dm->db());
    // Something in the way of the file being prepared beside the live one.
    QDir(x.f.programFolder()).mkpath(QStringLiteral("Data/Account.restore.mdb/x"));

    x.f.messages.clear();
    EXPECT_EQ(x.br->restore(), BackupRestore::RestoreResult::Failed);
    EXPECT_EQ(x.f.messages.last().title, QStringLiteral("错误"));
    EXPECT_EQ(x.f.messages.last().text,
              QStringLiteral("无法在数据文件夹中写入文件，数据恢复没有完成，原来的数据未作修改。\n请检查该文件夹的权限。"));
    ASSERT_TRUE(x.dm->isConnected());
    EXPECT_EQ(allRows(x.dm->db()), live);
}

TEST(Restore, TemplatesAndRemindersComeBackAndAnOlderBackupGetsTheTemplateTable)
{
    Fixture x;
    x.dm->db().exec(QStringLiteral("INSERT INTO AC_Recur (ID, NextDate, FirstDate, TypeID, TypeID2, OutAmount, UserID) "
                                   "VALUES (1, '2028-01-31', '2028-01-31', '101', '201', 10000, 1)"));
    x.dm->db().exec(QStringLiteral("INSERT INTO AC_Alert VALUES (1, '2028-02-01', '交房租', 3, 1, '2028-02-01', 1)"));
    x.files.nextPath = x.safe(QStringLiteral("with-templates.mdb"));
    ASSERT_TRUE(x.br->backup());
    auto count = [&](const char* table) {
        QueryResult r;
        x.dm->db().select(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table), {}, &r);
        return r.value(0, 0).toInt();
    };

    x.dm->db().exec(QStringLiteral("DELETE FROM AC_Recur"));
    x.files.nextPath = x.safe(QStringLiteral("with-templates.mdb"));
    ASSERT_EQ(x.br->restore(), BackupRestore::RestoreResult::Restored);
    EXPECT_EQ(count("AC_Recur"), 1);
    EXPECT_EQ(count("AC_Alert"), 1);

    // A backup made before the table existed: restored, it gets the table and keeps its data.
    const QString older = x.safe(QStringLiteral("older.mdb"));
    ASSERT_TRUE(QFile::copy(x.safe(QStringLiteral("with-templates.mdb")), older));
    {
        Database db;
        ASSERT_TRUE(db.open(older, Database::password()));
        ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE AC_Recur")));
    }
    x.files.nextPath = older;
    ASSERT_EQ(x.br->restore(), BackupRestore::RestoreResult::Restored);
    EXPECT_TRUE(x.dm->db().hasTable(QStringLiteral("AC_Recur")));
    EXPECT_EQ(count("AC_Recur"), 0);
    EXPECT_EQ(count("AC_Alert"), 1);
    EXPECT_EQ(count("AC_List"), 1);
}

namespace {

// The progress windows of the commands as a timer finds them while the work
// runs (it fires only when the work lets events run); it may press 取消 in
// the window of one caption.
struct ProgressWatch {
    explicit ProgressWatch(QWidget* mainWindow, const QString& cancelIn = QString())
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, mainWindow, cancelIn] {
            auto* dlg = mainWindow->findChild<ProgressDialog*>();
            if (!dlg || !dlg->isVisible() || !dlg->cancelButton->isEnabled())
                return;
            const QString seen = dlg->windowTitle() + QLatin1Char(' ') + QString::number(dlg->progressBar->maximum());
            if (captions.isEmpty() || captions.last() != seen) {
                captions << seen;
                // Pictures of each stage, when asked for.
                const QString shots = qEnvironmentVariable("ZELKO_SHOT_DIR");
                if (!shots.isEmpty() && QDir().mkpath(shots))
                    dlg->grab().save(QStringLiteral("%1/progress-%2.png").arg(shots).arg(captions.size()));
            }
            cancelOffered = cancelOffered && dlg->cancelButton->isVisible();
            if (dlg->windowTitle() == cancelIn)
                QTest::mouseClick(dlg->cancelButton, Qt::LeftButton);
        });
        timer.start();
    }
    QTimer timer;
    QStringList captions; // "caption maximum", as they changed
    bool cancelOffered = true;
};

int pageCount(const QString& path)
{
    Database db;
    QueryResult r;
    EXPECT_TRUE(db.open(path, Database::password()) && db.select(QStringLiteral("PRAGMA page_count"), {}, &r));
    return r.value(0, 0).toInt();
}

} // namespace

TEST(BackupCommands, BackupAndRestoreShowTheirProgressAndStopOnlyBeforeTheSwap)
{
    Fixture x;
    QWidget mainWindow;
    mainWindow.show();
    auto* commands = new BackupCommands(x.dm.get(), &x.f.messages, &x.files, &mainWindow);
    BackupRestore& routines = commands->routines();
    routines.showUser = x.br->showUser;

    // A stopped backup writes nothing and remembers nothing.
    const QString backupFile = x.safe(QStringLiteral("first.mdb"));
    {
        ProgressWatch stop(&mainWindow, QStringLiteral("正在备份数据..."));
        x.files.nextPath = backupFile;
        EXPECT_FALSE(routines.backup());
        EXPECT_TRUE(stop.cancelOffered);
    }
    EXPECT_EQ(QDir(x.safe(QString())).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(storedSetting(x.dm->db(), Settings::kLastBackupDate), QStringLiteral("0"));
    EXPECT_EQ(x.f.messages.count(), 0);
    EXPECT_EQ(mainWindow.findChild<ProgressDialog*>(), nullptr);
    {
        ProgressWatch run(&mainWindow);
        ASSERT_TRUE(routines.backup());
        // Page by page, then reading the copy back (length unknown).
        EXPECT_EQ(run.captions, (QStringList{QStringLiteral("正在备份数据... %1").arg(pageCount(backupFile)),
                                             QStringLiteral("正在备份数据... 0")}));
    }
    x.dm->db().exec(QStringLiteral("DELETE FROM AC_List"));
    const QStringList live = allRows(x.dm->db());
    const QByteArray liveFile = fileHash(x.f.databasePath());

    // 取消 while the chosen file is checked, or while it is copied beside
    // the live one: nothing changes. (The questions come between the two.)
    const struct { const char* caption; int questions; } stops[] = {{"正在检查数据文件...", 0}, {"正在恢复数据...", 2}};
    for (const auto& stop : stops) {
        x.f.messages.clear();
        ProgressWatch watch(&mainWindow, QString::fromUtf8(stop.caption));
        x.files.nextPath = backupFile;
        EXPECT_EQ(routines.restore(), BackupRestore::RestoreResult::Cancelled) << stop.caption;
        EXPECT_EQ(x.f.messages.count(), stop.questions) << stop.caption;
        EXPECT_TRUE(x.dm->isConnected());
        EXPECT_EQ(allRows(x.dm->db()), live);
        EXPECT_EQ(fileHash(x.f.databasePath()), liveFile);
        EXPECT_FALSE(QFileInfo::exists(x.f.path(QStringLiteral("Data/Account.restore.mdb")))) << stop.caption;
        EXPECT_FALSE(QFileInfo::exists(routines.beforeRestorePath())) << stop.caption;
        EXPECT_EQ(mainWindow.findChild<ProgressDialog*>(), nullptr);
    }

    // To its end: 取消 is withdrawn before the files are swapped, and the
    // window is gone before the closing message.
    QStringList order;
    const BackupRestore::Progress shown = routines.progress;
    routines.progress.show = [&](const QString& caption) {
        order << caption;
        shown.show(caption);
    };
    routines.progress.withdrawCancel = [&] {
        shown.withdrawCancel();
        auto* dlg = mainWindow.findChild<ProgressDialog*>();
        order << QStringLiteral("swap, 取消 %1").arg(dlg && dlg->cancelButton->isEnabled() ? "on" : "off");
    };
    routines.progress.free = [&] {
        order << QStringLiteral("free");
        shown.free();
    };
    x.f.messages.clear();
    x.f.messages.onShow = [&](const ShownMessage& m) {
        if (m.text.startsWith(QStringLiteral("数据恢复完成！")))
            order << (mainWindow.findChild<ProgressDialog*>() ? QStringLiteral("done, window left") : QStringLiteral("done"));
    };
    ProgressWatch watch(&mainWindow);
    x.files.nextPath = backupFile;
    EXPECT_EQ(routines.restore(), BackupRestore::RestoreResult::Restored);
    EXPECT_EQ(order, (QStringList{QStringLiteral("正在检查数据文件..."), QStringLiteral("free"),
                                  QStringLiteral("正在恢复数据..."), QStringLiteral("swap, 取消 off"),
                                  QStringLiteral("free"), QStringLiteral("done")}));
    EXPECT_EQ(watch.captions, (QStringList{QStringLiteral("正在检查数据文件... 0"),
                                           QStringLiteral("正在恢复数据... %1").arg(pageCount(backupFile)),
                                           QStringLiteral("正在恢复数据... 0")}));
    EXPECT_TRUE(watch.cancelOffered);
    EXPECT_EQ(allRows(x.dm->db()), rowsOf(backupFile));
}

// A full disk while the backup or the restore copies: said plainly, and
// neither the live data nor the settings change; with room again both work.
TEST(BackupRestore, AFullDiskIsSaidPlainlyAndChangesNothing)
{
    Fixture x;
    x.files.nextPath = x.safe(QStringLiteral("first.mdb"));
    ASSERT_TRUE(x.br->backup());
    x.dm->db().exec(QStringLiteral("DELETE FROM AC_List"));
    const QStringList live = allRows(x.dm->db());
    FullDisk disk; // copies open their files from here on

    disk.full();
    x.f.messages.clear();
    x.files.nextPath = x.safe(QStringLiteral("second.mdb"));
    EXPECT_FALSE(x.br->backup());
    EXPECT_EQ(x.texts(), QStringList{QStringLiteral("错误/磁盘空间不足，备份没有保存。\n请腾出磁盘空间后再试。")});
    EXPECT_FALSE(QFileInfo::exists(x.safe(QStringLiteral("second.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(x.safe(QStringLiteral("second.mdb.part"))));
    EXPECT_EQ(storedSetting(x.dm->db(), Settings::kLastBackupFolder), x.f.path(QStringLiteral("Safe/")));

    x.f.messages.clear();
    x.files.nextPath = x.safe(QStringLiteral("first.mdb"));
    EXPECT_EQ(x.br->restore(), BackupRestore::RestoreResult::Failed);
    EXPECT_EQ(x.f.messages.last().text,
              QStringLiteral("磁盘空间不足，数据恢复没有完成，原来的数据未作修改。\n请腾出磁盘空间后再试。"));
    ASSERT_TRUE(x.dm->isConnected());
    EXPECT_EQ(allRows(x.dm->db()), live);

    disk.freed();
    x.files.nextPath = x.safe(QStringLiteral("first.mdb"));
    EXPECT_EQ(x.br->restore(), BackupRestore::RestoreResult::Restored);
}

// A restore replaces every member's records: the warning names each member
// whose records change with their counts, and a member other than the
// administrator must give the administrator's password when there is one.
TEST(Restore, TheWholeFileIsTheAdministratorsAndTheWarningNamesEveryMember)
{
    Fixture x;
    addUserRow(x.dm->db(), 2, QStringLiteral("李四"), QString());
    addUserRow(x.dm->db(), 3, QStringLiteral("王五"), QString());
    for (int i = 2; i <= 4; ++i)
        addEntry(x.dm->db(), 2, i, 1000);
    addEntry(x.dm->db(), 3, 1, 500);
    x.files.nextPath = x.safe(QStringLiteral("family.mdb"));
    ASSERT_TRUE(x.br->backup());
    // Since the backup: user 1 gained two entries, user 2 lost one, user 3 is unchanged.
    addEntry(x.dm->db(), 1, 2, 2000);
    addEntry(x.dm->db(), 1, 3, 3000);
    x.dm->db().exec(QStringLiteral("DELETE FROM AC_List WHERE UserID = 2 AND ActID = 4"));
    addUserRow(x.dm->db(), 0, QStringLiteral("管理员"), QStringLiteral("admin-pw"));
    const QStringList live = allRows(x.dm->db());

    const struct {
        const char* name;
        bool given;
        QString typed;
        BackupRestore::RestoreResult result;
    } cases[] = {
        {"prompt cancelled", false, QString(), BackupRestore::RestoreResult::Cancelled},
        {"wrong password", true, QStringLiteral("pw"), BackupRestore::RestoreResult::Cancelled},
        {"right password", true, QStringLiteral("admin-pw"), BackupRestore::RestoreResult::Restored},
    };
    for (const auto& c : cases) {
        int asked = 0;
        x.br->askAdministratorPassword = [&](QString* typed) {
            ++asked;
            *typed = c.typed;
            return c.given;
        };
        x.f.messages.clear();
        x.files.nextPath = x.safe(QStringLiteral("family.mdb"));
        EXPECT_EQ(x.br->restore(), c.result) << c.name;
        EXPECT_EQ(asked, 1) << c.name;
        ASSERT_GE(x.f.messages.count(), 2);
        EXPECT_EQ(x.f.messages.shown[1].title, QStringLiteral("警告"));
        EXPECT_EQ(x.f.messages.shown[1].text, QStringLiteral("恢复将替换整个数据文件，以下用户的记录将被改变：\n"
                                                             "　张三：现有3笔记录，恢复后为1笔\n"
                                                             "　李四：现有2笔记录，恢复后为3笔\n是否继续？"))
            << c.name;
        if (c.result != BackupRestore::RestoreResult::Restored)
            EXPECT_EQ(allRows(x.dm->db()), live) << c.name;
    }
    EXPECT_EQ(x.f.messages.count(), 3);
    EXPECT_EQ(rowsOf(x.safe(QStringLiteral("family.mdb"))), allRows(x.dm->db()));
}
