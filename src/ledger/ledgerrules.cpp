#include "ledgerrules.h"

#include "fieldrules.h"

#include <array>

LedgerRules::LedgerRules(DataModule* dm, QObject* parent) : QObject(parent), dm_(dm), ledger_(*dm)
{
    entryEditor_ = std::make_unique<EntryEditor>(*this, dm->entries, ledger_);
    connect(&ledger_, &Ledger::entriesChanged, this, [this] {
        if (dm_->entries->isEditing())
            refreshDue_ = true;
        else
            refreshViews();
    });
    connect(dm->entries, &RecordSet::stateChanged, this, [this](RecordSet::State state) {
        if (refreshDue_ && state == RecordSet::Browse)
            refreshViews();
    });
    planRules_ = std::make_unique<PlanRules>(*this, dm->plan);
    addressBookRules_ = std::make_unique<SideBookRules>(*this, dm->addressBook, QStringLiteral("AC_Address"),
                                                        SideBookRules::Names::Checked);
    favouritesRules_ = std::make_unique<SideBookRules>(*this, dm->favourites, QStringLiteral("AC_Memo"),
                                                       SideBookRules::Names::Free);
    FieldRules::install(dm);
}

// The rules take themselves off their record sets as they go.
LedgerRules::~LedgerRules() = default;

void LedgerRules::refreshViews()
{
    refreshDue_ = false;
    if (viewRefresh_) {
        viewRefresh_();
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
    return ledger_.entryBalance(account, date, amount, actId, entryEditor_->stored());
}

void LedgerRules::setRememberedGroup(RecordSet* rs, const QString& group)
{
    for (SideBookRules* book : {addressBookRules_.get(), favouritesRules_.get()})
        if (book->recordSet() == rs)
            book->setRememberedGroup(group);
}

void LedgerRules::leaveCellEditing(RecordSet& rs)
{
    const std::array<RecordSetRules*, 4> all{entryEditor_.get(), planRules_.get(), addressBookRules_.get(),
                                             favouritesRules_.get()};
    for (RecordSetRules* rules : all)
        if (rules->recordSet() == &rs)
            rules->leaveCellEditing(rs);
}
