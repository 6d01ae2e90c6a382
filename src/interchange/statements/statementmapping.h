#pragma once
// What each column of a bank statement means and how its dates and amounts
// are written, and the rows read through it. A mapping is remembered per
// member under its name (StatementMemory) and found again by the title row.

#include "money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

enum class StatementField {
    Ignore, Date, Summary, Counterpart, Income, Expense, Amount, Direction, Balance, Currency, Note
};

// yyyy-MM-dd (also yyyy-M-d), yyyyMMdd, yyyy/M/d, MM/dd (also MM-dd, MMdd)
// with the year taken from the statement's period.
enum class DateForm { Iso, Compact, Slash, MonthDay };

// "1,234.00" and "-1,234.00"; "(1,234.00)" for an amount out; whole 分.
enum class AmountForm { Signed, Parenthesised, Fen };

struct StatementMapping {
    QString name;                 // "招商银行储蓄卡"
    QStringList titles;           // the title row, as titleKey() gives it
    QList<StatementField> fields; // per column
    DateForm dateForm = DateForm::Iso;
    AmountForm amountForm = AmountForm::Signed;
    bool positiveIsOut = false;   // a credit card's statement: a positive amount is spent
    QString account;              // TypeID of the account the statement belongs to
    QString cardNo;               // the card's last four digits, when the file names them

    int column(StatementField f) const { return fields.indexOf(f); }
    // What the import needs: a date and an amount (one column, or income and expense).
    QString missing() const;
};

struct StatementRow {
    int line = 0;
    QDate date;
    Money amount;                 // in positive, out negative
    Money balance;
    bool hasBalance = false;
    QString summary, counterpart, note, currency;
    QString text;                 // the cells as read, for the log
};

struct RefusedStatementRow {
    int line = 0;
    QString text;
    QString reason;
};

struct StatementRows {
    QList<StatementRow> rows;
    QList<RefusedStatementRow> refused;
};


namespace StatementParse {

// The statement's rows first..last (indexes into rows, inclusive) through
// the mapping. A row that cannot be read whole (cut short, no date, an
// amount that is not one) is refused with its reason, never read in part.
StatementRows rows(const QList<QStringList>& rows, const QList<int>& lines, int first, int last,
                   const StatementMapping& m, const QDate& periodEnd);

bool date(const QString& text, DateForm form, const QDate& periodEnd, QDate* out);
// An amount as the form writes it; "¥", "元", "CNY", "RMB", spaces and a
// leading "+" are no part of it. Thousands separators must group by three.
bool amount(const QString& text, AmountForm form, Money* out);

QString fieldName(StatementField f);
QString dateFormName(DateForm f);
QString amountFormName(AmountForm f);

} // namespace StatementParse
