#pragma once
// The "节日设置" grid's edit buffer and the ReminderBook: a new row starts
// from the book's proposal, a new day typed for a switched-on reminder starts
// its series there, and leaving a row hands the typed reminder to the book.
// A refusal shows the book's message and keeps what was typed. QtCore only.

#include "reminders.h"
#include "servicewriter.h"

#include <QObject>
#include <QVariant>

class ReminderBook;

class ReminderEditor : public QObject, public ServiceWriter {
public:
    ReminderEditor(ReminderBook& book, RecordSet* rs, QObject* parent = nullptr);
    ~ReminderEditor() override;

    // What the 启用 check box writes into AlertDate: the due date when it is
    // ticked (the series counts from there), NULL when it is unticked.
    static QVariant switchedOn(const RecordSet& rs, bool on);
    // The reminder in the record set's current row: as typed, or as it was read.
    static Reminder reminderOf(const RecordSet& rs, bool asRead);

    void fillNewRow(RecordSet& rs) override;
    bool writeRow(RecordSet& rs) override;
    bool deleteRow(RecordSet& rs) override;

private:
    void fieldChanged(RecordSet& rs, const QString& field);

    ReminderBook& book_;
    int ownChanges_ = 0; // the editor's own changes of the row do not count as the user's
};
