#pragma once
// Turns a bank statement's rows into proposed ledger entries of the current
// member, in the payment-bill import's form so that its preview and its
// category rules serve both, and posts the ones the member keeps.
//
// A row is left unticked when it is already in the ledger:
// - the same row imported before: its key is made of the account, date,
//   amount, balance and texts, and of how many identical rows came before
//   it in the file, so two genuine identical rows of one day both stay;
// - the card side of a payment an Alipay or WeChat bill already booked
//   ("已由账单导入"): the bank's text names the service, the amount is the
//   same, the dates are at most two days apart;
// - a transfer already booked from the other account's statement (a credit
//   card repaid from a debit card is one transfer, whichever comes first);
// - an entry typed by hand with the same date, account and amount.

#include "billimport.h"
#include "statementlayout.h"
#include "statementmemory.h"

#include <QHash>

class DataModule;

struct StatementPlan {
    BillPlan bill;                   // the entries as the preview shows them; orderNo is the row's key
    StatementMapping mapping;
    QHash<QString, qint64> matched;  // row key -> the entry that already holds the row
};

namespace StatementImport {

// The finding of a row the ledger already holds from a bill.
QString billMatchText();

StatementPlan plan(DataModule& dm, const StatementRows& rows, const StatementMapping& mapping,
                   const BillMemory& billMemory, const StatementMemory& memory);

// Posts the ticked entries through the ledger's batch in one unit of work,
// remembers the rows (booked and matched), the mapping with the account
// chosen for it and the counterparts' categories, and writes the log.
// Nothing is written when an entry is not complete or a statement fails.
BillImport::Result commit(DataModule& dm, const StatementPlan& plan, const BillPlan& reviewed,
                          const QHash<QString, QString>& accounts, const QString& logPath);

} // namespace StatementImport
