#include "branch.h"

#include <gtest/gtest.h>

// The stored class codes: every database holds these, so none may change.
TEST(Branch, EachBranchHasItsStoredClassCodeAndComesBackFromIt)
{
    const struct { Branch branch; const char* code; } cases[] = {
        {Branch::Funds, "1"},         {Branch::Expense, "2"},  {Branch::Income, "3"},
        {Branch::Plan, "4"},          {Branch::AddressBook, "5"}, {Branch::Favourites, "6"},
        {Branch::FamilyMembers, "7"}, {Branch::Notebook, "8"}, {Branch::Festivals, "9"},
        {Branch::Diary, "A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classCode(c.branch), QLatin1String(c.code)) << c.code;
        EXPECT_EQ(branchOf(classCode(c.branch)), c.branch) << c.code;
    }
    EXPECT_TRUE(classCode(Branch::None).isEmpty());
}

TEST(Branch, AnyCodeBelongsToTheBranchOfItsFirstCharacter)
{
    const struct { const char* code; Branch branch; } cases[] = {
        {"101", Branch::Funds},   {"201", Branch::Expense}, {"298", Branch::Expense},
        {"200", Branch::Expense}, {"299", Branch::Expense}, {"300", Branch::Income},
        {"399", Branch::Income},  {"501", Branch::AddressBook}, {"699", Branch::Favourites},
        {"", Branch::None},       {"0", Branch::None},      {"001", Branch::None},
        {"a", Branch::None},      {"B", Branch::None},      {" 1", Branch::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(branchOf(QLatin1String(c.code)), c.branch) << '"' << c.code << '"';
}

TEST(Branch, OnlyTheTwoTransferCategoriesAreTransfers)
{
    for (const char* code : {"200", "300"})
        EXPECT_TRUE(CategoryCodes::isTransfer(QLatin1String(code))) << code;
    for (const char* code : {"", "2", "3", "201", "299", "301", "2000", "0300"})
        EXPECT_FALSE(CategoryCodes::isTransfer(QLatin1String(code))) << code;
}
