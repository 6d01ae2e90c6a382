#pragma once
// The ledger rules as the rest of the program sees them. They own the
// services of the member's records, the Ledger (AC_List), the BudgetPlan
// (AC_Plan, with the monthly fulfilment) and a SideBook each for the address
// book (AC_Address) and the favourites (AC_Memo), and the editor that hands
// each grid's record set to its service: EntryEditor, PlanEditor and a
// SideBookEditor each.
//
// The grids follow the states below: read-only columns, focus requests, cell
// editing versus row selection, the "撤消编辑" action and the Del shortcut.

#include "budgetplan.h"
#include "datamodule.h"
#include "entryeditor.h"
#include "ledger.h"
#include "money.h"
#include "planeditor.h"
#include "sidebook.h"
#include "sidebookeditor.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class LedgerRules : public QObject {
    Q_OBJECT
public:
    // Installs the rules of each record set and the field rules on dm's record sets.
    explicit LedgerRules(DataModule* dm, QObject* parent = nullptr);
    ~LedgerRules() override;

    DataModule* dataModule() const { return dm_; }
    // The service every change of the signed-in member's entries goes through.
    Ledger& ledger() { return ledger_; }
    // The services of the plan and the side books.
    BudgetPlan& plan() { return plan_; }
    SideBook& addressBook() { return addressBook_; }
    SideBook& favourites() { return favourites_; }

    // After the ledger wrote entries, every open view of them is read again
    // once, as soon as no row of the ledger grid is being typed. By default
    // the ledger view and the accounts; the main window reads its page.
    // standingEntry is the number of an entry just posted from the ledger grid
    // that changed no other stored row (Ledger::lastPostStoodAlone), whose row
    // the grid keeps as written, so a page that still shows the same view
    // need not read it again; 0 otherwise.
    using ViewRefresh = std::function<void(qint64 standingEntry)>;
    void setViewRefresh(ViewRefresh refresh) { viewRefresh_ = std::move(refresh); }
    void refreshViews();
    // The ledger grid's writer after a post: the entry stands alone (see above).
    void postedStandingEntry(qint64 number) { standingEntry_ = number; }

    // --- operations on the stored balances (current user) ----------------------------
    // The Balance of the latest entry of the account before (date, actId), 0 when none.
    Money balanceBefore(const QString& account, const QDate& date, qint64 actId);
    // Adds delta to every entry of the account after (date, actId) and to the
    // account's catalogue balance. False when a statement failed (reported).
    // Run it inside a unit of work (DataModule::Work) with the rest of the change.
    bool balanceShift(const QString& account, const QDate& date, Money delta, qint64 actId);
    // The running balance an entry of that amount will have at that position,
    // allowing for the amounts of the entry being edited (and of its old transfer
    // partner) that the stored balances still contain.
    Money entryBalance(const QString& account, const QDate& date, Money amount, qint64 actId);

    // --- posting state ------------------------------------------------------------------
    const Entry& lastPosted() const { return ledger_.lastPosted(); }
    // The main window's insert command overrides the defaults with the tree node.
    void setDefaultAccount(const QString& code) { ledger_.setDefaultAccount(code); }
    void setDefaultCategory(const QString& code) { ledger_.setDefaultCategory(code); }
    // The group the next new address-book (addressBook) or favourites (favourites)
    // row starts with; the insert command sets it from the selected group node.
    // Any other record set is left alone.
    void setRememberedGroup(RecordSet* rs, const QString& group);

    // --- states the grids follow ------------------------------------------------------
    // Ledger grid columns "对应帐户", "收入金额", "支出金额".
    bool relateReadOnly = true;
    bool inReadOnly = false;
    bool outReadOnly = false;
    // Plan grid columns "类别", "起始日期", "月数", "小计".
    bool planTypeReadOnly = false;
    bool planStartReadOnly = true;
    bool planMonthsReadOnly = true;
    bool planTotalReadOnly = false;
    // "撤消编辑" enabled; "删除记录" has its Del shortcut.
    bool undoEnabled = false;
    bool deleteShortcut = true;
    // The ledger grid is in cell editing (false: row selection). The rules set
    // it with gridEditing(); a grid that enters or leaves cell editing by
    // itself sets it too, so that ticking "统计" in row selection posts at once.
    bool ledgerCellEditing = false;
    // The column the plan grid has focused ("小计" makes the subtotal rule work),
    // kept up to date by the plan grid.
    QString planFocusedColumn;

    // --- budget plan ----------------------------------------------------------------------
    // Reads the plan, computes the six figures and rebuilds the fulfilment of the
    // plan period from the liquid accounts; reopens the fulfilment record set.
    void planRecalc() { plan_.recalc(); }
    const PlanFigures& planFigures() const { return plan_.figures(); }
    FulfilmentFooter fulfilmentFooter() { return plan_.fulfilmentFooter(); }

    // --- grid commands ----------------------------------------------------------------------
    // The grid of rs goes back to row selection, as before every move; the
    // cancel command calls it after a cancelled edit. Record sets without
    // rules are left alone.
    void leaveCellEditing(RecordSet& rs);

signals:
    void columnStatesChanged();
    // Asks the grid of rs to focus the column of that field (a field name such
    // as "ActDate", "TypeID2", "RelateTypeID", "OutAmount", "Months", "Type").
    // Ledger columns: 日期 ActDate, 收支类型 TypeID2, 对应帐户 RelateTypeID,
    // 收入金额 InAmount, 支出金额 OutAmount, 交易帐户 TypeID.
    void focusColumn(RecordSet* rs, const QString& field);
    void undoAvailable(bool enabled);
    void deleteShortcutChanged(bool hasDel);
    // Cell editing (true) or row selection (false) for the grid of rs.
    void gridEditing(RecordSet* rs, bool editing);
    void planFiguresChanged();

private:
    friend class RecordSetRules; // counts its own changes in ownChanges_

    DataModule* dm_;
    // Changes the rules make themselves, one count for all record sets: while
    // it is not 0, the rules that answer the user's typing stay quiet.
    int ownChanges_ = 0;
    Ledger ledger_;
    BudgetPlan plan_;
    SideBook addressBook_;
    SideBook favourites_;
    ViewRefresh viewRefresh_;
    bool refreshDue_ = false; // the ledger wrote while a ledger row was being typed
    qint64 standingEntry_ = 0;
    std::unique_ptr<EntryEditor> entryEditor_;
    std::unique_ptr<PlanEditor> planEditor_;
    std::unique_ptr<SideBookEditor> addressBookEditor_;
    std::unique_ptr<SideBookEditor> favouritesEditor_;
};
