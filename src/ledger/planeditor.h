#pragma once
// The plan grid's edit buffer and the BudgetPlan: a new row starts from the
// plan's proposal, the columns a row may change follow its number, a target
// sum typed on row 1 is spread over its months, and leaving a row hands the
// typed row to the plan. A refusal shows the plan's message and puts the
// cursor in the field at fault, keeping what was typed; after a write the
// grid reads the plan again (the target's changes reach other rows).

#include "planrow.h"
#include "recordsetrules.h"
#include "servicewriter.h"

#include <QMetaObject>

class BudgetPlan;

class PlanEditor : public RecordSetRules, public ServiceWriter {
public:
    PlanEditor(LedgerRules& owner, RecordSet* rs, BudgetPlan& plan);
    ~PlanEditor() override;

    // The row in the record set's current row: as typed, or as it was read.
    static PlanRow rowOf(const RecordSet& rs, bool asRead);

    void fillNewRow(RecordSet& rs) override;
    bool writeRow(RecordSet& rs) override;
    bool deleteRow(RecordSet& rs) override;

private:
    void rowInserted(RecordSet& rs);
    void editStarted(RecordSet& rs); // the columns row 1, row 2 or a later row may change
    void fieldChanged(RecordSet& rs, const QString& field);
    void totalChanged(RecordSet& rs);

    BudgetPlan& plan_;
    bool rereadDue_ = false; // a row was written: read the plan once the row is left
    QMetaObject::Connection reread_;
};
