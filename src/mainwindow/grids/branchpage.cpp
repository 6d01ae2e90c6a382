#include "branchpage.h"

#include "datamodule.h"

BranchPage pageOf(Branch b)
{
    switch (b) {
    case Branch::Funds:
    case Branch::Expense:
    case Branch::Income:
        return BranchPage::Ledger;
    case Branch::Plan: return BranchPage::Plan;
    case Branch::AddressBook: return BranchPage::AddressBook;
    case Branch::Favourites: return BranchPage::Favourites;
    case Branch::FamilyMembers: return BranchPage::FamilyMembers;
    case Branch::Notebook: return BranchPage::Notebook;
    case Branch::Festivals: return BranchPage::Calendar;
    case Branch::Diary: return BranchPage::Diary;
    case Branch::None: break;
    }
    // A code of no known class shows the ledger page.
    return BranchPage::Ledger;
}

BranchPage listPageOf(Branch b)
{
    // A code of no known class shows the ledger page, but no list to work on.
    if (b == Branch::None)
        return BranchPage::None;
    const BranchPage page = pageOf(b);
    switch (page) {
    case BranchPage::Ledger:
    case BranchPage::Plan:
    case BranchPage::AddressBook:
    case BranchPage::Favourites:
        return page;
    default:
        return BranchPage::None;
    }
}

RecordSet* listRecordSet(DataModule& dm, Branch b)
{
    switch (listPageOf(b)) {
    case BranchPage::Ledger: return dm.entries;
    case BranchPage::Plan: return dm.plan;
    case BranchPage::AddressBook: return dm.addressBook;
    case BranchPage::Favourites: return dm.favourites;
    default: return nullptr;
    }
}
