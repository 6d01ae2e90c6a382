#include "branchpage.h"

#include <gtest/gtest.h>

// Only four pages hold a list the commands work on; a code of no class shows
// the ledger page without one, and the family members show no page at all.
TEST(BranchPage, OnlyTheFourListPagesHaveAList)
{
    const struct { Branch branch; BranchPage page, list; } cases[] = {
        {Branch::Funds, BranchPage::Ledger, BranchPage::Ledger},
        {Branch::Expense, BranchPage::Ledger, BranchPage::Ledger},
        {Branch::Income, BranchPage::Ledger, BranchPage::Ledger},
        {Branch::Plan, BranchPage::Plan, BranchPage::Plan},
        {Branch::AddressBook, BranchPage::AddressBook, BranchPage::AddressBook},
        {Branch::Favourites, BranchPage::Favourites, BranchPage::Favourites},
        {Branch::FamilyMembers, BranchPage::FamilyMembers, BranchPage::None},
        {Branch::Notebook, BranchPage::Notebook, BranchPage::None},
        {Branch::Festivals, BranchPage::Calendar, BranchPage::None},
        {Branch::Diary, BranchPage::Diary, BranchPage::None},
        {Branch::None, BranchPage::Ledger, BranchPage::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(classCode(c.branch).toStdString());
        EXPECT_EQ(pageOf(c.branch), c.page);
        EXPECT_EQ(listPageOf(c.branch), c.list);
    }
}
