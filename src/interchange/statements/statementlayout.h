#pragma once
// What the program sees in a statement before the user is asked: the title
// row (below any header block of bank, card and period), the meaning of each
// column proposed by its title, the date and amount forms of the first rows,
// the data rows (above any summary footer), and a name for the mapping
// ("招商银行储蓄卡") with the card's last four digits from the header.

#include "statementfile.h"
#include "statementmapping.h"

namespace StatementLayout {

struct Found {
    int titleRow = -1;          // index into the table's rows; -1 when none was found
    int first = -1, last = -1;  // the data rows, inclusive
    QDate periodEnd;            // the statement's last day (header or rows); for dates without a year
    StatementMapping mapping;   // proposed (no account)
};

Found find(const StatementTable& table);

// The data rows the mapping reads in this table: from below the title row to
// the last row whose date reads (a footer of totals ends the statement).
void settleRows(const StatementTable& table, Found* found);

// A title as compared: no spaces, full-width brackets made plain.
QString titleKey(QString title);
StatementField fieldOfTitle(const QString& title);

} // namespace StatementLayout
