#include "branch.h"

namespace {

struct Stored {
    Branch branch;
    QChar code;
};

constexpr Stored kStored[] = {
    {Branch::Funds, QLatin1Char('1')},         {Branch::Expense, QLatin1Char('2')},
    {Branch::Income, QLatin1Char('3')},        {Branch::Plan, QLatin1Char('4')},
    {Branch::AddressBook, QLatin1Char('5')},   {Branch::Favourites, QLatin1Char('6')},
    {Branch::FamilyMembers, QLatin1Char('7')}, {Branch::Notebook, QLatin1Char('8')},
    {Branch::Festivals, QLatin1Char('9')},     {Branch::Diary, QLatin1Char('A')},
};

} // namespace

Branch branchOf(const QString& code)
{
    if (code.isEmpty())
        return Branch::None;
    for (const Stored& s : kStored)
        if (s.code == code.at(0))
            return s.branch;
    return Branch::None;
}

QString classCode(Branch b)
{
    for (const Stored& s : kStored)
        if (s.branch == b)
            return QString(s.code);
    return QString();
}

bool CategoryCodes::isTransfer(const QString& category)
{
    return category == transferOut || category == transferIn;
}
