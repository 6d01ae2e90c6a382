#pragma once
// One row of the budget plan (AC_Plan) as the plan service takes and gives
// it. Row 1 holds the target with its start date and months, row 2 the
// existing funds, the rows from 3 on the fixed and one-off incomes and
// expenses of the plan period.

#include "money.h"

#include <QDate>
#include <QString>

struct PlanRow {
    // The numbers of the two rows every plan has.
    static constexpr qint64 kTarget = 1;
    static constexpr qint64 kFunds = 2;
    // The stored kinds of the rows from 3 on.
    static inline const QString kFixedIn = QStringLiteral("固定收入");
    static inline const QString kFixedOut = QStringLiteral("固定支出");
    static inline const QString kOnceIn = QStringLiteral("单项收入");
    static inline const QString kOnceOut = QStringLiteral("单项支出");

    // The stored column of each field: a refusal names the field at fault by it.
    static inline const QString fNumber = QStringLiteral("ID");
    static inline const QString fType = QStringLiteral("Type");
    static inline const QString fDescription = QStringLiteral("Description");
    static inline const QString fAmount = QStringLiteral("Amount");
    static inline const QString fStart = QStringLiteral("StartDate");
    static inline const QString fMonths = QStringLiteral("Months");
    static inline const QString fTotal = QStringLiteral("Total");

    qint64 number = 0; // ID
    QString type;
    QString description;
    Money amount;      // a month's amount
    QDate start;       // row 1's first month
    int months = 0;    // 0 while none is given
    Money total;       // amount times months (the plan sets it)

    bool isSystemRow() const { return number <= kFunds; }
    bool isFixed() const { return type == kFixedIn || type == kFixedOut; }
    bool isOnce() const { return type == kOnceIn || type == kOnceOut; }
};
