#pragma once
// The list pages of the main window: the ledger page (filter bar and
// ledgerGrid with its footers), the plan page (planGrid, the figures panel,
// fulfilmentGrid), the address book (addressGrid) and the favourites
// (favouritesGrid); the record actions that work on the list of the current
// branch; the list refresh; and the three search windows.
//
// The main window hands over its empty page containers and a few services
// through GridHost; GridPages fills them and offers the actions' work.

#include "recordgrid.h"
#include "clock.h"
#include "recordfilters.h"

#include <QObject>
#include <QPointer>
#include <functional>

class LedgerRules;
class IDesktop;
class QAction;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QMenu;
class LedgerSearchDialog;
class AddressSearchDialog;
class FavouritesSearchDialog;

struct GridHost {
    QWidget* window = nullptr;        // parent of the search windows
    QWidget* ledgerPage = nullptr;    // ledgerArea: filter bar and ledger grid
    QWidget* planPage = nullptr;      // planArea: plan table and figures
    QWidget* fulfilmentPage = nullptr;// fulfilmentPanel: plan fulfilment
    QWidget* addressPage = nullptr;
    QWidget* memoPage = nullptr;
    std::function<GridNode()> currentNode;
    std::function<void(const QString&)> setStatus1; // status panel 1
    std::function<void()> updateUndoState;          // after an action changed a dataset state
    std::function<void(QAction*, bool)> setTicked;
    QAction* transfersAction = nullptr;             // "选中转帐记录": ticked while transfers count
    std::function<void()> redrawStatistics;         // the active statistics tab
    std::function<void(const QString&, QTableView*)> registerGrid;
    QMenu* gridPopup = nullptr;
};

// The record clipboard: one slot per kind of list, kept for the run.
struct RecordSlots {
    QVariantMap ledger, plan, address, memo;
};

class GridPages : public QObject {
    Q_OBJECT
public:
    GridPages(DataModule* dm, LedgerRules* rules, IMessageBox* messages, IDesktop* desktop, const GridHost& host,
              QObject* parent = nullptr);
    ~GridPages() override;

    RecordFilters filters;

    // --- widgets ----------------------------------------------------------------
    QWidget* filterBar;               // above the ledger grid
    QLabel* dateRangeLabel;           // the range in force
    QComboBox* includedCombo;         // Included filter, kept in the settings
    QComboBox* rangeCombo;            // date-range choice, kept in the settings
    RecordGrid* ledgerGrid;
    QWidget* planGroup;               // "理财计划表"
    RecordGrid* planGrid;
    QWidget* planFiguresPanel;        // the six figures under the plan
    QLabel *incomeFigure, *expenseFigure, *surplusFigure;                  // 预计收入, 预计支出, 预计结余
    QLabel *depositPerMonthFigure, *spendPerMonthFigure, *savingsDueFigure; // 每月应存入, 每月可用开支, 应该完成存款
    QWidget* fulfilmentGroup;         // "理财计划完成情况"
    RecordGrid* fulfilmentGrid;
    RecordGrid* addressGrid;
    RecordGrid* favouritesGrid;
    LedgerSearchDialog* ledgerSearch;
    AddressSearchDialog* addressSearch;
    FavouritesSearchDialog* favouritesSearch;

    // --- record actions (the branch is the current node's) -----------------------
    void insertRecord();
    void editRecord();
    void cancelEdit();
    void deleteRecord();
    void copyRecords();
    void pasteRecords();
    void includeAll();
    void toggleTransfers();
    void search();
    // The list refresh of a branch (the ledger, plan, address book or favourites).
    void listRefresh(Branch branch);
    // After the grid posted an entry that changed no other stored row
    // (LedgerRules::setViewRefresh): when the page still shows the same view
    // and the kept row stands where a re-read would put it, only what follows
    // a read of the view is done (footers, statistics, the count), and true is
    // returned; otherwise the caller reads the page again.
    bool keepPostedLedgerRow(qint64 number);
    // A choice in the filter bar's Included list or date-range list.
    void includedChosen(int index);
    void rangeChosen(int index);

    // Pending-edit post of the grid of a branch (the action pre-step).
    void postPending(Branch branch);

    RecordGrid* gridOf(Branch branch) const;
    RecordSet* datasetOf(Branch branch) const;
    const RecordSlots& recordSlots() const { return slots_; }

    // Footers and figures.
    void updateLedgerFooters();
    void updateFulfilmentFooters();
    void showPlanFigures();
    void layoutPlanFigures();

    // The start-date correction of the plan grid: false when a part is not a number.
    static bool correctStartDate(const QString& text, const QDate& today, QString* out);

    // The ledger sort order for a column and direction (" ASC" / " DESC").
    QString ledgerSortOrder(const QString& column, const QString& dir) const;
    static QString sideSortOrder(const QString& column, const QString& dir);
    // The values of a ledger field on view, the most recently entered first.
    QStringList recentInLedger(const QString& field) const;

    std::function<QDate()> today = [] { return Clock::today(); };

signals:
    // 选中所有 or 不选转帐 changed which entries count: the footers are redone, and
    // whatever else sums the counted entries (the charts) follows.
    void includedSetChanged();

private:
    void buildLedgerPage(QWidget* page);
    void buildPlanPage(QWidget* page, QWidget* fulfil);
    void buildAddressPage(QWidget* page);
    void buildMemoPage(QWidget* page);
    void connectRules();
    Branch branch() const;
    GridNode node() const;
    bool gridHasFocus(RecordGrid* g) const;
    bool ledgerColumnExit(int column);
    bool planColumnExit(int column);
    void setRecordCount(int n);
    void insertSideRow(RecordSet* rs, RecordGrid* g);
    void finishSidePage(QWidget* page, RecordGrid* g, const QVector<GridColumn>& columns, const QColor& odd,
                        const QColor& even, Branch ownBranch);
    void linkClick(RecordGrid* g, int row, int column);
    int planRow1Months();

    DataModule* dm_;
    LedgerRules* rules_;
    IMessageBox* messages_;
    IDesktop* desktop_;
    GridHost host_;
    RecordSlots slots_;
    QVector<QPointer<QDialog>> searchDialogs_;
};
