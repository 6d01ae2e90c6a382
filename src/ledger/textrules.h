#pragma once
// What a typed text may hold so that every way out and back (the table's
// column, a text file, a web page, a workbook) keeps it exactly: no more
// characters than its column is declared with (counted as an import counts
// them), no control characters (a line break, a tab) and no space at either
// end, which the exports would drop or change. A refusal names the field by
// the caption the user sees. A value stored before, and not changed, stays
// as it is: a row of an older file remains editable.

#include "writeresult.h"

#include <QList>
#include <QString>

namespace TextRules {

// The message for a text a field of at most `most` characters may not hold;
// empty when it may be stored. most 0: no bound on the length.
QString problem(const QString& text, const QString& caption, int most);
// Only the length: for a text kept as markup (a notebook page), where line
// breaks and spaces belong to the text.
QString lengthProblem(const QString& text, const QString& caption, int most);

struct Field {
    QString column;  // the stored column; its declared length is the bound
    QString caption; // the field as the user sees it
    QString text;
    const QString* stored = nullptr; // the value as read; equal text is not checked again
};
// The first field in order whose text breaks a rule, refused with its column.
WriteResult check(const QString& table, const QList<Field>& fields);

} // namespace TextRules
