#include "remindereditor.h"

#include "ownchange.h"
#include "reminderbook.h"
#include "rowvalues.h"

ReminderEditor::ReminderEditor(ReminderBook& book, RecordSet* rs, QObject* parent)
    : QObject(parent), ServiceWriter(book.dataModule(), rs), book_(book)
{
    rs->onFieldChange = [this](RecordSet& r, const QString& field) { fieldChanged(r, field); };
}

ReminderEditor::~ReminderEditor()
{
    // A later main window's editor may have taken the record set over already.
    if (written() && written()->writer() == this)
        written()->onFieldChange = nullptr;
}

QVariant ReminderEditor::switchedOn(const RecordSet& rs, bool on)
{
    return on ? rs.value(ReminderBook::fDue) : QVariant();
}

Reminder ReminderEditor::reminderOf(const RecordSet& rs, bool asRead)
{
    const RowValues v(rs, asRead);
    Reminder r;
    r.id = v.integer(ReminderBook::fNumber);
    r.due = v.date(ReminderBook::fDue);
    r.text = v.text(ReminderBook::fText);
    r.repetition = Repetition::asTyped(v.code(ReminderBook::fUnit, -1), v.code(ReminderBook::fSpan, 0));
    r.since = v.date(ReminderBook::fSince);
    return r;
}

void ReminderEditor::fillNewRow(RecordSet& rs)
{
    OwnChange own(ownChanges_);
    const Reminder r = book_.proposal();
    rs.setValue(ReminderBook::fNumber, r.id);
    rs.setValue(QStringLiteral("UserID"), book_.user());
    rs.setValue(ReminderBook::fDue, r.due);
    rs.setValue(ReminderBook::fUnit, int(r.repetition.unit()));
    rs.setValue(ReminderBook::fSpan, r.repetition.span());
    rs.setValue(ReminderBook::fSince, r.since);
}

void ReminderEditor::fieldChanged(RecordSet& rs, const QString& field)
{
    if (ownChanges_)
        return;
    OwnChange own(ownChanges_);
    // A new due date typed by the user starts the series of a switched-on
    // reminder again there.
    if (field.compare(ReminderBook::fDue, Qt::CaseInsensitive) == 0 && rs.date(ReminderBook::fSince).isValid())
        rs.setValue(ReminderBook::fSince, rs.value(ReminderBook::fDue));
}

bool ReminderEditor::writeRow(RecordSet& rs)
{
    OwnChange own(ownChanges_);
    Reminder r = reminderOf(rs, false);
    const WriteResult result = rs.state() == RecordSet::Insert ? book_.add(r) : book_.change(reminderOf(rs, true), r);
    if (!settle(rs, result))
        return false;
    rs.setValue(ReminderBook::fNumber, r.id);
    return true;
}

bool ReminderEditor::deleteRow(RecordSet& rs) { return settle(rs, book_.remove(reminderOf(rs, true))); }
