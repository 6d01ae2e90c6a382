#include "planeditor.h"

#include "budgetplan.h"
#include "datamodule.h"
#include "ledgerrules.h"
#include "rowvalues.h"

namespace {

// a / n rounded to whole cents, halves to even.
Money divideToCents(Money a, qint64 n)
{
    if (n <= 0)
        return Money();
    const qint64 unit = 100 * n; // one cent is 100 raw units
    const qint64 raw = a.raw();
    const qint64 mag = raw < 0 ? -raw : raw;
    qint64 q = mag / unit;
    const qint64 r = mag % unit;
    if (r * 2 > unit || (r * 2 == unit && (q % 2) == 1))
        ++q;
    return Money::fromRaw((raw < 0 ? -q : q) * 100);
}

} // namespace

PlanEditor::PlanEditor(LedgerRules& owner, RecordSet* rs, BudgetPlan& plan)
    : RecordSetRules(owner, rs), ServiceWriter(*owner.dataModule(), rs, [this](RecordSet& r, const QString& f) { requestFocus(r, f); }), plan_(plan)
{
    rs->afterInsert = [this](RecordSet& r) { rowInserted(r); };
    rs->afterEdit = [this](RecordSet& r) { editStarted(r); };
    rs->onFieldChange = [this](RecordSet& r, const QString& f) { fieldChanged(r, f); };
    reread_ = QObject::connect(rs, &RecordSet::stateChanged, rs, [this](RecordSet::State state) {
        if (!rereadDue_ || state != RecordSet::Browse)
            return;
        rereadDue_ = false;
        dm_->refresh(recordSet());
    });
}

PlanEditor::~PlanEditor() { QObject::disconnect(reread_); }

PlanRow PlanEditor::rowOf(const RecordSet& rs, bool asRead)
{
    const RowValues v(rs, asRead);
    PlanRow row;
    row.number = v.integer(PlanRow::fNumber);
    row.type = v.text(PlanRow::fType);
    row.description = v.text(PlanRow::fDescription);
    row.amount = v.money(PlanRow::fAmount);
    row.start = v.date(PlanRow::fStart);
    row.months = v.isNull(PlanRow::fMonths) ? 0 : int(v.integer(PlanRow::fMonths));
    row.total = v.money(PlanRow::fTotal);
    return row;
}

// ---------------------------------------------------------------------------------
// Typing

void PlanEditor::fillNewRow(RecordSet& rs)
{
    OwnChange own(ownChanges_);
    const PlanRow row = plan_.proposal();
    rs.setValue(PlanRow::fNumber, row.number);
    owner_.planTypeReadOnly = false;
    owner_.planStartReadOnly = true;
    owner_.planMonthsReadOnly = true;
    emit owner_.columnStatesChanged();
    rs.setValue(PlanRow::fAmount, QVariant::fromValue(Money()));
    rs.setValue(PlanRow::fStart, QVariant(QMetaType(QMetaType::QDate)));
    rs.setValue(PlanRow::fMonths, row.months);
    rs.setValue(PlanRow::fTotal, QVariant::fromValue(Money()));
    rs.setValue(QStringLiteral("UserID"), user());
}

void PlanEditor::rowInserted(RecordSet& rs)
{
    setUndo(true);
    setGridEditing(rs, true);
    requestFocus(rs, PlanRow::fType);
}

void PlanEditor::editStarted(RecordSet& rs)
{
    LedgerRules& o = owner_;
    const qint64 id = rs.integer(PlanRow::fNumber);
    if (id == PlanRow::kTarget) {
        o.planTypeReadOnly = true;
        o.planStartReadOnly = o.planMonthsReadOnly = o.planTotalReadOnly = false;
    } else if (id == PlanRow::kFunds) {
        o.planTypeReadOnly = o.planStartReadOnly = o.planMonthsReadOnly = o.planTotalReadOnly = true;
    } else {
        o.planTypeReadOnly = false;
        o.planStartReadOnly = o.planMonthsReadOnly = o.planTotalReadOnly = true;
    }
    emit o.columnStatesChanged();
    requestFocus(rs, id <= PlanRow::kFunds ? PlanRow::fDescription : PlanRow::fType);
}

void PlanEditor::fieldChanged(RecordSet& rs, const QString& field)
{
    if (field.compare(PlanRow::fTotal, Qt::CaseInsensitive) == 0)
        totalChanged(rs);
}

void PlanEditor::totalChanged(RecordSet& rs)
{
    // Typing a target sum on row 1 spreads it over the months.
    if (ownChanges_ || rs.integer(PlanRow::fNumber) != PlanRow::kTarget
        || owner_.planFocusedColumn != QStringLiteral("小计"))
        return;
    OwnChange own(ownChanges_);
    const qint64 months = rs.integer(PlanRow::fMonths);
    if (months <= 0)
        return;
    rs.setValue(PlanRow::fAmount, QVariant::fromValue(divideToCents(rs.money(PlanRow::fTotal), months)));
}

// ---------------------------------------------------------------------------------
// Writing

bool PlanEditor::writeRow(RecordSet& rs)
{
    OwnChange own(ownChanges_);
    PlanRow row = rowOf(rs, false);
    const WriteResult result = rs.state() == RecordSet::Insert ? plan_.add(row) : plan_.change(rowOf(rs, true), row);
    if (!settle(rs, result))
        return false;
    // What the plan worked out, kept in the row until the plan is read again.
    rs.setValue(PlanRow::fNumber, row.number);
    rs.setValue(PlanRow::fMonths, row.months);
    rs.setValue(PlanRow::fTotal, QVariant::fromValue(row.total));
    setUndo(false);
    rereadDue_ = true;
    return true;
}

bool PlanEditor::deleteRow(RecordSet& rs) { return settle(rs, plan_.remove(rowOf(rs, true))); }
