#pragma once
// The main window: toolbar, status bar, the left panel with the category
// tree and the balance grid, and the client area whose page follows the
// branch code of the selected tree node. It owns every command (actions,
// menus, pop-up menus), the start and close sequences and the layout kept
// in the per-user store.
//
// Its widgets and actions are its own: other parts of the program fill the
// containers area() hands out and the statistics tabs, extend the grids'
// pop-up menu, and give the commands whose work lives elsewhere that work
// with setCommand(); it runs after the action pre-step.

#include "branch.h"
#include "layoutstore.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class BalanceGrid;
class GridPages;
class LedgerRules;
class NotebookPage;
class WelcomePanel;
class ToolbarBox;
class CategoryTree;
class IDesktop;
class IFileDialog;
class IMessageBox;
class QAction;
class QActionGroup;
class QDialog;
class QGroupBox;
class QHeaderView;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class RecordSet;
class DataModule;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(DataModule* dm, IMessageBox* messages, IFileDialog* files, IDesktop* desktop, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the window maximised (after the start sequence of the constructor).
    void start();

    // The splash screen shown at start unless the settings skip it (tests
    // replace it).
    static std::function<void(DataModule&)> splashScreen;

    // --- what other parts of the program reach ------------------------------
    // The pages of the client area; the branch of the tree node decides which shows.
    enum class Page { Ledger, Plan, AddressBook, Favourites, Notebook, Calendar, Investments, FamilyMembers };
    QWidget* page(Page p) const;
    // Containers other parts of the program fill, each with a QVBoxLayout.
    enum class Area {
        Calendar,    // the calendar page's month calendar
        Alerts,      // the "节日设置" group under it, holding alertsGrid()
        AlertsPanel, // the pane under the calendar that holds the "节日设置" group
    };
    QWidget* area(Area a) const;
    // The empty "节日设置" grid the window builds, until a feature sets it up
    // or puts its own grid in its place.
    QTableView* alertsGrid() const { return alertsGrid_; }
    // The tabs under the ledger (the statistics add theirs).
    QTabWidget* statisticsTabs() const { return statisticsTabs_; }
    CategoryTree* tree() const { return categoryTree; }

    // The status bar's panels: 0 the hint, 1 the record count, 2 the user, 3 the date.
    QString statusText(int panel) const;
    void setStatusText(int panel, const QString& text);
    // The user's panel ("用户： 【name】"): a long name is elided in the middle.
    void showUserName(const QString& text);

    // --- commands -----------------------------------------------------------
    // The commands of the toolbar and the menus, in the order they were made.
    QList<QAction*> actionList() const { return actions_; }
    // A command or menu item by its object name ("insertRecord", "mute", "noSkin", ...).
    QAction* action(const QString& objectName) const;
    // A menu by its object name: "gridMenu" (the list grids' pop-up, which
    // other parts extend), "treeMenu", "recordMenu", "settingsMenu", "skinMenu", ...
    QMenu* menu(const QString& objectName) const;
    QToolButton* toolButton(const QString& actionName) const;
    ToolbarBox* toolbarBox() const { return toolbarBox_; }

    // The work of a command built elsewhere, keyed by action object name
    // ("insertRecord", "backup", ...) or menu role ("Options", "About",
    // "Finalize", "BackupRoutine" for the closing reminder's backup); it
    // replaces the work set before. Run after the pre-step.
    void setCommand(const QString& name, std::function<void()> work);
    // The list refresh of a branch (ledger query, plan, address and
    // favourites filters); called with the branch code.
    std::function<void(const QString& branch)> listRefreshHook;
    // Runs a modal dialog of the tree commands (default: exec()); tests
    // answer the dialog through it.
    std::function<int(QDialog*)> execDialog;
    // Posting a pending edit of a grid's dataset (default: post the dataset).
    std::function<void(RecordSet*)> postPendingHook;

    // The record commands (新增记录, 修改记录, 撤消编辑, 删除记录) of a page whose
    // lists keep commands of their own (the calendar's reminders): while that
    // page is on view, the toolbar, the menus and the keys Ins, Ctrl+E, Ctrl+Z
    // and Del run these, and 撤消编辑 is live while one of lists is edited.
    // The page's own grid actions carry no keys, so no key means two things.
    struct PageRecordCommands {
        std::function<void()> insert, edit, cancel, remove;
        QList<RecordSet*> lists;
    };
    void setPageRecordCommands(Page page, const PageRecordCommands& commands);

    // Grids built elsewhere register here so that their column layout is
    // restored now and saved at close (name: "ledgerGrid", "planGrid", ...).
    void registerGrid(const QString& name, QTableView* view);

    // The list pages (ledger, plan, address book, favourites) when built in.
    GridPages* gridPages() const { return gridPages_; }
    LedgerRules* ledgerRules() const { return rules_; }

    // --- state ---------------------------------------------------------------
    QTreeWidgetItem* currentNode() const { return currentNode_; }
    QString branchCode() const;
    QString currentTypeId() const;
    QString currentTypeFlag() const;
    QWidget* currentPage() const;
    WindowLayout& layoutValues() { return layout_; }
    QString treeStat() const { return layout_.treeStat; }
    QFont chosenFont() const { return layout_.font(); }
    SidePanelState panelState(const QString& name) const;

    // Ticks are shown as a check-mark image on the item.
    static void setTicked(QAction* a, bool on);
    static bool isTicked(const QAction* a);

    // --- operations offered to the rest of the window -----------------------
    void buildTree();
    void pageSwitch();
    void listRefresh();
    void selectNode(const QString& typeId);
    void applyFont(const QFont& f);
    // Sizes the toolbar buttons, the status panels and the left panel to the font.
    void fitToFont();
    void keepLeftPanelWide();
    void setRecordCount(int n);
    void updateUndoState();
    void backupRoutine();
    void refreshBalances();
    // The skin the settings name: the skin menu is built anew with it ticked
    // and the skin engine switched to it (a restore brings other settings).
    void applySkinSetting();
    // The closing reminder: true when it would ask today.
    // The Exec value of a desktop launcher that starts `program` without arguments.
    static QString launcherExec(const QString& program);
    static bool backupDue(int interval, const QDate& lastBackup, const QDate& today, int* days);

    // --- command handlers ------------------------------------------------------
    void addCategory();
    void editCategory();
    void deleteCategory();
    void showCategoryProperties();
    void dropCategory(QTreeWidgetItem* source, QTreeWidgetItem* target);
    void toggleToolbar();
    void toggleMute();
    void toggleSignInWindow();
    void createShortcut();
    void chooseSkin(QAction* item);
    void chooseFont();
    void showOptions();
    void showHelp();
    void openCalculator();
    void balanceRowClicked(int row);

signals:
    // After the font application, for the grids and charts built elsewhere.
    void fontApplied(const QFont& f);
    // After every page switch (current node changed).
    void nodeChanged();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Panel {
        QString name;
        QSplitter* splitter;
        int index;
        SidePanelState* state;
        bool applied = false; // the stored size has reached the splitter
    };
    void buildActions();
    void restoreGrid(const QString& name, QTableView* view);
    void buildMenus();
    void buildToolbar();
    void buildRegions();
    void buildStatusBar();
    QAction* makeAction(const QString& name, const QString& caption, const QString& icon,
                        const QKeySequence& key = QKeySequence(), const QString& hint = QString());
    void runAction(QAction* a);
    void actionPreStep(QAction* a);
    void postPending(Branch branch);
    void readLayout();
    void writeLayout();
    void buildSkinMenu();
    void openDatasets();
    void fillStatusBar();
    void setMenuMarks();
    void treeSelectionChanged();
    void applyPanel(Panel& p);
    void panelMoved(QSplitter* s);
    void refreshClassLists(Branch cls, bool withDataset, bool recalcFooters);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& typeId, const QString& name,
                             const QString& flag, bool fund);
    void setNodeCode(QTreeWidgetItem* n, const QString& code);
    RecordSet* decidingDataset(Branch branch) const;
    void runHook(const QString& name);
    void installWelcome();

    // --- regions ------------------------------------------------------------
    QToolBar* toolBar;
    ToolbarBox* toolbarBox_;
    QStatusBar* statusLine;
    QLabel* statusPanels[4];
    QSplitter* mainSplitter;       // leftPanel | clientArea
    QWidget* leftPanel;
    QSplitter* leftSplitter;       // category tree over balancePanel
    QLabel* treeHeading;           // " 分类菜单"
    CategoryTree* categoryTree;
    QWidget* balancePanel;
    QLabel* balanceHeading;        // " 资产状况"
    BalanceGrid* balanceGrid;
    QTableView* balanceTable;      // the view inside balanceGrid
    QStackedWidget* clientArea;    // one page per branch

    QSplitter* ledgerPage;         // ledgerArea over statisticsPanel
    QWidget* ledgerArea;           // filter bar and ledger grid go here
    QWidget* statisticsPanel;
    QTabWidget* statisticsTabs_;   // filled by the statistics tabs
    QSplitter* planPage;           // planArea | fulfilmentPanel
    QWidget* planArea;             // plan table and totals go here
    QWidget* fulfilmentPanel;      // plan fulfilment goes here
    QWidget* addressPage;          // addressGrid goes here
    QWidget* memoPage;             // favouritesGrid goes here
    QWidget* notebookPage;
    NotebookPage* notebook_;
    WelcomePanel* welcome_ = nullptr; // over the empty ledger
    QWidget* familyPage;           // the family members' totals go here
    QSplitter* calendarSplitter;   // calendar page: calendarRow over alertsPanel
    QSplitter* calendarRow;        // calendarArea | calendarSidePanel
    QWidget* calendarArea;         // the calendar goes here
    QWidget* calendarSidePanel;
    QWidget* alertsPanel;          // "节日设置"
    QGroupBox* alertsGroup;
    QTableView* alertsGrid_;
    QTableView* investmentsGrid;

    // --- commands -----------------------------------------------------------
    QAction *insertRecordAction, *editRecordAction, *cancelEditAction, *deleteRecordAction, *copyAction, *pasteAction,
        *includeAllAction, *includeTransfersAction;
    QAction *searchAction, *addCategoryAction, *editCategoryAction, *deleteCategoryAction, *categoryPropertiesAction;
    QAction* importBillAction; // "导入支付宝/微信帐单...", enabled with the ledger import
    QAction* importStatementAction; // "导入银行流水...", beside it
    QAction *exportAction, *importAction, *printAction, *backupAction, *restoreAction, *upgradeAction, *repairAction;
    QAction *helpAction, *exitAction, *calculatorAction, *interestAction, *taxAction;

    QMenu *categoryMenu, *recordMenu, *settingsMenu, *maintenanceMenu, *toolsMenu, *helpMenu;
    QAction *showSignInAction, *shortcutAction, *toolbarAction, *viewAction, *muteAction, *fontAction, *optionsAction,
        *currencyAction, *finalizeAction, *aboutAction;
    QMenu* skinMenu;
    QAction* noSkinAction;
    QMenu* treeMenu;
    QMenu* gridMenu;               // for the list grids built elsewhere

    // Work of the commands built elsewhere (see setCommand).
    QHash<QString, std::function<void()>> actionHooks;
    QHash<int, PageRecordCommands> pageCommands_;
    const PageRecordCommands* pageCommandsOnView() const;

    DataModule* dm_;
    IMessageBox* messages_;
    IFileDialog* files_;
    IDesktop* desktop_;
    QList<QAction*> actions_;
    QHash<QString, QToolButton*> buttons_;
    QActionGroup* skinGroup_ = nullptr;
    QTreeWidgetItem* currentNode_ = nullptr;
    QString shownBranch_;
    WindowLayout layout_;
    bool layoutRead_ = false;
    QVector<Panel> panels_;
    QHash<QString, QPointer<QTableView>> grids_;
    QHash<QString, QByteArray> gridStates_;
    QHash<QString, int> gridRowHeights_;
    bool building_ = false;
    bool closed_ = false;
    bool panelsApplied_ = false;
    LedgerRules* rules_ = nullptr;
    GridPages* gridPages_ = nullptr;
    void installPages();
    int runDialogHook(QDialog& d);
    void installCommands();
};
