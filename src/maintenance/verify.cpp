/*
 * Checks and repairs the current user's data in nine passes: system category rows, ledger entries
 * and transfer pairs, running balances, account totals, account details, budget plan, address
 * book, favourites and recurring templates. run sizes the progress by counting rows, then calls
 * the passes in order, each inside its own unit of work, and stops at the first pass or commit
 * that fails. Findings build up in lines_ through log and go to Verify.log only at the end. The
 * passes share user_, the DataModule's single lastResult, which every query overwrites, and the
 * ledger helper; later passes depend on earlier repairs, as pass 3 does on pass 2.
 */
#include "verify.h"

#include "branch.h"

#include "datamodule.h"
#include "dates.h"
#include "textlog.h"

#include <QSet>

namespace {

// Logged as its own line after each pass whose work commits.
const QString kDone = QStringLiteral("      ... 成功！");
// Shown in findings in place of the name of an account or category code that has no row.
const QString kUnknown = QStringLiteral("未知");

// One user-0 category row that pass 1 restores when it is missing. name and use stay UTF-8 C
// strings and go through q when they are logged or written.
struct SystemRow {
    QString code;
    const char* name;
    QString flag;
    const char* use;
};

// Class rows carry the classRow flag and use "1". The transfer and separator members carry their
// class's code as flag and use "2", which pass 9 also accepts as in use.
const SystemRow kSystemRows[] = {
    {classCode(Branch::Funds), "资金", CategoryCodes::classRow, "1"},
    {classCode(Branch::Expense), "支出", CategoryCodes::classRow, "1"},
    {CategoryCodes::transferOut, "转出", classCode(Branch::Expense), "2"},
    {CategoryCodes::separator, "----------------------", classCode(Branch::Expense), "2"},
    {classCode(Branch::Income), "收入", CategoryCodes::classRow, "1"},
    {CategoryCodes::transferIn, "转入", classCode(Branch::Income), "2"},
    {classCode(Branch::Plan), "理财计划", CategoryCodes::classRow, "1"},
    {classCode(Branch::AddressBook), "通讯录", CategoryCodes::classRow, "1"},
    {classCode(Branch::Favourites), "收藏夹", CategoryCodes::classRow, "1"},
};

// Every Chinese literal kept as a C string goes through here, so it is read as UTF-8 and not as
// Latin-1.
QString q(const char* s) { return QString::fromUtf8(s); }

using CategoryCodes::isTransfer;

// The entry tail of a finding line.
QString entryTail(const QString& date, Money amount, const QString& category, const QString& account,
                  const QString& mark)
{
    // Ends every finding about one ledger entry. The amount uses DataVerify::amountText, so it is
    // formatted the same way as the bracketed old and new values.
    return QStringLiteral("--- 日期:") + date + QStringLiteral(", 交易金额:") + DataVerify::amountText(amount)
           + QStringLiteral(", 交易类型:") + category + QStringLiteral(", 交易帐户:") + account
           + QStringLiteral(", 说明:") + mark;
}

QString amounts(Money in, Money out)
{
    // The bracketed income/expense pair used in findings about an entry's two sides.
    return QStringLiteral("[收入：") + DataVerify::amountText(in) + QStringLiteral(", 支出：")
           + DataVerify::amountText(out) + QStringLiteral("]");
}

// The key of one ledger entry: user, account and number. Its three parameters must come after any
// SET values, which is why updates pass QVariantList{value} + key.
const QString kWhereEntry = QStringLiteral(" WHERE UserID = ? AND TypeID = ? AND ActID = ?");

} // namespace

// ledger_ works on the same DataModule, so its balance reads and writes share the open unit of
// work of the current pass.
DataVerify::DataVerify(DataModule* dm) : dm_(dm), ledger_(*dm) {}

// The log sits under the data folder, in Data/Verify.log.
QString DataVerify::logPath() const { return dm_->dataFolder() + QStringLiteral("Data/Verify.log"); }

// Looks a code up in AC_Type and returns its TypeName, with the TypeFlag through flag and the
// outcome through found. Both out-parameters are optional. When withSystemRows is false, only the
// user's own rows count, so a user-0 system code reads as not found.
QString DataVerify::nameOf(const QString& code, bool withSystemRows, QString* flag, bool* found)
{
    const QString sql = withSystemRows
                            ? QStringLiteral("SELECT * FROM AC_Type WHERE (UserID = 0 OR UserID = ?) AND TypeID = ? "
                                             "ORDER BY UserID DESC")
                            : QStringLiteral("SELECT * FROM AC_Type WHERE UserID = ? AND TypeID = ?");
    // Only row 0 is read. With system rows, the descending UserID order puts the higher UserID
    // first, so a code defined for user 0 and for a user with a positive id yields the user's own
    // row. A failed query counts the same as no row.
    const bool ok = dm_->query(sql, {user_, code}) && !dm_->lastResult().isEmpty();
    if (found)
        *found = ok;
    // On a miss, flag is cleared so a caller that reuses its flag variable never keeps the
    // previous lookup's value. The name returned is empty.
    if (!ok) {
        if (flag)
            flag->clear();
        return QString();
    }
    if (flag)
        *flag = dm_->lastResult().text(0, QStringLiteral("TypeFlag"));
    return dm_->lastResult().text(0, QStringLiteral("TypeName"));
}

// Both helpers delegate to the ledger object, so passes 2 and 3 compute balances the same way the
// ledger does.
Money DataVerify::balanceBefore(const QString& account, const QDate& date, qint64 actId)
{
    return ledger_.balanceBefore(account, date, actId);
}

bool DataVerify::balanceShift(const QString& account, const QDate& date, Money delta, qint64 actId)
{
    return ledger_.balanceShift(account, date, delta, actId);
}

// Produces two figures that should agree: last is the Balance stored on the account's latest
// entry, by date and then by number; sum is the net of all its entries. Example: entries of +100
// and −30 give sum 70, and the latest entry's Balance should also be 70. A result with no rows
// reads as zero.
bool DataVerify::entryBalances(DataModule* dm, const QVariant& user, const QString& account, Money* last,
                               Money* sum)
{
    // LIMIT 1 with the descending order picks the single latest entry. A query failure returns
    // false and leaves the outputs unset.
    if (!dm->query(QStringLiteral("SELECT Balance FROM AC_List WHERE UserID = ? AND TypeID = ? "
                                  "ORDER BY ActDate DESC, ActID DESC LIMIT 1"),
                   {user, account}))
        return false;
    *last = dm->lastResult().isEmpty() ? Money() : dm->lastResult().money(0, QStringLiteral("Balance"));
    if (!dm->query(QStringLiteral("SELECT Sum(InAmount - OutAmount) AS Balance FROM AC_List WHERE UserID = ? "
                                  "AND TypeID = ?"),
                   {user, account}))
        return false;
    *sum = dm->lastResult().isEmpty() ? Money() : dm->lastResult().money(0, QStringLiteral("Balance"));
    return true;
}

// Reports a failure the passes could not handle as a critical message box. It carries the error
// class and text and asks the user to contact support.
void DataVerify::unexpected(const QString& cls, const QString& text)
{
    dm_->messages()->show(QStringLiteral("程序错误"),
                          QStringLiteral("数据校验错误, 详细信息：{") + cls + QStringLiteral(": ") + text
                              + QStringLiteral("}, 请与") + DataModule::supportAddress() + QStringLiteral("联系"),
                          MsgIcon::Critical);
}

// lines_ and user_ are set fresh on each call. Every pass and helper reads user_, so it stays the
// same for the whole run.
bool DataVerify::run()
{
    lines_.clear();
    user_ = dm_->currentUserId();
    TextLog file(logPath());
    const bool fileOk = file.create();

    // Returns 0 when the query fails or has no row, so a failed count only makes the progress bar
    // shorter and never stops the run.
    auto count = [this](const QString& sql, const QVariantList& params) -> int {
        if (!dm_->query(sql, params) || dm_->lastResult().isEmpty())
            return 0;
        return int(dm_->lastResult().integer(0, QStringLiteral("RecCount")));
    };
    // Entries are counted twice because passes 2 and 3 each advance once per entry through
    // forEachEntry. Pass 4 advances once per account, and passes 5 to 9 once per row of their
    // tables. Example: 40 entries, 3 accounts and 10 other rows give 93.
    int total = 2 * count(QStringLiteral("SELECT count(*) AS RecCount FROM AC_List WHERE UserID = ?"), {user_});
    total += count(QStringLiteral("SELECT count(*) AS RecCount FROM AC_Type WHERE UserID = ? AND TypeFlag = ?"),
                   {user_, classCode(Branch::Funds)});
    for (const char* t : {"AC_Info", "AC_Plan", "AC_Address", "AC_Memo", "AC_Recur"})
        total += count(QStringLiteral("SELECT count(*) AS RecCount FROM %1 WHERE UserID = ?").arg(q(t)), {user_});
    progress.max(total);

    // A bare log call opens the log, and another one comes before every pass after the first.
    log();
    bool completed = true;
    // Without a log file, no pass runs at all. completed turns false, so no unique-number rule is
    // set either.
    if (!fileOk) {
        unexpected(QStringLiteral("EFCreateError"), QStringLiteral("无法创建文件 ") + logPath());
        completed = false;
    } else {
        using Pass = bool (DataVerify::*)();
        // The order matters: pass 2 renumbers duplicates and mends amounts and partners before
        // pass 3 chains balances, and pass 4 relies on those balances.
        const Pass passes[] = {&DataVerify::pass1, &DataVerify::pass2, &DataVerify::pass3, &DataVerify::pass4,
                               &DataVerify::pass5, &DataVerify::pass6, &DataVerify::pass7, &DataVerify::pass8,
                               &DataVerify::pass9};
        bool first = true;
        for (Pass p : passes) {
            if (!first)
                log();
            first = false;
            // Each pass is applied whole or not at all.
            DataModule::Work w(*dm_);
            // A pass returns false only when a query or statement fails. Findings it cannot repair
            // are logged and do not count as failure.
            const bool ran = (this->*p)();
            if (!ran || !w.commit()) {
                // The error is read from the database after the pass or the commit failed. An
                // empty class or message falls back to fixed text so the box is never blank.
                const SqlError& e = dm_->db().lastError();
                unexpected(e.className.isEmpty() ? QStringLiteral("EDatabaseError") : e.className,
                           e.message.isEmpty() ? QStringLiteral("事务提交失败") : e.message);
                completed = false;
                break;
            }
            log(kDone);
        }
    }
    // With no duplicate numbers left, the database refuses new ones from now on.
    if (completed)
        dm_->ensureUniqueEntryNumbers();
    log();
    log(QStringLiteral("数据检查完毕！"));
    // Lines are written only now, so the file also holds the findings of a run that stopped
    // partway.
    for (const QString& l : lines_)
        file.line(l);
    file.close();
    return completed;
}

// --- pass 1: system rows of user 0 ---------------------------------------------------

bool DataVerify::pass1()
{
    log(QStringLiteral("检查类别完整性 ... "));
    // Each system row is looked for by code under user 0 only. A row that exists is left untouched
    // even if its name or flag differs.
    for (const SystemRow& r : kSystemRows) {
        if (!dm_->query(QStringLiteral("SELECT * FROM AC_Type WHERE UserID = 0 AND TypeID = ?"), {r.code}))
            return false;
        if (!dm_->lastResult().isEmpty())
            continue;
        // The finding is logged before the insert, so it stays in lines_ even when the insert
        // fails and the pass is rolled back.
        log(QStringLiteral("“") + q(r.name) + QStringLiteral("”记录不存在，已自动插入！"));
        // Only code, name, flag and use come from the table. The remaining columns get fixed
        // zeros.
        if (!dm_->exec(QStringLiteral("INSERT INTO AC_Type VALUES (?, ?, ?, 0, ?, 0, 0)"),
                       {r.code, q(r.name), r.flag, q(r.use)}))
            return false;
    }
    return true;
}

// Walks the user's entries by account, date and number, handing over each
// one as it stands now: an earlier step may have repaired it already as the
// transfer partner of another entry. Stops when visit returns false.
bool DataVerify::forEachEntry(const std::function<bool(const QueryResult& entry, qint64 actId)>& visit)
{
    // All keys are read once, in the order that walks each account by date and number.
    if (!dm_->query(QStringLiteral("SELECT * FROM AC_List WHERE UserID = ? ORDER BY TypeID, ActDate, ActID"), {user_}))
        return false;
    // Copied out because every later query replaces lastResult.
    const QueryResult all = dm_->lastResult();
    for (int r = 0; r < all.size(); ++r) {
        // Progress moves once per listed row, even for a row that has since vanished, so the total
        // from run still adds up.
        progress.advance();
        const qint64 actId = all.integer(r, QStringLiteral("ActID"));
        if (!dm_->query(QStringLiteral("SELECT * FROM AC_List") + kWhereEntry,
                        {user_, all.text(r, QStringLiteral("TypeID")), actId}))
            return false;
        // An entry the earlier visits removed or renumbered is skipped rather than reported.
        if (dm_->lastResult().isEmpty())
            continue;
        const QueryResult entry = dm_->lastResult();
        // The visitor returns false only on a database failure. It aborts the whole walk, and the
        // pass with it.
        if (!visit(entry, actId))
            return false;
    }
    return true;
}

// --- pass 2: every ledger entry ---------------------------------------------------------

// Two entries of one account with the same number cannot be told apart by
// their key: before anything is checked or repaired by key, every later one
// (by storage order) gets a new number, and a transfer takes its partner
// along so that the pair stays a pair.
bool DataVerify::renumberDuplicates()
{
    // Picks every row of each (account, number) group that occurs more than once, ordered so each
    // group is contiguous and sorted by storage order. RowNo is the first column, which is why
    // value(i, 0) and value(k, 0) address the row.
    if (!dm_->query(QStringLiteral("SELECT rowid AS RowNo, * FROM AC_List WHERE UserID = ? AND (TypeID, ActID) IN "
                                   "(SELECT TypeID, ActID FROM AC_List WHERE UserID = ? GROUP BY TypeID, ActID "
                                   "HAVING count(*) > 1) ORDER BY TypeID, ActID, rowid"),
                    {user_, user_}))
        return false;
    // Copied out because the partner search below overwrites lastResult.
    const QueryResult dup = dm_->lastResult();
    // A partner can itself be a later duplicate in dup. Skipping it here keeps it from being
    // renumbered a second time and split from the entry it was moved with.
    QSet<qint64> moved; // partners already renumbered along with their entry
    for (int i = 0; i < dup.size(); ++i) {
        if (moved.contains(dup.integer(i, QStringLiteral("RowNo"))))
            continue;
        const QString account = dup.text(i, QStringLiteral("TypeID"));
        const qint64 actId = dup.integer(i, QStringLiteral("ActID"));
        // Compares with the previous row of dup as it was read. Example: rows A/7, A/7, A/7 keep 7
        // for the first and give new numbers to the second and third.
        if (i == 0 || dup.text(i - 1, QStringLiteral("TypeID")) != account
            || dup.integer(i - 1, QStringLiteral("ActID")) != actId)
            continue; // the first of its number keeps it
        // The maximum is read again for each renumbered row, across all of the user's accounts, so
        // each new number is above every number in use, including ones given out moments before.
        if (!dm_->query(QStringLiteral("SELECT max(ActID) AS ActID FROM AC_List WHERE UserID = ?"), {user_}))
            return false;
        const qint64 newId = dm_->lastResult().integer(0, QStringLiteral("ActID")) + 1;
        const QString category = dup.text(i, QStringLiteral("TypeID2"));
        const QString relate = dup.text(i, QStringLiteral("RelateTypeID"));
        const Money in = dup.money(i, QStringLiteral("InAmount"));
        const Money out = dup.money(i, QStringLiteral("OutAmount"));
        const QDate date = dup.date(i, QStringLiteral("ActDate"));
        // The row is addressed by rowid, since its key is not unique yet.
        if (!dm_->exec(QStringLiteral("UPDATE AC_List SET ActID = ? WHERE rowid = ?"), {newId, dup.value(i, 0)}))
            return false;
        if (isTransfer(category) && !relate.isEmpty()) {
            // The partner: the opposite half in the other account, latest first.
            const QString opposite =
                category == CategoryCodes::transferOut ? CategoryCodes::transferIn : CategoryCodes::transferOut;
            // The partner has to be a row in the counter-account with the old number, the opposite
            // transfer category, and this account as its counter-account.
            if (!dm_->query(QStringLiteral("SELECT rowid AS RowNo, ActDate, InAmount, OutAmount FROM AC_List "
                                           "WHERE UserID = ? AND TypeID = ? AND ActID = ? AND TypeID2 = ? "
                                           "AND RelateTypeID = ? ORDER BY rowid DESC"),
                            {user_, relate, actId, opposite, account}))
                return false;
            const QueryResult p = dm_->lastResult();
            for (int k = 0; k < p.size(); ++k) {
                // A partner must also match the date and have the amounts swapped. Example: out
                // 100 here means the partner shows in 100, out 0. If none matches, only this row
                // is renumbered.
                if (p.date(k, QStringLiteral("ActDate")) != date || p.money(k, QStringLiteral("InAmount")) != out
                    || p.money(k, QStringLiteral("OutAmount")) != in)
                    continue;
                if (!dm_->exec(QStringLiteral("UPDATE AC_List SET ActID = ? WHERE rowid = ?"), {newId, p.value(k, 0)}))
                    return false;
                moved.insert(p.integer(k, QStringLiteral("RowNo")));
                break;
            }
        }
        // Names are looked up after the update. Only the category may come from the system rows,
        // so transfer categories still get a name.
        QString categoryName = nameOf(category, true);
        QString accountName = nameOf(account, false);
        log(QStringLiteral("收支记录编号重复[原编号：") + QString::number(actId) + QStringLiteral(", 新编号：")
            + QString::number(newId) + QStringLiteral("]，已自动修改！")
            + entryTail(Dates::shortText(date), dup.money(i, QStringLiteral("AbsAmount")), categoryName, accountName,
                        dup.text(i, QStringLiteral("Mark"))));
    }
    return true;
}

bool DataVerify::pass2()
{
    log(QStringLiteral("检查收支记录完整性 ... "));
    // Duplicates go first, because every check and repair below addresses an entry by its key.
    if (!renumberDuplicates())
        return false;
    return forEachEntry([&](const QueryResult& list, qint64 actId) {
        const int i = 0;
        const QDate d = list.date(i, QStringLiteral("ActDate"));
        const QString date = Dates::shortText(d);
        Money in = list.money(i, QStringLiteral("InAmount"));
        Money out = list.money(i, QStringLiteral("OutAmount"));
        const QString account = list.text(i, QStringLiteral("TypeID"));
        const QString category = list.text(i, QStringLiteral("TypeID2"));
        const QString mark = list.text(i, QStringLiteral("Mark"));
        const QString relate = list.text(i, QStringLiteral("RelateTypeID"));
        const bool included = list.boolean(i, QStringLiteral("Included"));
        Money absAmount = list.money(i, QStringLiteral("AbsAmount"));
        // Reused as the WHERE parameters of every repair of this entry.
        const QVariantList key{user_, account, actId};

        // a. the account
        QString flag;
        bool found = false;
        QString accountName = nameOf(account, false, &flag, &found);
        // inAccount gates the transfer repairs below: an entry outside a real account never writes
        // into its partner.
        const bool inAccount = found && flag == classCode(Branch::Funds);
        if (!inAccount) {
            if (!found)
                accountName = kUnknown;
            // The category name here comes only from the user's own rows.
            const QString ownCategory = nameOf(category, false);
            log((found ? QStringLiteral("交易帐户不是帐户类，请手工修改！") : QStringLiteral("交易帐户不存在，请手工修改！"))
                + entryTail(date, absAmount, ownCategory, accountName, mark));
        }
        // b. the category
        QString categoryName = nameOf(category, true, &flag, &found);
        // The flag and found from the account lookup are overwritten here. The category may be a
        // system row, such as a transfer category.
        if (!found) {
            categoryName = kUnknown;
            log(QStringLiteral("交易类型不存在，请手工修改！") + entryTail(date, absAmount, categoryName, accountName, mark));
        } else if (flag != classCode(Branch::Expense) && flag != classCode(Branch::Income)) {
            log(QStringLiteral("交易类型不是收支类，请手工修改！")
                + entryTail(date, absAmount, categoryName, accountName, mark));
        }
        // Built fresh on each call, so findings logged after a repair show the repaired absolute
        // amount.
        auto tail = [&] { return entryTail(date, absAmount, categoryName, accountName, mark); };

        // c. the absolute amount
        const Money expectedAbs = (in - out).abs();
        if (!absAmount.nearlyEquals(expectedAbs)) {
            log(QStringLiteral("绝对金额错误[原值：") + amountText(absAmount) + QStringLiteral(", 新值：")
                + amountText(expectedAbs) + QStringLiteral("]，已自动修改！") + tail());
            if (!dm_->exec(QStringLiteral("UPDATE AC_List SET AbsAmount = ?") + kWhereEntry,
                           QVariantList{expectedAbs.raw()} + key))
                return false;
            // Kept in step with the row, so later findings and the partner repair use the
            // corrected value.
            absAmount = expectedAbs;
        }

        // d. signs and sides
        const Money negCent = Money::fromRaw(-Money::kScale / 100);
        // The cases are exclusive and checked in order. Only the last two repair anything, and
        // only when exactly one side has a value.
        if (in <= negCent || out <= negCent) {
            log(QStringLiteral("收入和支出金额不能为负") + amounts(in, out) + QStringLiteral("，请手工修改！") + tail());
        } else if (!in.belowCent() && !out.belowCent()) {
            log(QStringLiteral("收入和支出金额不能都有值") + amounts(in, out) + QStringLiteral("，请手工修改！") + tail());
        } else if (branchOf(category) == Branch::Expense && !in.belowCent()) {
            log(QStringLiteral("支出交易收入金额有值") + amounts(in, out) + QStringLiteral("，已自动修改！") + tail());
            // An expense carries its amount on the out side. Example: in 30 and out 0 under an
            // expense become in 0 and out 30.
            if (!dm_->exec(QStringLiteral("UPDATE AC_List SET InAmount = 0, OutAmount = ?") + kWhereEntry,
                           QVariantList{in.raw()} + key))
                return false;
            // The local sides follow the row so that the transfer check below compares the partner
            // with the repaired amounts.
            out = in;
            in = Money();
        } else if (branchOf(category) == Branch::Income && !out.belowCent()) {
            log(QStringLiteral("收入交易支出金额有值") + amounts(in, out) + QStringLiteral("，已自动修改！") + tail());
            if (!dm_->exec(QStringLiteral("UPDATE AC_List SET InAmount = ?, OutAmount = 0") + kWhereEntry,
                           QVariantList{out.raw()} + key))
                return false;
            in = out;
            out = Money();
        }

        // Only the two transfer categories need a counter-account. Any other category with one is
        // cleared in step f.
        if (isTransfer(category)) {
            // e. the transfer link
            if (relate.isEmpty()) {
                // Nothing more can be checked without a counter-account. Returning true moves the
                // walk on to the next entry.
                log(QStringLiteral("对应帐户为空，请手工修改！") + tail());
                return true;
            }
            // flag and found now describe the counter-account, and the gate a few lines down reads
            // them.
            const QString relateName = nameOf(relate, false, &flag, &found);
            if (!found)
                log(QStringLiteral("对应帐户不存在，请手工修改！") + tail());
            else if (flag != classCode(Branch::Funds))
                log(QStringLiteral("对应帐户不是帐户类[对应帐户：") + relateName + QStringLiteral("]，请手工修改！") + tail());
            // A partner is only written or repaired between two real
            // accounts: one "repaired" into a category or a missing code would
            // put ledger rows (and a balance shift) where no account is, and an
            // entry outside any account must not move a real account's entries.
            // An entry naming its own account has no partner to compare with
            // either: the look-up would find the entry itself.
            if (!inAccount || !found || flag != classCode(Branch::Funds) || relate == account)
                return true;
            // The partner must carry the opposite transfer category.
            const QString expected =
                category == CategoryCodes::transferOut ? CategoryCodes::transferIn : CategoryCodes::transferOut;
            // What this entry does to the partner's account. Example: out 100 here means the
            // partner's in is 100 and its balance rises by 100.
            const Money change = out - in;
            if (!dm_->query(QStringLiteral("SELECT * FROM AC_List") + kWhereEntry, {user_, relate, actId}))
                return false;
            // The partner is looked up by the same number in the counter-account.
            if (dm_->lastResult().isEmpty()) {
                log(QStringLiteral("转帐对应记录不存在，已自动插入！") + tail());
                // When the partner is missing, the ledger helper writes it. Its result is the
                // visitor's result, and nothing after it is checked for this entry.
                return ledger_.restorePartner(Entry{actId, d, in, out, account, category, mark, relate, included});
            }
            const QueryResult partner = dm_->lastResult();
            const QVariantList partnerKey{user_, relate, actId};
            const QDate partnerDate = partner.date(0, QStringLiteral("ActDate"));
            // This entry's date wins. The walk meets the partner later, or has already met it, and
            // then finds the pair in agreement.
            if (partnerDate != d) {
                log(QStringLiteral("转帐对应记录日期不一致[对应记录日期：") + Dates::shortText(partnerDate)
                    + QStringLiteral("]，已自动修改！") + tail());
                if (!dm_->exec(QStringLiteral("UPDATE AC_List SET ActDate = ?") + kWhereEntry,
                               QVariantList{d} + partnerKey))
                    return false;
            }
            if (partner.text(0, QStringLiteral("TypeID2")) != expected) {
                log(QStringLiteral("转帐对应记录交易类型不一致，已自动修改！") + tail());
                if (!dm_->exec(QStringLiteral("UPDATE AC_List SET TypeID2 = ?") + kWhereEntry,
                               QVariantList{expected} + partnerKey))
                    return false;
            }
            if (partner.text(0, QStringLiteral("RelateTypeID")) != account) {
                log(QStringLiteral("转帐对应记录对应帐户不一致，已自动修改！") + tail());
                if (!dm_->exec(QStringLiteral("UPDATE AC_List SET RelateTypeID = ?") + kWhereEntry,
                               QVariantList{account} + partnerKey))
                    return false;
            }
            // The partner's sides must mirror this entry's: its in equals our out and its out
            // equals our in.
            const Money pIn = partner.money(0, QStringLiteral("InAmount"));
            const Money pOut = partner.money(0, QStringLiteral("OutAmount"));
            if (!pIn.nearlyEquals(out) || !pOut.nearlyEquals(in)) {
                log(QStringLiteral("转帐对应记录金额不一致") + amounts(pIn, pOut) + QStringLiteral("，已自动修改！") + tail());
                // Only the partner's own balance is set here, from the balance before it plus
                // change. Pass 3 then checks every running balance of that account again.
                const Money balance = balanceBefore(relate, d, actId) + change;
                if (!dm_->exec(QStringLiteral("UPDATE AC_List SET InAmount = ?, OutAmount = ?, Balance = ?, AbsAmount = ?")
                                   + kWhereEntry,
                               QVariantList{out.raw(), in.raw(), balance.raw(), absAmount.raw()} + partnerKey))
                    return false;
            }
        } else if (!relate.isEmpty()) {
            // f. only transfers name a counter-account
            log(QStringLiteral("对应帐户非空，已自动修改！") + tail());
            // Clearing the counter-account changes no amounts, so balances stay as they are.
            if (!dm_->exec(QStringLiteral("UPDATE AC_List SET RelateTypeID = ''") + kWhereEntry, key))
                return false;
        }
        return true;
    });
}

// --- pass 3: the chain of running balances ------------------------------------------------

bool DataVerify::pass3()
{
    log(QStringLiteral("检查收支记录余额连续性 ... "));
    // Read again, so that dates, amounts and partners repaired by pass 2 are seen.
    return forEachEntry([&](const QueryResult& list, qint64 actId) {
        // Each entry has been re-read by its key, so it shows the dates, amounts and partners as
        // pass 2 left them.
        const int i = 0;
        const QDate d = list.date(i, QStringLiteral("ActDate"));
        const QString account = list.text(i, QStringLiteral("TypeID"));
        const Money stored = list.money(i, QStringLiteral("Balance"));
        // The expected balance is the account's balance before this entry plus in minus out.
        // Example: 500 before, in 0, out 120 gives 380.
        const Money expected = balanceBefore(account, d, actId) + list.money(i, QStringLiteral("InAmount"))
                               - list.money(i, QStringLiteral("OutAmount"));
        // nearlyEquals tolerates small rounding differences, so those are not rewritten.
        if (stored.nearlyEquals(expected))
            return true;
        const QString accountName = nameOf(account, false);
        const QString categoryName = nameOf(list.text(i, QStringLiteral("TypeID2")), false);
        log(QStringLiteral("余额错误[原值：") + amountText(stored) + QStringLiteral(", 新值：") + amountText(expected)
            + QStringLiteral("]，已自动修改！")
            + entryTail(Dates::shortText(d), list.money(i, QStringLiteral("AbsAmount")), categoryName, accountName,
                        list.text(i, QStringLiteral("Mark"))));
        // Only Balance is rewritten. The walk runs by account, date and number, so each entry is
        // checked after the ones before it in the same account.
        if (!dm_->exec(QStringLiteral("UPDATE AC_List SET Balance = ?") + kWhereEntry,
                       {expected.raw(), user_, account, actId}))
            return false;
        return true;
    });
}

// --- pass 4: account balances ---------------------------------------------------------------

bool DataVerify::pass4()
{
    log(QStringLiteral("检查总分余额一致 ... "));
    // Only the user's accounts of the funds class are checked. Categories and system rows have no
    // balance to compare.
    if (!dm_->query(QStringLiteral("SELECT * FROM AC_Type WHERE UserID = ? AND TypeFlag = ? ORDER BY TypeID"),
                    {user_, classCode(Branch::Funds)}))
        return false;
    const QueryResult accounts = dm_->lastResult();
    for (int i = 0; i < accounts.size(); ++i) {
        progress.advance();
        const QString code = accounts.text(i, QStringLiteral("TypeID"));
        const QString name = accounts.text(i, QStringLiteral("TypeName"));
        const Money stored = accounts.money(i, QStringLiteral("Balance"));
        // Each account advances progress once, matching the account count in run.
        Money last, sum;
        if (!DataVerify::entryBalances(dm_, user_, code, &last, &sum))
            return false;
        // The account total is corrected only when the entry chain agrees with itself. Example:
        // sum 70, last 70 and stored 50 set the account to 70.
        if (sum.nearlyEquals(last)) {
            if (stored.nearlyEquals(last))
                continue;
            log(QStringLiteral("“") + name + QStringLiteral("”帐户余额与记录余额不一致[帐户：") + amountText(stored)
                + QStringLiteral(", 记录：") + amountText(last) + QStringLiteral("]，已自动修改。"));
            if (!dm_->exec(QStringLiteral("UPDATE AC_Type SET Balance = ? WHERE UserID = ? AND TypeID = ?"),
                           {last.raw(), user_, code}))
                return false;
        } else {
            // When the chain and the sum disagree, neither figure can be trusted, so the account
            // is only reported.
            log(QStringLiteral("“") + name + QStringLiteral("”记录余额与记录汇总差额不一致！这是程序Bug。请与")
                + DataModule::supportAddress() + QStringLiteral("联系。"));
        }
    }
    return true;
}

// --- pass 5: account details ------------------------------------------------------------------

bool DataVerify::pass5()
{
    log(QStringLiteral("检查帐户信息记录完整性 ... "));
    // Account details must belong to one of the user's own funds-class accounts. Any other row is
    // deleted, not just reported.
    if (!dm_->query(QStringLiteral("SELECT * FROM AC_Info WHERE UserID = ? ORDER BY TypeID"), {user_}))
        return false;
    const QueryResult info = dm_->lastResult();
    for (int i = 0; i < info.size(); ++i) {
        progress.advance();
        const QString code = info.text(i, QStringLiteral("TypeID"));
        QString flag;
        bool found = false;
        const QString name = nameOf(code, false, &flag, &found);
        // Details of a real account are kept without a finding.
        if (found && flag == classCode(Branch::Funds))
            continue;
        const QString fields = QStringLiteral("户名:") + info.text(i, QStringLiteral("ActName")) + QStringLiteral(", 卡号:")
                               + info.text(i, QStringLiteral("CardNo")) + QStringLiteral(", 帐号:")
                               + info.text(i, QStringLiteral("ActNo"));
        if (!found)
            log(QStringLiteral("帐户不存在，已自动清除！--- ") + fields);
        else
            log(QStringLiteral("帐户不是帐户类，已自动清除！--- 分类名称：") + name + QStringLiteral(", ") + fields);
        // Deletes every detail row under that code for the user, not just the row at hand.
        if (!dm_->exec(QStringLiteral("DELETE FROM AC_Info WHERE UserID = ? AND TypeID = ?"), {user_, code}))
            return false;
    }
    return true;
}

// --- pass 6: budget plan ------------------------------------------------------------------------

bool DataVerify::pass6()
{
    log(QStringLiteral("检查理财计划记录完整性 ... "));
    // The month count that fixed income and expense lines must match. It comes from row 1, and
    // stays 1 when row 1 is newly inserted.
    int planMonths = 1;
    if (!dm_->query(QStringLiteral("SELECT * FROM AC_Plan WHERE UserID = ? AND ID = 1"), {user_}))
        return false;
    // Rows 1 and 2 are fixed rows that every user's plan needs. Either one is inserted when
    // missing.
    if (dm_->lastResult().isEmpty()) {
        log(QStringLiteral("“预计目标”记录不存在，已自动插入！"));
        if (!dm_->exec(QStringLiteral("INSERT INTO AC_Plan VALUES (1, '预计目标', '', 0, ?, 1, 0, ?)"), {today(), user_}))
            return false;
    } else {
        // Read before any repair, so a stored value below 1 is raised to 1 in the next step while
        // row 1 itself is corrected in the loop.
        planMonths = int(dm_->lastResult().integer(0, QStringLiteral("Months")));
    }
    // A value below 1 would make every fixed line's total zero or negative.
    if (planMonths < 1)
        planMonths = 1;
    if (!dm_->query(QStringLiteral("SELECT * FROM AC_Plan WHERE UserID = ? AND ID = 2"), {user_}))
        return false;
    if (dm_->lastResult().isEmpty()) {
        log(QStringLiteral("“现有资金”记录不存在，已自动插入！"));
        if (!dm_->exec(QStringLiteral("INSERT INTO AC_Plan VALUES (2, '现有资金', '', 0, NULL, 1, 0, ?)"), {user_}))
            return false;
    }

    // Read again after the inserts, so the new rows are checked and counted too.
    if (!dm_->query(QStringLiteral("SELECT * FROM AC_Plan WHERE UserID = ? ORDER BY ID"), {user_}))
        return false;
    const QueryResult plan = dm_->lastResult();
    for (int i = 0; i < plan.size(); ++i) {
        progress.advance();
        const qint64 id = plan.integer(i, QStringLiteral("ID"));
        const QString type = plan.text(i, QStringLiteral("Type"));
        const Money amount = plan.money(i, QStringLiteral("Amount"));
        const Money total = plan.money(i, QStringLiteral("Total"));
        int m = int(plan.integer(i, QStringLiteral("Months")));
        auto tail = [&](int months) {
            return QStringLiteral("--- 类别：") + type + QStringLiteral(", 说明:") + plan.text(i, QStringLiteral("Description"))
                   + QStringLiteral(", 每月金额:") + amountText(amount) + QStringLiteral(", 月数:") + QString::number(months);
        };
        QString finding;
        int newMonths = m;
        // The month rules: row 1 needs at least 1, row 2 exactly 1, fixed lines the user's count,
        // and single lines exactly 1.
        if (id == 1) {
            if (m < 1) {
                finding = QStringLiteral("月数小于1，已自动修改！");
                newMonths = 1;
            }
        } else if (id == 2) {
            if (m != 1) {
                finding = QStringLiteral("月数不等于1，已自动修改！");
                newMonths = 1;
            }
        } else if (type == QStringLiteral("固定收入") || type == QStringLiteral("固定支出")) {
            // Example: when row 1 holds 6 months, a fixed expense line stored with 12 is set to 6.
            if (m != planMonths) {
                finding = QStringLiteral("月数不等于用户指定月数，已自动修改！");
                newMonths = planMonths;
            }
        } else if (type == QStringLiteral("单项收入") || type == QStringLiteral("单项支出")) {
            if (m != 1) {
                finding = QStringLiteral("月数不等于1，已自动修改！");
                newMonths = 1;
            }
        } else {
            // An unknown type keeps its month count, but its total is still checked below against
            // that count.
            log(QStringLiteral("类别不在指定范围内，请手工修改！") + tail(m));
        }
        if (!finding.isEmpty()) {
            log(finding + tail(m));
            if (!dm_->exec(QStringLiteral("UPDATE AC_Plan SET Months = ? WHERE UserID = ? AND ID = ?"),
                           {newMonths, user_, id}))
                return false;
            m = newMonths;
        }
        // The total is the monthly amount times the months, computed on raw units so the scale is
        // kept. Example: 200 × 6 gives 1200.
        const Money expected = Money::fromRaw(amount.raw() * m);
        // The total is checked with the month count after any repair, so a corrected count also
        // corrects the total.
        if (!total.nearlyEquals(expected)) {
            log(QStringLiteral("小计金额错误[原值：") + amountText(total) + QStringLiteral(",新值：") + amountText(expected)
                + QStringLiteral("]，已自动修改！") + tail(m));
            if (!dm_->exec(QStringLiteral("UPDATE AC_Plan SET Total = ? WHERE UserID = ? AND ID = ?"),
                           {expected.raw(), user_, id}))
                return false;
        }
    }
    return true;
}

// --- passes 7 and 8: address book and favourites (reported only) ------------------------------------

// A table whose rows are filed under a category of one kind: rows under a
// missing category or a category of another kind are reported.
struct DataVerify::FiledRows {
    QString heading;    // the pass's first log line
    QString table;
    QString flag;       // TypeFlag of the right kind of category
    QString wrongKind;  // the finding for a category of another kind
    QString nameLabel;  // "--- 姓名:"
    QString nameColumn;
    QString label1, column1, label2, column2; // the two detail fields of a finding
};

// Reports only and changes nothing. Each row advances progress once, matching the table counts in
// run.
bool DataVerify::checkFiledRows(const FiledRows& t)
{
    log(t.heading);
    if (!dm_->query(QStringLiteral("SELECT * FROM %1 WHERE UserID = ? ORDER BY ID").arg(t.table), {user_}))
        return false;
    const QueryResult rows = dm_->lastResult();
    for (int i = 0; i < rows.size(); ++i) {
        progress.advance();
        QString flag;
        bool found = false;
        // Only the user's own categories count, so a row filed under a user-0 code is reported as
        // having no category.
        const QString group = nameOf(rows.text(i, QStringLiteral("TypeID")), false, &flag, &found);
        const QString name = t.nameLabel + rows.text(i, t.nameColumn);
        const QString rest = t.label1 + rows.text(i, t.column1) + t.label2 + rows.text(i, t.column2);
        // A missing category and a wrong kind are exclusive findings. A row filed under the right
        // kind produces none.
        if (!found)
            log(QStringLiteral("类别不存在，请手工修改！") + name + QStringLiteral(", 类别: 未知") + rest);
        else if (flag != t.flag)
            log(t.wrongKind + name + QStringLiteral(", 类别: ") + group + rest);
    }
    return true;
}

// The address book: rows must sit under an address-book category. Each finding shows the name,
// phone and email.
bool DataVerify::pass7()
{
    return checkFiledRows({QStringLiteral("检查通讯录记录完整性 ... "), QStringLiteral("AC_Address"),
                           classCode(Branch::AddressBook),
                           QStringLiteral("类别不是通讯录，请手工修改！"), QStringLiteral("--- 姓名:"), QStringLiteral("Name"),
                           QStringLiteral(", 电话："), QStringLiteral("Phone"), QStringLiteral(", Email:"),
                           QStringLiteral("Email")});
}

// The favourites: rows must sit under a favourites category. Each finding shows the name, URL and
// description.
bool DataVerify::pass8()
{
    return checkFiledRows({QStringLiteral("检查收藏夹记录完整性 ... "), QStringLiteral("AC_Memo"),
                           classCode(Branch::Favourites),
                           QStringLiteral("类别不是收藏夹，请手工修改！"), QStringLiteral("--- 名称:"), QStringLiteral("Name"),
                           QStringLiteral(", 网址："), QStringLiteral("URL"), QStringLiteral(", 说明:"),
                           QStringLiteral("Description")});
}

// --- pass 9: recurring-entry templates ------------------------------------------------

bool DataVerify::pass9()
{
    // Enabled templates that refer to an account or category no longer in use are switched off, so
    // nothing posts from them.
    log(QStringLiteral("检查定期记录完整性 ... "));
    if (!dm_->query(QStringLiteral("SELECT * FROM AC_Recur WHERE UserID = ? ORDER BY ID"), {user_}))
        return false;
    const QueryResult rows = dm_->lastResult();
    // A code in use: "1", or "2" for the system members (transfer categories).
    auto inUse = [this](const QString& code, const QString& flags) {
        // An empty code or the separator never counts as in use.
        if (code.isEmpty() || code == CategoryCodes::separator)
            return false;
        // The user's row wins over a user-0 row with the same code. A failed query counts as not
        // in use.
        if (!dm_->query(QStringLiteral("SELECT TypeFlag, UseFlag FROM AC_Type WHERE (UserID = 0 OR UserID = ?) "
                                       "AND TypeID = ? ORDER BY UserID DESC"),
                        {user_, code})
            || dm_->lastResult().isEmpty())
            return false;
        const QString use = dm_->lastResult().text(0, QStringLiteral("UseFlag"));
        // flags may join two class codes, and the TypeFlag is matched as a substring of that
        // joined text.
        return flags.contains(dm_->lastResult().text(0, QStringLiteral("TypeFlag")))
               && (use == QLatin1String("1") || use == QLatin1String("2"));
    };
    for (int i = 0; i < rows.size(); ++i) {
        progress.advance();
        if (!rows.boolean(i, QStringLiteral("Enabled")))
            continue; // switched off already: nothing posts from it
        const QString category = rows.text(i, QStringLiteral("TypeID2"));
        QString wrong;
        // Checked in order, and only the first reason is logged: account, then category, then, for
        // transfers only, the counter-account.
        if (!inUse(rows.text(i, QStringLiteral("TypeID")), classCode(Branch::Funds)))
            wrong = QStringLiteral("交易帐户不存在或已删除");
        else if (!inUse(category, classCode(Branch::Expense) + classCode(Branch::Income)))
            wrong = QStringLiteral("收支类型不存在或已删除");
        else if (isTransfer(category) && !inUse(rows.text(i, QStringLiteral("RelateTypeID")), classCode(Branch::Funds)))
            wrong = QStringLiteral("对应帐户不存在或已删除");
        if (wrong.isEmpty())
            continue;
        // The amount in the finding is in minus out, so an expense template shows a negative
        // amount.
        log(wrong + QStringLiteral("，定期记录已停用！--- 说明:") + rows.text(i, QStringLiteral("Mark"))
            + QStringLiteral(", 下次日期:") + DataModule::dateText(Dates::kShort, rows.date(i, QStringLiteral("NextDate")))
            + QStringLiteral(", 金额:")
            + amountText(rows.money(i, QStringLiteral("InAmount")) - rows.money(i, QStringLiteral("OutAmount"))));
        // Only the Enabled flag changes. The template's codes stay as they were, for a manual
        // repair.
        if (!dm_->exec(QStringLiteral("UPDATE AC_Recur SET Enabled = 0 WHERE UserID = ? AND ID = ?"),
                       {user_, rows.integer(i, QStringLiteral("ID"))}))
            return false;
    }
    return true;
}
