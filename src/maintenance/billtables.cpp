#include "billtables.h"

#include "datamodule.h"

namespace BillTables {

bool create(DataModule& dm)
{
    const char* statements[] = {
        "CREATE TABLE IF NOT EXISTS AC_BillAccount(UserID INTEGER NOT NULL, Method VARCHAR(100) NOT NULL, "
        "TypeID VARCHAR(3), PRIMARY KEY (UserID, Method))",
        "CREATE TABLE IF NOT EXISTS AC_BillRule(UserID INTEGER NOT NULL, RuleNo INTEGER NOT NULL, "
        "MatchOn VARCHAR(1) NOT NULL, Keyword VARCHAR(100) NOT NULL, TypeID VARCHAR(3) NOT NULL, "
        "PRIMARY KEY (UserID, RuleNo))",
        "CREATE TABLE IF NOT EXISTS AC_BillPayee(UserID INTEGER NOT NULL, Payee VARCHAR(100) NOT NULL, "
        "TypeID VARCHAR(3) NOT NULL, PRIMARY KEY (UserID, Payee))",
        "CREATE TABLE IF NOT EXISTS AC_BillOrder(UserID INTEGER NOT NULL, OrderNo VARCHAR(100) NOT NULL, "
        "ActID INTEGER, ImportDate DATE, PRIMARY KEY (UserID, OrderNo))",
    };
    for (const char* s : statements)
        if (!dm.exec(QString::fromUtf8(s)))
            return false;
    return true;
}

} // namespace BillTables
