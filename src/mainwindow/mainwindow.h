#pragma once
// The main window: toolbar, status bar, the left panel with the category
// tree and the balance grid, and the client area whose page follows the
// branch code of the selected tree node. It owns every command (actions,
// menus, pop-up menus), the start and close sequences and the layout kept
// in the per-user store.
//
// Pages whose content other parts of the program build are empty containers
// with a QVBoxLayout (ledgerArea, planArea, fulfilmentPanel, addressPage, memoPage,
// calendarArea); commands whose work lives elsewhere run the function stored
// in actionHooks under the action's object name, after the action pre-step.

#include "branch.h"
#include "layoutstore.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class BackupCommands;
class BalanceGrid;
class GridPages;
class LedgerRules;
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

    // The splash screen shown at start while setting 18 is "0" (tests
    // replace it).
    static std::function<void(DataModule&)> splashScreen;

    // --- regions ------------------------------------------------------------
    QToolBar* toolBar;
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
    QTabWidget* statisticsTabs;    // filled by the statistics tabs
    QSplitter* planPage;           // planArea | fulfilmentPanel
    QWidget* planArea;             // plan table and totals go here
    QWidget* fulfilmentPanel;      // plan fulfilment goes here
    QWidget* addressPage;          // addressGrid goes here
    QWidget* memoPage;             // favouritesGrid goes here
    QWidget* notebookPage;
    QTextEdit* notebookEdit;
    QSplitter* calendarSplitter;   // calendar page: calendarRow over alertsPanel
    QSplitter* calendarRow;        // calendarArea | calendarSidePanel
    QWidget* calendarArea;         // the calendar goes here
    QWidget* calendarSidePanel;
    QWidget* alertsPanel;          // "节日设置"
    QGroupBox* alertsGroup;
    QTableView* alertsGrid;
    QTableView* investmentsGrid;

    // --- commands -----------------------------------------------------------
    QAction *insertRecordAction, *editRecordAction, *cancelEditAction, *deleteRecordAction, *copyAction, *pasteAction,
        *includeAllAction, *includeTransfersAction;
    QAction *searchAction, *addCategoryAction, *editCategoryAction, *deleteCategoryAction, *categoryPropertiesAction;
    QAction* importBillAction; // "导入支付宝/微信账单...", enabled with the ledger import
    QAction *exportAction, *importAction, *printAction, *backupAction, *restoreAction, *upgradeAction, *repairAction;
    QAction *helpAction, *exitAction, *calculatorAction, *interestAction, *taxAction;
    QList<QAction*> actionList() const { return actions_; }
    QAction* action(const QString& objectName) const;

    QMenu *categoryMenu, *recordMenu, *settingsMenu, *maintenanceMenu, *toolsMenu, *helpMenu;
    QAction *showSignInAction, *shortcutAction, *toolbarAction, *viewAction, *muteAction, *fontAction, *optionsAction,
        *currencyAction, *finalizeAction, *aboutAction;
    QMenu* skinMenu;
    QAction* noSkinAction;
    QMenu* treeMenu;
    QMenu* gridMenu;               // for the list grids built elsewhere
    QToolButton* toolButton(const QString& actionName) const;

    // Work of the commands built elsewhere, keyed by action object name
    // ("insertRecord", "backup", ...) or menu role ("Options", "About",
    // "Finalize", "BackupRoutine" for the closing reminder's backup). Called
    // after the pre-step.
    QHash<QString, std::function<void()>> actionHooks;
    // The list refresh of a branch (ledger query, plan, address and
    // favourites filters); called with the branch code.
    std::function<void(const QString& branch)> listRefreshHook;
    // Runs a modal dialog of the tree commands (default: exec()); tests
    // answer the dialog through it.
    std::function<int(QDialog*)> execDialog;
    // Posting a pending edit of a grid's dataset (default: post the dataset).
    std::function<void(RecordSet*)> postPendingHook;

    // Grids built elsewhere register here so that their column layout is
    // restored now and saved at close (name: "ledgerGrid", "planGrid", ...).
    void registerGrid(const QString& name, QTableView* view);

    // The list pages (ledger, plan, address book, favourites) when built in.
    GridPages* gridPages() const { return gridPages_; }
    BackupCommands* backupCommands() const { return backup_; }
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
    void setRecordCount(int n);
    void updateUndoState();
    void backupRoutine();
    void refreshBalances();
    // The closing reminder: true when it would ask today.
    // The Exec value of a desktop launcher that starts `program` without arguments.
    static QString launcherExec(const QString& program);
    static bool backupDue(const QString& interval, const QString& lastBackup, const QDate& today, int* days);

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

    // Sections of the status bar's panel texts for tests and others.
    QString statusText(int panel) const;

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
    void showUserName(const QString& text);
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
    BackupCommands* backup_ = nullptr;
    void installPages();
    int runDialogHook(QDialog& d);
    void installCommands();
};
