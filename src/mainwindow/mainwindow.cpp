/*
 * Builds and runs the application's main window: a category tree and a balance grid on the left, a
 * stacked client area with one page per tree branch, a toolbar, menus and a four-panel status bar.
 * Every action made by makeAction goes through runAction, which first posts a pending edit and
 * then either runs a built-in command or a named hook; per-page record commands take precedence
 * over the shared hooks. Selecting a tree node runs pageSwitch, listRefresh and nodeChanged in
 * that order. Splitter sizes, grid columns, tree expansion and the font are read in the
 * constructor, applied to the splitters after the first show, and written back when the window
 * closes.
 */
#include "mainwindow.h"
#include "notebookpage.h"
#include "hintlabel.h"
#include "toolbarbox.h"
#include "welcomepanel.h"
#include "fileopener.h"
#include "clock.h"

#include "accountdetailsdialog.h"
#include "addcategorydialog.h"
#include "addgroupdialog.h"
#include "balancegrid.h"
#include "branchpage.h"
#include "catalogue.h"
#include "categorytree.h"
#include "datamodule.h"
#include "dates.h"
#include "icons.h"
#include "recordset.h"
#include "registry.h"
#include "services.h"
#include "aboutbox.h"
#include "splashscreen.h"
#include "optionsdialog.h"
#include "treecatalogue.h"
#include "gridpages.h"
#include "ledgerrules.h"

#include <QAction>
#include <algorithm>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Replaceable splash step run by the constructor; setting it to an empty function skips the splash
// entirely, as the constructor tests it before calling.
std::function<void(DataModule&)> MainWindow::splashScreen = [](DataModule& dm) { SplashScreen::run(dm); };

namespace {

// Each grid's column layout is kept in the per-user store under its own group.
struct GridGroup {
    // Matched exactly against the name passed to registerGrid, so a grid registered under any
    // other name is never stored.
    const char* grid;  // the name the grid registers under
    // Group under which writeLayout stores "Columns" (header state as Base64) and "RowHeight", and
    // from which readLayout reads them back.
    const char* group; // the stored group name
};
// Fixed table of the grids whose layout persists; readLayout walks it to load states, and
// storedGroup uses it to map back when writing.
const GridGroup kGridGroups[] = {
    {"ledgerGrid", "TMainFrmDBGridAct"},         {"planGrid", "TMainFrmDBGridPlan"},
    {"addressGrid", "TMainFrmDBGridAddr"},       {"favouritesGrid", "TMainFrmDBGridMemo"},
    {"balanceTable", "TMainFrmDBGridBalance"},   {"fulfilmentGrid", "TMainFrmDBGridFullfill"},
};

// Linear search over kGridGroups; for example "planGrid" gives "TMainFrmDBGridPlan".
QString storedGroup(const QString& grid)
{
    for (const GridGroup& g : kGridGroups)
        if (grid == QLatin1String(g.grid))
            return QString::fromLatin1(g.group);
    // An empty group tells writeLayout to skip the grid, so a grid outside the table keeps no
    // layout across runs.
    return QString();
}

// A plain widget with a zero-margin, zero-spacing vertical layout; callers rely on layout() being
// a QVBoxLayout (installWelcome casts it to QBoxLayout to insert at the top).
QWidget* container(const QString& name, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return w;
}

// All splitters share the 7 px handle; the object name is what panels_ and the stored layout refer
// to only indirectly, through the Panel entries built in buildRegions.
QSplitter* splitter(Qt::Orientation orientation, const QString& name, QWidget* parent)
{
    auto* s = new QSplitter(orientation, parent);
    s->setObjectName(name);
    s->setHandleWidth(7);
    return s;
}

// The first pane takes the room there is and cannot be collapsed; the second keeps its size.
void firstPaneStretches(QSplitter* s)
{
    // Index 0 is fixed as non-collapsible here, so only the second pane can be dragged shut;
    // panelMoved then records it as collapsed.
    s->setCollapsible(0, false);
    s->setStretchFactor(0, 1);
    s->setStretchFactor(1, 0);
}

// Headings carry a fixed style sheet and a 22 px floor; fitToFont raises the minimum height when
// the font needs more.
QLabel* heading(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setMinimumHeight(22);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("QLabel { background: #dfe6ee; border-bottom: 1px solid #b8c2cc; }"));
    return l;
}

// Read-only, whole-row selection; used for grids whose content is filled elsewhere.
QTableView* emptyGrid(const QString& name, QWidget* parent)
{
    auto* v = new QTableView(parent);
    v->setObjectName(name);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    return v;
}

// Vertical sunken line used by buildToolbar wherever an item has a null action.
QFrame* separator(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setFixedWidth(8);
    return f;
}

// An item of a menu bound to an action but with a caption of its own.
QAction* proxyFor(QAction* src, const QString& caption, QObject* parent)
{
    // The proxy copies icon, shortcut, enabled state and status tip from the source at creation;
    // triggering it triggers the source, so runAction still sees the source action.
    auto* p = new QAction(src->icon(), caption, parent);
    p->setObjectName(src->objectName() + QStringLiteral("Menu"));
    p->setShortcut(src->shortcut());
    // With window context on both actions the same key would be ambiguous within the window.
    p->setShortcutContext(Qt::WidgetShortcut); // the action itself owns the key
    p->setEnabled(src->isEnabled());
    p->setStatusTip(src->statusTip());
    QObject::connect(p, &QAction::triggered, src, &QAction::trigger);
    // Keeps the proxy in step with later changes of the source, including the check icon that
    // setTicked swaps in; the caption is not copied, so the proxy keeps its own.
    QObject::connect(src, &QAction::changed, p, [p, src] {
        p->setEnabled(src->isEnabled());
        p->setIcon(src->icon());
        p->setVisible(src->isVisible());
    });
    return p;
}

} // namespace

// The build order matters: actions must exist before regions, toolbar and menus use them;
// installPages needs the regions, gridMenu and status panels; readLayout needs toolbar and status
// bar for its height and gridPages_ for the font; buildTree comes last because it triggers the
// first page switch and list refresh through the hooks set up before.
MainWindow::MainWindow(DataModule* dm, IMessageBox* messages, IFileDialog* files, IDesktop* desktop, QWidget* parent)
    : QMainWindow(parent), dm_(dm), messages_(messages), files_(files), desktop_(desktop)
{
    setObjectName(QStringLiteral("MainFrm"));
    setWindowIcon(Icons::get(QStringLiteral("app")));
    // Creates every makeAction action; later steps only reference them.
    buildActions();
    buildRegions();
    buildToolbar();
    buildStatusBar();
    buildMenus();
    installCommands();
    // Must follow buildMenus, since the grid popup handed to the grid pages is gridMenu.
    installPages();

    // 1. splash
    if (!dm_->settings().splashSkipped() && splashScreen)
        splashScreen(*dm_);
    // 2.
    dm_->clickSound();
    // 3. layout
    readLayout();
    // 4. skins
    buildSkinMenu();
    // 5., 6. the datasets of the current user
    openDatasets();
    // 7. status bar
    fillStatusBar();
    // 8. caption
    setWindowTitle(QStringLiteral("Zelko家庭理财 V") + QStringLiteral("2.8"));
    // 10. the tree selects its first root and thereby shows its page
    buildTree();
    // Maximised state is requested here; start() also shows the window maximised.
    setWindowState(windowState() | Qt::WindowMaximized);
}

// The grid pages were built with rules_, so they are deleted first and rules_ outlives them.
MainWindow::~MainWindow()
{
    delete gridPages_;
    delete rules_;
}

// Showing the window triggers showEvent, which schedules the stored splitter sizes.
void MainWindow::start()
{
    showMaximized();
}

// Creates the ledger rules and the grid pages, wires them to this window through a GridHost of
// widgets and callbacks, and registers the record commands as named hooks.
void MainWindow::installPages()
{
    rules_ = new LedgerRules(dm_);
    // Entries written (here, by an import or from elsewhere): the balances and
    // the page on view are read again, the ledger view once; an entry posted
    // from the grid that moved no other row is kept as written.
    rules_->setViewRefresh([this](qint64 standingEntry) {
        // Balances are reopened first so the balance grid reflects the new entries before any list
        // redraws.
        if (dm_->accounts->isOpen())
            dm_->refresh(dm_->accounts);
        // Ledger on view means the current branch maps to the ledger page; in that case
        // listRefresh below reopens the entries itself, so refreshing them here too would read
        // them twice.
        const bool ledgerOnView = currentNode_ && pageOf(branchOf(branchCode())) == BranchPage::Ledger;
        if (dm_->entries->isOpen() && !ledgerOnView)
            dm_->refresh(dm_->entries);
        // When the grid pages report the posted row as kept, the list is left as it is and no
        // refresh happens.
        if (ledgerOnView && gridPages_ && gridPages_->keepPostedLedgerRow(standingEntry))
            return;
        // Reached when the ledger is not on view, when there are no grid pages, or when the posted
        // row could not be kept.
        listRefresh();
    });
    // The host gives the grid pages the page containers to fill and callbacks into this window, so
    // they never reach its members directly.
    GridHost host;
    host.window = this;
    host.ledgerPage = ledgerArea;
    host.planPage = planArea;
    host.fulfilmentPage = fulfilmentPanel;
    host.addressPage = addressPage;
    host.memoPage = memoPage;
    // Evaluated on each call, so the grid pages always see the node selected at that moment.
    host.currentNode = [this] { return GridNode{currentTypeId(), currentTypeFlag()}; };
    host.setStatus1 = [this](const QString& t) { statusPanels[1]->setText(t); };
    host.updateUndoState = [this] { updateUndoState(); };
    host.setTicked = [](QAction* a, bool on) { setTicked(a, on); };
    host.transfersAction = includeTransfersAction;
    host.registerGrid = [this](const QString& name, QTableView* v) { registerGrid(name, v); };
    host.gridPopup = gridMenu;
    // gridPages_ is owned by this window and deleted in the destructor.
    gridPages_ = new GridPages(dm_, rules_, messages_, desktop_, host);
    GridPages* g = gridPages_;
    // These hooks are the fallback in runHook; a page with its own PageRecordCommands overrides
    // the four record commands.
    actionHooks.insert(QStringLiteral("insertRecord"), [g] { g->insertRecord(); });
    actionHooks.insert(QStringLiteral("editRecord"), [g] { g->editRecord(); });
    actionHooks.insert(QStringLiteral("cancelEdit"), [g] { g->cancelEdit(); });
    actionHooks.insert(QStringLiteral("deleteRecord"), [g] { g->deleteRecord(); });
    actionHooks.insert(QStringLiteral("copy"), [g] { g->copyRecords(); });
    actionHooks.insert(QStringLiteral("paste"), [g] { g->pasteRecords(); });
    actionHooks.insert(QStringLiteral("includeAll"), [g] { g->includeAll(); });
    actionHooks.insert(QStringLiteral("includeTransfers"), [g] { g->toggleTransfers(); });
    actionHooks.insert(QStringLiteral("search"), [g] { g->search(); });
    // listRefresh calls this with the branch code; the grid pages pick the list to reload by
    // branch.
    listRefreshHook = [g](const QString& b) { g->listRefresh(branchOf(b)); };
    // A reset of the accounts can change the balance grid's totals and width, so the footers are
    // recomputed and the left panel widened if needed.
    connect(dm_->accounts, &RecordSet::reset, this, [this] {
        balanceGrid->updateFooters();
        keepLeftPanelWide();
    });
    installWelcome();
}

// Puts the welcome panel at the top of the ledger area and keeps its visibility tied to the
// current node and the ledger entries.
void MainWindow::installWelcome()
{
    // Parented to the ledger area, so it is shown only when the ledger page is the current page.
    welcome_ = new WelcomePanel(dm_, ledgerArea);
    // Index 0 places it above whatever the grid pages later add to the ledger column.
    if (auto* column = qobject_cast<QBoxLayout*>(ledgerArea->layout()))
        column->insertWidget(0, welcome_);
    // Recomputed on each change; the flag passed says whether the ledger page belongs to the
    // selected node.
    auto update = [this] {
        welcome_->update(currentNode_ && pageOf(branchOf(branchCode())) == BranchPage::Ledger);
    };
    // The entries' reset, row and state signals below catch entries added or removed while the
    // node stays the same.
    connect(this, &MainWindow::nodeChanged, welcome_, update);
    connect(dm_->entries, &RecordSet::reset, welcome_, update);
    connect(dm_->entries, &RecordSet::rowInserted, welcome_, update);
    connect(dm_->entries, &RecordSet::rowRemoved, welcome_, update);
    connect(dm_->entries, &RecordSet::stateChanged, welcome_, update);
    // addCategory works only on a class root, so the funds class root is selected before the
    // action is triggered.
    connect(welcome_, &WelcomePanel::addAccount, this, [this] {
        selectNode(classCode(Branch::Funds));
        addCategoryAction->trigger();
    });
    // The focus is set first so the insert lands in the ledger grid rather than wherever the focus
    // was.
    connect(welcome_, &WelcomePanel::firstEntry, this, [this] {
        // Guarded because the ledger grid may not have been made by the grid pages yet.
        if (gridPages_ && gridPages_->ledgerGrid)
            gridPages_->ledgerGrid->setFocus();
        insertRecordAction->trigger();
    });
    connect(welcome_, &WelcomePanel::importBill, this, [this] { importBillAction->trigger(); });
    // The chosen font reaches the notebook and the welcome as it reaches the grids.
    connect(this, &MainWindow::fontApplied, this, [this](const QFont& f) {
        notebook_->setFont(f);
        welcome_->setFont(f);
    });
}

// Registers the Options and About dialogs as hooks so they run through runHook and runDialogHook
// like any other command.
void MainWindow::installCommands()
{
    // Any result other than Rejected counts as a change, and the current list is reloaded to
    // reflect new options.
    actionHooks.insert(QStringLiteral("Options"), [this] {
        OptionsDialog d(dm_, messages_, this);
        // runDialogHook lets execDialog run the dialog in place of exec().
        if (runDialogHook(d) != QDialog::Rejected)
            listRefresh();
    });
    // Reached from the About menu item, which calls runHook("About") directly.
    actionHooks.insert(QStringLiteral("About"), [this] {
        AboutBox d(dm_, desktop_, this);
        runDialogHook(d);
    });
}

// --- actions ---------------------------------------------------------------------

QAction* MainWindow::makeAction(const QString& name, const QString& caption, const QString& icon,
                              const QKeySequence& key, const QString& hint)
{
    // Actions made here become the window's command set: each is recorded in actions_ and routed
    // through runAction when triggered.
    auto* a = new QAction(Icons::get(icon), caption, this);
    a->setObjectName(name);
    // setTicked later swaps the icon for a check mark and restores this saved icon when unticked.
    a->setProperty("ownIcon", QVariant::fromValue(a->icon()));
    if (!key.isEmpty())
        a->setShortcut(key);
    // Window context lets the key work whenever the window is active, not just when a menu or
    // toolbar holding the action has focus.
    a->setShortcutContext(Qt::WindowShortcut);
    // Without a hint, the caption doubles as tooltip and status-bar text.
    a->setToolTip(hint.isEmpty() ? caption : hint);
    a->setStatusTip(hint.isEmpty() ? caption : hint);
    // Adding the action to the window is what makes its shortcut live even when it is in no
    // visible menu.
    addAction(a);
    actions_ << a;
    // The lambda captures the action pointer so runAction can dispatch on identity or object name.
    connect(a, &QAction::triggered, this, [this, a] { runAction(a); });
    return a;
}

// Object names double as hook names for runHook and as the keys of the toolbar buttons; icons are
// looked up by the third argument.
void MainWindow::buildActions()
{
    insertRecordAction = makeAction(QStringLiteral("insertRecord"), QStringLiteral("新增记录"), QStringLiteral("insertRecord"),
                           QKeySequence(Qt::Key_Insert));
    editRecordAction = makeAction(QStringLiteral("editRecord"), QStringLiteral("修改记录"), QStringLiteral("editRecord"),
                         QKeySequence(Qt::CTRL | Qt::Key_E));
    cancelEditAction = makeAction(QStringLiteral("cancelEdit"), QStringLiteral("撤消编辑"), QStringLiteral("cancelEdit"),
                         QKeySequence(Qt::CTRL | Qt::Key_Z), QStringLiteral("撤消新增或修改操作"));
    // Starts disabled; updateUndoState enables it only while a relevant record set is editing.
    cancelEditAction->setEnabled(false);
    deleteRecordAction = makeAction(QStringLiteral("deleteRecord"), QStringLiteral("删除记录"), QStringLiteral("deleteRecord"));
    // Two keys by default; updateUndoState drops the plain Delete key while a row is being edited.
    deleteRecordAction->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    copyAction = makeAction(QStringLiteral("copy"), QStringLiteral("复制记录"), QStringLiteral("copy"));
    pasteAction = makeAction(QStringLiteral("paste"), QStringLiteral("粘贴记录"), QStringLiteral("paste"));
    includeAllAction = makeAction(QStringLiteral("includeAll"), QStringLiteral("选中所有记录"),
                              QStringLiteral("includeAll"), QKeySequence(Qt::CTRL | Qt::Key_A));
    includeTransfersAction = makeAction(QStringLiteral("includeTransfers"), QStringLiteral("选中转帐记录"),
                                    QStringLiteral("includeTransfers"), QKeySequence(Qt::CTRL | Qt::Key_T));
    searchAction = makeAction(QStringLiteral("search"), QStringLiteral("查询..."), QStringLiteral("search"),
                           QKeySequence(Qt::CTRL | Qt::Key_F));
    addCategoryAction = makeAction(QStringLiteral("addCategory"), QStringLiteral("新增分类"), QStringLiteral("addCategory"));
    editCategoryAction = makeAction(QStringLiteral("editCategory"), QStringLiteral("修改分类"), QStringLiteral("editCategory"));
    deleteCategoryAction = makeAction(QStringLiteral("deleteCategory"), QStringLiteral("删除分类"), QStringLiteral("deleteCategory"));
    categoryPropertiesAction = makeAction(QStringLiteral("categoryProperties"), QStringLiteral("帐户属性"), QStringLiteral("categoryProperties"),
                             QKeySequence(Qt::CTRL | Qt::Key_R));
    exportAction = makeAction(QStringLiteral("export"), QStringLiteral("导出..."), QStringLiteral("export"),
                           QKeySequence(Qt::CTRL | Qt::Key_S));
    importAction = makeAction(QStringLiteral("import"), QStringLiteral("导入..."), QStringLiteral("import"));
    importBillAction = makeAction(QStringLiteral("importBill"), QStringLiteral("导入支付宝/微信帐单..."),
                                  QStringLiteral("import"));
    importStatementAction = makeAction(QStringLiteral("importStatement"), QStringLiteral("导入银行流水..."),
                                       QStringLiteral("import"));
    printAction = makeAction(QStringLiteral("print"), QStringLiteral("打印..."), QStringLiteral("print"),
                          QKeySequence(Qt::CTRL | Qt::Key_P));
    backupAction = makeAction(QStringLiteral("backup"), QStringLiteral("数据备份..."), QStringLiteral("backup"),
                           QKeySequence(Qt::CTRL | Qt::Key_B));
    restoreAction = makeAction(QStringLiteral("restore"), QStringLiteral("数据恢复..."), QStringLiteral("restore"));
    upgradeAction = makeAction(QStringLiteral("upgrade"), QStringLiteral("从1.0导入数据..."), QStringLiteral("upgrade"));
    repairAction = makeAction(QStringLiteral("repair"), QStringLiteral("数据修复压缩"), QStringLiteral("repair"));
    helpAction = makeAction(QStringLiteral("help"), QStringLiteral("帮助文件"), QStringLiteral("help"),
                         QKeySequence(Qt::Key_F1));
    exitAction = makeAction(QStringLiteral("exit"), QStringLiteral("退出程序"), QStringLiteral("exit"));
    calculatorAction = makeAction(QStringLiteral("calculator"), QStringLiteral("计算器"), QStringLiteral("calculator"),
                          QKeySequence(Qt::Key_F10));
    interestAction = makeAction(QStringLiteral("interest"), QStringLiteral("利息计算"), QStringLiteral("interest"),
                              QKeySequence(Qt::Key_F11), QStringLiteral("利息计算器"));
    taxAction = makeAction(QStringLiteral("tax"), QStringLiteral("个税计算"), QStringLiteral("tax"),
                         QKeySequence(Qt::Key_F12), QStringLiteral("个税计算器"));
}

// Window actions are searched first; the menu-only items made in buildMenus are not in actions_
// and are found through findChild.
QAction* MainWindow::action(const QString& objectName) const
{
    for (QAction* a : actions_)
        if (a->objectName() == objectName)
            return a;
    // Returns null when no child action has that name.
    return findChild<QAction*>(objectName);
}

// Ticking is shown by icon rather than by checkable state; the "ticked" property is what isTicked
// reads back.
void MainWindow::setTicked(QAction* a, bool on)
{
    // The property is set before the icon so the changed signal's listeners see a consistent
    // state.
    a->setProperty("ticked", on);
    if (on)
        a->setIcon(Icons::get(QStringLiteral("check")));
    else
        a->setIcon(a->property("ownIcon").value<QIcon>());
}

// An action never passed to setTicked reads as unticked, since the missing property converts to
// false.
bool MainWindow::isTicked(const QAction* a) { return a->property("ticked").toBool(); }

// Inserting under an existing name replaces that hook.
void MainWindow::setCommand(const QString& name, std::function<void()> work)
{
    actionHooks.insert(name, std::move(work));
}

// Keyed by page; when the page is current, runHook uses these commands for insert, edit, cancel
// and delete instead of the shared hooks.
void MainWindow::setPageRecordCommands(Page page, const PageRecordCommands& commands)
{
    pageCommands_.insert(int(page), commands);
    // The undo state must follow the page's own record sets, not just the shared ones connected in
    // buildRegions.
    for (RecordSet* rs : commands.lists)
        connect(rs, &RecordSet::stateChanged, this, [this] { updateUndoState(); });
}

// Finds the command set whose page widget is the one the client area currently shows; null when
// that page registered none.
const MainWindow::PageRecordCommands* MainWindow::pageCommandsOnView() const
{
    // A linear scan; the map holds at most one entry per page.
    for (auto it = pageCommands_.constBegin(); it != pageCommands_.constEnd(); ++it)
        if (clientArea->currentWidget() == page(Page(it.key())))
            return &it.value();
    return nullptr;
}

// Resolves a command name to work: the current page's own record command first, then the shared
// hook of the same name; an unknown or empty name does nothing.
void MainWindow::runHook(const QString& name)
{
    // Only the four record command names are looked up in the page's own set; any other name goes
    // straight to the shared hooks.
    if (const PageRecordCommands* own = pageCommandsOnView()) {
        // For example "deleteRecord" picks own->remove, while "copy" yields null and falls through
        // to actionHooks.
        const std::function<void()>* work = name == QLatin1String("insertRecord") ? &own->insert
            : name == QLatin1String("editRecord")                                 ? &own->edit
            : name == QLatin1String("cancelEdit")                                 ? &own->cancel
            : name == QLatin1String("deleteRecord")                               ? &own->remove
                                                                                  : nullptr;
        // A page that owns the command but left it empty still swallows it: nothing runs and the
        // shared hook is not tried.
        if (work) {
            if (*work)
                (*work)();
            return;
        }
    }
    // A hook registered with an empty function is skipped by the second test.
    auto it = actionHooks.constFind(name);
    if (it != actionHooks.constEnd() && *it)
        (*it)();
}

// Built-in commands for the category tree, help, calculator and exit are matched by identity;
// everything else is dispatched by object name through runHook.
void MainWindow::runAction(QAction* a)
{
    // Runs before every action, so a pending edit is posted before the command acts.
    actionPreStep(a);
    // Proxies made by proxyFor trigger the source action, so they reach these identity tests too.
    if (a == addCategoryAction)
        addCategory();
    else if (a == editCategoryAction)
        editCategory();
    else if (a == deleteCategoryAction)
        deleteCategory();
    else if (a == categoryPropertiesAction)
        showCategoryProperties();
    else if (a == helpAction)
        showHelp();
    else if (a == calculatorAction)
        openCalculator();
    else if (a == exitAction)
        close();
    else
        runHook(a->objectName());
}

// Posts the pending edit of the current branch's list before a command runs, except for commands
// that manage the edit themselves or do not touch the data.
void MainWindow::actionPreStep(QAction* a)
{
    // The record commands handle the editing row themselves; restore and upgrade replace the data;
    // help and the calculator leave it alone.
    static const QStringList exempt{QStringLiteral("insertRecord"), QStringLiteral("editRecord"), QStringLiteral("cancelEdit"),
                                    QStringLiteral("deleteRecord"),    QStringLiteral("restore"), QStringLiteral("upgrade"),
                                    QStringLiteral("help"),   QStringLiteral("calculator")};
    if (exempt.contains(a->objectName()))
        return;
    // For example the search action posts the row under edit in the ledger before the search
    // opens.
    postPending(branchOf(branchCode()));
}

// Stores a row still being edited in the list of branch b; postPendingHook, when set, replaces
// both the grid pages' step and the plain post.
void MainWindow::postPending(Branch b)
{
    // With grid pages and no hook, they decide how to post, and the generic path below is not
    // used.
    if (gridPages_ && !postPendingHook) {
        gridPages_->postPending(b);
        return;
    }
    // No list or no edit in progress means nothing to post.
    RecordSet* rs = listRecordSet(*dm_, b);
    if (!rs || !rs->isEditing())
        return;
    // The hook receives the editing record set and takes over posting entirely.
    if (postPendingHook)
        postPendingHook(rs);
    else
        rs->post();
}

// --- regions ---------------------------------------------------------------------

void MainWindow::buildRegions()
{
    // The main splitter holds the left panel (index 0) and the client area (index 1).
    mainSplitter = splitter(Qt::Horizontal, QStringLiteral("MainSplitter"), this);
    // Lets the left panel be dragged fully shut; the client area is made non-collapsible below.
    mainSplitter->setChildrenCollapsible(true);

    // The tree over the balances, in a vertical splitter whose second pane is the balance panel.
    leftPanel = container(QStringLiteral("leftPanel"), mainSplitter);
    // The splitter honours the stored width down to the smallest usable one (15 px)
    // instead of the tree's own minimum.
    leftPanel->setMinimumWidth(15);
    // Panel3 in panels_ records the balance panel's height in this splitter.
    leftSplitter = splitter(Qt::Vertical, QStringLiteral("LeftSplitter"), leftPanel);
    leftPanel->layout()->addWidget(leftSplitter);
    auto* treeBox = container(QStringLiteral("treeBox"), leftSplitter);
    treeHeading = heading(QStringLiteral("treeHeading"), QStringLiteral(" 分类菜单"), treeBox);
    treeBox->layout()->addWidget(treeHeading);
    categoryTree = new CategoryTree(treeBox);
    categoryTree->setObjectName(QStringLiteral("categoryTree"));
    treeBox->layout()->addWidget(categoryTree);
    balancePanel = container(QStringLiteral("balancePanel"), leftSplitter);
    balanceHeading = heading(QStringLiteral("balanceHeading"), QStringLiteral(" 资产状况"), balancePanel);
    balancePanel->layout()->addWidget(balanceHeading);
    balanceGrid = new BalanceGrid(dm_->accounts, balancePanel);
    balanceTable = balanceGrid->view();
    balancePanel->layout()->addWidget(balanceGrid);
    // The tree takes spare height; the balance panel keeps the stored size.
    firstPaneStretches(leftSplitter);

    // One page per branch kind; pageSwitch picks the current one.
    clientArea = new QStackedWidget(mainSplitter);
    clientArea->setObjectName(QStringLiteral("ClientArea"));
    // Only the left panel can collapse; on resize the client area takes the extra width.
    mainSplitter->setCollapsible(1, false);
    mainSplitter->setStretchFactor(0, 0);
    mainSplitter->setStretchFactor(1, 1);

    // Ledger page: filter bar and ledger grid over the statistics panel.
    ledgerPage = splitter(Qt::Vertical, QStringLiteral("LedgerPage"), clientArea);
    // The grid pages fill this column; installWelcome puts the welcome panel at its top.
    ledgerArea = container(QStringLiteral("ledgerArea"), ledgerPage);
    statisticsPanel = container(QStringLiteral("statisticsPanel"), ledgerPage);
    statisticsTabs_ = new QTabWidget(statisticsPanel);
    statisticsTabs_->setObjectName(QStringLiteral("statisticsTabs"));
    statisticsPanel->layout()->addWidget(statisticsTabs_);
    // The click sound plays on any tab press, including the tab already shown.
    connect(statisticsTabs_->tabBar(), &QTabBar::tabBarClicked, this, [this] { dm_->clickSound(); });
    // Statistics are the second pane, so dragging the split shrinks or collapses them while the
    // ledger grows.
    firstPaneStretches(ledgerPage);
    clientArea->addWidget(ledgerPage);

    // Plan page: plan table and totals, fulfilment on the right.
    planPage = splitter(Qt::Horizontal, QStringLiteral("PlanPage"), clientArea);
    // Filled by the grid pages through the host; the fulfilment panel on the right is Panel14.
    planArea = container(QStringLiteral("planArea"), planPage);
    fulfilmentPanel = container(QStringLiteral("fulfilmentPanel"), planPage);
    firstPaneStretches(planPage);
    clientArea->addWidget(planPage);

    // Both pages start empty; the grid pages put the address and favourites grids in them.
    addressPage = container(QStringLiteral("AddressPage"), clientArea);
    clientArea->addWidget(addressPage);
    memoPage = container(QStringLiteral("MemoPage"), clientArea);
    clientArea->addWidget(memoPage);

    // Notebook page.
    notebookPage = container(QStringLiteral("notebookPage"), clientArea);
    // The notebook gets the chosen font through the fontApplied signal connected in
    // installWelcome.
    notebook_ = new NotebookPage(dm_, messages_, notebookPage);
    notebookPage->layout()->addWidget(notebook_);
    clientArea->addWidget(notebookPage);

    // Family members page: filled by the statistics, which work out the totals.
    familyPage = container(QStringLiteral("familyPage"), clientArea);
    // Left empty here; content is added by the statistics code.
    clientArea->addWidget(familyPage);

    // Calendar page: calendar and side panel over the festival settings.
    calendarSplitter = splitter(Qt::Vertical, QStringLiteral("calendarSplitter"), clientArea);
    // The calendar row splits calendar and side panel horizontally; the whole row sits above the
    // alerts panel.
    calendarRow = splitter(Qt::Horizontal, QStringLiteral("CalendarRow"), calendarSplitter);
    calendarArea = container(QStringLiteral("CalendarArea"), calendarRow);
    calendarSidePanel = container(QStringLiteral("calendarSidePanel"), calendarRow);
    firstPaneStretches(calendarRow);
    // The festival settings group with its grid; Panel15 stores its height.
    alertsPanel = container(QStringLiteral("alertsPanel"), calendarSplitter);
    alertsGroup = new QGroupBox(QStringLiteral("节日设置"), alertsPanel);
    alertsGroup->setObjectName(QStringLiteral("alertsGroup"));
    auto* alertsLayout = new QVBoxLayout(alertsGroup);
    alertsGrid_ = emptyGrid(QStringLiteral("alertsGrid"), alertsGroup);
    alertsLayout->addWidget(alertsGrid_);
    alertsPanel->layout()->addWidget(alertsGroup);
    // Calendar row grows, the alerts panel keeps its stored height.
    firstPaneStretches(calendarSplitter);
    clientArea->addWidget(calendarSplitter);

    // The grid itself is the page, reused by pageSwitch for the diary branch.
    investmentsGrid = emptyGrid(QStringLiteral("investmentsGrid"), clientArea);
    clientArea->addWidget(investmentsGrid);

    // The central widget is the main splitter, so the left panel and client area fill the window
    // between toolbar and status bar.
    setCentralWidget(mainSplitter);

    // Each entry ties a stored panel name to a splitter, the pane index it sizes and the state in
    // layout_ it reads and updates; Panel1 is the first pane, the others the second.
    panels_ = {{QStringLiteral("Panel1"), mainSplitter, 0, &layout_.leftPanel},
               {QStringLiteral("Panel3"), leftSplitter, 1, &layout_.balancePanel},
               {QStringLiteral("Panel14"), planPage, 1, &layout_.fulfilmentPanel},
               {QStringLiteral("Panel15"), calendarSplitter, 1, &layout_.alertsPanel},
               {QStringLiteral("Panel16"), calendarRow, 1, &layout_.calendarSidePanel},
               {QStringLiteral("Panel19"), ledgerPage, 1, &layout_.statisticsPanel}};
    // Each splitter appears in one entry, so a drag updates exactly one stored state; the event
    // filter lets eventFilter apply sizes once a hidden splitter is first shown or resized.
    for (QSplitter* s : {mainSplitter, leftSplitter, planPage, calendarSplitter, calendarRow, ledgerPage}) {
        connect(s, &QSplitter::splitterMoved, this, [this, s] { panelMoved(s); });
        s->installEventFilter(this);
    }

    // Tree signals.
    connect(categoryTree, &CategoryTree::mousePressed, this, [this] { dm_->clickSound(); });
    // While building_ is set the tree is being filled or rearranged and page switches are
    // suppressed; the builder calls treeSelectionChanged itself afterwards.
    connect(categoryTree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!building_)
            treeSelectionChanged();
    });
    // A click repeats the selection work even if the current item did not change, so clicking the
    // selected node reloads its list.
    connect(categoryTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        treeSelectionChanged();
        // For a funds member the matching balance row is selected too; rowOf returns a negative
        // value when the account has no row.
        if (branchOf(CategoryTree::typeFlag(item)) == Branch::Funds) {
            const int row = balanceGrid->model()->rowOf(CategoryTree::typeId(item));
            if (row >= 0)
                balanceTable->selectRow(row);
        }
    });
    // Double-click opens the properties only where pageSwitch enabled them, that is for funds
    // members.
    connect(categoryTree, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (categoryPropertiesAction->isEnabled())
            categoryPropertiesAction->trigger();
    });
    connect(categoryTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The selection is brought up to date before the popup, so the menu's enabled actions
        // match the node under the click.
        treeSelectionChanged();
        treeMenu->popup(categoryTree->viewport()->mapToGlobal(pos));
    });
    // Tracks root expansion in layout_.treeStat, one character per class root numbered 1 to 9;
    // non-roots and other numbers are ignored.
    auto stat = [this](QTreeWidgetItem* item, QChar c) {
        // Child expansion is not stored.
        if (!CategoryTree::isRoot(item))
            return;
        // toInt gives 0 for a non-numeric code, which the range test rejects.
        const int k = CategoryTree::typeId(item).toInt();
        if (k < 1 || k > 9)
            return;
        // Pads a short stored text with '0' so every index from 0 to 8 exists.
        while (layout_.treeStat.size() < 9)
            layout_.treeStat += QLatin1Char('0');
        // For example expanding root "3" in "100011110" sets index 2 and yields "101011110".
        layout_.treeStat[k - 1] = c;
    };
    // Expanding writes '1' and collapsing writes '0'; buildTree reads the same text back to reopen
    // roots.
    connect(categoryTree, &QTreeWidget::itemExpanded, this, [stat](QTreeWidgetItem* i) { stat(i, QLatin1Char('1')); });
    connect(categoryTree, &QTreeWidget::itemCollapsed, this, [stat](QTreeWidgetItem* i) { stat(i, QLatin1Char('0')); });
    // The tree reports a drag of one node onto another; dropCategory checks, renumbers and
    // reorders.
    connect(categoryTree, &CategoryTree::dropRequested, this, &MainWindow::dropCategory);

    // A row click selects the matching tree node; that selection change then switches the page.
    connect(balanceTable, &QTableView::clicked, this, [this](const QModelIndex& i) { balanceRowClicked(i.row()); });
    connect(balanceTable, &QTableView::doubleClicked, this, [this] {
        if (categoryPropertiesAction->isEnabled())
            categoryPropertiesAction->trigger();
    });

    // These record sets decide the undo state of the shared pages; pages with their own commands
    // connect theirs in setPageRecordCommands.
    for (RecordSet* rs : {dm_->entries, dm_->plan, dm_->addressBook, dm_->favourites})
        connect(rs, &RecordSet::stateChanged, this, [this] { updateUndoState(); });
}

// Maps a page to its widget in the client area; the investments grid is both grid and page.
QWidget* MainWindow::page(Page p) const
{
    switch (p) {
    case Page::Ledger: return ledgerPage;
    case Page::Plan: return planPage;
    case Page::AddressBook: return addressPage;
    case Page::Favourites: return memoPage;
    case Page::Notebook: return notebookPage;
    case Page::FamilyMembers: return familyPage;
    case Page::Calendar: return calendarSplitter;
    case Page::Investments: return investmentsGrid;
    }
    // Reached only for a value outside the enumeration.
    return nullptr;
}

// Gives other code the calendar widgets to fill; null for an unknown area.
QWidget* MainWindow::area(Area a) const
{
    switch (a) {
    case Area::Calendar: return calendarArea;
    case Area::Alerts: return alertsGroup;
    case Area::AlertsPanel: return alertsPanel;
    }
    return nullptr;
}

// A fixed toolbar holding two rows of large buttons in a ToolbarBox, each button mirroring an
// action.
void MainWindow::buildToolbar()
{
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    // Hides the toolbar's own entry from the context menu; visibility is controlled by the toolbar
    // item in the settings menu.
    toolBar->toggleViewAction()->setVisible(false);
    // Kept for fitToFont, which resizes the buttons when the font changes.
    toolbarBox_ = new ToolbarBox(toolBar);
    ToolbarBox* box = toolbarBox_;
    // A null action stands for a separator; a null caption or hint falls back to the action's text
    // or tooltip.
    struct Item { QAction* a; const char* caption; const char* hint; };
    // Captures box by reference; each call lays out one row and closes it with endRow.
    auto addRow = [&](std::initializer_list<Item> items) {
        for (const Item& it : items) {
            // A separator takes a place in the row like a button does.
            if (!it.a) {
                box->addItem(separator(box));
                continue;
            }
            auto* b = new QToolButton(box);
            // For example the button for "search" is named "Buttonsearch"; the map below is keyed
            // by the bare action name.
            b->setObjectName(QStringLiteral("Button") + it.a->objectName());
            b->setFixedSize(55, 51);
            b->setIconSize(QSize(32, 32));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setAutoRaise(true);
            // Captions are UTF-8 string literals, hence fromUtf8.
            b->setText(it.caption ? QString::fromUtf8(it.caption) : it.a->text());
            b->setToolTip(it.hint ? QString::fromUtf8(it.hint) : it.a->toolTip());
            b->setIcon(it.a->icon());
            b->setEnabled(it.a->isEnabled());
            QAction* a = it.a;
            connect(b, &QToolButton::clicked, a, &QAction::trigger);
            // Keeps the button's enabled state and icon in step with the action, so ticking and
            // disabling show on the toolbar as well.
            connect(a, &QAction::changed, b, [a, b] {
                b->setEnabled(a->isEnabled());
                b->setIcon(a->icon());
            });
            // toolButton() finds buttons through this map.
            buttons_.insert(a->objectName(), b);
            box->addItem(b);
        }
        // Separates the row from the next one in the box.
        box->endRow();
    };
    // First row: category commands, search, record commands.
    addRow({{addCategoryAction, nullptr, "新增分类"},
            {editCategoryAction, nullptr, "修改分类"},
            {deleteCategoryAction, nullptr, "删除分类"},
            {categoryPropertiesAction, nullptr, "查看属性"},
            {nullptr, nullptr, nullptr},
            {searchAction, "查询记录", nullptr},
            {nullptr, nullptr, nullptr},
            {insertRecordAction, nullptr, nullptr},
            {editRecordAction, nullptr, "修改记录"},
            {cancelEditAction, nullptr, nullptr},
            {deleteRecordAction, nullptr, "删除记录"}});
    // Second row: selection commands, calculators, exit.
    addRow({{includeAllAction, "选中所有", "选中所有明细"},
            {includeTransfersAction, "不选转帐", "转帐明细是否参与统计"},
            {nullptr, nullptr, nullptr},
            {calculatorAction, nullptr, "计算器"},
            {interestAction, nullptr, nullptr},
            {taxAction, nullptr, nullptr},
            {nullptr, nullptr, nullptr},
            {exitAction, "退出", "退出程序"}});
    // Sizes the buttons for the font before the toolbar is measured in readLayout.
    box->fitToFont();
    toolBar->addWidget(box);
    addToolBar(Qt::TopToolBarArea, toolBar);
}

// Null when no button was made for that action name.
QToolButton* MainWindow::toolButton(const QString& actionName) const { return buttons_.value(actionName); }

// Four panels: a stretching hint panel followed by three fixed ones for the record count, user
// name and date.
void MainWindow::buildStatusBar()
{
    statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    // No size grip, as the window is maximised by default.
    statusLine->setSizeGripEnabled(false);
    setStatusBar(statusLine);
    // The first width is unused, since panel 0 stretches; fitToFont may widen the others.
    const int widths[] = {0, 100, 150, 170};
    for (int i = 0; i < 4; ++i) {
        // Panel 0 is a HintLabel; statusText and setStatusText rely on this when they cast it.
        QLabel* l = i == 0 ? new HintLabel(statusLine) : new QLabel(statusLine);
        l->setObjectName(QStringLiteral("statusPanels%1").arg(i));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(2, 0, 2, 0);
        // Stretch 1 lets panel 0 take all the width the permanent panels leave.
        if (i == 0) {
            l->setMinimumWidth(10);
            statusLine->addWidget(l, 1);
        } else {
            l->setFixedWidth(widths[i]);
            if (i >= 2)
                l->setAlignment(Qt::AlignCenter);
            statusLine->addPermanentWidget(l);
        }
        statusPanels[i] = l;
    }
    // Panel 0 shows its hint through setHint, not through setText.
    setStatusText(0, QStringLiteral(" 你不理财，财不理你。理财记帐从《Zelko家庭理财》开始！"));
}

// The user's panel is 150 px: a long name is elided in the middle so "】" stays.
void MainWindow::showUserName(const QString& text)
{
    // Panel 2 is the user name panel set by fillStatusBar.
    QLabel* panel = statusPanels[2];
    // Elision uses the panel's current contents width, so a narrower panel shows a shorter text.
    panel->setText(panel->fontMetrics().elidedText(text, Qt::ElideMiddle, panel->contentsRect().width()));
    // The full text stays in the tooltip; fitToFont re-elides from it after changing the panel
    // width.
    panel->setToolTip(text);
}

// Panel 0 returns its hint; panels 1 to 3 their label text; any other index an empty string.
QString MainWindow::statusText(int panel) const
{
    // The hint is read through HintLabel because that panel keeps its text there.
    if (panel == 0)
        return static_cast<HintLabel*>(statusPanels[0])->hint();
    // Out-of-range indexes are ignored rather than read.
    return panel > 0 && panel < 4 ? statusPanels[panel]->text() : QString();
}

// Out-of-range indexes are silently ignored, matching statusText.
void MainWindow::setStatusText(int panel, const QString& text)
{
    if (panel == 0)
        static_cast<HintLabel*>(statusPanels[0])->setHint(text);
    else if (panel > 0 && panel < 4)
        statusPanels[panel]->setText(text);
}

// The record count shows in panel 1; the grid pages write there too through setStatus1.
void MainWindow::setRecordCount(int n) { statusPanels[1]->setText(QStringLiteral("记录数：") + QString::number(n)); }

// Builds the menu bar, the tree popup and the grid popup; most items are the same window actions,
// so shortcuts and enabled states are shared.
void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    categoryMenu = bar->addMenu(QStringLiteral("分类"));
    categoryMenu->setObjectName(QStringLiteral("categoryMenu"));
    // Proxies give the menu its own caption while the toolbar keeps the action's text.
    categoryMenu->addAction(proxyFor(addCategoryAction, QStringLiteral("新增分类..."), this));
    categoryMenu->addAction(proxyFor(editCategoryAction, QStringLiteral("修改分类..."), this));
    // Direct action entries show the action's own caption.
    categoryMenu->addAction(deleteCategoryAction);
    categoryMenu->addAction(categoryPropertiesAction);
    categoryMenu->addSeparator();
    categoryMenu->addAction(exportAction);
    categoryMenu->addAction(importAction);
    categoryMenu->addAction(printAction);
    categoryMenu->addSeparator();
    categoryMenu->addAction(proxyFor(exitAction, QStringLiteral("退出"), this));

    // The record menu and the grid's context menu offer the same commands.
    auto addRecordActions = [this](QMenu* m) {
        // Used for both the record menu and gridMenu, so the two list the same commands in the
        // same order.
        m->addActions({insertRecordAction, editRecordAction, cancelEditAction, deleteRecordAction});
        m->addSeparator();
        m->addActions({copyAction, pasteAction});
        m->addSeparator();
        m->addActions({includeAllAction, includeTransfersAction});
        m->addSeparator();
        m->addAction(searchAction);
        m->addAction(importBillAction);
        m->addAction(importStatementAction);
    };
    recordMenu = bar->addMenu(QStringLiteral("记录"));
    recordMenu->setObjectName(QStringLiteral("recordMenu"));
    addRecordActions(recordMenu);

    settingsMenu = bar->addMenu(QStringLiteral("设置"));
    settingsMenu->setObjectName(QStringLiteral("settingsMenu"));
    // Items made here are plain menu actions: not in actions_, not routed through runAction, and
    // so not preceded by actionPreStep.
    auto item = [this](QMenu* m, const QString& name, const QString& caption, const QString& icon) {
        QAction* a = m->addAction(Icons::get(icon), caption);
        a->setObjectName(name);
        // Saved so setTicked can restore the icon after unticking.
        a->setProperty("ownIcon", QVariant::fromValue(a->icon()));
        return a;
    };
    showSignInAction = item(settingsMenu, QStringLiteral("showSignIn"), QStringLiteral("显示用户登录窗口"),
                         QStringLiteral("ShowLogin"));
    shortcutAction = item(settingsMenu, QStringLiteral("shortcut"), QStringLiteral("创建桌面快捷方式"),
                        QStringLiteral("Shortcut"));
    settingsMenu->addSeparator();
    toolbarAction = item(settingsMenu, QStringLiteral("toolbar"), QStringLiteral("工具栏"), QStringLiteral("Toolbar"));
    viewAction = item(settingsMenu, QStringLiteral("view"), QStringLiteral("查看"), QString());
    // Created but hidden; the currency item and one separator below are hidden the same way.
    viewAction->setVisible(false);
    muteAction = item(settingsMenu, QStringLiteral("mute"), QStringLiteral("静音"), QStringLiteral("Mute"));
    skinMenu = settingsMenu->addMenu(Icons::get(QStringLiteral("Skin")), QStringLiteral("皮肤"));
    skinMenu->setObjectName(QStringLiteral("skinMenu"));
    fontAction = item(settingsMenu, QStringLiteral("font"), QStringLiteral("字体..."), QStringLiteral("Font"));
    optionsAction = item(settingsMenu, QStringLiteral("options"), QStringLiteral("选项..."), QStringLiteral("Options"));
    // The returned separator is hidden along with the currency item after it.
    settingsMenu->addSeparator()->setVisible(false);
    currencyAction = item(settingsMenu, QStringLiteral("currency"), QStringLiteral("币种汇率..."), QString());
    currencyAction->setVisible(false);
    connect(showSignInAction, &QAction::triggered, this, &MainWindow::toggleSignInWindow);
    connect(shortcutAction, &QAction::triggered, this, &MainWindow::createShortcut);
    connect(toolbarAction, &QAction::triggered, this, &MainWindow::toggleToolbar);
    connect(muteAction, &QAction::triggered, this, &MainWindow::toggleMute);
    connect(fontAction, &QAction::triggered, this, &MainWindow::chooseFont);
    connect(optionsAction, &QAction::triggered, this, &MainWindow::showOptions);

    maintenanceMenu = bar->addMenu(QStringLiteral("数据维护"));
    maintenanceMenu->setObjectName(QStringLiteral("maintenanceMenu"));
    maintenanceMenu->addAction(repairAction);
    // Hidden item; when shown, it runs the "Finalize" hook if one was registered.
    finalizeAction = item(maintenanceMenu, QStringLiteral("finalize"), QStringLiteral("帐户结转"), QString());
    finalizeAction->setVisible(false);
    // An unregistered "Finalize" hook makes this item do nothing.
    connect(finalizeAction, &QAction::triggered, this, [this] { runHook(QStringLiteral("Finalize")); });
    maintenanceMenu->addSeparator();
    maintenanceMenu->addActions({backupAction, restoreAction});
    maintenanceMenu->addSeparator();
    // The proxy caption differs from the action's own, which the toolbar does not show.
    maintenanceMenu->addAction(proxyFor(upgradeAction, QStringLiteral("从V1.0导入数据..."), this));

    toolsMenu = bar->addMenu(QStringLiteral("工具"));
    toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    toolsMenu->addAction(calculatorAction);
    toolsMenu->addAction(proxyFor(interestAction, QStringLiteral("利息计算器"), this));
    toolsMenu->addAction(proxyFor(taxAction, QStringLiteral("个税计算器"), this));

    helpMenu = bar->addMenu(QStringLiteral("帮助"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    helpMenu->addAction(proxyFor(helpAction, QStringLiteral("使用手册"), this));
    aboutAction = item(helpMenu, QStringLiteral("about"), QStringLiteral("关于..."), QStringLiteral("About"));
    // Runs the About dialog registered by installCommands.
    connect(aboutAction, &QAction::triggered, this, [this] { runHook(QStringLiteral("About")); });

    // Shown by the tree's context-menu handler in buildRegions.
    treeMenu = new QMenu(this);
    treeMenu->setObjectName(QStringLiteral("treeMenu"));
    treeMenu->addActions({addCategoryAction, editCategoryAction, deleteCategoryAction, categoryPropertiesAction});
    treeMenu->addSeparator();
    treeMenu->addActions({exportAction, importAction, printAction});

    // Handed to the grid pages through the host as their popup.
    gridMenu = new QMenu(this);
    gridMenu->setObjectName(QStringLiteral("gridMenu"));
    addRecordActions(gridMenu);
}

// Finds any menu of the window by object name, popups included; null if none.
QMenu* MainWindow::menu(const QString& objectName) const { return findChild<QMenu*>(objectName); }

// --- layout ------------------------------------------------------------------------

void MainWindow::readLayout()
{
    // Reads the stored layout, loads the grid column states and row heights, applies the font and
    // restores the grids registered so far.
    auto s = Registry::open();
    // With no store, layout_ keeps its defaults, layoutRead_ stays false and the font is not
    // applied.
    if (!s || s->status() == QSettings::AccessError)
        return;
    // The window may not yet have a screen before it is shown; the primary screen or a fixed 1024
    // by 768 area stands in.
    QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect work = scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
    // The menu, toolbar and status bar heights let the stored geometry be corrected for the space
    // these take.
    const int chrome = menuBar()->sizeHint().height() + toolBar->sizeHint().height() + statusLine->sizeHint().height();
    // The read fills layout_, including geometry, panel sizes, the tree text and the font.
    layout_.read(*s, work, chrome);
    // Sets the normal geometry; the constructor then maximises the window.
    setGeometry(layout_.geometry);
    // Grids whose group holds no "Columns" keep their own layout; row heights are taken only when
    // they parse as positive numbers.
    for (const GridGroup& g : kGridGroups) {
        s->beginGroup(QString::fromLatin1(g.group));
        // Stored as Base64 of the header's saveState, as writeLayout writes it.
        const QString state = s->value(QStringLiteral("Columns")).toString();
        if (!state.isEmpty())
            gridStates_.insert(QString::fromLatin1(g.grid), QByteArray::fromBase64(state.toLatin1()));
        bool ok = false;
        // Stored as text; for example "24" gives 24, while "abc" or "0" is ignored.
        const int rowHeight = s->value(QStringLiteral("RowHeight")).toString().toInt(&ok);
        if (ok && rowHeight > 0)
            gridRowHeights_.insert(QString::fromLatin1(g.grid), rowHeight);
        s->endGroup();
    }
    // Set only after a successful read.
    layoutRead_ = true;
    // The balance grid is not registered through registerGrid, so it is added here to be restored
    // and later saved.
    grids_.insert(QStringLiteral("balanceTable"), balanceTable);
    // Applies the stored font to the window and, since installPages ran first, to the list grids.
    applyFont(layout_.font());
    // Grids registered earlier got no state at registration (none was loaded yet) and are restored
    // now.
    for (auto it = grids_.constBegin(); it != grids_.constEnd(); ++it)
        restoreGrid(it.key(), it.value());
}

// Grids are registered by the grid pages through the host; once readLayout has run, each new grid
// gets its stored layout at once.
void MainWindow::registerGrid(const QString& name, QTableView* view)
{
    grids_.insert(name, view);
    // Before readLayout there is no stored state yet; readLayout restores the grid again later.
    restoreGrid(name, view);
}

// Columns (order, widths, sort marker) and the row height as the grid was left.
void MainWindow::restoreGrid(const QString& name, QTableView* view)
{
    // A null view is skipped, but its name stays in grids_; writeLayout also skips it.
    if (!view)
        return;
    // restoreState gives back column order, widths and the sort marker.
    auto it = gridStates_.constFind(name);
    if (it != gridStates_.constEnd())
        view->horizontalHeader()->restoreState(*it);
    // A height below what the font needs would cut the text: the font's minimum wins.
    const int rowHeight = gridRowHeights_.value(name, 0);
    // For example a stored 12 with a 20 px section minimum gives 20, and a stored 500 gives 200.
    if (rowHeight > 0)
        view->verticalHeader()->setDefaultSectionSize(
            std::clamp(rowHeight, view->verticalHeader()->minimumSectionSize(), 200));
    // A RecordGrid takes the restored header sort marker into its own state.
    if (auto* grid = qobject_cast<RecordGrid*>(view))
        grid->adoptHeaderMarker();
}

// Saves layout_, each stored grid's columns and row height, and syncs; nothing is written when the
// store cannot be opened.
void MainWindow::writeLayout()
{
    auto s = Registry::open();
    if (!s || s->status() == QSettings::AccessError)
        return;
    // An empty tab widget leaves the stored tab index as read.
    if (statisticsTabs_->count() > 0)
        layout_.statisticsTab = statisticsTabs_->currentIndex();
    // Panels first, then the tab, the tree text; the grid layouts; the font.
    QSettings& st = *s;
    // layout_.write stores panel sizes, the tab, the tree text and the font in that order.
    layout_.write(st);
    // Only grids in kGridGroups are written; other registered grids are skipped.
    for (auto it = grids_.constBegin(); it != grids_.constEnd(); ++it) {
        if (!it.value())
            continue;
        // The group comes from the grid's registered name, so the same grid always writes to the
        // same group.
        const QString group = storedGroup(it.key());
        if (group.isEmpty())
            continue;
        st.beginGroup(group);
        st.setValue(QStringLiteral("Columns"), QString::fromLatin1(it.value()->horizontalHeader()->saveState().toBase64()));
        st.setValue(QStringLiteral("RowHeight"), QString::number(it.value()->verticalHeader()->defaultSectionSize()));
        st.endGroup();
    }
    // Forced to disk now, as the window is closing.
    st.sync();
}

// Lookup by stored panel name, for example "Panel3" for the balance panel.
SidePanelState MainWindow::panelState(const QString& name) const
{
    for (const Panel& p : panels_)
        if (p.name == name)
            return *p.state;
    // An unknown name gives a default state: size 0, not collapsed.
    return {};
}

// A page that has never been shown has a zero-sized splitter: its stored size is
// applied when the page first appears (see eventFilter), not lost.
void MainWindow::applyPanel(Panel& p)
{
    // A hidden splitter keeps the panel unapplied; eventFilter retries when it is shown or
    // resized.
    if (!p.splitter->isVisible())
        return;
    // Each splitter in panels_ holds two panes; any other count is left alone.
    QList<int> sizes = p.splitter->sizes();
    if (sizes.size() != 2)
        return;
    // A splitter with no room yet is left for a later Show or Resize event.
    const int total = sizes[0] + sizes[1];
    if (total <= 0)
        return;
    // For example sizes 900 and 300 with a stored 400 at index 1 become 800 and 400; a stored 5000
    // is cut to the 1200 total; a collapsed panel gets 0 and its partner the whole 1200.
    const int want = p.state->collapsed ? 0 : qMin(p.state->size, total);
    sizes[p.index] = want;
    sizes[1 - p.index] = total - want;
    p.splitter->setSizes(sizes);
    // Marking it applied stops eventFilter from applying it again over the user's later drags.
    p.applied = true;
    // The stored left-panel width may be narrower than the balances need, so it is widened again.
    if (p.splitter == mainSplitter)
        keepLeftPanelWide();
}

// Applies the stored size of a splitter shown or resized for the first time after the window's
// first show.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Before the first showEvent the panels are applied from there instead.
    if (panelsApplied_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize)) {
        for (Panel& p : panels_)
            if (p.splitter == watched && !p.applied) {
                // After the splitter has laid itself out at its new size.
                QTimer::singleShot(0, this, [this, name = p.name] {
                    // The panel is looked up again by name, and applied only if still pending,
                    // since several Show and Resize events may queue the same work.
                    for (Panel& q : panels_)
                        if (q.name == name && !q.applied)
                            applyPanel(q);
                });
            }
    }
    // The event is passed on; the filter only watches.
    return QMainWindow::eventFilter(watched, event);
}

// Records a user drag into layout_ so writeLayout stores the new size.
void MainWindow::panelMoved(QSplitter* s)
{
    for (Panel& p : panels_) {
        if (p.splitter != s)
            continue;
        // value() gives 0 for a missing index, which counts as collapsed.
        const int size = s->sizes().value(p.index);
        // A collapsed panel keeps its last open size, so reopening it is possible at that size.
        if (size <= 0) {
            p.state->collapsed = true; // the size before collapsing is kept
        } else {
            p.state->collapsed = false;
            p.state->size = size;
        }
    }
}

// On the first show, the stored panel sizes and statistics tab are applied once the layout has
// settled.
void MainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Later shows, for example after minimising, do not reapply the stored sizes.
    if (!panelsApplied_) {
        panelsApplied_ = true;
        // Deferred to the event loop so the splitters have real sizes; applyPanel skips any that
        // do not, and eventFilter catches them later.
        QTimer::singleShot(0, this, [this] {
            for (Panel& p : panels_)
                applyPanel(p);
            // An index outside the present tabs keeps the current tab.
            if (layout_.statisticsTab >= 0 && layout_.statisticsTab < statisticsTabs_->count())
                statisticsTabs_->setCurrentIndex(layout_.statisticsTab);
        });
    }
}

// A window resize can leave the left panel narrower than its balances, so the width check runs
// again.
void MainWindow::resizeEvent(QResizeEvent* e)
{
    // Status panel 0 takes what panels 1-3 leave (stretch in the status bar).
    QMainWindow::resizeEvent(e);
    // Runs after the base class has resized the layout, so the splitter sizes are current.
    keepLeftPanelWide();
}

// Sets the font and colour on the fixed widgets and the list grids, stores it in layout_ for
// writing, and emits fontApplied for the notebook and welcome panel.
void MainWindow::applyFont(const QFont& f)
{
    // Stored first so color() reflects the new font's colour.
    layout_.setFont(f);
    // An invalid colour means the system colour: palettes are then left alone.
    const QColor c = layout_.color();
    for (QWidget* w : std::initializer_list<QWidget*>{leftPanel, balancePanel, treeHeading, balanceHeading, planArea, fulfilmentPanel, statisticsTabs_,
                                                      toolBar, statusLine, categoryTree}) {
        w->setFont(f);
        // Both window text and text roles are set so labels and item views use the colour alike.
        if (c.isValid()) {
            QPalette p = w->palette();
            p.setColor(QPalette::WindowText, c);
            p.setColor(QPalette::Text, c);
            w->setPalette(p);
        }
    }
    // The balance grid applies the font itself.
    balanceGrid->applyFont(f);
    fitToFont();
    // The list grids take the font too; their fixed colours and bold columns
    // come from their own models on top of it.
    if (gridPages_) {
        // A grid the grid pages have not made yet is null and skipped.
        for (QWidget* g : std::initializer_list<QWidget*>{gridPages_->ledgerGrid, gridPages_->planGrid,
                                                          gridPages_->fulfilmentGrid, gridPages_->addressGrid,
                                                          gridPages_->favouritesGrid, gridPages_->planFiguresPanel})
            if (g)
                g->setFont(f);
    }
    // The notebook and welcome panel follow through the connection made in installWelcome.
    emit fontApplied(f);
}

// Resizes fixed-size parts after a font change: toolbar buttons, panel headings and the status
// panels.
void MainWindow::fitToFont()
{
    // Toolbar buttons hold their caption under the icon at any font size.
    toolbarBox_->fitToFont();
    // The panel headings keep their caption's height when the panels are squeezed.
    for (QLabel* h : {treeHeading, balanceHeading})
        h->setMinimumHeight(std::max(22, QFontMetrics(h->font()).height() + 6));
    // Status panels 1-3 are as wide as what they show; panel 0 takes the rest
    // and wraps its hint onto a second line when the window is narrow (its
    // whole text in the tooltip where even two lines are too few).
    const QFontMetrics fm(statusLine->font());
    // Two average characters plus 8 px margin on top of each sample's width.
    const int pad = 2 * fm.averageCharWidth() + 8;
    // Each fixed panel becomes the larger of its default width and the width of a sample of what
    // it shows, so at a small font the default stays.
    statusPanels[1]->setFixedWidth(std::max(100, fm.horizontalAdvance(QStringLiteral("记录数：0000000")) + pad));
    statusPanels[2]->setFixedWidth(std::max(150, fm.horizontalAdvance(QStringLiteral("用户： 【一二三四五六】")) + pad));
    statusPanels[3]->setFixedWidth(
        std::max(170, fm.horizontalAdvance(Dates::longText(QDate(2026, 12, 30))) + pad));
    // The user name is re-elided from the full text in the tooltip to fit the new width.
    if (!statusPanels[2]->toolTip().isEmpty())
        showUserName(statusPanels[2]->toolTip());
    // The font can change the balance grid's minimum width.
    keepLeftPanelWide();
}

// Widens the left pane of the main splitter to the balances' minimum, taking the width from the
// client area.
void MainWindow::keepLeftPanelWide()
{
    // The left panel is never narrower than its balances, unless it is
    // collapsed or closed down to a sliver (15 px) on purpose.
    QList<int> sizes = mainSplitter->sizes();
    // The larger of the balance grid's minimum and the left panel's layout minimum.
    const int need = std::max(balanceGrid->minimumWidth(), leftPanel->layout() ? leftPanel->layout()->minimumSize().width() : 0);
    // A pane of 15 px or less counts as deliberately closed and is left alone.
    if (sizes.size() >= 2 && sizes[0] > 15 && sizes[0] < need) {
        // For example sizes 100 and 900 with a need of 180 become 180 and 820; the client area
        // never goes below zero.
        sizes[1] = std::max(0, sizes[1] - (need - sizes[0]));
        sizes[0] = need;
        mainSplitter->setSizes(sizes);
    }
}

// --- start -------------------------------------------------------------------------

void MainWindow::buildSkinMenu()
{
    // The menu is rebuilt from scratch, so skins added to the folder show the next time it is
    // built.
    skinMenu->clear();
    // Deleting the old group also removes its connection, so chooseSkin is connected once per
    // rebuild.
    delete skinGroup_;
    skinGroup_ = new QActionGroup(this);
    // Ticking is done by icon through setTicked, so the group is non-exclusive and chooseSkin
    // ticks the items itself.
    skinGroup_->setExclusive(false);
    const QString name = dm_->settings().skinFile();
    const QString folder = dm_->programFolder() + QStringLiteral("Skins/");
    noSkinAction = skinMenu->addAction(QStringLiteral("无"));
    noSkinAction->setObjectName(QStringLiteral("noSkin"));
    skinGroup_->addAction(noSkinAction);
    // The no-skin item is ticked when no skin is set or the stored file is not in the folder.
    setTicked(noSkinAction, name.isEmpty() || !QFileInfo(folder + name).isFile());
    skinMenu->addSeparator();
    // Hidden and system files are listed too; the list is sorted by name.
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.skn")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& fi : files) {
        // The trimmed file name is both the action's data and the text compared against the stored
        // setting.
        const QString caption = fi.fileName().trimmed();
        // The menu names the skin; the setting keeps its file name.
        QAction* a = skinMenu->addAction(QFileInfo(caption).completeBaseName());
        // The "Skin:" prefix keeps these names apart from other actions' names.
        a->setObjectName(QStringLiteral("Skin:") + caption);
        // chooseSkin and applySkinSetting read the file name from this data.
        a->setData(caption);
        skinGroup_->addAction(a);
        setTicked(a, caption == name);
    }
    // Any item, the no-skin one included, lands in chooseSkin.
    connect(skinGroup_, &QActionGroup::triggered, this, &MainWindow::chooseSkin);
}

// Rebuilds the menu from the stored setting and loads or turns off the skin to match.
void MainWindow::applySkinSetting()
{
    buildSkinMenu();
    // The last ticked item in menu order wins; with none ticked, no skin is used.
    QAction* ticked = noSkinAction;
    // The separator is also a menu action and is never ticked.
    for (QAction* a : skinMenu->actions())
        if (isTicked(a))
            ticked = a;
    const QString name = ticked == noSkinAction ? QString() : ticked->data().toString();
    // Without a skin engine the menu is still rebuilt but nothing is loaded.
    if (ISkinEngine* skins = dm_->skins()) {
        if (name.isEmpty())
            skins->off();
        else
            skins->load(dm_->programFolder() + QStringLiteral("Skins/") + name);
    }
}

// Opens the current user's record sets; a failure is reported and the remaining sets are still
// opened.
void MainWindow::openDatasets()
{
    // Binding comes first so each set opens on the current user's data.
    dm_->bindToCurrentUser();
    // On failure the message shows the SQL, or the table name when the set has no SQL, with the
    // set's last error.
    auto open = [this](RecordSet* rs) {
        if (rs->open())
            return;
        messages_->show(QStringLiteral("程序错误"),
                        DataModule::errorText(QStringLiteral("查询记录错误: "), rs->sql().isEmpty() ? rs->table() : rs->sql(),
                                                rs->lastError()),
                        MsgIcon::Critical);
    };
    // The lookup sets are opened before the lists that show their values.
    for (RecordSet* rs : {dm_->accounts, dm_->addressGroups, dm_->fulfilment, dm_->categoryChoices, dm_->favouriteGroups})
        open(rs);
    // The ledger dataset is reopened when its view is set (list refresh).
    if (dm_->entries->isOpen())
        dm_->refresh(dm_->entries);
    // These three lists are opened here; the ledger is left to the list refresh.
    for (RecordSet* rs : {dm_->plan, dm_->addressBook, dm_->favourites})
        open(rs);
}

// Fills the user and date panels; the user name is elided to the panel width.
void MainWindow::fillStatusBar()
{
    showUserName(QStringLiteral("用户： 【") + dm_->currentUserName() + QStringLiteral("】"));
    statusPanels[3]->setText(Dates::longText(Clock::today()));
}

// Brings the settings menu marks and the toolbar's visibility in line with the stored settings.
void MainWindow::setMenuMarks()
{
    Settings& settings = dm_->settings();
    // The sign-in item makes sense only while a default user is set, a non-zero id.
    showSignInAction->setEnabled(settings.defaultUserId() != 0);
    setTicked(muteAction, settings.soundOff());
    setTicked(includeTransfersAction, settings.transfersCounted());
    const bool bar = settings.toolbarShown();
    toolBar->setVisible(bar);
    setTicked(toolbarAction, bar);
}

// --- tree ----------------------------------------------------------------------------

QTreeWidgetItem* MainWindow::addNode(QTreeWidgetItem* parent, const QString& typeId, const QString& name,
                                   const QString& flag, bool fund)
{
    // A null parent makes a top-level node, that is a class root.
    auto* n = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(categoryTree);
    n->setText(0, name);
    n->setData(0, CategoryTree::TypeIdRole, typeId);
    n->setData(0, CategoryTree::TypeNameRole, name);
    n->setData(0, CategoryTree::TypeFlagRole, flag);
    n->setData(0, CategoryTree::FundFlagRole, fund);
    n->setIcon(0, Icons::forNode(typeId, flag, fund));
    // Every node can be dragged and dropped onto; dropCategory decides whether a move is allowed.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    n->setFlags(f);
    return n;
}

// Only the code role changes; text, icon and other roles stay as they were.
void MainWindow::setNodeCode(QTreeWidgetItem* n, const QString& code) { n->setData(0, CategoryTree::TypeIdRole, code); }

// Rebuilds the tree from the type rows in use: class rows become roots, the rows that follow
// become their members.
void MainWindow::buildTree()
{
    // Suppresses the page switch that clear() and current-item changes would otherwise trigger.
    building_ = true;
    categoryTree->clear();
    currentNode_ = nullptr;
    // Row order matters: each member row attaches to the latest class row before it.
    const QVector<TreeCatalogue::TypeRow> rows = TreeCatalogue::listInUse(*dm_);
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* first = nullptr;
    for (const TreeCatalogue::TypeRow& r : rows) {
        // A class row starts a new root; the first root made is selected below.
        if (r.typeFlag == CategoryCodes::classRow) {
            root = addNode(nullptr, r.typeId, r.typeName, r.typeFlag, r.fundFlag);
            if (!first)
                first = root;
            continue;
        }
        // Member rows before any class row are dropped.
        if (!root)
            continue;
        addNode(root, r.typeId, r.typeName, r.typeFlag, r.fundFlag);
        // Reopening follows treeStat; a root with no members is never expanded here, since this
        // check runs only for member rows.
        const int k = CategoryTree::typeId(root).toInt();
        if (k >= 1 && k <= layout_.treeStat.size() && layout_.treeStat.at(k - 1) == QLatin1Char('1'))
            root->setExpanded(true);
    }
    // Cleared before setCurrentItem, so selecting the first root does run the normal handler.
    building_ = false;
    if (first)
        categoryTree->setCurrentItem(first);
    // Also called directly, so the page and actions are set even when the tree stayed empty.
    treeSelectionChanged();
    // Menu marks depend on settings that may have changed since the last build.
    setMenuMarks();
}

// The central step for a new selection: remember the node, show its page, reload its list, then
// notify listeners such as the welcome panel.
void MainWindow::treeSelectionChanged()
{
    currentNode_ = categoryTree->currentItem();
    pageSwitch();
    listRefresh();
    emit nodeChanged();
}

// Searches roots and their direct members in tree order; the first match is selected, and no match
// leaves the selection as it was.
void MainWindow::selectNode(const QString& typeId)
{
    // A root match wins over any member with the same code.
    for (int i = 0; i < categoryTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = categoryTree->topLevelItem(i);
        if (CategoryTree::typeId(r) == typeId) {
            categoryTree->setCurrentItem(r);
            return;
        }
        // Only one level below each root is searched.
        for (int j = 0; j < r->childCount(); ++j)
            if (CategoryTree::typeId(r->child(j)) == typeId) {
                categoryTree->setCurrentItem(r->child(j));
                return;
            }
    }
}

// The type code and flag of the selected node; the branch code is the first character of that type
// code.
QString MainWindow::currentTypeId() const { return CategoryTree::typeId(currentNode_); }
QString MainWindow::currentTypeFlag() const { return CategoryTree::typeFlag(currentNode_); }
// For example type code "301" gives branch code "3".
QString MainWindow::branchCode() const { return currentTypeId().left(1); }
QWidget* MainWindow::currentPage() const { return clientArea->currentWidget(); }

// Picks the record set whose editing state decides the undo state and whether a drop may renumber;
// pages without their own set go by the ledger entries.
RecordSet* MainWindow::decidingDataset(Branch b) const
{
    switch (pageOf(b)) {
    case BranchPage::Plan:
        return dm_->plan;
    case BranchPage::AddressBook:
        return dm_->addressBook;
    case BranchPage::Favourites:
    // The notebook, the calendar and the diary go by the favourites too.
    case BranchPage::Notebook:
    case BranchPage::Calendar:
    case BranchPage::Diary:
        return dm_->favourites;
    default:
        return dm_->entries;
    }
}

// Shows the page for the current node and sets the category, search, selection and import actions
// to match it.
void MainWindow::pageSwitch()
{
    // Hides or shows the two tabs named in the test; a tab being hidden while current is first
    // replaced by tab 0.
    auto setTabs = [this](bool visible) {
        if (!visible && statisticsTabs_->count() > 0) {
            const QString shown = statisticsTabs_->tabText(statisticsTabs_->currentIndex());
            if (shown == QStringLiteral("盈余统计") || shown == QStringLiteral("余额变化"))
                statisticsTabs_->setCurrentIndex(0);
        }
        for (int i = 0; i < statisticsTabs_->count(); ++i) {
            const QString t = statisticsTabs_->tabText(i);
            if (t == QStringLiteral("盈余统计") || t == QStringLiteral("余额变化"))
                statisticsTabs_->setTabVisible(i, visible);
        }
    };
    // With no node, the category actions are disabled and the two tabs hidden; the page on view
    // stays.
    if (!currentNode_) {
        for (QAction* a : {categoryPropertiesAction, addCategoryAction, editCategoryAction, deleteCategoryAction})
            a->setEnabled(false);
        setTabs(false);
        return;
    }
    // The branch comes from the first character of the node's code, and the page from the branch.
    const Branch b = branchOf(branchCode());
    const BranchPage shown = pageOf(b);
    // A branch without a page changes nothing.
    if (shown == BranchPage::None)
        return;
    // A member node: edit and delete are allowed; properties only for funds; adding is only done
    // from a root.
    if (!CategoryTree::isRoot(currentNode_)) {
        categoryPropertiesAction->setEnabled(b == Branch::Funds);
        addCategoryAction->setEnabled(false);
        editCategoryAction->setEnabled(true);
        deleteCategoryAction->setEnabled(true);
    } else {
        // A class root: adding is allowed except in the four branches listed below.
        categoryPropertiesAction->setEnabled(false);
        addCategoryAction->setEnabled(!(b == Branch::Plan || b == Branch::FamilyMembers || b == Branch::Notebook
                             || b == Branch::Festivals));
        editCategoryAction->setEnabled(false);
        deleteCategoryAction->setEnabled(false);
    }
    // The ledger page with search on is the default; the branches below change it.
    QWidget* page = ledgerPage;
    bool search = true;
    bool listActions = false;
    if (shown == BranchPage::Plan) {
        page = planPage;
        search = false;
    } else if (shown == BranchPage::AddressBook) {
        page = addressPage;
    } else if (shown == BranchPage::Favourites) {
        page = memoPage;
    } else if (shown == BranchPage::Notebook) {
        page = notebookPage;
    } else if (shown == BranchPage::FamilyMembers) {
        page = familyPage;
        search = false;
    } else if (shown == BranchPage::Calendar) {
        page = calendarSplitter;
        search = false;
    } else if (shown == BranchPage::Diary) {
        page = investmentsGrid;
    } else {
        // Every branch not named above shows the ledger page, where the selection commands apply;
        // the two tabs show only for funds.
        listActions = true;
        setTabs(b == Branch::Funds);
    }
    // The shown branch code is kept for updateUndoState, which runs without a selected node.
    clientArea->setCurrentWidget(page);
    shownBranch_ = branchCode();
    searchAction->setEnabled(search);
    includeTransfersAction->setEnabled(listActions);
    includeAllAction->setEnabled(listActions);
    // Both imports apply only where the branch's list page is the ledger.
    importBillAction->setEnabled(listPageOf(b) == BranchPage::Ledger);
    importStatementAction->setEnabled(listPageOf(b) == BranchPage::Ledger);
    updateUndoState();
}

// Enables cancel-edit and adjusts the delete keys from the editing state of the shown page's
// record sets.
void MainWindow::updateUndoState()
{
    // Before the first page switch no branch is shown and nothing is decided.
    if (shownBranch_.isEmpty())
        return;
    RecordSet* rs = decidingDataset(branchOf(shownBranch_));
    // The shared deciding set is used unless the page has its own commands.
    bool editing = rs && rs->isEditing();
    // A page with its own commands counts as editing when any of its lists is editing.
    if (const PageRecordCommands* own = pageCommandsOnView())
        editing = std::any_of(own->lists.begin(), own->lists.end(), [](RecordSet* l) { return l->isEditing(); });
    cancelEditAction->setEnabled(editing);
    // While a row is edited the plain Delete key is taken off the action, leaving it to the edit;
    // Ctrl+Delete still deletes.
    if (editing)
        deleteRecordAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    else
        deleteRecordAction->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Delete)});
}

// Reloads the current node's list through the grid pages' hook; no node means no reload.
void MainWindow::listRefresh()
{
    const QString b = branchCode();
    // The branch code is read first, but nothing is done with it when no node is selected.
    if (!currentNode_)
        return;
    // The plan list clears the record count panel, which the plan does not fill.
    if (listPageOf(branchOf(b)) == BranchPage::Plan)
        statusPanels[1]->clear();
    // Before installPages sets the hook there is nothing to reload.
    if (listRefreshHook)
        listRefreshHook(b);
}

// Reopens the accounts, if open, and recomputes the balance grid's totals.
void MainWindow::refreshBalances()
{
    if (dm_->accounts->isOpen())
        dm_->refresh(dm_->accounts);
    balanceGrid->updateFooters();
}

// Reopens the lookup list of a class after a change to its catalogue, and optionally its record
// list and the balance totals.
void MainWindow::refreshClassLists(Branch cls, bool withDataset, bool recalcFooters)
{
    auto reopen = [this](RecordSet* rs) {
        if (rs->isOpen())
            dm_->refresh(rs);
    };
    // Funds use the accounts, expense and income share the category choices, address book and
    // favourites their groups; other classes reopen none.
    if (cls == Branch::Funds)
        reopen(dm_->accounts);
    else if (cls == Branch::Expense || cls == Branch::Income)
        reopen(dm_->categoryChoices);
    else if (cls == Branch::AddressBook)
        reopen(dm_->addressGroups);
    else if (cls == Branch::Favourites)
        reopen(dm_->favouriteGroups);
    // When only the lookups changed, as after adding a category, the record list is left alone.
    if (!withDataset)
        return;
    // The plan has no members, so no change of the catalogue touches it.
    RecordSet* rs = cls == Branch::Plan ? nullptr : listRecordSet(*dm_, cls);
    // A list being edited is not reopened, which would drop the edit in progress.
    if (rs && !rs->isEditing())
        reopen(rs);
    // For example a renamed funds account reopens the accounts and the funds list, then recomputes
    // the footers.
    if (cls == Branch::Funds && recalcFooters)
        balanceGrid->updateFooters();
}

// Runs a dialog with the injected exec function when one is set, otherwise modally, and returns
// its result code.
static int runDialog(const std::function<int(QDialog*)>& exec, QDialog* d)
{
    return exec ? exec(d) : d->exec();
}

// The execDialog member goes in here for the hook-registered dialogs.
int MainWindow::runDialogHook(QDialog& d) { return runDialog(execDialog, &d); }

// Adds a member under the selected class root, using the dialog of that class, and inserts its
// node if the dialog made one.
void MainWindow::addCategory()
{
    // Only a class root can take a new member.
    if (!currentNode_ || !CategoryTree::isRoot(currentNode_))
        return;
    dm_->clickSound();
    QTreeWidgetItem* cls = currentNode_;
    // Expanded first so the new node shows when added.
    cls->setExpanded(true);
    const QString c = CategoryTree::typeId(cls);
    // The class's own dialog; on OK, the code of the node it made.
    QString code;
    // Generic so each dialog type gives its own newCode(); on cancel the code stays empty.
    auto run = [this, &code](auto&& d) {
        if (runDialog(execDialog, &d) == QDialog::Accepted)
            code = d.newCode();
    };
    const Branch b = branchOf(c);
    // Funds use the account dialog; expense and income the category dialog; other classes the
    // group dialog.
    if (b == Branch::Funds)
        run(AccountDetailsDialog(dm_, desktop_, AccountDetailsDialog::Add, c, this));
    else if (b == Branch::Expense || b == Branch::Income)
        run(AddCategoryDialog(dm_, AddCategoryDialog::Add, c, this));
    else
        run(AddGroupDialog(dm_, AddCategoryDialog::Add, c, this));
    TreeCatalogue::TypeRow row;
    // A cancelled dialog or a code the catalogue cannot read adds no node.
    if (code.isEmpty() || !TreeCatalogue::readType(*dm_, code, &row))
        return;
    addNode(cls, row.typeId, row.typeName, row.typeFlag, row.fundFlag);
    // Only the lookups are refreshed: a new member has no records yet.
    refreshClassLists(b, false, false);
}

// Edits the selected member through the dialog of its class and updates its name, fund flag and
// icon from what was saved.
void MainWindow::editCategory()
{
    // Roots are not editable.
    if (!currentNode_ || CategoryTree::isRoot(currentNode_))
        return;
    dm_->clickSound();
    QTreeWidgetItem* n = currentNode_;
    const QString code = CategoryTree::typeId(n);
    const QString flag = CategoryTree::typeFlag(n);
    // The class's own dialog; on OK, the name it gave the node.
    bool accepted = false;
    QString name;
    // The name is taken from the dialog's name field only on OK.
    auto run = [this, &accepted, &name](auto&& d) {
        accepted = runDialog(execDialog, &d) == QDialog::Accepted;
        if (accepted)
            name = d.nameEdit->text();
    };
    // The dialog is chosen by the node's type flag, while the refresh below goes by its code.
    const Branch cls = branchOf(flag);
    if (cls == Branch::Funds)
        run(AccountDetailsDialog(dm_, desktop_, AccountDetailsDialog::Edit, code, this));
    else if (cls == Branch::Expense || cls == Branch::Income)
        run(AddCategoryDialog(dm_, AddCategoryDialog::Edit, code, this));
    else
        run(AddGroupDialog(dm_, AddCategoryDialog::Edit, code, this));
    // A cancelled dialog leaves the node untouched.
    if (!accepted)
        return;
    n->setText(0, name);
    n->setData(0, CategoryTree::TypeNameRole, name);
    // The fund flag and icon are read back from the catalogue, as the dialog may have changed
    // them.
    TreeCatalogue::TypeRow row;
    if (TreeCatalogue::readType(*dm_, code, &row)) {
        n->setData(0, CategoryTree::FundFlagRole, row.fundFlag);
        n->setIcon(0, Icons::forNode(code, flag, row.fundFlag));
    }
    // Records display the member's name, so the list and the balances are reloaded too.
    refreshClassLists(branchOf(code), true, true);
}

// Removes the selected member after confirmation, drops its node and reloads the affected lists.
void MainWindow::deleteCategory()
{
    if (!currentNode_ || CategoryTree::isRoot(currentNode_))
        return;
    dm_->clickSound();
    QTreeWidgetItem* n = currentNode_;
    const QString code = CategoryTree::typeId(n);
    const QString flag = CategoryTree::typeFlag(n);
    // Declining the warning cancels the deletion.
    if (!messages_->confirm(QStringLiteral("警告"), QStringLiteral("删除当前分类将会结束该分类的使用权，确实要删除吗？"),
                            MsgIcon::Warning))
        return;
    // Funds members need a second confirmation when the balance is a cent or more.
    if (branchOf(flag) == Branch::Funds) {
        TreeCatalogue::TypeRow row;
        // If the account cannot be read, only the first confirmation applies.
        if (TreeCatalogue::readType(*dm_, code, &row) && !row.balance.belowCent()
            && !messages_->confirm(QStringLiteral("重要提示"), QStringLiteral("帐户余额不是0，是否继续？"), MsgIcon::Question))
            return;
    }
    // A failed removal leaves the tree and the lists untouched.
    if (!Catalogue(dm_).remove(code))
        return;
    delete n; // the tree selects a neighbour and shows its page
    if (currentNode_ == n)
        currentNode_ = nullptr;
    // Called directly so the page and actions follow the new selection.
    treeSelectionChanged();
    // The lists that showed the removed member are reloaded, with totals.
    refreshClassLists(branchOf(code), true, true);
}

// Opens the read-only account dialog for a funds member; any other node does nothing.
void MainWindow::showCategoryProperties()
{
    if (!currentNode_ || CategoryTree::isRoot(currentNode_)
        || branchOf(CategoryTree::typeFlag(currentNode_)) != Branch::Funds)
        return;
    dm_->clickSound();
    // View mode; no result is used and nothing is refreshed.
    AccountDetailsDialog d(dm_, desktop_, AccountDetailsDialog::View, CategoryTree::typeId(currentNode_), this);
    runDialog(execDialog, &d);
}

// Moves a member onto another member's position: the catalogue renumbers the codes, defaults and
// tree nodes follow, and the list reloads.
void MainWindow::dropCategory(QTreeWidgetItem* source, QTreeWidgetItem* target)
{
    // A drop onto itself or with a missing end is ignored.
    if (!source || !target || source == target)
        return;
    const QString a = CategoryTree::typeId(source);
    const QString b = CategoryTree::typeId(target);
    // The catalogue decides whether the two codes can be swapped in order; a refusal shows its
    // message and stops.
    if (const WriteResult movable = Catalogue::movable(a, b); !movable) {
        messages_->info(movable.message);
        return;
    }
    // A row being edited holds the old codes (its key among them): it is
    // stored first, and nothing moves while it cannot be.
    postPending(branchOf(a));
    // If posting left the row still editing, nothing is renumbered.
    if (RecordSet* rs = decidingDataset(branchOf(a)); rs && rs->isEditing())
        return;
    // A failed renumbering leaves the tree in its old order.
    if (!Catalogue(dm_).renumber(a, b))
        return;
    // The defaults of the next new entry follow their member to its new code.
    if (rules_) {
        // Copies are taken before either default is changed.
        const QString account = rules_->lastPosted().account;
        const QString category = rules_->lastPosted().category;
        // Only defaults in the same branch, by first character, can be affected by the move.
        if (account.left(1) == a.left(1))
            rules_->setDefaultAccount(Catalogue::codeAfterMove(account, a.toInt(), b.toInt()));
        if (category.left(1) == a.left(1))
            rules_->setDefaultCategory(Catalogue::codeAfterMove(category, a.toInt(), b.toInt()));
    }
    // The loop below uses the source's parent, the root whose members are renumbered.
    QTreeWidgetItem* parent = source->parent();
    // Stops the current-item handler from switching pages during the reorder; the handlers run
    // once at the end.
    building_ = true;
    // Every sibling gets its code after the move, so the tree codes match the catalogue's
    // numbering.
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* c = parent->child(i);
        setNodeCode(c, Catalogue::codeAfterMove(CategoryTree::typeId(c), a.toInt(), b.toInt()));
    }
    // The source is removed before the target's index is read, so it always lands just before the
    // target: dragging A onto C in A, B, C, D gives B, A, C, D; dragging D onto B gives A, D, B,
    // C.
    parent->takeChild(parent->indexOfChild(source));
    parent->insertChild(parent->indexOfChild(target), source);
    categoryTree->setCurrentItem(source);
    // Cleared before the explicit page switch, list refresh and signal below.
    building_ = false;
    // Set directly because the handler was suppressed while the item was selected.
    currentNode_ = source;
    // The lists show member codes, so the list of this class is reloaded; totals are unchanged by
    // a reorder.
    refreshClassLists(branchOf(a), true, false);
    pageSwitch();
    listRefresh();
    emit nodeChanged();
}

// Selects the tree member matching a balance row, which then switches the page through the
// current-item handler.
void MainWindow::balanceRowClicked(int row)
{
    dm_->clickSound();
    // An empty id, as for a row without an account, selects nothing.
    const QString id = balanceGrid->model()->typeId(row);
    QTreeWidgetItem* first = categoryTree->topLevelItem(0);
    if (!first || id.isEmpty())
        return;
    // The balances are members of the first root, which is opened so the selected node is visible.
    if (CategoryTree::typeFlag(first) == CategoryCodes::classRow)
        first->setExpanded(true);
    // The first member with a matching code is selected; no match changes nothing.
    for (int i = 0; i < first->childCount(); ++i)
        if (CategoryTree::typeId(first->child(i)) == id) {
            categoryTree->setCurrentItem(first->child(i));
            break;
        }
}

// --- small commands ----------------------------------------------------------------------

void MainWindow::toggleToolbar()
{
    // Flips the stored setting, then shows or hides the toolbar and updates its mark to match.
    dm_->clickSound();
    // The stored setting, not the toolbar's visibility, is the source of truth for the flip.
    const bool show = !dm_->settings().toolbarShown();
    dm_->settings().setToolbarShown(show);
    toolBar->setVisible(show);
    setTicked(toolbarAction, show);
}

// Flips the stored sound setting and the menu mark.
void MainWindow::toggleMute()
{
    dm_->clickSound();
    const bool mute = !dm_->settings().soundOff();
    dm_->settings().setSoundOff(mute);
    setTicked(muteAction, mute);
}

// Clears the default user so the next start asks who signs in, then says so.
void MainWindow::toggleSignInWindow()
{
    dm_->clickSound();
    // Removes the stored install path along with the default user.
    Registry::removeInstallPath();
    dm_->settings().setDefaultUserId(0);
    messages_->info(QStringLiteral("下次运行时将提示用户登录！"));
}

// Writes a desktop launcher to the user's desktop folder and sets it executable.
void MainWindow::createShortcut()
{
    dm_->clickSound();
    // An empty or missing desktop folder skips the file.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) {
        // The launcher starts this very program (installed or portable).
        const QString icon = dm_->programFolder() + QStringLiteral("Images/zelko.svg");
        // Truncate replaces any launcher written earlier.
        QFile f(desktop + QStringLiteral("/Zelko家庭理财V2.8.desktop"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // The Exec line quotes the running program's path through launcherExec.
            QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\nName=Zelko家庭理财V2.8\n"
                                          "Comment=家庭理财记帐\nExec=")
                           + launcherExec(QCoreApplication::applicationFilePath()) + QStringLiteral("\n");
            // The Icon line is added only when the image file exists.
            if (QFileInfo(icon).isFile())
                text += QStringLiteral("Icon=") + icon + QStringLiteral("\n");
            text += QStringLiteral("Terminal=false\nCategories=Office;Finance;\n");
            f.write(text.toUtf8());
            f.close();
            // The executable bits let desktops that require them accept the launcher.
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        }
    }
    messages_->info(QStringLiteral("创建快捷方式完成！"));
}

// Quotes a program path for the Exec line of a desktop launcher.
QString MainWindow::launcherExec(const QString& program)
{
    // Inside "..." the characters \ " ` $ take a backslash; every backslash
    // is then doubled by the string escapes of the file, and % is written %%.
    QString quoted = program;
    // The backslash is escaped first, so the backslashes added for the other characters are not
    // escaped again in this loop.
    for (QChar c : {QLatin1Char('\\'), QLatin1Char('"'), QLatin1Char('`'), QLatin1Char('$')})
        quoted.replace(c, QStringLiteral("\\") + c);
    // For example /opt/a$b/app becomes /opt/a\$b/app in the loop and /opt/a\\$b/app here;
    // /x/50%/app becomes /x/50%%/app.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The whole result is wrapped in double quotes.
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Ticks the chosen skin, loads it or turns skins off, and stores the choice.
void MainWindow::chooseSkin(QAction* item)
{
    dm_->clickSound();
    // Unticks the others; the group is non-exclusive, so this is done here.
    for (QAction* a : skinGroup_->actions())
        setTicked(a, a == item);
    const QString name = item == noSkinAction ? QString() : item->data().toString();
    const QString path = dm_->programFolder() + QStringLiteral("Skins/") + name;
    if (ISkinEngine* skins = dm_->skins()) {
        // A missing skin file turns skins off instead of loading.
        if (!name.isEmpty() && QFileInfo(path).isFile())
            skins->load(path);
        else
            skins->off();
    }
    // The file name is stored even when the file is missing; buildSkinMenu then ticks "none".
    dm_->settings().setSkinFile(name);
}

// Opens the font dialog on the current font; the chosen font is applied to the whole window.
void MainWindow::chooseFont()
{
    dm_->clickSound();
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, layout_.font(), this, QStringLiteral("字体"));
    // Cancel leaves the font as it was.
    if (ok)
        applyFont(f);
}

// Runs the Options hook registered by installCommands.
void MainWindow::showOptions()
{
    dm_->clickSound();
    runHook(QStringLiteral("Options"));
}

// Opens the first help file found, trying the names in order; without any, the .html path is still
// passed on.
void MainWindow::showHelp()
{
    const QString folder = dm_->programFolder();
    QString path = folder + QStringLiteral("account.html");
    // The compiled help file is preferred, then the .html, .htm and .pdf files.
    for (const char* name : {"account.chm", "account.html", "account.htm", "account.pdf"}) {
        if (QFileInfo(folder + QString::fromLatin1(name)).isFile()) {
            path = folder + QString::fromLatin1(name);
            break;
        }
    }
    // Opening, and any error for a missing file, is left to FileOpener.
    FileOpener::open(desktop_, *messages_, path, QStringLiteral("使用手册"));
}

// Starts the first desktop calculator found on the path; otherwise the program's own, if
// registered; otherwise a warning.
void MainWindow::openCalculator()
{
    // The list is tried in order; one found but failing to start moves on to the next.
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "mate-calc", "xcalc"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!exe.isEmpty() && QProcess::startDetached(exe, {}))
            return;
    }
    // No calculator on the desktop: the program's own, when the tools put one in.
    if (actionHooks.contains(QStringLiteral("ownCalculator"))) {
        // The own calculator is a hook that another part of the program may register.
        runHook(QStringLiteral("ownCalculator"));
        return;
    }
    // Reached when no calculator could be started and no hook exists.
    messages_->show(QStringLiteral("提示"),
                    QStringLiteral("没有找到计算器程序，请安装一个计算器（例如 gnome-calculator）后再试。"),
                    MsgIcon::Warning);
}

// --- close -----------------------------------------------------------------------------------

bool MainWindow::backupDue(int interval, const QDate& lastBackup, const QDate& today, int* days)
{
    // Checks whether the backup interval, in days, has passed since the last backup; an interval
    // of 0 or less turns the reminder off and leaves days untouched.
    if (interval <= 0)
        return false;
    // The day count is written out whatever the result, for use in the reminder message.
    const qint64 d = lastBackup.daysTo(today);
    if (days)
        *days = int(d);
    // For example a last backup 10 days ago with an interval of 7 gives true with days set to 10;
    // a last backup dated after today gives false.
    return today > lastBackup && d >= interval;
}

// The backup itself is a hook; with none registered the confirmation leads to nothing.
void MainWindow::backupRoutine() { runHook(QStringLiteral("BackupRoutine")); }

// Posts pending edits, offers a due backup and saves the layout; the close itself is always
// accepted.
void MainWindow::closeEvent(QCloseEvent* e)
{
    // A second close, for example one triggered during the backup, is accepted without repeating
    // these steps.
    if (closed_) {
        e->accept();
        return;
    }
    // Set first so a re-entrant close takes the early path.
    closed_ = true;
    dm_->clickSound();
    // Exit is not in the exempt list, so the row under edit is posted before closing.
    actionPreStep(exitAction);
    int days = 0;
    // The backup offer uses the stored interval and last backup date against today's date.
    if (backupDue(dm_->settings().backupInterval(), dm_->settings().lastBackupDate(), Clock::today(), &days)) {
        if (messages_->confirm(QStringLiteral("提示"),
                               QStringLiteral("距上次数据备份已经") + QString::number(days)
                                   + QStringLiteral("天，现在是否要备份？"),
                               MsgIcon::Question))
            backupRoutine();
    }
    // Written after the backup step, so the layout saved is the one shown at the moment of
    // closing.
    writeLayout();
    // Accepted even if the layout could not be written.
    e->accept();
}
