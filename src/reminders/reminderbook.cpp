#include "reminderbook.h"

#include "clock.h"
#include "datamodule.h"
#include "keyedrow.h"
#include "textrules.h"

namespace {
const QString kTable = QStringLiteral("AC_Alert");
} // namespace

ReminderBook::ReminderBook(DataModule& dm, int user, QObject* parent) : MemberService(dm, user, parent) {}

Reminder ReminderBook::proposal()
{
    Reminder r;
    // A proposal only: a new reminder takes its number again inside its unit of work.
    r.id = Reminders::nextId(dm_, user());
    r.due = Clock::today();
    r.repetition = Repetition(Repetition::Years, 1);
    r.since = r.due;
    return r;
}

KeyedRow ReminderBook::keyed(const Reminder& reminder) const
{
    const Repetition& rep = reminder.repetition;
    KeyedRow k(kTable, user(), reminder.id);
    k.set(fDue, reminder.due)
        .set(fText, reminder.text)
        .set(fUnit, rep.hasKnownUnit() ? QVariant(int(rep.unit())) : QVariant())
        .set(fSpan, rep.span())
        .set(fSince, reminder.since);
    return k;
}

WriteResult ReminderBook::check(const Reminder& reminder, const Reminder* stored) const
{
    if (!reminder.due.isValid())
        return WriteResult::refused(QStringLiteral("日期不能为空！"), fDue);
    if (reminder.text.trimmed().isEmpty())
        return WriteResult::refused(QStringLiteral("说明不能为空！"), fText);
    const WriteResult bounded =
        TextRules::check(kTable, {{fText, QStringLiteral("说明"), reminder.text, stored ? &stored->text : nullptr}});
    if (!bounded)
        return bounded;
    if (reminder.repetition.span() < 1)
        return WriteResult::refused(QStringLiteral("间隔必须是大于零的整数，请重新输入！"), fSpan);
    if (!reminder.repetition.hasKnownUnit())
        return WriteResult::refused(QStringLiteral("单位不是有效的重复方式，请重新选择！"), fUnit);
    return WriteResult::done();
}

WriteResult ReminderBook::add(Reminder& reminder)
{
    const WriteResult checked = check(reminder, nullptr);
    if (!checked)
        return checked;
    DataModule::Work work(dm_);
    Reminder r = reminder;
    r.id = Reminders::nextId(dm_, user());
    if (!keyed(r).insert(dm_) || !work.commit())
        return WriteResult::failed();
    reminder = r;
    emit changed();
    return WriteResult::done();
}

WriteResult ReminderBook::change(const Reminder& stored, const Reminder& reminder)
{
    const WriteResult checked = check(reminder, &stored);
    if (!checked)
        return checked;
    const WriteResult written = keyed(reminder).update(dm_, keyed(stored));
    if (written)
        emit changed();
    return written;
}

WriteResult ReminderBook::remove(const Reminder& stored)
{
    const WriteResult removed = keyed(stored).remove(dm_);
    if (removed)
        emit changed();
    return removed;
}
