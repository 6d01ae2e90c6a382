/*
 * Implements the Ledger service: look-ups in the AC_Type catalogue, the checks a draft entry must
 * pass, and the AC_List writes that keep running balances and transfer halves consistent. post,
 * change and remove each open one DataModule::Work, then do their work in order: check the draft
 * or re-read the stored entry, write the row and, for a transfer, its partner through
 * insertPartner, shift the balances of later entries through Balances, then commit and emit
 * entriesChanged. proposal and withCategory build drafts from lastPosted_, which a successful post
 * or change updates. Every outcome is a WriteResult: refused with a field, stale with
 * staleMessage, or failed when a statement or the commit fails.
 */
#include "ledger.h"

#include "balances.h"
#include "clock.h"
#include "datamodule.h"
#include "textrules.h"

namespace {

// A null string becomes an SQL NULL, while an empty non-null string is stored as text, so the two
// stay distinct in the row.
QVariant textOrNull(const QString& s) { return s.isNull() ? QVariant() : QVariant(s); }

} // namespace

Ledger::Ledger(DataModule& dm, int user, QObject* parent) : MemberService(dm, user, parent) {}

QString Ledger::staleMessage()
{
    // Returned by change and remove both when storedAsRead finds the row different and when their
    // own UPDATE or DELETE hits no row.
    return QStringLiteral("这条记录已被修改或删除（可能是另一个程序所为），本次修改没有保存！\n"
                          "列表已刷新，请查看后重新操作。");
}

// ---------------------------------------------------------------------------------
// Look-ups

bool Ledger::isLiveAccount(const QString& code)
{
    // Only the member's own rows of the funds class match, and a UseFlag of '0' marks a retired
    // one; a failed query also reads as not live.
    return dm_.query(QStringLiteral("SELECT 1 FROM AC_Type WHERE UserID = ? AND TypeID = ? AND TypeFlag = ? "
                                    "AND UseFlag <> '0'"),
                     {user(), code, classCode(Branch::Funds)})
           && !dm_.lastResult().isEmpty();
}

bool Ledger::isLiveCategory(const QString& code)
{
    // Unlike accounts, rows with UserID 0 match too, so shared categories count beside the
    // member's own; both the expense and the income class qualify.
    return dm_.query(QStringLiteral("SELECT 1 FROM AC_Type WHERE (UserID = ? OR UserID = 0) AND TypeID = ? "
                                    "AND TypeFlag IN (?, ?) AND UseFlag <> '0'"),
                     {user(), code, classCode(Branch::Expense), classCode(Branch::Income)})
           && !dm_.lastResult().isEmpty();
}

bool Ledger::countsByDefault(const QString& category)
{
    // A failed query is treated like a missing row, so a category whose flag cannot be read is
    // counted.
    if (!dm_.query(QStringLiteral("SELECT FundFlag FROM AC_Type WHERE UserID = ? AND TypeID = ?"), {user(), category})
        || dm_.lastResult().isEmpty())
        return true; // no row: the flag is not known to be False
    return dm_.lastResult().boolean(0, QStringLiteral("FundFlag"));
}

qint64 Ledger::nextEntryNumber()
{
    // max() over no rows yields one row holding NULL, which the null check catches, so an empty
    // ledger or a failed query starts numbering at 1; a highest stored ActID of 41 gives 42.
    if (dm_.query(QStringLiteral("SELECT max(ActID) AS ActID FROM AC_List WHERE UserID = ?"), {user()})
        && !dm_.lastResult().isEmpty() && !dm_.lastResult().value(0, 0).isNull())
        return dm_.lastResult().integer(0, Entry::fNumber) + 1;
    return 1;
}

Money Ledger::balanceBefore(const QString& account, const QDate& date, qint64 number)
{
    return Balances::before(dm_, user(), account, date, number);
}

bool Ledger::balanceShift(const QString& account, const QDate& date, Money delta, qint64 number, int* moved)
{
    return Balances::shift(dm_, user(), account, date, delta, number, moved);
}

Money Ledger::entryBalance(const QString& account, const QDate& date, Money amount, qint64 number,
                           const Entry* stored)
{
    // An incomplete position has no running balance, so an empty Money comes back without a query.
    if (account.isEmpty() || !date.isValid() || number == 0)
        return Money();
    Money result = balanceBefore(account, date, number) + amount;
    // Only when the entry moves to a later date do the balances before the new position still hold
    // its old amount, and its old partner's negated amount when that partner's account is this
    // one, so both are taken out. Example: +100 stored on 1 May in A, now +80 on 5 May:
    // balanceBefore(A, 5 May) includes the 100, so the result is that − 100 + 80.
    if (stored && date > stored->date) {
        if (account == stored->account)
            result -= stored->amount();
        if (stored->isTransfer() && account == stored->counterpart)
            result += stored->amount();
    }
    return result;
}

// ---------------------------------------------------------------------------------
// A new entry

Entry Ledger::proposal()
{
    Entry e;
    // A proposal only: the post takes the number again inside its unit of work.
    e.number = nextEntryNumber();
    // Today's date is used only while lastPosted_ has no valid date.
    e.date = lastPosted_.date.isValid() ? lastPosted_.date : Clock::today();
    // A retired or removed account or category is never proposed.
    if (!lastPosted_.category.isEmpty() && isLiveCategory(lastPosted_.category))
        e = withCategory(e, lastPosted_.category);
    if (!lastPosted_.account.isEmpty() && isLiveAccount(lastPosted_.account))
        e.account = lastPosted_.account;
    // The amounts start empty, whatever withCategory did with them.
    e.in = e.out = Money();
    // With both amounts zero, the shown balance is the one just before the proposed position.
    e.balance = balanceBefore(e.account, e.date, e.number);
    return e;
}

Entry Ledger::withCategory(const Entry& draft, const QString& category, const QString& previousCounterpart)
{
    Entry e = draft;
    e.category = category;
    // An empty category or the separator leaves the counterpart, the counting flag and the amounts
    // as they were.
    if (category.isEmpty() || category == Entry::kSeparator)
        return e;
    // Counting starts true and is turned off only by the category's flag or, for a transfer, by
    // the member's setting.
    e.included = true;
    if (!Entry::isTransfer(category)) {
        e.counterpart = QString();
        if (!countsByDefault(category))
            e.included = false;
    } else {
        // An already chosen other account is kept; previousCounterpart only fills a blank one.
        if (e.counterpart.isEmpty())
            e.counterpart = previousCounterpart;
        if (!dm_.settings().transfersCounted())
            e.included = false;
    }
    // The amount goes to the side of the category.
    if (Entry::isExpense(category)) {
        // belowCent treats an amount under a cent as empty, so only a real amount moves: a draft
        // with in 12.50 switched to an expense ends with out 12.50 and in 0.
        if (!e.in.belowCent()) {
            e.out = e.in;
            e.in = Money();
        }
    } else if (!e.out.belowCent()) {
        // Every non-expense category, transfers included, takes the amount on the in side.
        e.in = e.out;
        e.out = Money();
    }
    return e;
}

// ---------------------------------------------------------------------------------
// Checks

WriteResult Ledger::check(const Entry& draft, const Entry* stored, KnownCodes* known)
{
    // With known given, each code's answer is cached on first use, so a batch queries the
    // catalogue once per code; insert returns an iterator to the stored answer.
    auto liveAccount = [&](const QString& code) {
        if (!known)
            return isLiveAccount(code);
        auto it = known->accounts.constFind(code);
        return it != known->accounts.constEnd() ? it.value() : known->accounts.insert(code, isLiveAccount(code)).value();
    };
    auto liveCategory = [&](const QString& code) {
        if (!known)
            return isLiveCategory(code);
        auto it = known->categories.constFind(code);
        return it != known->categories.constEnd() ? it.value()
                                                  : known->categories.insert(code, isLiveCategory(code)).value();
    };
    // The checks stop at the first refusal, so the user sees one message and the field it names.
    if (!draft.date.isValid())
        return WriteResult::refused(QStringLiteral("交易日期不能为空！"), Entry::fDate);
    const QString& category = draft.category;
    if (category.isEmpty())
        return WriteResult::refused(QStringLiteral("收支类型不能为空！"), Entry::fCategory);
    if (category == Entry::kSeparator)
        return WriteResult::refused(QStringLiteral("不是有效的收支类型，请重新输入！"), Entry::fCategory);
    const bool transfer = Entry::isTransfer(category);
    if (transfer && draft.counterpart.isEmpty())
        return WriteResult::refused(QStringLiteral("转入/转出交易时,对应帐户不能空！"), Entry::fCounterpart);
    if (transfer && draft.counterpart == draft.account)
        return WriteResult::refused(QStringLiteral("转入/转出交易时,交易帐户和对应帐户不能为同一帐户！"),
                                    Entry::fCounterpart);
    // Neither side may be negative either: the message says so, and a negative
    // side would break "InAmount, OutAmount >= 0" of the stored entries.
    const Money cent = Money::fromRaw(Money::kScale / 100);
    // cent is kScale/100 raw units. At least one side must reach a cent: in 0.005 with out 0 is
    // refused, and the field named follows the category's side.
    if ((draft.in < cent && draft.out < cent) || draft.in < Money() || draft.out < Money())
        return WriteResult::refused(QStringLiteral("交易金额不能为0或负！"),
                                    Entry::isExpense(category) ? Entry::fOut : Entry::fIn);
    if (draft.account.isEmpty())
        return WriteResult::refused(QStringLiteral("交易帐户不能为空！"), Entry::fAccount);
    // An account or category newly given to the entry must be in use: an
    // entry in a retired account would count in no balance. An entry that
    // keeps its old one stays editable.
    if ((!stored || draft.account != stored->account) && !liveAccount(draft.account))
        return WriteResult::refused(QStringLiteral("交易帐户不存在或已删除，请重新选择！"), Entry::fAccount);
    // As with the account, the catalogue is asked only when the category is new or changed, so an
    // entry keeping a retired category can still be saved.
    if ((!stored || category != stored->category) && !liveCategory(category))
        return WriteResult::refused(QStringLiteral("收支类型不存在或已删除，请重新选择！"), Entry::fCategory);
    // The other account is checked only for transfers, since post and change clear it on every
    // other entry.
    if (transfer && (!stored || draft.counterpart != stored->counterpart) && !liveAccount(draft.counterpart))
        return WriteResult::refused(QStringLiteral("对应帐户不存在或已删除，请重新选择！"), Entry::fCounterpart);
    // The note is checked last, after every field that places the entry.
    if (!stored || draft.note != stored->note) {
        const QString problem = noteProblem(draft.note);
        if (!problem.isEmpty())
            return WriteResult::refused(problem, Entry::fNote);
    }
    return WriteResult::done();
}

namespace {

// Other_Control covers characters such as line breaks and tabs.
bool isControl(QChar c) { return c.category() == QChar::Other_Control; }

} // namespace

QString Ledger::noteProblem(const QString& note)
{
    // The rules themselves are TextRules::problem's; this supplies the note field's label and
    // kMostNoteLength.
    return TextRules::problem(note, QStringLiteral("收支说明"), kMostNoteLength);
}

QString Ledger::fittedNote(const QString& text)
{
    QString note = text;
    // Control characters become spaces rather than being dropped, so words from separate lines
    // stay apart.
    for (QChar& c : note)
        if (isControl(c))
            c = QLatin1Char(' ');
    // Trimming before the cut lets the bound count only text that is kept.
    note = note.trimmed();
    if (note.size() > kMostNoteLength) {
        // A pair of surrogates is one character: never cut between them.
        qsizetype end = kMostNoteLength;
        // If the last kept unit is a high surrogate its low half lies past the cut, so the whole
        // pair goes: with 251 units whose last two form one character, 249 remain.
        if (note.at(end - 1).isHighSurrogate())
            --end;
        // Trimmed again because the cut may end on a space.
        note = note.left(end).trimmed();
    }
    return note;
}

// Compares date, category, the counterpart (for transfers only) and the signed amount; the note
// and the counting flag are not compared. A transfer also needs its partner row, in the other
// account with the partner category and the negated amount. failed is set only when a query fails,
// so callers can tell a failed statement from a changed row.
bool Ledger::storedAsRead(const Entry& stored, bool* failed)
{
    auto holds = [&](const QString& account, const QString& category, const QString& other, Money amount) {
        if (!dm_.query(QStringLiteral("SELECT ActDate, TypeID2, RelateTypeID, InAmount, OutAmount FROM AC_List "
                                      "WHERE UserID = ? AND TypeID = ? AND ActID = ?"),
                       {user(), account, stored.number})) {
            *failed = true;
            return false;
        }
        const QueryResult& r = dm_.lastResult();
        // Requiring exactly one row makes a deleted entry read as changed.
        return r.size() == 1 && r.date(0, Entry::fDate) == stored.date && r.text(0, Entry::fCategory) == category
               && (!Entry::isTransfer(category) || r.text(0, Entry::fCounterpart) == other)
               && r.money(0, Entry::fIn) - r.money(0, Entry::fOut) == amount;
    };
    *failed = false;
    const bool same = holds(stored.account, stored.category, stored.counterpart, stored.amount());
    if (!same || !stored.isTransfer())
        return same;
    return holds(stored.counterpart, Entry::partnerCategory(stored.category), stored.account, -stored.amount());
}

// ---------------------------------------------------------------------------------
// Writing

bool Ledger::insertRow(const Entry& e)
{
    // AbsAmount holds the amount's magnitude; through textOrNull a non-transfer's cleared
    // counterpart is stored as NULL.
    return dm_.exec(QStringLiteral("INSERT INTO AC_List (ActID, ActDate, InAmount, OutAmount, TypeID, TypeID2, Mark, "
                                   "Balance, RelateTypeID, Included, UserID, AbsAmount) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {e.number, e.date, e.in.raw(), e.out.raw(), e.account, e.category, textOrNull(e.note),
                     e.balance.raw(), textOrNull(e.counterpart), e.included, user(), e.amount().abs().raw()});
}

bool Ledger::insertPartner(const Entry& e, Money shift)
{
    // The partner's balance is computed from its own account's position, then shift is added to
    // the entries after it.
    Entry p = e.partner();
    if (p.note.isNull())
        p.note = QStringLiteral(""); // the other half was always written with a note, if empty
    p.balance = balanceBefore(p.account, p.date, p.number) + p.amount();
    return insertRow(p) && balanceShift(p.account, p.date, shift, p.number);
}

WriteResult Ledger::post(Entry& draft)
{
    // Checked before the unit of work opens, so a refusal writes nothing.
    WriteResult verdict = check(draft);
    if (!verdict)
        return verdict;
    // Cleared first so a failed post never leaves the previous post's state standing.
    lastPostStoodAlone_ = false;
    DataModule::Work work(dm_);
    // The number is taken inside the unit of work that writes the entry: it
    // holds the write lock, so no other writer takes the same number.
    draft.number = nextEntryNumber();
    if (!draft.isTransfer())
        draft.counterpart = QString();
    // No stored entry: the new entry is not yet in any balance.
    draft.balance = entryBalance(draft.account, draft.date, draft.amount(), draft.number);
    int moved = 0;
    // The chain stops at the first false. The amount is added to later entries of the account, and
    // the partner's later entries get the negation; lastPostStoodAlone needs moved to stay 0, no
    // later entry shifted.
    if (!insertRow(draft) || !balanceShift(draft.account, draft.date, draft.amount(), draft.number, &moved)
        || (draft.isTransfer() && !insertPartner(draft, -draft.amount())) || !work.commit())
        return WriteResult::failed();
    // Set only after the commit, so the next proposal starts from written data.
    lastPosted_ = draft;
    lastPostStoodAlone_ = !draft.isTransfer() && moved == 0;
    emit entriesChanged();
    return WriteResult::done();
}

WriteResult Ledger::change(const Entry& stored, Entry& draft)
{
    // Passing stored lets an unchanged account, category, counterpart and note skip their
    // catalogue and note checks.
    WriteResult verdict = check(draft, &stored);
    if (!verdict)
        return verdict;
    lastPostStoodAlone_ = false;
    DataModule::Work work(dm_);
    bool failed = false;
    // The re-read runs inside the unit of work, which holds the write lock, so the row cannot
    // change between this check and the writes below.
    if (!storedAsRead(stored, &failed))
        return failed ? WriteResult::failed() : WriteResult::stale(staleMessage());
    const qint64 id = stored.number;
    draft.number = id;
    if (!draft.isTransfer())
        draft.counterpart = QString();
    const Money amount = draft.amount();
    // stored is passed so its old amount, still in the stored balances, is not counted twice.
    draft.balance = entryBalance(draft.account, draft.date, amount, id, &stored);

    // The old amount leaves the old account from the old position on, and the
    // new amount arrives from the new position. When the position stays, the
    // two shifts of the same entries are one (a changed note shifts nothing).
    Money ownShift = amount;
    // Same account and date: stored 100 becoming 80 is one shift of −20 for later entries instead
    // of −100 then +80. Otherwise the old amount leaves at the old position here.
    if (stored.account == draft.account && stored.date == draft.date)
        ownShift = amount - stored.amount();
    else if (!balanceShift(stored.account, stored.date, -stored.amount(), id))
        return WriteResult::failed();
    // The old partner goes; it held -(old amount).
    Money partnerShift = draft.isTransfer() ? -amount : Money();
    if (stored.isTransfer()) {
        // The old partner row is deleted outright; insertPartner writes the new one with a freshly
        // computed balance.
        if (!dm_.exec(QStringLiteral("DELETE FROM AC_List WHERE UserID = ? AND TypeID = ? AND ActID = ?"),
                      {user(), stored.counterpart, id}))
            return WriteResult::failed();
        // Same other account and date: the old partner's −old and the new one's −new merge into
        // one shift of old − new, e.g. old 100, new 80 gives +20.
        if (draft.isTransfer() && stored.counterpart == draft.counterpart && stored.date == draft.date)
            partnerShift = stored.amount() - amount;
        else if (!balanceShift(stored.counterpart, stored.date, stored.amount(), id))
            return WriteResult::failed();
    }

    int changed = 0;
    // The WHERE names stored.account because this statement may move the row to another account.
    if (!dm_.exec(QStringLiteral("UPDATE AC_List SET ActDate = ?, InAmount = ?, OutAmount = ?, TypeID = ?, "
                                 "TypeID2 = ?, Mark = ?, Balance = ?, RelateTypeID = ?, Included = ?, "
                                 "AbsAmount = ? WHERE UserID = ? AND TypeID = ? AND ActID = ?"),
                  {draft.date, draft.in.raw(), draft.out.raw(), draft.account, draft.category, textOrNull(draft.note),
                   draft.balance.raw(), textOrNull(draft.counterpart), draft.included, amount.abs().raw(), user(),
                   stored.account, id},
                  &changed))
        return WriteResult::failed();
    // No row updated means the entry vanished between the re-read and the update; the result is
    // stale and no commit follows.
    if (changed != 1)
        return WriteResult::stale(staleMessage());
    // ownShift goes to later entries at the new position: the full new amount when the position
    // changed, the difference otherwise.
    if (!balanceShift(draft.account, draft.date, ownShift, id))
        return WriteResult::failed();
    if (draft.isTransfer() && !insertPartner(draft, partnerShift))
        return WriteResult::failed();
    if (!work.commit())
        return WriteResult::failed();
    // change leaves lastPostStoodAlone_ false from its start.
    lastPosted_ = draft;
    emit entriesChanged();
    return WriteResult::done();
}

WriteResult Ledger::remove(const Entry& stored)
{
    lastPostStoodAlone_ = false;
    DataModule::Work work(dm_);
    bool failed = false;
    if (!storedAsRead(stored, &failed))
        return failed ? WriteResult::failed() : WriteResult::stale(staleMessage());
    const qint64 id = stored.number;
    int removed = 0;
    // Later entries of the account lose the amount before the row is deleted; removed counts the
    // rows deleted.
    if (!balanceShift(stored.account, stored.date, -stored.amount(), id)
        || !dm_.exec(QStringLiteral("DELETE FROM AC_List WHERE UserID = ? AND TypeID = ? AND ActID = ?"),
                     {user(), stored.account, id}, &removed))
        return WriteResult::failed();
    // No row deleted means the entry vanished after the re-read.
    if (removed != 1)
        return WriteResult::stale(staleMessage());
    // A transfer's partner row goes too, and its account's later entries get back the amount the
    // partner had taken from them.
    if (stored.isTransfer()
        && (!dm_.exec(QStringLiteral("DELETE FROM AC_List WHERE UserID = ? AND TypeID = ? AND ActID = ?"),
                      {user(), stored.counterpart, id})
            || !balanceShift(stored.counterpart, stored.date, stored.amount(), id)))
        return WriteResult::failed();
    if (!work.commit())
        return WriteResult::failed();
    // lastPosted_ is left as it was, so the next proposal still starts from the last entry
    // written.
    emit entriesChanged();
    return WriteResult::done();
}

EntryBatch Ledger::batch(bool addToAccounts) { return EntryBatch(*this, addToAccounts); }

// A batch may have moved many rows, so the standing-alone state is cleared; lastPosted_ changes
// only when last is given.
void Ledger::batchCommitted(const Entry* last)
{
    lastPostStoodAlone_ = false;
    if (last)
        lastPosted_ = *last;
    emit entriesChanged();
}
