#pragma once
// Many entries written in one unit of work (the imports): each entry is
// inserted without touching the entries after it, and finish() then walks
// every touched account once, from its earliest new position, setting the
// running balances in order. Posting entries one by one would shift all
// later balances per entry; a back-dated file of 5,000 rows into an account
// of 20,000 entries cost minutes that way.
//
// The caller holds the transaction (DataModule::Work) around the inserts
// and finish(); nothing here commits.

#include "money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

class DataModule;

class EntryBatch {
public:
    // addToAccounts: finish() also adds each account's new amounts to its
    // balance in the catalogue (off for an import that settles the account
    // balances itself afterwards).
    EntryBatch(DataModule& dm, const QVariant& user, bool addToAccounts = true);

    // One entry row; its Balance is set by finish().
    bool insert(qint64 actId, const QDate& date, Money in, Money out, const QString& account, const QString& category,
                const QString& note, const QString& relate, bool included);

    // The running balances of every touched account from its earliest new
    // entry on, and the account balances. False when a statement failed.
    bool finish();

    // The later entries of an account are read this many at a time (an
    // account of a million entries is never held whole).
    static inline int pageRows = 20000;

private:
    struct Touched {
        QDate date;
        qint64 actId = 0;
        Money added;
    };
    bool recompute(const QString& account, const Touched& t);

    DataModule& dm_;
    QVariant user_;
    bool addToAccounts_;
    QHash<QString, Touched> touched_;
};
