#include "entryeditor.h"

#include "datamodule.h"
#include "ledger.h"
#include "ledgerrules.h"

EntryEditor::EntryEditor(LedgerRules& owner, RecordSet* rs, Ledger& ledger) : RecordSetRules(owner, rs), ledger_(ledger)
{
    rs->setWriter(this);
    rs->afterInsert = [this](RecordSet& r) { rowInserted(r); };
    rs->afterEdit = [this](RecordSet& r) { editStarted(r); };
    rs->onFieldChange = [this](RecordSet& r, const QString& f) { fieldChanged(r, f); };
}

EntryEditor::~EntryEditor()
{
    if (recordSet() && recordSet()->writer() == this)
        recordSet()->setWriter(nullptr);
}

Entry EntryEditor::entryOf(const RecordSet& rs)
{
    Entry e;
    e.number = rs.integer(Entry::fNumber);
    e.date = rs.value(Entry::fDate).isNull() ? QDate() : rs.date(Entry::fDate);
    e.in = rs.money(Entry::fIn);
    e.out = rs.money(Entry::fOut);
    e.account = rs.text(Entry::fAccount);
    e.category = rs.text(Entry::fCategory);
    // A note never typed stays NULL, as the record set wrote it.
    e.note = rs.value(Entry::fNote).isNull() ? QString() : rs.text(Entry::fNote);
    e.counterpart = rs.text(Entry::fCounterpart);
    e.included = rs.boolean(Entry::fIncluded);
    e.balance = rs.money(Entry::fBalance);
    return e;
}

void EntryEditor::setGridEditing(RecordSet& rs, bool on)
{
    owner_.ledgerCellEditing = on;
    RecordSetRules::setGridEditing(rs, on);
}

void EntryEditor::setAmountColumns(const QString& category)
{
    owner_.inReadOnly = Entry::isExpense(category);
    owner_.outReadOnly = !owner_.inReadOnly;
}

// ---------------------------------------------------------------------------------
// Typing

void EntryEditor::fillNewRow(RecordSet& rs)
{
    OwnChange own(ownChanges_);
    const Entry e = ledger_.proposal(); // with its category's consequences
    rs.setValue(Entry::fNumber, e.number);
    rs.setValue(Entry::fDate, e.date);
    if (!e.category.isEmpty()) {
        proposing_ = true;
        rs.setValue(Entry::fCategory, e.category);
        proposing_ = false;
    }
    rs.setValue(Entry::fIncluded, e.included);
    if (!e.account.isEmpty())
        rs.setValue(Entry::fAccount, e.account);
    rs.setValue(Entry::fIn, QVariant::fromValue(Money()));
    rs.setValue(Entry::fOut, QVariant::fromValue(Money()));
    rs.setValue(Entry::fBalance, QVariant::fromValue(e.balance));
    rs.setValue(QStringLiteral("UserID"), ledger_.user());
}

void EntryEditor::rowInserted(RecordSet& rs)
{
    setUndo(true);
    setGridEditing(rs, true);
    requestFocus(rs, Entry::fDate);
    storedValid_ = false;
}

void EntryEditor::editStarted(RecordSet& rs)
{
    stored_ = entryOf(rs);
    storedValid_ = true;
    owner_.relateReadOnly = !stored_.isTransfer();
    setAmountColumns(stored_.category);
    emit owner_.columnStatesChanged();
    requestFocus(rs, Entry::fDate);
}

void EntryEditor::fieldChanged(RecordSet& rs, const QString& field)
{
    if (field.compare(Entry::fCategory, Qt::CaseInsensitive) == 0)
        categoryChanged(rs);
    else if (field.compare(Entry::fIncluded, Qt::CaseInsensitive) == 0)
        includedChanged(rs);
}

void EntryEditor::categoryChanged(RecordSet& rs)
{
    OwnChange own(ownChanges_);
    const QString c = rs.text(Entry::fCategory);
    if (c.isEmpty() || c == Entry::kSeparator)
        return;
    if (proposing_) { // the proposal came with the category's consequences
        owner_.relateReadOnly = !Entry::isTransfer(c);
        setAmountColumns(c);
        emit owner_.columnStatesChanged();
        return;
    }
    const Entry before = entryOf(rs);
    const Entry after = ledger_.withCategory(before, c, storedValid_ ? stored_.counterpart : QString());
    rs.setValue(Entry::fIncluded, after.included);
    if (after.counterpart != before.counterpart || !after.isTransfer())
        rs.setValue(Entry::fCounterpart, after.counterpart);
    if (after.in != before.in || after.out != before.out) {
        rs.setValue(Entry::fIn, QVariant::fromValue(after.in));
        rs.setValue(Entry::fOut, QVariant::fromValue(after.out));
    }
    owner_.relateReadOnly = !after.isTransfer();
    setAmountColumns(c);
    emit owner_.columnStatesChanged();
}

void EntryEditor::includedChanged(RecordSet& rs)
{
    // Ticking "统计" on a row without cell editing posts the entry at once.
    if (ownChanges_ || rs.state() != RecordSet::Edit || owner_.ledgerCellEditing)
        return;
    rs.post();
}

// ---------------------------------------------------------------------------------
// Writing

bool EntryEditor::writeRow(RecordSet& rs)
{
    OwnChange own(ownChanges_);
    Entry draft = entryOf(rs);
    const bool change = rs.state() == RecordSet::Edit && storedValid_;
    const WriteResult result = change ? ledger_.change(stored_, draft) : ledger_.post(draft);
    switch (result.outcome) {
    case WriteResult::Refused:
        return refuse(rs, result.message, result.field);
    case WriteResult::Stale:
        dropStale(rs, result.message);
        return false;
    case WriteResult::Failed:
        return false;
    case WriteResult::Done:
        break;
    }
    // What the ledger worked out, kept in the row until the view is read again.
    rs.setValue(Entry::fNumber, draft.number);
    rs.setValue(Entry::fCounterpart, draft.isTransfer() ? draft.counterpart : QString());
    rs.setValue(Entry::fBalance, QVariant::fromValue(draft.balance));
    rs.setValue(QStringLiteral("AbsAmount"), QVariant::fromValue(draft.amount().abs()));
    setUndo(false);
    storedValid_ = false;
    owner_.postedStandingEntry(!change && ledger_.lastPostStoodAlone() ? draft.number : 0);
    return true;
}

bool EntryEditor::deleteRow(RecordSet& rs)
{
    const WriteResult result = ledger_.remove(entryOf(rs));
    if (result.outcome == WriteResult::Stale)
        dropStale(rs, result.message);
    if (!result)
        return false;
    storedValid_ = false;
    return true;
}

void EntryEditor::dropStale(RecordSet& rs, const QString& message)
{
    dm_->messages()->show(QStringLiteral("提示"), message, MsgIcon::Warning);
    if (rs.isEditing())
        rs.cancel();
    storedValid_ = false;
    owner_.refreshViews();
}
