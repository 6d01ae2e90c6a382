#pragma once
// Catalogue work behind the category tree and the account dialog: listing,
// creating and renaming the current user's catalogue rows, and the bank
// details of an account. Every value is bound.

#include "datamodule.h"
#include "clock.h"
#include "money.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace TreeCatalogue {

struct TypeRow {
    QString typeId;
    QString typeName;
    QString typeFlag;
    QString useFlag;
    bool fundFlag = false;
    Money balance;
};

// Every row in normal use (classes and members, without the system members),
// ordered by TypeID: what the tree is built from.
QVector<TypeRow> listInUse(DataModule& dm);
// The current user's row with this code (false when there is none).
bool readType(DataModule& dm, const QString& typeId, TypeRow* out);

// Creates a member of class cls; shows the duplicate or full-class box and
// returns an empty code when nothing was created.
QString createType(DataModule& dm, const QString& name, const QString& cls, bool flag);
// Renames a member and stores its flag; false (after the duplicate box) when
// another active member of the class has the name.
bool renameType(DataModule& dm, const QString& typeId, const QString& name, bool flag);

// Bank details of an account (AC_Info).
struct AccountDetails {
    QString actName, cardNo, actNo, rate, term, misc, address, phone;
    QString url = QStringLiteral("http://");
    QDate openDate = Clock::today();
};
// False when the account has no details row (out then holds the defaults).
bool readDetails(DataModule& dm, const QString& typeId, AccountDetails* out);
// Updates the details row, or inserts one when there is none.
bool saveDetails(DataModule& dm, const QString& typeId, const AccountDetails& d);
bool insertDetails(DataModule& dm, const QString& typeId, const AccountDetails& d);

} // namespace TreeCatalogue
