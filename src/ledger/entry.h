#pragma once
// One ledger entry (a row of AC_List) as the ledger service takes and gives
// it. A transfer is two entries with the same number: the paying account's
// (category 200, an amount out) and the receiving account's (300, in).

#include "branch.h"
#include "money.h"

#include <QDate>
#include <QString>

struct Entry {
    // The stored codes of the two transfer categories and of the separator
    // line of the category list, which is no category at all.
    static inline const QString kTransferOut = CategoryCodes::transferOut;
    static inline const QString kTransferIn = CategoryCodes::transferIn;
    static inline const QString kSeparator = CategoryCodes::separator;

    // The stored column of each field: a refusal names the field at fault by it.
    static inline const QString fNumber = QStringLiteral("ActID");
    static inline const QString fDate = QStringLiteral("ActDate");
    static inline const QString fIn = QStringLiteral("InAmount");
    static inline const QString fOut = QStringLiteral("OutAmount");
    static inline const QString fAccount = QStringLiteral("TypeID");
    static inline const QString fCategory = QStringLiteral("TypeID2");
    static inline const QString fNote = QStringLiteral("Mark");
    static inline const QString fBalance = QStringLiteral("Balance");
    static inline const QString fCounterpart = QStringLiteral("RelateTypeID");
    static inline const QString fIncluded = QStringLiteral("Included");

    qint64 number = 0;    // ActID: unique per member, shared by a transfer's two halves
    QDate date;
    Money in, out;
    QString account;      // the account the money moves in
    QString category;
    QString note;
    QString counterpart;  // a transfer's other account; empty otherwise
    bool included = true; // counted in the statistics
    Money balance;        // the account's running balance after this entry (the ledger sets it)

    Money amount() const { return in - out; }
    // A transfer's other half: amounts and accounts swapped, the same number,
    // date, note and flag; its balance is the ledger's to set.
    Entry partner() const
    {
        return Entry{number, date, out, in, counterpart, partnerCategory(category), note, account, included};
    }
    bool isTransfer() const { return isTransfer(category); }

    static bool isTransfer(const QString& category) { return CategoryCodes::isTransfer(category); }
    // Expense categories (and the paying half of a transfer) keep their amount out.
    static bool isExpense(const QString& category) { return branchOf(category) == Branch::Expense; }
    static QString partnerCategory(const QString& category)
    {
        return category == kTransferOut ? kTransferIn : kTransferOut;
    }
};
