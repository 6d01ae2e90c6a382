// The main window frame: start, page switch, layout store, closing reminder
// and the settings commands.
#include "balancegrid.h"
#include "clock.h"
#include "mainfixture.h"
#include "gridpages.h"
#include "recordgrid.h"
#include <QSplitter>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QUrl>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QSplitter>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTextEdit>

using MainFrame = MainFixture;
using Page = MainWindow::Page;

TEST_F(MainFrame, StartsMaximisedWithTreeBalancesAndStatusBar)
{
    Clock::setToday(QDate(2028, 2, 29)); // a leap day, whatever day the test runs
    seedCatalogue();
    addEntry(1, QStringLiteral("101"), QStringLiteral("201"), QStringLiteral("午饭"), {}, 0, 250000);
    MainWindow* w = open();

    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Zelko家庭理财 V2.8"));
    EXPECT_EQ(w->statusText(0), QStringLiteral(" 你不理财，财不理你。理财记帐从《Zelko家庭理财》开始！"));
    EXPECT_EQ(w->statusText(2), QStringLiteral("用户： 【张三】"));
    EXPECT_EQ(w->statusText(3), Dates::longText(Clock::today()));
    // Panels 1-3 are 100, 150 and 170 wide, or wider where the font needs it.
    EXPECT_GE(widget<QLabel>(QStringLiteral("statusPanels1"))->width(), 100);
    EXPECT_GE(widget<QLabel>(QStringLiteral("statusPanels2"))->width(), 150);
    EXPECT_GE(widget<QLabel>(QStringLiteral("statusPanels3"))->width(), 170);

    // Tree per "100011110": the funds and address-book classes are open, the others closed.
    EXPECT_EQ(w->treeStat(), QStringLiteral("100011110"));
    EXPECT_TRUE(node(QStringLiteral("1"))->isExpanded());
    EXPECT_FALSE(node(QStringLiteral("2"))->isExpanded());
    EXPECT_FALSE(node(QStringLiteral("3"))->isExpanded());
    EXPECT_TRUE(node(QStringLiteral("5"))->isExpanded());
    EXPECT_EQ(w->tree()->topLevelItemCount(), 9);
    EXPECT_EQ(node(QStringLiteral("200")), nullptr); // system members are not in the tree
    EXPECT_EQ(w->currentTypeId(), QStringLiteral("1"));
    EXPECT_EQ(w->currentPage(), w->page(Page::Ledger));

    // Balance grid: the accounts and both footers.
    auto* balances = w->findChild<BalanceGrid*>();
    EXPECT_EQ(balances->view()->model()->rowCount(), 3);
    EXPECT_EQ(balances->footerLabel(0, 0)->text(), QStringLiteral("可用资金"));
    EXPECT_EQ(balances->footerLabel(0, 1)->text(), QStringLiteral("173.45"));
    EXPECT_EQ(balances->footerLabel(1, 0)->text(), QStringLiteral("帐外资金"));
    EXPECT_EQ(balances->footerLabel(1, 1)->text(), QStringLiteral("20.00"));

    // Layout defaults.
    EXPECT_EQ(w->panelState(QStringLiteral("Panel1")).size, 179);
    EXPECT_EQ(w->panelState(QStringLiteral("Panel3")).size, 300);
    EXPECT_EQ(w->panelState(QStringLiteral("Panel19")).size, 300);
    EXPECT_EQ(w->panelState(QStringLiteral("Panel14")).size, 243);
    EXPECT_FALSE(w->panelState(QStringLiteral("Panel1")).collapsed);
    EXPECT_EQ(w->layoutValues().statisticsTab, 0);
    EXPECT_EQ(w->layoutValues().fontName, QStringLiteral("宋体"));
    EXPECT_EQ(w->chosenFont().pointSize(), 9);
    EXPECT_FALSE(w->action(QStringLiteral("cancelEdit"))->isEnabled());
}

TEST_F(MainFrame, ToolbarHasTwoRowsOfCaptionedButtons)
{
    MainWindow* w = open();
    const QStringList names{QStringLiteral("addCategory"),    QStringLiteral("editCategory"),      QStringLiteral("deleteCategory"),
                            QStringLiteral("categoryProperties"), QStringLiteral("search"),  QStringLiteral("insertRecord"),
                            QStringLiteral("editRecord"),   QStringLiteral("cancelEdit"),      QStringLiteral("deleteRecord"),
                            QStringLiteral("includeAll"), QStringLiteral("includeTransfers"), QStringLiteral("calculator"),
                            QStringLiteral("interest"), QStringLiteral("tax"),  QStringLiteral("exit")};
    for (const QString& n : names) {
        QToolButton* b = w->toolButton(n);
        ASSERT_NE(b, nullptr) << n.toStdString();
        // 55 x 51, or as large as the caption under the icon needs.
        EXPECT_GE(b->width(), 55);
        EXPECT_GE(b->height(), 51);
        EXPECT_GE(b->width(), b->sizeHint().width());
        EXPECT_EQ(b->iconSize(), QSize(32, 32));
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_FALSE(b->icon().isNull()) << n.toStdString();
    }
    EXPECT_EQ(w->toolButton(QStringLiteral("search"))->text(), QStringLiteral("查询记录"));
    EXPECT_EQ(w->toolButton(QStringLiteral("includeAll"))->text(), QStringLiteral("选中所有"));
    EXPECT_EQ(w->toolButton(QStringLiteral("includeTransfers"))->text(), QStringLiteral("不选转帐"));
    EXPECT_EQ(w->toolButton(QStringLiteral("exit"))->text(), QStringLiteral("退出"));
    EXPECT_EQ(w->toolButton(QStringLiteral("categoryProperties"))->toolTip(), QStringLiteral("查看属性"));
    // Every action has a caption and an icon; the keys are those of the command table.
    for (QAction* a : w->actionList()) {
        EXPECT_FALSE(a->text().isEmpty());
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    }
    EXPECT_EQ(w->action(QStringLiteral("insertRecord"))->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(w->action(QStringLiteral("categoryProperties"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(w->action(QStringLiteral("tax"))->shortcut(), QKeySequence(Qt::Key_F12));
    EXPECT_EQ(w->action(QStringLiteral("deleteRecord"))->shortcuts().size(), 2);
    EXPECT_EQ(w->action(QStringLiteral("cancelEdit"))->toolTip(), QStringLiteral("撤消新增或修改操作"));
    // The tree pop-up in its order.
    QStringList popup;
    for (QAction* a : w->menu(QStringLiteral("treeMenu"))->actions())
        popup << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(popup, QStringList({QStringLiteral("新增分类"), QStringLiteral("修改分类"), QStringLiteral("删除分类"),
                                  QStringLiteral("帐户属性"), QStringLiteral("-"), QStringLiteral("导出..."),
                                  QStringLiteral("导入..."), QStringLiteral("打印...")}));
}

TEST_F(MainFrame, PageAndActionStatesFollowTheBranchCode)
{
    seedCatalogue();
    MainWindow* w = open();
    w->statisticsTabs()->addTab(new QWidget, QStringLiteral("收支统计"));
    w->statisticsTabs()->addTab(new QWidget, QStringLiteral("盈余统计"));
    w->statisticsTabs()->addTab(new QWidget, QStringLiteral("余额变化"));

    struct Case {
        const char* node;
        QWidget* page;
        bool add, edit, del, property, search, listActions;
    };
    const Case cases[] = {
        {"1", w->page(Page::Ledger), true, false, false, false, true, true},
        {"101", w->page(Page::Ledger), false, true, true, true, true, true},
        {"2", w->page(Page::Ledger), true, false, false, false, true, true},
        {"203", w->page(Page::Ledger), false, true, true, false, true, true},
        {"3", w->page(Page::Ledger), true, false, false, false, true, true},
        {"4", w->page(Page::Plan), false, false, false, false, false, false},
        {"5", w->page(Page::AddressBook), true, false, false, false, true, false},
        {"501", w->page(Page::AddressBook), false, true, true, false, true, false},
        {"6", w->page(Page::Favourites), true, false, false, false, true, false},
        {"7", w->page(Page::FamilyMembers), false, false, false, false, false, false},
        {"8", w->page(Page::Notebook), false, false, false, false, true, false},
        {"9", w->page(Page::Calendar), false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        select(QString::fromLatin1(c.node));
        EXPECT_EQ(w->currentPage(), c.page);
        EXPECT_EQ(w->action(QStringLiteral("addCategory"))->isEnabled(), c.add);
        EXPECT_EQ(w->action(QStringLiteral("editCategory"))->isEnabled(), c.edit);
        EXPECT_EQ(w->action(QStringLiteral("deleteCategory"))->isEnabled(), c.del);
        EXPECT_EQ(w->action(QStringLiteral("categoryProperties"))->isEnabled(), c.property);
        EXPECT_EQ(w->action(QStringLiteral("search"))->isEnabled(), c.search);
        EXPECT_EQ(w->action(QStringLiteral("includeAll"))->isEnabled(), c.listActions);
        EXPECT_EQ(w->action(QStringLiteral("includeTransfers"))->isEnabled(), c.listActions);
        const bool fundsTabs = QString::fromLatin1(c.node).startsWith(QLatin1Char('1'));
        if (c.page == w->page(Page::Ledger)) {
            EXPECT_EQ(w->statisticsTabs()->isTabVisible(1), fundsTabs);
            EXPECT_EQ(w->statisticsTabs()->isTabVisible(2), fundsTabs);
            EXPECT_TRUE(w->statisticsTabs()->isTabVisible(0));
        }
    }
}

TEST_F(MainFrame, UndoFollowsTheEditedDatasetAndTakesDeleteKeyAway)
{
    MainWindow* w = open();
    select(QStringLiteral("4"));
    ASSERT_TRUE(dm->plan->isOpen());
    ASSERT_TRUE(dm->plan->append());
    EXPECT_TRUE(w->action(QStringLiteral("cancelEdit"))->isEnabled());
    EXPECT_EQ(w->action(QStringLiteral("deleteRecord"))->shortcuts(),
              QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    // Another branch decides by its own dataset.
    select(QStringLiteral("5"));
    EXPECT_FALSE(w->action(QStringLiteral("cancelEdit"))->isEnabled());
    select(QStringLiteral("4"));
    dm->plan->cancel();
    EXPECT_FALSE(w->action(QStringLiteral("cancelEdit"))->isEnabled());
    EXPECT_EQ(w->action(QStringLiteral("deleteRecord"))->shortcuts().size(), 2);
}

TEST_F(MainFrame, PreStepPostsThePendingEditExceptForRecordActions)
{
    MainWindow* w = open();
    select(QStringLiteral("5"));
    int hooks = 0;
    w->setCommand(QStringLiteral("insertRecord"), [&] { ++hooks; });
    w->setCommand(QStringLiteral("export"), [&] { ++hooks; });
    QList<RecordSet*> posted;
    w->postPendingHook = [&](RecordSet* rs) { posted << rs; };
    ASSERT_TRUE(dm->addressBook->append());
    w->action(QStringLiteral("insertRecord"))->trigger();
    EXPECT_TRUE(posted.isEmpty());
    w->action(QStringLiteral("export"))->trigger();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first(), dm->addressBook);
    EXPECT_EQ(hooks, 2);
    dm->addressBook->cancel();
}

TEST_F(MainFrame, LayoutCorrectionsAndRoundTrip)
{
    {
        auto s = Registry::open();
        s->setValue(QStringLiteral("Panel1"), QStringLiteral("10"));
        s->setValue(QStringLiteral("Panel3"), QStringLiteral("99999"));
        s->setValue(QStringLiteral("Panel19"), QStringLiteral("3"));
        s->setValue(QStringLiteral("Panel14Stat"), QStringLiteral("1"));
        s->setValue(QStringLiteral("Panel14"), QStringLiteral("200"));
        s->setValue(QStringLiteral("FontStyle"), QStringLiteral("1010"));
        s->setValue(QStringLiteral("FontSize"), QStringLiteral("11"));
        s->setValue(QStringLiteral("FontColor"), QStringLiteral("255"));
        s->setValue(QStringLiteral("TreeStat"), QStringLiteral("010000000"));
        s->setValue(QStringLiteral("MainHeight"), QStringLiteral("700"));
        s->setValue(QStringLiteral("MainWidth"), QStringLiteral("900"));
        s->setValue(QStringLiteral("GroupBox4"), QStringLiteral("222"));
        s->sync();
    }
    seedCatalogue();
    MainWindow* w = open();
    EXPECT_EQ(w->panelState(QStringLiteral("Panel1")).size, 15);
    const int balancePanel = w->panelState(QStringLiteral("Panel3")).size;
    EXPECT_LT(balancePanel, 700 - 50);
    EXPECT_GE(balancePanel, 10);
    EXPECT_EQ(w->panelState(QStringLiteral("Panel19")).size, 10);
    EXPECT_TRUE(w->panelState(QStringLiteral("Panel14")).collapsed);
    EXPECT_EQ(w->panelState(QStringLiteral("Panel14")).size, 200);
    const QFont f = w->chosenFont();
    EXPECT_TRUE(f.bold());
    EXPECT_FALSE(f.italic());
    EXPECT_TRUE(f.underline());
    EXPECT_FALSE(f.strikeOut());
    EXPECT_EQ(f.pointSize(), 11);
    EXPECT_EQ(w->tree()->font().pointSize(), 11);
    EXPECT_EQ(w->layoutValues().color(), QColor(255, 0, 0));
    EXPECT_FALSE(node(QStringLiteral("1"))->isExpanded());
    EXPECT_TRUE(node(QStringLiteral("2"))->isExpanded());

    // Expanding and collapsing classes changes the text that is written.
    node(QStringLiteral("3"))->setExpanded(true);
    node(QStringLiteral("2"))->setExpanded(false);
    widget<QTableView>(QStringLiteral("balanceTable"))->horizontalHeader()->resizeSection(0, 120);
    w->close();
    win.reset();

    auto s = Registry::open();
    EXPECT_EQ(s->value(QStringLiteral("Panel1")).toString(), QStringLiteral("15"));
    EXPECT_EQ(s->value(QStringLiteral("Panel1Stat")).toString(), QStringLiteral("0"));
    EXPECT_EQ(s->value(QStringLiteral("Panel14Stat")).toString(), QStringLiteral("1"));
    EXPECT_EQ(s->value(QStringLiteral("Panel14")).toString(), QStringLiteral("200"));
    EXPECT_EQ(s->value(QStringLiteral("FontStyle")).toString(), QStringLiteral("1010"));
    EXPECT_EQ(s->value(QStringLiteral("FontSize")).toString(), QStringLiteral("11"));
    EXPECT_EQ(s->value(QStringLiteral("FontColor")).toString(), QStringLiteral("255"));
    EXPECT_EQ(s->value(QStringLiteral("FontCharset")).toString(), QStringLiteral("134"));
    EXPECT_EQ(s->value(QStringLiteral("TreeStat")).toString(), QStringLiteral("001000000"));
    EXPECT_EQ(s->value(QStringLiteral("PageControl1")).toString(), QStringLiteral("0"));
    // Position values and alertsGroup are read but never written.
    EXPECT_EQ(s->value(QStringLiteral("MainWidth")).toString(), QStringLiteral("900"));
    EXPECT_FALSE(s->contains(QStringLiteral("MainLeft")));
    EXPECT_EQ(s->value(QStringLiteral("GroupBox4")).toString(), QStringLiteral("222"));
    EXPECT_TRUE(s->childGroups().contains(QStringLiteral("TMainFrmDBGridBalance")));

    // The next start restores the grid layout.
    MainWindow* again = open();
    EXPECT_EQ(again->findChild<QTableView*>(QStringLiteral("balanceTable"))->horizontalHeader()->sectionSize(0), 120);
    EXPECT_TRUE(node(QStringLiteral("3"))->isExpanded());
}

TEST_F(MainFrame, CollapsedPanelKeepsItsSizeBeforeCollapsing)
{
    MainWindow* w = open();
    w->resize(1200, 800);
    w->showNormal();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto* mainSplitter = widget<QSplitter>(QStringLiteral("MainSplitter"));
    mainSplitter->setSizes({0, 1200});
    emit mainSplitter->splitterMoved(0, 1);
    EXPECT_TRUE(w->panelState(QStringLiteral("Panel1")).collapsed);
    w->close();
    auto s = Registry::open();
    EXPECT_EQ(s->value(QStringLiteral("Panel1Stat")).toString(), QStringLiteral("1"));
    EXPECT_EQ(s->value(QStringLiteral("Panel1")).toString(), QStringLiteral("179"));
}

TEST(ClosingReminder, AsksOnceTheIntervalHasPassed)
{
    const QDate today(2026, 3, 10);
    // A missing or unreadable last date reads as 2008-1-1 (see the settings' tests).
    struct Case { int interval; QDate last; bool due; int days; };
    const Case cases[] = {
        {7, today.addDays(-6), false, 6},
        {7, today.addDays(-7), true, 7},
        {7, QDate(2008, 1, 1), true, int(QDate(2008, 1, 1).daysTo(today))},
        {0, QDate(2008, 1, 1), false, 0},
        {-7, today.addDays(-30), false, 0},
        {7, today.addDays(3), false, -3},
    };
    for (const Case& c : cases) {
        int days = 0;
        EXPECT_EQ(MainWindow::backupDue(c.interval, c.last, today, &days), c.due) << c.interval;
        if (c.due || c.interval > 0)
            EXPECT_EQ(days, c.days);
    }
}

TEST_F(MainFrame, CloseOffersTheBackupAndRunsIt)
{
    Clock::setToday(QDate(2028, 2, 29)); // a leap day, whatever day the test runs
    dm->settings().setBackupInterval(7);
    dm->settings().setLastBackupDate(Clock::today().addDays(-7));
    MainWindow* w = open();
    int backups = 0;
    w->setCommand(QStringLiteral("BackupRoutine"), [&] { ++backups; });
    folder.messages.clear();
    w->close();
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("提示"));
    EXPECT_EQ(folder.messages.last().icon, MsgIcon::Question);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("距上次数据备份已经7天，现在是否要备份？"));
    EXPECT_EQ(backups, 1);
}

TEST_F(MainFrame, CloseWithSixDaysOrNoIntervalAsksNothing)
{
    Clock::setToday(QDate(2028, 2, 29)); // a leap day, whatever day the test runs
    for (int interval : {7, 0}) {
        dm->settings().setBackupInterval(interval);
        dm->settings().setLastBackupDate(Clock::today().addDays(interval == 7 ? -6 : -400));
        MainWindow* w = open();
        folder.messages.clear();
        w->close();
        EXPECT_EQ(folder.messages.count(), 0) << interval;
        win.reset();
    }
}

TEST_F(MainFrame, MuteToolbarAndSignInCommands)
{
    dm->settings().setToolbarShown(true);
    dm->settings().setDefaultUserId(1);
    dm->settings().setTransfersCounted(true);
    Registry::setInstallPath(folder.programFolder());
    MainWindow* w = open();
    auto* toolBar = widget<QToolBar>(QStringLiteral("toolBar"));
    EXPECT_FALSE(toolBar->isHidden());
    EXPECT_TRUE(MainWindow::isTicked(w->action(QStringLiteral("toolbar"))));
    EXPECT_TRUE(w->action(QStringLiteral("showSignIn"))->isEnabled());
    EXPECT_FALSE(MainWindow::isTicked(w->action(QStringLiteral("mute"))));
    EXPECT_TRUE(MainWindow::isTicked(w->action(QStringLiteral("includeTransfers"))));

    w->action(QStringLiteral("toolbar"))->trigger();
    EXPECT_FALSE(dm->settings().toolbarShown());
    EXPECT_TRUE(toolBar->isHidden());
    EXPECT_FALSE(MainWindow::isTicked(w->action(QStringLiteral("toolbar"))));
    w->action(QStringLiteral("toolbar"))->trigger();
    EXPECT_TRUE(dm->settings().toolbarShown());
    EXPECT_FALSE(toolBar->isHidden());

    // Mute: the command's own click still sounds, then everything is silent.
    folder.sound.played.clear();
    QFile::remove(folder.path(QStringLiteral("Sound/push.wav")));
    QDir().mkpath(folder.path(QStringLiteral("Sound")));
    QFile wav(folder.path(QStringLiteral("Sound/push.wav")));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write("RIFF");
    wav.close();
    w->action(QStringLiteral("mute"))->trigger();
    EXPECT_EQ(folder.sound.played.size(), 1);
    EXPECT_TRUE(dm->settings().soundOff());
    EXPECT_TRUE(MainWindow::isTicked(w->action(QStringLiteral("mute"))));
    dm->clickSound();
    EXPECT_EQ(folder.sound.played.size(), 1);
    w->action(QStringLiteral("mute"))->trigger();
    EXPECT_FALSE(dm->settings().soundOff());
    EXPECT_FALSE(MainWindow::isTicked(w->action(QStringLiteral("mute"))));

    folder.messages.clear();
    w->action(QStringLiteral("showSignIn"))->trigger();
    EXPECT_EQ(Registry::installPath(), QString());
    EXPECT_EQ(dm->settings().defaultUserId(), 0);
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("下次运行时将提示用户登录！"));
    EXPECT_EQ(folder.messages.last().title, QStringLiteral("提示"));
    EXPECT_EQ(folder.messages.last().icon, MsgIcon::Information);
    EXPECT_TRUE(w->action(QStringLiteral("showSignIn"))->isEnabled()); // until the tree is built again
    w->buildTree();
    EXPECT_FALSE(w->action(QStringLiteral("showSignIn"))->isEnabled());
}

TEST_F(MainFrame, SkinMenuListsSkinsAndRecordsTheChoice)
{
    QDir().mkpath(folder.path(QStringLiteral("Skins")));
    for (const char* name : {"Blue.skn", "Green.skn"}) {
        QFile f(folder.path(QStringLiteral("Skins/") + QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("QWidget { }");
    }
    QDir().mkpath(folder.path(QStringLiteral("Skins/Folder.skn")));
    dm->settings().setSkinFile(QStringLiteral("Green.skn"));
    MainWindow* w = open();
    QStringList captions;
    for (QAction* a : w->menu(QStringLiteral("skinMenu"))->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // The menu names the skins without their file extension.
    EXPECT_EQ(captions, QStringList({QStringLiteral("无"), QStringLiteral("-"), QStringLiteral("Blue"),
                                     QStringLiteral("Green")}));
    QList<QAction*> items = w->menu(QStringLiteral("skinMenu"))->actions();
    EXPECT_FALSE(MainWindow::isTicked(items[0]));
    EXPECT_FALSE(MainWindow::isTicked(items[2]));
    EXPECT_TRUE(MainWindow::isTicked(items[3]));

    items[2]->trigger();
    EXPECT_EQ(dm->settings().skinFile(), QStringLiteral("Blue.skn"));
    EXPECT_EQ(folder.skins.loaded.last(), folder.path(QStringLiteral("Skins/Blue.skn")));
    EXPECT_TRUE(MainWindow::isTicked(items[2]));
    EXPECT_FALSE(MainWindow::isTicked(items[3]));

    items[0]->trigger();
    EXPECT_EQ(storedSetting(dm->db(), Settings::kSkinFile), QString());
    EXPECT_FALSE(folder.skins.on);
    win.reset();
    w = open();
    EXPECT_TRUE(MainWindow::isTicked(w->menu(QStringLiteral("skinMenu"))->actions()[0]));

    // A skin whose file is gone: "无" is ticked.
    dm->settings().setSkinFile(QStringLiteral("Gone.skn"));
    win.reset();
    w = open();
    EXPECT_TRUE(MainWindow::isTicked(w->action(QStringLiteral("noSkin"))));
}

TEST(DesktopLauncher, ExecQuotesThePathAsDesktopEntriesRequire)
{
    const QList<QPair<QString, QString>> cases{
        {QStringLiteral("/usr/bin/zelko-account"), QStringLiteral("\"/usr/bin/zelko-account\"")},
        {QStringLiteral("/home/a b/zelko-account"), QStringLiteral("\"/home/a b/zelko-account\"")},
        {QStringLiteral("/opt/$HOME/`x`"), QStringLiteral("\"/opt/\\\\$HOME/\\\\`x\\\\`\"")},
        {QStringLiteral("/opt/say \"hi\"/z"), QStringLiteral("\"/opt/say \\\\\"hi\\\\\"/z\"")},
        {QStringLiteral("/opt/back\\slash"), QStringLiteral("\"/opt/back\\\\\\\\slash\"")},
        {QStringLiteral("/opt/100%/z"), QStringLiteral("\"/opt/100%%/z\"")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainWindow::launcherExec(c.first), c.second) << qPrintable(c.first);
}

TEST_F(MainFrame, DesktopShortcutHelpAndHooks)
{
    MainWindow* w = open();
    const QString desktopDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QDir().mkpath(desktopDir);
    QDir().mkpath(folder.path(QStringLiteral("Images")));
    QFile::copy(QStringLiteral(":/icons/app.svg"), folder.path(QStringLiteral("Images/zelko.svg")));
    folder.messages.clear();
    w->action(QStringLiteral("shortcut"))->trigger();
    const QString launcher = desktopDir + QStringLiteral("/Zelko家庭理财V2.8.desktop");
    QFile f(launcher);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]")));
    EXPECT_NE(text.indexOf(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath()), -1);
    // The launcher carries the program's icon and is a valid desktop entry.
    EXPECT_NE(text.indexOf(QStringLiteral("\nIcon=") + folder.path(QStringLiteral("Images/zelko.svg")) + QLatin1Char('\n')), -1);
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {launcher});
    if (validate.waitForFinished(30000)) {
        EXPECT_EQ(validate.exitCode(), 0);
        EXPECT_EQ(validate.readAllStandardOutput(), QByteArray());
    }
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("创建快捷方式完成！"));

    // The shipped manual is opened with its default program.
    QFile manual(folder.path(QStringLiteral("account.html")));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    w->action(QStringLiteral("help"))->trigger();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.first(), QUrl::fromLocalFile(folder.path(QStringLiteral("account.html"))).toString());

    int options = 0, about = 0;
    w->setCommand(QStringLiteral("Options"), [&] { ++options; });
    w->setCommand(QStringLiteral("About"), [&] { ++about; });
    w->action(QStringLiteral("options"))->trigger();
    w->action(QStringLiteral("about"))->trigger();
    EXPECT_EQ(options, 1);
    EXPECT_EQ(about, 1);
}

TEST_F(MainFrame, SplashOnlyWhileSettingEighteenIsZero)
{
    open();
    EXPECT_EQ(splashes, 1);
    win.reset();
    dm->settings().setSplashSkipped(true);
    open();
    EXPECT_EQ(splashes, 1);
}

TEST_F(MainFrame, OptionsRefreshTheListUnlessCancelled)
{
    MainWindow* w = open();
    QStringList refreshed;
    w->listRefreshHook = [&](const QString& b) { refreshed << b; };
    int answer = QDialog::Rejected;
    QString shown;
    w->execDialog = [&](QDialog* d) {
        shown = d->metaObject()->className();
        return answer;
    };
    w->action(QStringLiteral("options"))->trigger();
    EXPECT_EQ(shown, QStringLiteral("OptionsDialog"));
    EXPECT_TRUE(refreshed.isEmpty());
    answer = QDialog::Accepted;
    w->action(QStringLiteral("options"))->trigger();
    EXPECT_EQ(refreshed, QStringList{QStringLiteral("1")});
    w->action(QStringLiteral("about"))->trigger();
    EXPECT_EQ(shown, QStringLiteral("AboutBox"));
}

TEST_F(MainFrame, BalanceColoursFollowTheSignAndTheOffBookFlag)
{
    seedCatalogue();
    ASSERT_TRUE(dm->exec(QStringLiteral("UPDATE AC_Type SET Balance = -2000000 WHERE TypeID = '101'")));
    MainWindow* w = open();
    auto* balances = w->findChild<BalanceGrid*>();
    QAbstractItemModel* m = balances->view()->model();
    const QColor red(255, 0, 0), green(0, 128, 0), navy(0, 0, 128), fuchsia(255, 0, 255);
    QHash<QString, int> rowOf;
    for (int r = 0; r < m->rowCount(); ++r)
        rowOf.insert(m->index(r, 0).data().toString(), r);
    // A negative balance is red, as the ledger shows it; off-book names are fuchsia.
    EXPECT_EQ(m->index(rowOf.value(QStringLiteral("现金")), 1).data(Qt::ForegroundRole).value<QColor>(), red);
    EXPECT_EQ(m->index(rowOf.value(QStringLiteral("工资卡")), 1).data(Qt::ForegroundRole).value<QColor>(), green);
    EXPECT_EQ(m->index(rowOf.value(QStringLiteral("现金")), 0).data(Qt::ForegroundRole).value<QColor>(), navy);
    EXPECT_EQ(m->index(rowOf.value(QStringLiteral("公积金")), 0).data(Qt::ForegroundRole).value<QColor>(), fuchsia);
    // The footers by the sign of their sums: -150.00 available, 20.00 off the books.
    EXPECT_EQ(balances->footerLabel(0, 1)->text(), QStringLiteral("-150.00"));
    EXPECT_EQ(balances->footerLabel(0, 1)->palette().color(QPalette::WindowText), red);
    EXPECT_EQ(balances->footerLabel(1, 1)->palette().color(QPalette::WindowText), green);
}

TEST_F(MainFrame, StoredLayoutReachesPagesFirstShownLaterAndTheGrids)
{
    {
        auto s = Registry::open();
        s->setValue(QStringLiteral("Panel14"), QStringLiteral("495"));
        s->setValue(QStringLiteral("Panel16"), QStringLiteral("120"));
        s->setValue(QStringLiteral("Panel1"), QStringLiteral("10"));
        s->sync();
    }
    seedCatalogue();
    MainWindow* w = open();
    w->resize(1200, 800);
    w->showNormal();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The left panel keeps the smallest usable width instead of the tree's minimum.
    EXPECT_EQ(widget<QSplitter>(QStringLiteral("MainSplitter"))->sizes().value(0), 15);
    // The plan page, hidden at start, gets its side panel when it first shows.
    select(QStringLiteral("4"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(widget<QSplitter>(QStringLiteral("PlanPage"))->sizes().value(1), 495);
    // So does the calendar's.
    select(QStringLiteral("9"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (w->currentPage() == w->page(Page::Calendar))
        EXPECT_EQ(widget<QSplitter>(QStringLiteral("CalendarRow"))->sizes().value(1), 120);

    // A new font size is stored with its height.
    QFont f = w->chosenFont();
    f.setPointSize(11);
    w->applyFont(f);
    EXPECT_EQ(w->layoutValues().fontHeight, 11);
}

TEST_F(MainFrame, GridSortMarkerAndRowHeightAreReadBack)
{
    seedCatalogue();
    MainWindow* w = open();
    RecordGrid* ledger = w->gridPages()->ledgerGrid;
    const int mark = ledger->columnOf(QStringLiteral("Mark"));
    ledger->toggleSort(mark);
    ledger->toggleSort(mark); // descending
    ASSERT_EQ(ledger->marker(mark), RecordGrid::Descending);
    ledger->verticalHeader()->setDefaultSectionSize(31);
    w->close();
    win.reset();

    MainWindow* again = open();
    RecordGrid* restored = again->gridPages()->ledgerGrid;
    EXPECT_EQ(restored->marker(restored->columnOf(QStringLiteral("Mark"))), RecordGrid::Descending);
    EXPECT_EQ(restored->verticalHeader()->defaultSectionSize(), 31);
    EXPECT_TRUE(dm->entries->sort().startsWith(QStringLiteral("Mark DESC"))) << dm->entries->sort().toStdString();
}

TEST(Manual, ShipsBesideTheProgramWithEveryPictureItShows)
{
    // The build places the read-only program files in share/zelko-account, as
    // they are installed.
    const QString programFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zelko-account/");
    QFile manual(programFolder + QStringLiteral("account.html"));
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly)) << manual.fileName().toStdString();
    const QString html = QString::fromUtf8(manual.readAll());
    const QRegularExpression picture(QStringLiteral("src=\"(Manual/[^\"]+)\""));
    int pictures = 0;
    for (auto it = picture.globalMatch(html); it.hasNext(); ++pictures) {
        const QString path = it.next().captured(1);
        EXPECT_TRUE(QFileInfo(programFolder + path).isFile()) << path.toStdString();
    }
    EXPECT_GE(pictures, 10);
}
