/*
 * Builds the rules layer over one DataModule: the Ledger, the BudgetPlan, two SideBooks, an editor
 * for each grid's record set, and the field rules. Ledger writes become view refreshes, held back
 * while a ledger row is being edited and run once the entries record set returns to Browse. Plan
 * changes refresh the open fulfilment set and are passed on as planFiguresChanged. The balance
 * helpers pass straight to the Ledger, adding the entry editor's stored entry.
 */
#include "ledgerrules.h"

#include "fieldrules.h"

#include <array>
#include <utility>

LedgerRules::LedgerRules(DataModule* dm, QObject* parent)
    : QObject(parent), dm_(dm), ledger_(*dm), plan_(*dm), addressBook_(*dm, SideBook::addresses()),
      favourites_(*dm, SideBook::favourites())
{
    entryEditor_ = std::make_unique<EntryEditor>(*this, dm->entries, ledger_);
    // During editing the refresh is only marked due; the stateChanged handler below runs it once
    // the entries set is back in Browse.
    connect(&ledger_, &Ledger::entriesChanged, this, [this] {
        // A write of the grid's own row is told of after it (postedStandingEntry).
        standingEntry_ = 0;
        if (dm_->entries->isEditing())
            refreshDue_ = true;
        else
            refreshViews();
    });
    connect(dm->entries, &RecordSet::stateChanged, this, [this](RecordSet::State state) {
        if (refreshDue_ && state == RecordSet::Browse)
            refreshViews();
    });
    connect(&plan_, &BudgetPlan::figuresChanged, this, [this] {
        // The fulfilment set is refreshed only when open; planFiguresChanged is emitted either
        // way.
        if (dm_->fulfilment->isOpen())
            dm_->refresh(dm_->fulfilment);
        emit planFiguresChanged();
    });
    planEditor_ = std::make_unique<PlanEditor>(*this, dm->plan, plan_);
    addressBookEditor_ = std::make_unique<SideBookEditor>(*this, dm->addressBook, addressBook_);
    favouritesEditor_ = std::make_unique<SideBookEditor>(*this, dm->favourites, favourites_);
    FieldRules::install(dm);
}

// The editors take themselves off their record sets as they go.
LedgerRules::~LedgerRules() = default;

void LedgerRules::refreshViews()
{
    refreshDue_ = false;
    // exchange hands the pending standing entry to this one refresh and resets it, so a later
    // refresh never reuses it.
    const qint64 standing = std::exchange(standingEntry_, 0);
    // An installed viewRefresh_ replaces both default refreshes.
    if (viewRefresh_) {
        viewRefresh_(standing);
        return;
    }
    if (dm_->entries->isOpen())
        dm_->refresh(dm_->entries);
    if (dm_->accounts->isOpen())
        dm_->refresh(dm_->accounts);
}

Money LedgerRules::balanceBefore(const QString& account, const QDate& date, qint64 actId)
{
    return ledger_.balanceBefore(account, date, actId);
}

bool LedgerRules::balanceShift(const QString& account, const QDate& date, Money delta, qint64 actId)
{
    return ledger_.balanceShift(account, date, delta, actId);
}

Money LedgerRules::entryBalance(const QString& account, const QDate& date, Money amount, qint64 actId)
{
    // The entry editor's stored entry is passed so the edited entry's old amounts are not counted
    // twice.
    return ledger_.entryBalance(account, date, amount, actId, entryEditor_->stored());
}

void LedgerRules::setRememberedGroup(RecordSet* rs, const QString& group)
{
    // Each side-book editor whose record set is rs gets the group; a record set matching neither
    // is left alone.
    for (SideBookEditor* editor : {addressBookEditor_.get(), favouritesEditor_.get()})
        if (editor->recordSet() == rs)
            editor->book().setRememberedGroup(group);
}

void LedgerRules::leaveCellEditing(RecordSet& rs)
{
    // Each editor whose record set is rs gets the call; the others are skipped.
    const std::array<RecordSetRules*, 4> all{entryEditor_.get(), planEditor_.get(), addressBookEditor_.get(),
                                             favouritesEditor_.get()};
    for (RecordSetRules* rules : all)
        if (rules->recordSet() == &rs)
            rules->leaveCellEditing(rs);
}
