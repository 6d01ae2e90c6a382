#pragma once
// The rules of the ledger entries (AC_List): the defaults of a new entry,
// what a change of category does to the row, the checks before a post, and
// the running balance of every entry, the account balances of the catalogue
// and the second entry of a transfer pair kept right at every post and delete.
//
// Every post (the row write, the balance shifts, the partner's delete and
// insert) and every delete runs inside the record set's one transaction: when
// a statement fails the statement routine reports it, everything is rolled
// back and the entry stays in editing. Amounts are exact Money values.

#include "money.h"
#include "recordsetrules.h"

#include <QDate>
#include <QString>

class EntryRules : public RecordSetRules {
public:
    // The last entry posted; a new entry starts from its date, category and account.
    struct Posted {
        bool valid = false;
        qint64 actId = 0;
        QDate date;
        QString account, category, relate, mark;
        Money in, out;
        bool included = true;
    };
    // The stored values of the entry being edited.
    struct BeforeEdit {
        bool valid = false;
        QDate date;
        QString account, category, relate;
        Money amount; // InAmount - OutAmount
    };

    // Installs the rules on rs, the ledger entries of the owner's data module.
    EntryRules(LedgerRules& owner, RecordSet* rs);

    // --- operations on the stored balances (current user) ----------------------------
    // The Balance of the latest entry of the account before (date, actId), 0 when none.
    Money balanceBefore(const QString& account, const QDate& date, qint64 actId);
    // Adds delta to every entry of the account after (date, actId) and to the
    // account's catalogue balance. False when a statement failed (reported).
    bool balanceShift(const QString& account, const QDate& date, Money delta, qint64 actId);
    // The running balance an entry of that amount will have at that position,
    // allowing for the amounts of the entry being edited (and of its old transfer
    // partner) that the stored balances still contain.
    Money entryBalance(const QString& account, const QDate& date, Money amount, qint64 actId);

    const Posted& lastPosted() const { return lastPosted_; }
    const BeforeEdit& beforeEdit() const { return beforeEdit_; }
    void setDefaultAccount(const QString& code) { lastPosted_.account = code; }
    void setDefaultCategory(const QString& code) { lastPosted_.category = code; }

protected:
    // Keeps the owner's ledgerCellEditing with the grid's mode.
    void setGridEditing(RecordSet& rs, bool on) override;

private:
    // The events, installed on the entries record set.
    void fillNewRow(RecordSet& rs);   // a new entry's number and defaults
    void rowInserted(RecordSet& rs);  // typing a new entry starts
    void editStarted(RecordSet& rs);  // keeps the stored values of the entry
    void fieldChanged(RecordSet& rs, const QString& field);
    void categoryChanged(RecordSet& rs);
    void includedChanged(RecordSet& rs);
    bool aboutToPost(RecordSet& rs);  // the checks; the old amounts leave
    void posted(RecordSet& rs);       // the new amounts arrive; the partner is written
    void committed(RecordSet& rs);
    bool aboutToRemove(RecordSet& rs); // the amounts and the partner leave
    void removed(RecordSet& rs);

    void setAmountColumns(const QString& category);
    bool fundFlagOf(const QString& code);
    // In use (not retired) in the user's catalogue: an account (class 1), a
    // category (classes 2, 3, with the shared transfer members).
    bool isLiveAccount(const QString& code);
    bool isLiveCategory(const QString& code);
    // The next free entry number of the user (inside the post's transaction).
    qint64 nextEntryNumber();
    // True when the stored entry (and its transfer partner) still hold what the
    // grid showed. Otherwise someone else changed or removed it: the change is
    // refused with a message, what was typed is dropped and the view refreshed.
    bool storedAsShown(RecordSet& rs, const QString& account, qint64 id, const QDate& date, const QString& category,
                       const QString& relate, Money amount);

    Posted lastPosted_;
    Posted pending_;         // the values of the post in progress, kept once it commits
    BeforeEdit beforeEdit_;
    Money ownShift_, partnerShift_; // what posted() shifts after the new position
};
