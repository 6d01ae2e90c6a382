#pragma once
// The recurring-entry templates of a user (AC_Recur): what falls due, and
// the posting of due occurrences through the ledger rules (RecurringTemplates
// makes, changes and removes the templates).
//
// Occurrence n of a template (n = 0, 1, ...) falls on the n-th date of its
// series from FirstDate; Done counts the occurrences already dealt with, so
// the next one is occurrence Done, kept in NextDate. A template ends after
// Times occurrences (0: no limit) or after EndDate (NULL: no end); an ended
// or switched-off template is never due.

#include "money.h"
#include "repetition.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>


class DataModule;
class LedgerRules;

struct RecurringTemplate {
    qint64 id = 0;
    QDate first;
    QDate next;
    QDate end;
    Repetition repetition{Repetition::Months, 1};
    int times = 0;
    int done = 0;
    QString account, category, relate, mark;
    Money in, out;
    bool autoPost = false;
    bool enabled = true;

    // Date of occurrence n; invalid past the end or the count.
    QDate occurrence(int n) const;
};

struct Occurrence {
    qint64 templateId = 0;
    int index = 0; // the template's occurrence number
    QDate date;
    QString account, category, relate, mark;
    Money in, out;
    bool autoPost = false;
    Money amount() const { return in - out; }
};

namespace RecurringEntries {

// The user's templates, by ID.
QList<RecurringTemplate> templates(DataModule& dm, int user);
bool find(DataModule& dm, int user, qint64 id, RecurringTemplate* out);

// Every occurrence on or before upTo of the switched-on templates, by date,
// then template. At most `perTemplate` of one template are listed.
QList<Occurrence> due(DataModule& dm, int user, const QDate& upTo, int perTemplate = 400);

// Posts the occurrences as ledger entries with their own dates through the
// entries record set and its rules, all in one unit of work, and moves each
// template on past its last posted occurrence (earlier occurrences that were
// left out are skipped). Nothing is kept when one of them is refused.
// `step` (optional) is called after each occurrence is written, for a
// progress window; the views hear of the entries once, after the commit.
bool post(LedgerRules& rules, const QList<Occurrence>& occurrences, const std::function<void()>& step = {});

} // namespace RecurringEntries
