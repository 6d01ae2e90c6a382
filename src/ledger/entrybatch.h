#pragma once
// Many entries written in one unit of work (the imports): each entry is
// inserted without touching the entries after it, and finish() then walks
// every touched account once, from its earliest new position, setting the
// running balances in order. Posting entries one by one would shift all
// later balances per entry; a back-dated file of 5,000 rows into an account
// of 20,000 entries cost minutes that way.
//
// The caller holds the transaction (DataModule::Work) around the entries
// and finish(); nothing here commits. A batch is had from the Ledger, whose
// checks every entry passes.

#include "entry.h"
#include "money.h"
#include "writeresult.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

class DataModule;
class Ledger;

// What the catalogue said of each code a batch used: in use or not.
struct KnownCodes {
    QHash<QString, bool> accounts, categories;
};

class EntryBatch {
public:
    // addToAccounts: finish() also adds each account's new amounts to its
    // balance in the catalogue (off for an import that settles the account
    // balances itself afterwards).
    EntryBatch(Ledger& ledger, bool addToAccounts = true);

    // One entry (a transfer: both halves) after the ledger's checks; its
    // balance is set by finish(). An entry without a number takes the next
    // free one; *number receives it.
    WriteResult add(const Entry& entry, qint64* number = nullptr);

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
    bool insert(const Entry& e);
    bool recompute(const QString& account, const Touched& t);

    Ledger& ledger_;
    DataModule& dm_;
    QVariant user_;
    bool addToAccounts_;
    qint64 next_ = 0;                  // the next free entry number, once known
    KnownCodes known_;                 // what the checks found in the catalogue
    QHash<QString, Touched> touched_;
};
