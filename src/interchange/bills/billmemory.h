#pragma once
// What the bill import remembers per user (AC_BillAccount, AC_BillRule,
// AC_BillPayee, AC_BillOrder).

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class DataModule;

// A category rule: MatchOn '1' the bill's 交易分类/交易类型 contains the
// keyword, '2' the payee or product contains it.
struct BillRule {
    QString matchOn;
    QString keyword;
    QString category;
};

// What the import remembers per user: the accounts of the payment methods,
// the category rules, the last category per payee and the imported orders.
class BillMemory {
public:
    explicit BillMemory(DataModule& dm) : dm_(dm) {}
    void load();

    QHash<QString, QString> accounts;    // method → account TypeID
    QList<BillRule> rules;
    QHash<QString, QString> payees;      // payee → category TypeID
    QSet<QString> orders;

    // The default rules onto the new-user catalogue (by category name; names
    // the user's catalogue lacks are left out).
    QList<BillRule> defaultRules();
    // Replaces the user's rules (in the caller's unit of work).
    bool saveRules(const QList<BillRule>& list);

private:
    DataModule& dm_;
};
