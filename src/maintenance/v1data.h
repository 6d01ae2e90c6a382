#pragma once
// What the import reads from a version-1.0 file.

#include "money.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct V1Type {
    QString typeId, typeName, typeFlag, useFlag;
    Money finalMoney; // empty reads as 0
};
struct V1Record {
    qint64 accountId = 0;
    QDateTime accountTime;
    Money account; // signed: positive adds to the account
    QString typeId, typeId2, mark;
};
struct V1Data {
    QList<V1Type> types;     // every row of the old AC_Type
    QList<V1Record> records; // every row of the old AC_List
};
