// The maintenance commands in the main window: backup and restore, "数据修复压缩"
// and "从1.0导入数据...".
#include "backuprestore.h"
#include "clock.h"
#include "dates.h"
#include "mainfixture.h"
#include "maintenancecommands.h"
#include "maintenanceinstall.h"
#include "progressdialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTableView>

namespace {

class OneRecordReader : public IV1Reader {
public:
    bool load(const QString&, V1Data* out, SqlError*) override
    {
        V1Record r;
        r.accountId = 1;
        r.accountTime = QDateTime(QDate(2024, 3, 1), QTime(8, 0));
        r.account = Money::fromDouble(-12.5);
        r.typeId = QStringLiteral("101");
        r.typeId2 = QStringLiteral("201");
        r.mark = QStringLiteral("早饭");
        out->types = {{QStringLiteral("101"), QStringLiteral("老现金"), QStringLiteral("1"), QStringLiteral("1"),
                       Money::fromDouble(-12.5)},
                      {QStringLiteral("201"), QStringLiteral("伙食"), QStringLiteral("2"), QStringLiteral("1"), Money()}};
        out->records = {r};
        return true;
    }
};

} // namespace

class MaintenanceInstall : public MainFixture {};

TEST_F(MaintenanceInstall, VerifyShowsProgressRepairsAndRebuildsTheWindow)
{
    seedCatalogue();
    // A wrong running balance and a wrong account balance.
    addEntry(1, QStringLiteral("101"), QStringLiteral("201"), QStringLiteral("午饭"), {}, 0, 250000);
    MainWindow* w = open();
    installMaintenance(*w, *dm, folder.messages, files, desktop);
    w->start();

    int maximum = -1, position = -1;
    QString caption;
    folder.messages.onShow = [&](const ShownMessage& m) {
        if (!m.text.startsWith(QStringLiteral("数据修复压缩成功！")))
            return;
        auto* dlg = w->findChild<ProgressDialog*>();
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_FALSE(dlg->isModal());
        caption = dlg->windowTitle();
        position = dlg->position();
        const QString shots = qEnvironmentVariable("ZELKO_SHOT_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            dlg->grab().save(shots + QStringLiteral("/progress.png"));
            w->grab().save(shots + QStringLiteral("/mainwindow.png"));
        }
    };
    // A picture half-way through the passes, when asked for.
    const QString shots = qEnvironmentVariable("ZELKO_SHOT_DIR");
    MaintenanceCommands* c = maintenanceCommands(*w);
    ASSERT_NE(c, nullptr);
    // The passes count their rows; the rewrite of the file after them has no
    // count (the bar is busy then).
    const auto step = c->progress.step;
    c->progress.step = [&, step] {
        step();
        auto* dlg = w->findChild<ProgressDialog*>();
        if (!dlg)
            return;
        maximum = std::max(maximum, dlg->progressBar->maximum());
        if (!shots.isEmpty() && dlg->position() == 3) {
            QDir().mkpath(shots);
            dlg->grab().save(shots + QStringLiteral("/progress-running.png"));
        }
    };
    w->action(QStringLiteral("repair"))->trigger();

    EXPECT_EQ(caption, QStringLiteral("正在修复压缩数据..."));
    EXPECT_EQ(maximum, 2 * 1 + 3); // one entry, three accounts
    EXPECT_EQ(position, 0);
    EXPECT_EQ(w->findChild<ProgressDialog*>(), nullptr); // freed at the end
    EXPECT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened.last().endsWith(QStringLiteral("Data/Verify.log")));
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("Data/Account.tmp"))));
    ASSERT_TRUE(dm->isConnected());
    ASSERT_TRUE(dm->query(QStringLiteral("SELECT Balance FROM AC_List WHERE UserID = 1 AND ActID = 1")));
    EXPECT_EQ(dm->lastResult().money(0, QStringLiteral("Balance")), Money::fromRaw(-250000));
    ASSERT_TRUE(dm->query(QStringLiteral("SELECT Balance FROM AC_Type WHERE UserID = 1 AND TypeID = '101'")));
    EXPECT_EQ(dm->lastResult().money(0, QStringLiteral("Balance")), Money::fromRaw(-250000));
    // The tree is back.
    EXPECT_NE(node(QStringLiteral("101")), nullptr);
}

TEST_F(MaintenanceInstall, UpgradeImportsThroughTheWindow)
{
    seedCatalogue();
    MainWindow* w = open();
    installMaintenance(*w, *dm, folder.messages, files, desktop);
    w->start();
    OneRecordReader reader;
    ASSERT_NE(maintenanceCommands(*w), nullptr);
    maintenanceCommands(*w)->setReader(&reader);
    QDir().mkpath(folder.path(QStringLiteral("Backup")));
    QFile old(folder.path(QStringLiteral("Backup/v1.mdb")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    files.nextPath = old.fileName();

    w->action(QStringLiteral("upgrade"))->trigger();
    ASSERT_GE(folder.messages.count(), 2);
    EXPECT_TRUE(desktop.opened.last().endsWith(QStringLiteral("Data/Upgrade.log")));
    EXPECT_EQ(w->findChild<ProgressDialog*>(), nullptr);
    ASSERT_NE(node(QStringLiteral("101")), nullptr);
    EXPECT_EQ(node(QStringLiteral("101"))->text(0).contains(QStringLiteral("老现金")), true);
    EXPECT_EQ(node(QStringLiteral("102")), nullptr); // the user's old accounts are replaced
}

TEST_F(MaintenanceInstall, ClosingReminderRunsTheBackupWithoutASecondClick)
{
    Clock::setToday(QDate(2028, 2, 29)); // a leap day, whatever day the test runs
    QDir().mkpath(folder.path(QStringLiteral("Sound")));
    QFile wav(folder.path(QStringLiteral("Sound/push.wav")));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.close();
    dm->settings().setBackupInterval(7);
    dm->settings().setLastBackupDate(Clock::today().addDays(-7));
    MainWindow* w = open();
    installMaintenance(*w, *dm, folder.messages, files, desktop);
    files.nextPath.clear(); // the save dialog is cancelled
    folder.sound.played.clear();
    w->close();
    ASSERT_EQ(files.requests.size(), 1);
    EXPECT_EQ(files.requests.last().title, QStringLiteral("保存为"));
    // The close plays the click; the backup it leads to does not play another.
    EXPECT_EQ(folder.sound.played.count(folder.path(QStringLiteral("Sound/push.wav"))), 1);
}

TEST_F(MaintenanceInstall, RestoreShowsTheTreeSkinAndUserNameOfTheRestoredFile)
{
    seedCatalogue();
    QDir().mkpath(folder.path(QStringLiteral("Skins")));
    QFile skin(folder.path(QStringLiteral("Skins/Blue.skn")));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.close();
    MainWindow* w = open();
    installMaintenance(*w, *dm, folder.messages, files, desktop);
    w->start();

    // The backup holds another user name, one more account and a skin.
    ASSERT_TRUE(dm->exec(QStringLiteral("UPDATE AC_User SET UserName = '李四' WHERE UserID = 1")));
    addType(QStringLiteral("104"), QStringLiteral("存折"));
    dm->settings().setSkinFile(QStringLiteral("Blue.skn"));
    QDir().mkpath(folder.path(QStringLiteral("Backup")));
    files.nextPath = folder.path(QStringLiteral("Backup/before.mdb"));
    w->action(QStringLiteral("backup"))->trigger();
    ASSERT_TRUE(QFileInfo(files.nextPath).isFile());
    ASSERT_TRUE(dm->exec(QStringLiteral("UPDATE AC_User SET UserName = '张三' WHERE UserID = 1")));
    ASSERT_TRUE(dm->exec(QStringLiteral("DELETE FROM AC_Type WHERE TypeID = '104'")));
    dm->settings().setSkinFile(QString());
    ASSERT_EQ(node(QStringLiteral("104")), nullptr);

    folder.messages.clear();
    w->action(QStringLiteral("restore"))->trigger();
    ASSERT_GE(folder.messages.count(), 1);
    EXPECT_TRUE(folder.messages.last().text.startsWith(QStringLiteral("数据恢复完成！")));
    EXPECT_NE(node(QStringLiteral("104")), nullptr);
    EXPECT_EQ(widget<QTableView>(QStringLiteral("balanceTable"))->model()->rowCount(), 4);
    EXPECT_EQ(w->statusText(2), QStringLiteral("用户： 【李四】"));
    EXPECT_TRUE(MainWindow::isTicked(w->action(QStringLiteral("Skin:Blue.skn"))));
    ASSERT_FALSE(folder.skins.loaded.isEmpty());
    EXPECT_EQ(folder.skins.loaded.last(), folder.path(QStringLiteral("Skins/Blue.skn")));
}

// The day's copy made by the start is checked once the window shows. A copy
// that does not read back (the data file is damaged) is removed, and the
// newest daily copy taken in its place comes into the open window: its tree
// and balances.
TEST_F(MaintenanceInstall, ADamagedDailyCopyIsFoundAfterTheWindowShowsAndTheNewestGoodOneTakesOver)
{
    seedCatalogue();
    Clock::setToday(QDate(2031, 12, 31));
    addType(QStringLiteral("104"), QStringLiteral("存折"));
    QDir().mkpath(folder.path(QStringLiteral("Backup")));
    const QString good = folder.path(QStringLiteral("Backup/Account-20311230.mdb"));
    QString why;
    ASSERT_TRUE(DatabaseCopy::copyTo(dm->db(), good, &why)) << qPrintable(why);
    ASSERT_TRUE(dm->exec(QStringLiteral("DELETE FROM AC_Type WHERE TypeID = '104'")));
    // What the start left: the file's bytes, here damaged half-way.
    const QString pending = folder.path(QStringLiteral("Backup/Account-20311231.mdb.part"));
    ASSERT_TRUE(QFile::copy(dm->databasePath(), pending));
    {
        QFile file(pending);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        file.write(QByteArray(64, '\x5a'));
    }

    MainWindow* w = open();
    installMaintenance(*w, *dm, folder.messages, files, desktop);
    w->start();
    ASSERT_EQ(node(QStringLiteral("104")), nullptr);
    folder.messages.clear();
    folder.messages.answerNext(MsgAnswer::Yes);
    QElapsedTimer waited;
    waited.start();
    while (folder.messages.count() < 2 && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(folder.messages.count(), 2);
    EXPECT_TRUE(folder.messages.shown.first().text.contains(QStringLiteral("Account-20311230.mdb")));
    EXPECT_TRUE(folder.messages.last().text.startsWith(QStringLiteral("已用2031-12-30的每日备份替换了损坏的数据文件")));
    EXPECT_FALSE(QFileInfo::exists(pending));
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("Backup/Account-20311231.mdb"))));
    EXPECT_EQ(QDir(folder.path(QStringLiteral("Data"))).entryList({QStringLiteral("Account.damaged-20311231-*.mdb")}).size(), 1);
    EXPECT_NE(node(QStringLiteral("104")), nullptr);
    EXPECT_EQ(widget<QTableView>(QStringLiteral("balanceTable"))->model()->rowCount(), 4);
    Clock::setToday(QDate());
}
