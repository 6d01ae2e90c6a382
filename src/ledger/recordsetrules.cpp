#include "recordsetrules.h"

#include "datamodule.h"
#include "ledgerrules.h"

RecordSetRules::RecordSetRules(LedgerRules& owner, RecordSet* rs)
    : owner_(owner), dm_(owner.dataModule()), ownChanges_(owner.ownChanges_), rs_(rs)
{
    rs->beforeScroll = [this](RecordSet& r) { leaveCellEditing(r); };
    rs->afterCancel = [this](RecordSet&) { setUndo(false); };
}

RecordSetRules::~RecordSetRules()
{
    if (!rs_)
        return; // the data module went first
    rs_->afterInsert = nullptr;
    rs_->afterEdit = nullptr;
    rs_->beforeScroll = nullptr;
    rs_->afterCancel = nullptr;
    rs_->onFieldChange = nullptr;
}

void RecordSetRules::setGridEditing(RecordSet& rs, bool on) { emit owner_.gridEditing(&rs, on); }

void RecordSetRules::setUndo(bool on)
{
    owner_.undoEnabled = on;
    owner_.deleteShortcut = !on;
    emit owner_.undoAvailable(on);
    emit owner_.deleteShortcutChanged(!on);
}

bool RecordSetRules::refuse(RecordSet& rs, const QString& message, const QString& field)
{
    dm_->messages()->show(QStringLiteral("提示"), message, MsgIcon::Information);
    requestFocus(rs, field);
    return false;
}

void RecordSetRules::requestFocus(RecordSet& rs, const QString& field) { emit owner_.focusColumn(&rs, field); }

qint64 RecordSetRules::user() const { return dm_->currentUserId(); }
