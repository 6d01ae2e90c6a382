#pragma once
// The branches of the catalogue: its top-level classes. A class's stored code
// is one character, and every member's code starts with it, so the first
// character of any code names its branch. The stored codes are written only
// here; the rest of the program compares branches.

#include <QLatin1String>
#include <QString>

enum class Branch {
    None,          // an empty code, or one of no known class
    Funds,         // 资金: the money accounts
    Expense,       // 支出: expense categories
    Income,        // 收入: income categories
    Plan,          // 理财计划: the budget plan, no members
    AddressBook,   // 通讯录: address-book groups
    Favourites,    // 收藏夹: favourites groups
    FamilyMembers, // 家庭成员
    Notebook,      // 记事本
    Festivals,     // 节日提醒: the calendar
    Diary,         // the diary list (no class row is made for it)
};

// The branch of a class code or of a member's code ("201" is Expense).
Branch branchOf(const QString& code);
// The stored code of a branch's class row, which is also the TypeFlag of its
// members; empty for None.
QString classCode(Branch b);

// Stored codes of AC_Type that the program gives a meaning of their own.
namespace CategoryCodes {
// The TypeFlag of a class row.
inline constexpr QLatin1String classRow{"0"};
// The categories of the two sides of a transfer.
inline constexpr QLatin1String transferOut{"200"};
inline constexpr QLatin1String transferIn{"300"};
// The line between expense and income categories in the category list; never
// a category of an entry.
inline constexpr QLatin1String separator{"299"};

bool isTransfer(const QString& category);
} // namespace CategoryCodes
