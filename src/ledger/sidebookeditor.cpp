#include "sidebookeditor.h"

#include "datamodule.h"
#include "ledgerrules.h"
#include "rowvalues.h"
#include "sidebook.h"

SideBookEditor::SideBookEditor(LedgerRules& owner, RecordSet* rs, SideBook& book)
    : RecordSetRules(owner, rs), ServiceWriter(*owner.dataModule(), rs, [this](RecordSet& r, const QString& f) { requestFocus(r, f); }), book_(book)
{
    rs->afterInsert = [this](RecordSet& r) {
        setUndo(true);
        setGridEditing(r, true);
        requestFocus(r, SideBookRow::fName);
    };
    rs->afterEdit = [this](RecordSet& r) { requestFocus(r, SideBookRow::fName); };
}

SideBookRow SideBookEditor::rowOf(const RecordSet& rs, bool asRead) const
{
    const RowValues v(rs, asRead);
    SideBookRow row;
    row.number = v.integer(SideBookRow::fNumber);
    row.name = v.text(SideBookRow::fName);
    row.group = v.text(SideBookRow::fGroup);
    for (const QString& field : book_.book().details)
        row.details << v.text(field);
    return row;
}

void SideBookEditor::fillNewRow(RecordSet& rs)
{
    OwnChange own(ownChanges_);
    const SideBookRow row = book_.proposal();
    rs.setValue(SideBookRow::fNumber, row.number);
    if (!row.group.isEmpty())
        rs.setValue(SideBookRow::fGroup, row.group);
    rs.setValue(QStringLiteral("UserID"), user());
}

bool SideBookEditor::writeRow(RecordSet& rs)
{
    OwnChange own(ownChanges_);
    SideBookRow row = rowOf(rs, false);
    const SideBook::Ask ask = [this](const QString& question) {
        return dm_->messages()->show(QStringLiteral("提示"), question, MsgIcon::Question, MsgButtons::OkCancel)
               == MsgAnswer::Ok;
    };
    const WriteResult result =
        rs.state() == RecordSet::Insert ? book_.add(row, ask) : book_.change(rowOf(rs, true), row, ask);
    if (!settle(rs, result))
        return false;
    rs.setValue(SideBookRow::fNumber, row.number);
    setUndo(false);
    return true;
}

bool SideBookEditor::deleteRow(RecordSet& rs) { return settle(rs, book_.remove(rowOf(rs, true))); }
