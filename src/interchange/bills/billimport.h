#pragma once
// Turns a payment bill into proposed ledger entries of the current user, and
// posts the ones the user keeps.
//
// - 支出 is an expense, 收入 an income; closed and failed trades are skipped.
// - A full refund cancels its payment and neither is booked. A partial refund
//   is booked as the payment's net amount, and the note says so.
// - Neutral rows (不计收支, "/") become transfers when both accounts are known
//   through the payment-method mapping; otherwise they wait for the user.
// - A fee written in the note ("服务费¥0.10") is an expense of its own.
// - Rows of a kind the import does not know are listed as "未识别".
// - An order number already imported, or a hand-typed entry with the same
//   date, account and amount, leaves the row unticked as a duplicate.

#include "billmemory.h"
#include "billreader.h"
#include "importsummary.h"
#include "money.h"

#include <QDate>
#include <QHash>
#include <QMultiHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class DataModule;

enum class BillEntryKind { Expense, Income, Transfer, Undecided, Unknown };

struct BillEntry {
    int line = 0;                 // the bill's line
    bool ticked = true;
    BillEntryKind kind = BillEntryKind::Expense;
    QDate date;
    Money amount;                 // positive
    QString account;              // TypeID of the account (the paying one for a transfer)
    QString category;             // TypeID of the category; empty for transfers
    QString other;                // transfer: the receiving account
    QString note;
    QString payee;
    QString method;               // payment method naming account
    QString otherMethod;          // transfer: the method naming other
    QString orderNo;              // remembered when imported
    QString finding;              // why unticked, or how a refund was booked
    bool fee = false;             // a fee split off its row
    bool duplicate = false;       // its order number was imported before
    // What the category rules look at, and the category they gave: while the
    // entry still has it, a changed rule may choose again.
    QString ruleKind, rulePayee, ruleProduct;
    QString ruleCategory;
};

// A row of the bill that is not proposed, with why: the reader's unreadable
// rows and the rows the plan leaves out alike.
using SkippedBillRow = UnreadableBillRow;

struct BillPlan {
    BillSource source = BillSource::Alipay;
    QList<BillEntry> entries;
    QList<SkippedBillRow> skipped;
    QStringList methods;          // payment methods of the bill, in order of appearance
    // method → account: remembered, else the account of the same name or the
    // same last four digits
    QHash<QString, QString> accounts;
    int unreadable = 0;           // the first rows of skipped: rows the reader could not read
    // "date|account|in|out" of the entries typed by hand in the bill's period
    QSet<QString> handTyped;
    // "account|in|out" -> dates of the entries a bank statement booked whose
    // text names a payment service (the card side of a payment in the bill)
    QMultiHash<QString, QDate> statementHeld;
};

namespace BillImport {

// The proposal for a bill, with duplicates found against the database.
// matchLedger looks up the hand-typed entries and the card payments a
// statement booked in the bill's period; a bank statement, which matches its
// rows to stored entries one by one, leaves it out.
BillPlan plan(DataModule& dm, const Bill& bill, const BillMemory& memory, bool matchLedger = true);

// The account a payment method names: the account of the same name ("余额宝"),
// of the same name without the card number ("招商银行储蓄卡(1234)" for
// "招商银行储蓄卡"), or the one account with the same last four digits
// ("招行1234"). Empty when none or more than one fits.
QString accountNamed(const QString& method, const QList<QPair<QString, QString>>& accounts);

// Chooses the categories again after the rules changed, for the entries
// whose category is still the one the rules gave.
void applyRules(DataModule& dm, BillPlan& plan, const BillMemory& memory);

// Applies the method mapping again after the user changed it (entries whose
// account came from a method; a transfer becomes decided when both sides are known).
void applyAccounts(BillPlan& plan, const QHash<QString, QString>& accounts);

// Why a ticked entry cannot be posted; empty when it can.
QString problem(DataModule& dm, const BillEntry& e);
// The ticked entries in date order (entry numbers then follow the dates, as
// if typed in turn); empty with *message set when one of them cannot be
// booked. rowProblem names the row: "帐单第%1行：%2。".
QList<BillEntry> tickedInDateOrder(DataModule& dm, const QList<BillEntry>& entries, const QString& rowProblem,
                                   QString* message);

struct Result {
    bool ok = false;
    int imported = 0;
    QString message;       // when not ok
    ImportSummary summary; // booked, skipped and not importable rows with why
    bool logWritten = false;
};

// Posts the ticked entries in one unit of work, remembers the mapping, the
// payees' categories and the order numbers, and writes the log (an import
// that books nothing leaves the last log as it was). Nothing is
// written when an entry is not complete or a statement fails.
Result commit(DataModule& dm, const BillPlan& plan, const QHash<QString, QString>& accounts,
              const QString& logPath);

// Writes the entries into the ledger as the posting rules would (running
// balances, account balances, transfer partners), inside the caller's unit of
// work: the rows first, then one balance pass per touched account from its
// earliest new entry. Returns the entry numbers, or an empty list when a
// statement failed. The one place a shared batch poster takes over.
QList<qint64> postEntries(DataModule& dm, const QList<BillEntry>& entries);

// Remembers each payee's category from the booked entries (the last one of a
// payee wins), one write per payee, inside the caller's unit of work.
bool rememberPayees(DataModule& dm, const QList<BillEntry>& booked);

QString kindText(BillEntryKind k);

// The entries a bank statement booked between two dates (member, first, last):
// the card side of payments a bill may hold as well.
QString statementHeldQuery();

} // namespace BillImport
