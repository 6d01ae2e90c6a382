#pragma once
// The ledger: the one way the family's entries change. Every writer (the
// ledger grid, the imports, the payment-bill import, recurring entries, the
// version-1.0 import) goes through it, and each call is one unit of work that
// keeps every invariant:
//   - the running balance of every entry of an account, in the order of date
//     and entry number, and the account's balance in the catalogue;
//   - a transfer's two halves (same number, date, note, counting flag,
//     opposite amounts, each naming the other's account);
//   - entry numbers unique per member, taken inside the unit of work;
//   - no new entry into a retired account or category;
//   - a change or a delete only of the entry as the caller last read it.
// A refusal names the field at fault and the message the user is shown.

#include "entry.h"
#include "entrybatch.h"
#include "writeresult.h"

#include <QHash>
#include "memberservice.h"

class DataModule;

class Ledger : public MemberService {
    Q_OBJECT
public:
    explicit Ledger(DataModule& dm, int user = 0, QObject* parent = nullptr);


    // --- writing ------------------------------------------------------------
    // A new entry; sets draft's number and balance.
    WriteResult post(Entry& draft);
    // The stored entry, as the caller read it, becomes draft (same number);
    // sets draft's number and balance.
    WriteResult change(const Entry& stored, Entry& draft);
    // The stored entry, as the caller read it, and a transfer's other half.
    WriteResult remove(const Entry& stored);
    // Many entries in the caller's unit of work, balances set once per account
    // at the end (EntryBatch::add takes each through the same checks).
    EntryBatch batch(bool addToAccounts = true);
    // A batch's caller after its commit: the views read the entries again;
    // a new entry starts from last, when given, as if it had been typed last.
    void batchCommitted(const Entry* last = nullptr);

    // The data check: the missing other half of a stored transfer half, with
    // its balance, and the entries after it shifted. False when a statement failed.
    bool restorePartner(const Entry& half) { return insertPartner(half, -half.amount()); }

    // The checks of a new entry (stored null) or of a change, in the order the
    // user is told of them. known, when given, keeps what the catalogue said
    // of each code (a batch asks once per code).
    WriteResult check(const Entry& draft, const Entry* stored = nullptr, KnownCodes* known = nullptr);

    // A note holds what the column (Mark, 250) and every export format keep
    // exactly: at most kMostNoteLength characters (counted as the import
    // counts them), no control characters (a line break, a tab) and no space
    // at either end, which a text file, a web page or a workbook would drop
    // or change on the way out and back. A note that breaks a rule is refused
    // when it is new or changed; one stored before stays editable.
    static constexpr int kMostNoteLength = 250;
    // The message for a note that breaks a rule; empty when it may be stored.
    static QString noteProblem(const QString& note);
    // A note the program makes from other text (a bill's payee and goods, a
    // note of an older file): control characters as spaces, cut to the bound
    // at a whole character, no space at either end.
    static QString fittedNote(const QString& text);

    // --- a new entry --------------------------------------------------------
    // What a new entry starts with: the next number, the date, category and
    // account of the last entry written (while they are in use), today's date
    // before the first.
    Entry proposal();
    // The draft with another category: the counting flag from the category
    // (transfers from the member's choice), a non-transfer loses its other
    // account, and the amount moves to the category's side. A transfer
    // without another account takes previousCounterpart.
    Entry withCategory(const Entry& draft, const QString& category, const QString& previousCounterpart = QString());
    const Entry& lastPosted() const { return lastPosted_; }
    // The last write was a new entry that changed no other stored row: not a
    // transfer, and no later entry of its account whose balance moved. A view
    // that keeps the new row as written then shows what a re-read would.
    bool lastPostStoodAlone() const { return lastPostStoodAlone_; }
    // The insert command starts a new entry in the selected tree node.
    void setDefaultAccount(const QString& code) { lastPosted_.account = code; }
    void setDefaultCategory(const QString& code) { lastPosted_.category = code; }

    // --- balances -------------------------------------------------------------
    // The Balance of the latest entry of the account before (date, number), 0 when none.
    Money balanceBefore(const QString& account, const QDate& date, qint64 number);
    // Adds delta to every entry of the account after (date, number) and to the
    // account's balance. Inside a unit of work; false when a statement failed.
    bool balanceShift(const QString& account, const QDate& date, Money delta, qint64 number, int* moved = nullptr);
    // The running balance an entry of that amount will have at that position.
    // While stored is being changed the stored balances still hold its amount
    // (and its old partner's) from its old position on: they are not counted.
    Money entryBalance(const QString& account, const QDate& date, Money amount, qint64 number,
                       const Entry* stored = nullptr);

    // In use (not retired) in the member's catalogue: an account, a category
    // (expense or income, with the shared transfer members).
    bool isLiveAccount(const QString& code);
    bool isLiveCategory(const QString& code);
    // The category's counting flag; true when the category is not known.
    bool countsByDefault(const QString& category);
    // The next free entry number of the member.
    qint64 nextEntryNumber();

    // The message of a change or delete that found its entry changed.
    static QString staleMessage();

signals:
    // Entries were written: every open view of them reads them again.
    void entriesChanged();

private:
    // The stored entry (and its partner) still hold what the caller read.
    bool storedAsRead(const Entry& stored, bool* failed);
    bool insertRow(const Entry& e);
    // A transfer's other half, and shift added to the entries after it.
    bool insertPartner(const Entry& e, Money shift);

    Entry lastPosted_;
    bool lastPostStoodAlone_ = false;
};
