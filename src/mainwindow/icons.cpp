/*
 * Loads SVG icons by name from the embedded resource set, and picks a catalogue node's icon from
 * its flag, its branch and its fund flag.
 */
#include "icons.h"

#include "branch.h"

#include <QFile>

// Q_INIT_RESOURCE has to be used outside any namespace, which is why it sits in this global
// wrapper.
static void initResources() { Q_INIT_RESOURCE(icons); }

namespace Icons {

QIcon get(const QString& name)
{
    // The static's initialiser registers the resources once, on the first call.
    static bool once = (initResources(), true);
    Q_UNUSED(once);
    const QString path = QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
    // A name with no file gives a null QIcon, which callers can test with isNull.
    if (!QFile::exists(path))
        return QIcon();
    return QIcon(path);
}

QIcon forNode(const QString& typeId, const QString& typeFlag, bool fundFlag)
{
    if (typeFlag == CategoryCodes::classRow)
        return get(QStringLiteral("class") + typeId);
    switch (branchOf(typeFlag)) {
    case Branch::Funds:
        return get(fundFlag ? QStringLiteral("account-offbook") : QStringLiteral("account"));
    case Branch::Expense:
        return get(fundFlag ? QStringLiteral("expense-counted") : QStringLiteral("expense"));
    case Branch::Income:
        return get(fundFlag ? QStringLiteral("income-counted") : QStringLiteral("income"));
    case Branch::AddressBook:
        return get(QStringLiteral("member-address"));
    case Branch::Favourites:
        return get(QStringLiteral("member-favourite"));
    case Branch::FamilyMembers:
        return get(QStringLiteral("member-family"));
    case Branch::Notebook:
        return get(QStringLiteral("member-note"));
    default:
        return get(QStringLiteral("member-other"));
    }
}

} // namespace Icons
