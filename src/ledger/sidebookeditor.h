#pragma once
// A side-book grid's edit buffer and its SideBook: a new row starts from the
// book's proposal, and leaving a row hands the typed row to the book, which
// may ask about a name already in the book. A refusal shows the book's
// message and puts the cursor in the field at fault, keeping what was typed.

#include "recordsetrules.h"
#include "servicewriter.h"
#include "sidebookrow.h"

class SideBook;

class SideBookEditor : public RecordSetRules, public ServiceWriter {
public:
    SideBookEditor(LedgerRules& owner, RecordSet* rs, SideBook& book);

    SideBook& book() const { return book_; }

    void fillNewRow(RecordSet& rs) override;
    bool writeRow(RecordSet& rs) override;
    bool deleteRow(RecordSet& rs) override;

private:
    // The row in the record set's current row: as typed, or as it was read.
    SideBookRow rowOf(const RecordSet& rs, bool asRead) const;

    SideBook& book_;
};
