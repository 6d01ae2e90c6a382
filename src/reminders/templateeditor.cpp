#include "templateeditor.h"

#include "recurringtemplates.h"
#include "rowvalues.h"

TemplateEditor::TemplateEditor(RecurringTemplates& templates, RecordSet* rs, QObject* parent)
    : QObject(parent), ServiceWriter(templates.dataModule(), rs), templates_(templates)
{
}

RecurringTemplate TemplateEditor::templateOf(const RecordSet& rs, bool asRead)
{
    using T = RecurringTemplates;
    const RowValues v(rs, asRead);
    RecurringTemplate t;
    t.id = v.integer(T::fNumber);
    t.first = v.date(T::fFirst);
    t.next = v.date(T::fNext);
    t.end = v.date(T::fEnd);
    t.repetition = Repetition::asTyped(v.code(T::fUnit, -1), v.code(T::fSpan, 0));
    // No count given is no limit.
    t.times = v.code(T::fTimes, 0);
    t.done = int(v.integer(T::fDone));
    t.account = v.text(T::fAccount);
    t.category = v.text(T::fCategory);
    t.relate = v.text(T::fRelate);
    t.mark = v.text(T::fMark);
    t.in = v.money(T::fIn);
    t.out = v.money(T::fOut);
    t.autoPost = v.flag(T::fAutoPost);
    t.enabled = v.flag(T::fEnabled);
    return t;
}

bool TemplateEditor::writeRow(RecordSet& rs)
{
    RecurringTemplate t = templateOf(rs, false);
    const WriteResult result =
        rs.state() == RecordSet::Insert ? templates_.add(t) : templates_.change(templateOf(rs, true), t);
    if (!settle(rs, result))
        return false;
    rs.setValue(RecurringTemplates::fNumber, t.id);
    rs.setValue(RecurringTemplates::fNext, t.next.isValid() ? QVariant(t.next) : QVariant());
    rs.setValue(RecurringTemplates::fEnabled, t.enabled);
    return true;
}

bool TemplateEditor::deleteRow(RecordSet& rs) { return settle(rs, templates_.remove(templateOf(rs, true))); }
