#pragma once
// The ledger grid's edit buffer and the Ledger: a new row starts from the
// ledger's proposal, a change of category takes the ledger's consequences,
// and leaving a row hands the typed entry to the ledger. A refusal shows the
// ledger's message and puts the cursor in the field at fault, keeping what
// was typed; an entry someone else changed meanwhile is dropped and the view
// read again.

#include "entry.h"
#include "recordsetrules.h"
#include "rowwriter.h"

class Ledger;

class EntryEditor : public RecordSetRules, public RowWriter {
public:
    EntryEditor(LedgerRules& owner, RecordSet* rs, Ledger& ledger);
    ~EntryEditor() override;

    // The entry being changed as it was read, while one is (valid() false otherwise).
    const Entry* stored() const { return storedValid_ ? &stored_ : nullptr; }

    // The entry in the record set's current row (or edit buffer).
    static Entry entryOf(const RecordSet& rs);

    void fillNewRow(RecordSet& rs) override;
    bool writeRow(RecordSet& rs) override;
    bool deleteRow(RecordSet& rs) override;

protected:
    // Keeps the owner's ledgerCellEditing with the grid's mode.
    void setGridEditing(RecordSet& rs, bool on) override;

private:
    void rowInserted(RecordSet& rs);  // typing a new entry starts
    void editStarted(RecordSet& rs);  // keeps the stored values of the entry
    void fieldChanged(RecordSet& rs, const QString& field);
    void categoryChanged(RecordSet& rs);
    void includedChanged(RecordSet& rs);
    void setAmountColumns(const QString& category);
    // The ledger found the entry changed by someone else: say so, drop what
    // was typed, read the view again.
    void dropStale(RecordSet& rs, const QString& message);

    Ledger& ledger_;
    Entry stored_;
    bool storedValid_ = false;
    bool proposing_ = false; // a new row takes the ledger's proposal
};
