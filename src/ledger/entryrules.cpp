#include "entryrules.h"

#include "balances.h"
#include "branch.h"
#include "clock.h"
#include "datamodule.h"
#include "ledgerrules.h"

namespace {

const QString kTransferOut = CategoryCodes::transferOut;
const QString kTransferIn = CategoryCodes::transferIn;
const QString kSeparator = CategoryCodes::separator;

using CategoryCodes::isTransfer;
bool isExpense(const QString& category) { return branchOf(category) == Branch::Expense; }

// Field names of the grid columns the rules focus.
const QString fActDate = QStringLiteral("ActDate");
const QString fTypeID = QStringLiteral("TypeID");
const QString fTypeID2 = QStringLiteral("TypeID2");
const QString fRelate = QStringLiteral("RelateTypeID");
const QString fIn = QStringLiteral("InAmount");
const QString fOut = QStringLiteral("OutAmount");
const QString fIncluded = QStringLiteral("Included");
const QString fMark = QStringLiteral("Mark");

// Balances moved: the ledger, the account totals and the page show them anew.
void refreshLedgerViews(DataModule* dm)
{
    if (dm->entries->isOpen())
        dm->refresh(dm->entries);
    if (dm->accounts->isOpen())
        dm->refresh(dm->accounts);
    dm->requestPageRefresh();
}

} // namespace

EntryRules::EntryRules(LedgerRules& owner, RecordSet* rs) : RecordSetRules(owner, rs)
{
    rs->onNewRecord = [this](RecordSet& r) { fillNewRow(r); };
    rs->afterInsert = [this](RecordSet& r) { rowInserted(r); };
    rs->afterEdit = [this](RecordSet& r) { editStarted(r); };
    rs->beforePost = [this](RecordSet& r) { return aboutToPost(r); };
    rs->afterPost = [this](RecordSet& r) { posted(r); };
    rs->afterCommit = [this](RecordSet& r) { committed(r); };
    rs->beforeDelete = [this](RecordSet& r) { return aboutToRemove(r); };
    rs->afterDelete = [this](RecordSet& r) { removed(r); };
    rs->onFieldChange = [this](RecordSet& r, const QString& f) { fieldChanged(r, f); };
}

// ---------------------------------------------------------------------------------
// Operations on the stored balances

Money EntryRules::balanceBefore(const QString& account, const QDate& date, qint64 actId)
{
    return Balances::before(*dm_, user(), account, date, actId);
}

bool EntryRules::balanceShift(const QString& account, const QDate& date, Money delta, qint64 actId)
{
    return Balances::shift(*dm_, user(), account, date, delta, actId);
}

Money EntryRules::entryBalance(const QString& account, const QDate& date, Money amount, qint64 actId)
{
    if (account.isEmpty() || !date.isValid() || actId == 0)
        return Money();
    Money result = balanceBefore(account, date, actId) + amount;
    // While an entry is being changed the stored balances still hold its old
    // amount (and the opposite amount of its old transfer partner) from the
    // old position onwards; a later new position must not count them.
    const BeforeEdit& be = beforeEdit_;
    if (be.valid && date > be.date) {
        if (account == be.account)
            result -= be.amount;
        if (isTransfer(be.category) && account == be.relate)
            result += be.amount;
    }
    return result;
}

// ---------------------------------------------------------------------------------
// Helpers

void EntryRules::setGridEditing(RecordSet& rs, bool on)
{
    owner_.ledgerCellEditing = on;
    RecordSetRules::setGridEditing(rs, on);
}

void EntryRules::setAmountColumns(const QString& category)
{
    owner_.inReadOnly = isExpense(category);
    owner_.outReadOnly = !owner_.inReadOnly;
}

bool EntryRules::isLiveAccount(const QString& code)
{
    return dm_->query(QStringLiteral("SELECT 1 FROM AC_Type WHERE UserID = ? AND TypeID = ? AND TypeFlag = ? "
                                     "AND UseFlag <> '0'"),
                      {user(), code, classCode(Branch::Funds)})
           && !dm_->lastResult().isEmpty();
}

bool EntryRules::isLiveCategory(const QString& code)
{
    return dm_->query(QStringLiteral("SELECT 1 FROM AC_Type WHERE (UserID = ? OR UserID = 0) AND TypeID = ? "
                                     "AND TypeFlag IN (?, ?) AND UseFlag <> '0'"),
                      {user(), code, classCode(Branch::Expense), classCode(Branch::Income)})
           && !dm_->lastResult().isEmpty();
}

qint64 EntryRules::nextEntryNumber()
{
    if (dm_->query(QStringLiteral("SELECT max(ActID) AS ActID FROM AC_List WHERE UserID = ?"), {user()})
        && !dm_->lastResult().isEmpty() && !dm_->lastResult().value(0, 0).isNull())
        return dm_->lastResult().integer(0, QStringLiteral("ActID")) + 1;
    return 1;
}

bool EntryRules::storedAsShown(RecordSet& rs, const QString& account, qint64 id, const QDate& date,
                               const QString& category, const QString& relate, Money amount)
{
    auto holds = [&](const QString& acct, const QString& cat, const QString& other, Money amt) {
        if (!dm_->query(QStringLiteral("SELECT ActDate, TypeID2, RelateTypeID, InAmount, OutAmount FROM AC_List "
                                       "WHERE UserID = ? AND TypeID = ? AND ActID = ?"),
                        {user(), acct, id}))
            return false;
        const QueryResult& r = dm_->lastResult();
        return r.size() == 1 && r.date(0, fActDate) == date && r.text(0, fTypeID2) == cat
               && (!isTransfer(cat) || r.text(0, fRelate) == other) && r.money(0, fIn) - r.money(0, fOut) == amt;
    };
    bool same = holds(account, category, relate, amount);
    if (same && isTransfer(category))
        same = holds(relate, category == kTransferOut ? kTransferIn : kTransferOut, account, -amount);
    if (same)
        return true;
    dm_->messages()->show(QStringLiteral("提示"),
                          QStringLiteral("这条记录已被修改或删除（可能是另一个程序所为），本次修改没有保存！\n"
                                         "列表已刷新，请查看后重新操作。"),
                          MsgIcon::Warning);
    if (rs.isEditing())
        rs.cancel();
    beforeEdit_.valid = false;
    refreshLedgerViews(dm_);
    return false;
}

bool EntryRules::fundFlagOf(const QString& code)
{
    if (!dm_->query(QStringLiteral("SELECT FundFlag FROM AC_Type WHERE UserID = ? AND TypeID = ?"), {user(), code})
        || dm_->lastResult().isEmpty())
        return true; // no row: the flag is not known to be False
    return dm_->lastResult().boolean(0, QStringLiteral("FundFlag"));
}

// ---------------------------------------------------------------------------------
// Events

void EntryRules::fillNewRow(RecordSet& rs)
{
    OwnChange own(ownChanges_);
    // A proposal only: the post takes the number again inside its transaction.
    const qint64 id = nextEntryNumber();
    rs.setValue(QStringLiteral("ActID"), id);
    const QDate date = lastPosted_.date.isValid() ? lastPosted_.date : Clock::today();
    rs.setValue(fActDate, date);
    rs.setValue(fIncluded, true);
    // A retired or removed account or category is never proposed.
    if (!lastPosted_.category.isEmpty() && isLiveCategory(lastPosted_.category)) {
        rs.setValue(fTypeID2, lastPosted_.category);
        if (!rs.onFieldChange)
            categoryChanged(rs);
    }
    if (!lastPosted_.account.isEmpty() && isLiveAccount(lastPosted_.account))
        rs.setValue(fTypeID, lastPosted_.account);
    rs.setValue(fIn, QVariant::fromValue(Money()));
    rs.setValue(fOut, QVariant::fromValue(Money()));
    rs.setValue(QStringLiteral("Balance"), QVariant::fromValue(balanceBefore(rs.text(fTypeID), date, id)));
    rs.setValue(QStringLiteral("UserID"), user());
}

void EntryRules::rowInserted(RecordSet& rs)
{
    setUndo(true);
    setGridEditing(rs, true);
    requestFocus(rs, fActDate);
    beforeEdit_ = BeforeEdit();
}

void EntryRules::editStarted(RecordSet& rs)
{
    BeforeEdit be;
    be.valid = true;
    be.date = rs.date(fActDate);
    be.account = rs.text(fTypeID);
    be.category = rs.text(fTypeID2);
    be.relate = rs.text(fRelate);
    be.amount = rs.money(fIn) - rs.money(fOut);
    beforeEdit_ = be;
    owner_.relateReadOnly = !isTransfer(be.category);
    setAmountColumns(be.category);
    emit owner_.columnStatesChanged();
    requestFocus(rs, fActDate);
}

void EntryRules::fieldChanged(RecordSet& rs, const QString& field)
{
    if (field.compare(fTypeID2, Qt::CaseInsensitive) == 0)
        categoryChanged(rs);
    else if (field.compare(fIncluded, Qt::CaseInsensitive) == 0)
        includedChanged(rs);
}

void EntryRules::categoryChanged(RecordSet& rs)
{
    OwnChange own(ownChanges_);
    const QString c = rs.text(fTypeID2);
    if (c.isEmpty() || c == kSeparator)
        return;
    rs.setValue(fIncluded, true);
    if (!isTransfer(c)) {
        rs.setValue(fRelate, QString());
        owner_.relateReadOnly = true;
        if (!fundFlagOf(c))
            rs.setValue(fIncluded, false);
    } else {
        if (rs.text(fRelate).isEmpty())
            rs.setValue(fRelate, beforeEdit_.valid ? beforeEdit_.relate : QString());
        owner_.relateReadOnly = false;
        if (dm_->readSetting(2) == QLatin1String("0"))
            rs.setValue(fIncluded, false);
    }
    if (isExpense(c)) {
        const Money in = rs.money(fIn);
        if (!in.belowCent()) {
            rs.setValue(fOut, QVariant::fromValue(in));
            rs.setValue(fIn, QVariant::fromValue(Money()));
        }
    } else {
        const Money out = rs.money(fOut);
        if (!out.belowCent()) {
            rs.setValue(fIn, QVariant::fromValue(out));
            rs.setValue(fOut, QVariant::fromValue(Money()));
        }
    }
    setAmountColumns(c);
    emit owner_.columnStatesChanged();
}

void EntryRules::includedChanged(RecordSet& rs)
{
    // Ticking "统计" on a row without cell editing posts the entry at once.
    if (ownChanges_ || rs.state() != RecordSet::Edit || owner_.ledgerCellEditing)
        return;
    rs.post();
}

bool EntryRules::aboutToPost(RecordSet& rs)
{
    OwnChange own(ownChanges_);
    if (rs.value(fActDate).isNull() || !rs.date(fActDate).isValid())
        return refuse(rs, QStringLiteral("交易日期不能为空！"), fActDate);
    const QString category = rs.text(fTypeID2);
    if (category.isEmpty())
        return refuse(rs, QStringLiteral("收支类型不能为空！"), fTypeID2);
    if (category == kSeparator)
        return refuse(rs, QStringLiteral("不是有效的收支类型，请重新输入！"), fTypeID2);
    const QString account = rs.text(fTypeID);
    const QString relate = rs.text(fRelate);
    if (isTransfer(category) && relate.isEmpty())
        return refuse(rs, QStringLiteral("转入/转出交易时,对应帐户不能空！"), fRelate);
    if (isTransfer(category) && relate == account)
        return refuse(rs, QStringLiteral("转入/转出交易时,交易帐户和对应帐户不能为同一帐户！"), fRelate);
    const Money in = rs.money(fIn);
    const Money out = rs.money(fOut);
    // Neither side may be negative either: the message says so, and a negative
    // side would break "InAmount, OutAmount >= 0" of the stored entries.
    if ((in < Money::fromRaw(100) && out < Money::fromRaw(100)) || in < Money() || out < Money())
        return refuse(rs, QStringLiteral("交易金额不能为0或负！"), isExpense(category) ? fOut : fIn);
    if (account.isEmpty())
        return refuse(rs, QStringLiteral("交易帐户不能为空！"), fTypeID);

    // An account or category newly given to the entry must be in use: an
    // entry in a retired account would count in no balance. An entry that
    // keeps its old one stays editable.
    const bool change = rs.state() == RecordSet::Edit && beforeEdit_.valid;
    if ((!change || account != beforeEdit_.account) && !isLiveAccount(account))
        return refuse(rs, QStringLiteral("交易帐户不存在或已删除，请重新选择！"), fTypeID);
    if ((!change || category != beforeEdit_.category) && !isLiveCategory(category))
        return refuse(rs, QStringLiteral("收支类型不存在或已删除，请重新选择！"), fTypeID2);
    if (isTransfer(category) && (!change || relate != beforeEdit_.relate) && !isLiveAccount(relate))
        return refuse(rs, QStringLiteral("对应帐户不存在或已删除，请重新选择！"), fRelate);
    if (change
        && !storedAsShown(rs, beforeEdit_.account, rs.integer(QStringLiteral("ActID")), beforeEdit_.date,
                          beforeEdit_.category, beforeEdit_.relate, beforeEdit_.amount))
        return false;
    // A new entry takes its number here, inside the transaction that writes
    // it: the transaction holds the write lock, so no other writer can take
    // the same number in between.
    if (rs.state() == RecordSet::Insert)
        rs.setValue(QStringLiteral("ActID"), nextEntryNumber());
    const QDate date = rs.date(fActDate);
    const qint64 id = rs.integer(QStringLiteral("ActID"));
    const Money amount = in - out;
    // A non-transfer entry never keeps another account.
    if (!isTransfer(category) && !relate.isEmpty())
        rs.setValue(fRelate, QString());
    if (!change)
        beforeEdit_.valid = false;
    rs.setValue(QStringLiteral("Balance"), QVariant::fromValue(entryBalance(account, date, amount, id)));
    rs.setValue(QStringLiteral("AbsAmount"), QVariant::fromValue(amount.abs()));

    Posted p;
    p.valid = true;
    p.actId = id;
    p.date = date;
    p.account = account;
    p.category = category;
    p.relate = isTransfer(category) ? relate : QString();
    p.mark = rs.text(fMark);
    p.in = in;
    p.out = out;
    p.included = rs.boolean(fIncluded);
    pending_ = p;

    // The old amount leaves the old account from the old position onwards, and
    // posted() adds the new amount from the new position. When the position
    // stays where it was, the two shifts of the same entries are made as one
    // (a changed description or counting flag then shifts nothing at all).
    ownShift_ = amount;
    partnerShift_ = isTransfer(category) ? -amount : Money();
    if (change) {
        const BeforeEdit& be = beforeEdit_;
        if (be.account == account && be.date == date)
            ownShift_ = amount - be.amount;
        else if (!balanceShift(be.account, be.date, -be.amount, id))
            return false;
        if (isTransfer(be.category)) {
            if (!dm_->exec(QStringLiteral("DELETE FROM AC_List WHERE UserID = ? AND TypeID = ? AND ActID = ?"),
                           {user(), be.relate, id}))
                return false;
            // The partner held -(old amount).
            if (isTransfer(category) && be.relate == relate && be.date == date)
                partnerShift_ = -amount + be.amount;
            else if (!balanceShift(be.relate, be.date, be.amount, id))
                return false;
        }
    }
    return true;
}

void EntryRules::posted(RecordSet&)
{
    const Posted& p = pending_;
    const Money amount = p.in - p.out;
    if (!balanceShift(p.account, p.date, ownShift_, p.actId))
        return;
    if (!isTransfer(p.category))
        return;
    const QString partnerCategory = p.category == kTransferOut ? kTransferIn : kTransferOut;
    const Money partnerAmount = p.out - p.in;
    const Money partnerBalance = balanceBefore(p.relate, p.date, p.actId) + partnerAmount;
    if (!dm_->exec(QStringLiteral("INSERT INTO AC_List VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {p.actId, p.date, p.out.raw(), p.in.raw(), p.relate, partnerCategory, p.mark, partnerBalance.raw(),
                    p.account, p.included, user(), amount.abs().raw()}))
        return;
    balanceShift(p.relate, p.date, partnerShift_, p.actId);
}

void EntryRules::committed(RecordSet&)
{
    setUndo(false);
    lastPosted_ = pending_;
    // The stored balances no longer hold the old amounts.
    beforeEdit_.valid = false;
    refreshLedgerViews(dm_);
}

bool EntryRules::aboutToRemove(RecordSet& rs)
{
    const qint64 id = rs.integer(QStringLiteral("ActID"));
    const QString category = rs.text(fTypeID2);
    const QDate date = rs.date(fActDate);
    const Money amount = rs.money(fIn) - rs.money(fOut);
    if (!storedAsShown(rs, rs.text(fTypeID), id, date, category, rs.text(fRelate), amount))
        return false;
    if (!balanceShift(rs.text(fTypeID), date, -amount, id))
        return false;
    if (isTransfer(category)) {
        const QString relate = rs.text(fRelate);
        if (!dm_->exec(QStringLiteral("DELETE FROM AC_List WHERE UserID = ? AND TypeID = ? AND ActID = ?"),
                       {user(), relate, id}))
            return false;
        if (!balanceShift(relate, date, amount, id))
            return false;
    }
    return true;
}

void EntryRules::removed(RecordSet&)
{
    beforeEdit_.valid = false;
    // The partner of a deleted transfer may be on view, and balances moved.
    refreshLedgerViews(dm_);
}
