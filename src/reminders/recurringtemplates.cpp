#include "recurringtemplates.h"

#include "datamodule.h"
#include "keyedrow.h"
#include "ledger.h"

namespace {
const QString kTable = QStringLiteral("AC_Recur");
} // namespace

RecurringTemplates::RecurringTemplates(DataModule& dm, int user, QObject* parent)
    : MemberService(dm, user, parent)
{
}

KeyedRow RecurringTemplates::keyed(const RecurringTemplate& t) const
{
    const Repetition& rep = t.repetition;
    KeyedRow k(kTable, user(), t.id);
    k.set(fNext, t.next)
        .set(fFirst, t.first)
        .set(fUnit, rep.hasKnownUnit() ? QVariant(int(rep.unit())) : QVariant())
        .set(fSpan, rep.span())
        .set(fEnd, t.end)
        .set(fTimes, t.times)
        .set(fDone, t.done)
        .set(fAccount, t.account)
        .set(fCategory, t.category)
        .set(fRelate, t.relate)
        .set(fIn, QVariant::fromValue(t.in))
        .set(fOut, QVariant::fromValue(t.out))
        .set(fMark, t.mark)
        .set(fAutoPost, t.autoPost)
        .set(fEnabled, t.enabled);
    return k;
}

WriteResult RecurringTemplates::check(const RecurringTemplate& t, const RecurringTemplate* stored) const
{
    // The note becomes each occurrence's note: the ledger's rule, checked
    // here so that no occurrence is refused later. An older template's note
    // that stays as it was is fitted when it is posted.
    if (!stored || stored->mark != t.mark) {
        const QString problem = Ledger::noteProblem(t.mark);
        if (!problem.isEmpty())
            return WriteResult::refused(problem, fMark);
    }
    const Repetition& rep = t.repetition;
    if (rep.span() < 1)
        return WriteResult::refused(QStringLiteral("间隔必须是大于零的整数，请重新输入！"), fSpan);
    if (!rep.hasKnownUnit() || rep.unit() < Repetition::Days || rep.unit() > Repetition::Years)
        return WriteResult::refused(QStringLiteral("单位必须是天、周、月或年，请重新选择！"), fUnit);
    if (t.times < 0)
        return WriteResult::refused(QStringLiteral("次数不能为负，请重新输入！"), fTimes);
    return WriteResult::done();
}

WriteResult RecurringTemplates::add(RecurringTemplate& t)
{
    const WriteResult checked = check(t, nullptr);
    if (!checked)
        return checked;
    DataModule::Work work(dm_);
    RecurringTemplate n = t;
    n.id = KeyedRow::nextId(dm_, kTable, user());
    n.done = 0;
    n.next = n.occurrence(0);
    n.enabled = n.enabled && n.next.isValid();
    const bool ok = dm_.exec(
        QStringLiteral("INSERT INTO AC_Recur (ID, NextDate, FirstDate, Type, Span, EndDate, Times, Done, TypeID, "
                       "TypeID2, RelateTypeID, InAmount, OutAmount, Mark, AutoPost, Enabled, UserID) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {n.id, n.next.isValid() ? QVariant(n.next) : QVariant(), n.first, int(n.repetition.unit()), n.repetition.span(),
         n.end.isValid() ? QVariant(n.end) : QVariant(), n.times, n.account, n.category, n.relate, n.in.raw(),
         n.out.raw(), n.mark, n.autoPost, n.enabled, user()});
    if (!ok || !work.commit())
        return WriteResult::failed();
    t = n;
    emit changed();
    return WriteResult::done();
}

WriteResult RecurringTemplates::change(const RecurringTemplate& stored, RecurringTemplate& t)
{
    const WriteResult checked = check(t, &stored);
    if (!checked)
        return checked;
    RecurringTemplate n = t;
    n.next = n.occurrence(n.done);
    if (!n.next.isValid())
        n.enabled = false;
    const WriteResult written = keyed(n).update(dm_, keyed(stored));
    if (!written)
        return written;
    t = n;
    emit changed();
    return WriteResult::done();
}

WriteResult RecurringTemplates::remove(const RecurringTemplate& stored)
{
    const WriteResult removed = keyed(stored).remove(dm_);
    if (removed)
        emit changed();
    return removed;
}
