#pragma once
// How the ledger, plan and fulfilment fields are shown and typed: money with
// thousands separators and two decimals (an empty cell for the unused side of
// an entry), dates in the short form "2008-3-7" typed in any of the forms
// Dates::parse reads, whatever the regional settings, plan months, fulfilment
// percentages. Refusals leave the field as it was and say why in *error,
// naming the field by its caption.

#include "money.h"

#include <QDate>
#include <QString>
#include <QVariant>

class DataModule;
class RecordSet;

namespace FieldRules {

// Installs the get-text and set-text hooks on entries, plan and fulfilment.
void install(DataModule* dm);

// Money display: "1,234.50"; with emptyWhenZero an amount below 0.01 shows "".
QString moneyText(Money m, bool emptyWhenZero);
// Money entry: empty text is 0; refuses non-numbers and values outside
// [low, high], naming the field by its caption.
bool parseMoney(const QString& text, const QString& caption, qint64 low, qint64 high, Money* out, QString* error);
// Date entry: every form Dates::parse reads; a half-typed date ("2008-3") is refused.
bool parseDate(const QString& text, const QString& caption, QDate* out, QString* error);
// Fulfilment display: 85.5 -> "85.50%".
QString percentText(double v);

// A stored money value as the record sets hold it (Money, or raw 1/10000 integer).
Money toMoney(const QVariant& v);

} // namespace FieldRules
