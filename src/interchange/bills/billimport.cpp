#include "billimport.h"

#include "branch.h"
#include "datamodule.h"
#include "ledger.h"
#include "importer.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace {

bool closedStatus(const QString& s)
{
    for (const char* word : {"关闭", "失败", "撤销", "已取消", "未支付", "等待付款"})
        if (s.contains(QString::fromUtf8(word)))
            return true;
    return false;
}

QString walletOf(BillSource s)
{
    switch (s) {
    case BillSource::Alipay: return QStringLiteral("余额");
    case BillSource::AlipayWeb: return QStringLiteral("支付宝");
    case BillSource::WeChat: return QStringLiteral("零钱");
    }
    return QString();
}

// "招商银行储蓄卡(9876)&红包": the part that paid most is named first.
QString methodOf(const BillRow& r, BillSource s)
{
    if (s == BillSource::AlipayWeb)
        return walletOf(s);
    const QString m = r.method.section(QLatin1Char('&'), 0, 0).trimmed();
    return m.isEmpty() ? walletOf(s) : m;
}

QString noteOf(const BillRow& r)
{
    QString note = r.payee;
    // Without a product (a top-up, a transfer) the kind says what it was.
    const QString what = r.product.isEmpty() ? r.kind : r.product;
    if (!what.isEmpty() && what != r.payee)
        note += (note.isEmpty() ? QString() : QStringLiteral(" ")) + what;
    return note;
}

QString rowText(const BillRow& r)
{
    return QStringList{r.time, r.kind, r.payee, r.product, r.directionText, r.amount.display(), r.method, r.status}
        .join(QLatin1Char(','));
}

// "服务费¥0.10" in a note: a fee booked as its own expense.
Money feeIn(const QString& remark)
{
    static const QRegularExpression fee(QStringLiteral("服务费\\s*[¥￥]?\\s*([0-9]+(?:\\.[0-9]+)?)"));
    const QRegularExpressionMatch m = fee.match(remark);
    Money out;
    if (m.hasMatch())
        BillReader::amountOf(m.captured(1), &out);
    return out;
}

// "已退款(￥5.00)": the amount given back so far.
Money refundInStatus(const QString& status)
{
    static const QRegularExpression amount(QStringLiteral("[¥￥]\\s*([0-9]+(?:\\.[0-9]+)?)"));
    const QRegularExpressionMatch m = amount.match(status);
    Money out;
    if (m.hasMatch())
        BillReader::amountOf(m.captured(1), &out);
    return out;
}

QString handKey(const QDate& d, const QString& account, Money in, Money out)
{
    return d.toString(Qt::ISODate) + QLatin1Char('|') + account + QLatin1Char('|') + QString::number(in.raw())
           + QLatin1Char('|') + QString::number(out.raw());
}

struct UserCatalogue {
    QHash<QString, QString> names; // TypeID → name, categories and accounts of the user
    QStringList expense, income, accountCodes;
};

UserCatalogue loadCatalogue(DataModule& dm)
{
    UserCatalogue c;
    if (!dm.query(QStringLiteral("SELECT TypeID, TypeName, TypeFlag FROM AC_Type WHERE UserID = ? "
                                 "AND TypeFlag IN (?, ?, ?) AND UseFlag <> '0' ORDER BY TypeID"),
                  {dm.currentUserId(), classCode(Branch::Funds), classCode(Branch::Expense), classCode(Branch::Income)}))
        return c;
    const QueryResult r = dm.lastResult();
    for (int i = 0; i < r.size(); ++i) {
        const QString id = r.text(i, QStringLiteral("TypeID"));
        const Branch cls = branchOf(r.text(i, QStringLiteral("TypeFlag")));
        c.names.insert(id, r.text(i, QStringLiteral("TypeName")).trimmed());
        (cls == Branch::Funds ? c.accountCodes : cls == Branch::Expense ? c.expense : c.income) << id;
    }
    return c;
}

} // namespace

// ---------------------------------------------------------------------------------
// The proposal

namespace BillImport {

QString kindText(BillEntryKind k)
{
    switch (k) {
    case BillEntryKind::Expense: return QStringLiteral("支出");
    case BillEntryKind::Income: return QStringLiteral("收入");
    case BillEntryKind::Transfer: return QStringLiteral("转帐");
    case BillEntryKind::Undecided: return QStringLiteral("待定");
    case BillEntryKind::Unknown: return QStringLiteral("未识别");
    }
    return QString();
}

namespace {

QString chooseCategory(const BillRow& r, bool expense, const BillMemory& memory, const UserCatalogue& cat)
{
    const QStringList& side = expense ? cat.expense : cat.income;
    const QString remembered = memory.payees.value(r.payee);
    if (!remembered.isEmpty() && side.contains(remembered))
        return remembered;
    for (const QString& on : {QStringLiteral("2"), QStringLiteral("1")}) {
        for (const BillRule& rule : memory.rules) {
            if (rule.matchOn != on || rule.keyword.isEmpty() || !side.contains(rule.category))
                continue;
            const bool hit = on == QLatin1String("1")
                                 ? r.kind.contains(rule.keyword)
                                 : r.payee.contains(rule.keyword) || r.product.contains(rule.keyword);
            if (hit)
                return rule.category;
        }
    }
    const QString other = expense ? QStringLiteral("其它支出") : QStringLiteral("其它收入");
    for (const QString& id : side)
        if (cat.names.value(id) == other)
            return id;
    return side.isEmpty() ? QString() : side.first();
}

// For a neutral row, the methods of the paying and the receiving account.
void transferSides(const BillRow& r, BillSource s, QString* from, QString* to)
{
    const QString wallet = walletOf(s);
    const QString method = methodOf(r, s);
    const QString what = r.kind + QLatin1Char(' ') + r.product;
    if (what.contains(QStringLiteral("提现"))) {
        *from = wallet;
        *to = method != wallet ? method : r.payee;
    } else if (what.contains(QStringLiteral("充值"))) {
        *from = method != wallet ? method : r.payee;
        *to = wallet;
    } else if (what.contains(QStringLiteral("零钱通"))) {
        *from = method;
        *to = QStringLiteral("零钱通");
    } else if (what.contains(QStringLiteral("余额宝"))) {
        *from = method;
        *to = QStringLiteral("余额宝");
    } else {
        *from = method;
        *to = r.payee;
    }
}

} // namespace

void applyAccounts(BillPlan& plan, const QHash<QString, QString>& accounts)
{
    for (BillEntry& e : plan.entries) {
        if (!e.method.isEmpty() && accounts.contains(e.method))
            e.account = accounts.value(e.method);
        if (!e.otherMethod.isEmpty() && accounts.contains(e.otherMethod))
            e.other = accounts.value(e.otherMethod);
        if (e.kind == BillEntryKind::Undecided && !e.account.isEmpty() && !e.other.isEmpty() && e.account != e.other
            && !e.otherMethod.isEmpty()) {
            e.kind = BillEntryKind::Transfer;
            if (!e.duplicate) {
                e.ticked = true;
                e.finding.clear();
            }
        }
    }
    // A hand-typed entry of the same date, account and amount: the row is probably it.
    for (BillEntry& e : plan.entries) {
        if (!e.ticked || e.account.isEmpty())
            continue;
        const Money in = e.kind == BillEntryKind::Income ? e.amount : Money();
        const Money out = e.kind == BillEntryKind::Income ? Money() : e.amount;
        // The card side of this payment, booked from the bank's statement
        // first: the bank may book it up to two days later.
        const QString heldKey = e.account + QLatin1Char('|') + QString::number(in.raw()) + QLatin1Char('|')
                                + QString::number(out.raw());
        for (auto it = plan.statementHeld.find(heldKey); it != plan.statementHeld.end() && it.key() == heldKey; ++it) {
            if (qAbs(it.value().daysTo(e.date)) <= 2) {
                e.ticked = false;
                e.finding = QStringLiteral("已由银行流水导入");
                plan.statementHeld.erase(it);
                break;
            }
        }
        if (e.ticked && plan.handTyped.contains(handKey(e.date, e.account, in, out))) {
            e.ticked = false;
            e.finding = QStringLiteral("可能重复：已有同日期、同帐户、同金额的手工记录");
        }
    }
}

BillPlan plan(DataModule& dm, const Bill& bill, const BillMemory& memory, bool matchLedger)
{
    BillPlan p;
    p.source = bill.source;
    const UserCatalogue cat = loadCatalogue(dm);
    p.skipped = bill.unreadable;
    p.unreadable = bill.unreadable.size();

    const QList<BillRow>& rows = bill.rows;
    const int n = rows.size();
    QVector<Money> refunded(n);      // per payment: the refunds found for it
    QVector<int> refundOf(n, -1);    // per refund row: its payment
    QVector<bool> isRefund(n, false);

    for (int i = 0; i < n; ++i) {
        const BillRow& r = rows.at(i);
        if (bill.source == BillSource::Alipay)
            isRefund[i] = r.direction != BillDirection::Out && r.status.contains(QStringLiteral("退款成功"));
        else if (bill.source == BillSource::WeChat)
            isRefund[i] = r.direction == BillDirection::In
                          && (r.kind.contains(QStringLiteral("退款")) || r.status.contains(QStringLiteral("退款")));
    }
    // Refunds find their payment: Alipay by the order number they start with,
    // WeChat by the payee; either way no more than the payment's amount.
    for (int i = 0; i < n; ++i) {
        if (!isRefund.at(i))
            continue;
        const BillRow& r = rows.at(i);
        int best = -1;
        for (int j = 0; j < n; ++j) {
            const BillRow& pay = rows.at(j);
            if (j == i || pay.direction != BillDirection::Out || isRefund.at(j))
                continue;
            if (refunded.at(j) + r.amount > pay.amount)
                continue;
            if (bill.source == BillSource::Alipay) {
                if (pay.orderNo.isEmpty() || !r.orderNo.startsWith(pay.orderNo))
                    continue;
                if (best < 0 || pay.orderNo.size() > rows.at(best).orderNo.size())
                    best = j;
            } else if (pay.payee == r.payee || r.kind.startsWith(pay.payee + QLatin1Char('-'))) {
                if (pay.status.contains(QStringLiteral("退款"))) {
                    best = j;
                    break;
                }
            }
        }
        if (best >= 0) {
            refundOf[i] = best;
            refunded[best] += r.amount;
        }
    }

    auto addMethod = [&p](const QString& m) {
        if (!m.isEmpty() && !p.methods.contains(m))
            p.methods << m;
    };
    for (int i = 0; i < n; ++i) {
        const BillRow& r = rows.at(i);
        auto skip = [&](const QString& why) { p.skipped << SkippedBillRow{r.line, rowText(r), why}; };
        if (refundOf.at(i) >= 0) {
            const BillRow& pay = rows.at(refundOf.at(i));
            if (closedStatus(pay.status))
                skip(QStringLiteral("退款对应的支付已关闭，均不记帐"));
            else if (refunded.at(refundOf.at(i)).nearlyEquals(pay.amount))
                skip(QStringLiteral("全额退款，与第%1行的支付相抵，均不记帐").arg(pay.line));
            else
                skip(QStringLiteral("部分退款，已从第%1行的支付中扣除（按净额记帐）").arg(pay.line));
            continue;
        }
        if (closedStatus(r.status)) {
            skip(QStringLiteral("交易未完成（%1），不记帐").arg(r.status));
            continue;
        }
        if (r.amount.belowCent()) {
            skip(QStringLiteral("金额为0"));
            continue;
        }
        BillEntry e;
        e.line = r.line;
        e.date = r.date;
        e.amount = r.amount;
        e.note = noteOf(r);
        e.payee = r.payee;
        e.orderNo = r.orderNo;
        e.method = methodOf(r, bill.source);
        e.ruleKind = r.kind;
        e.rulePayee = r.payee;
        e.ruleProduct = r.product;
        Money fee = r.fee + feeIn(r.remark);

        if (r.direction == BillDirection::Out) {
            e.kind = BillEntryKind::Expense;
            Money back = refunded.at(i);
            if (bill.source == BillSource::AlipayWeb)
                back += r.refunded;
            if (bill.source == BillSource::WeChat && back.isZero()) {
                if (r.status.contains(QStringLiteral("全额退款")))
                    back = r.amount;
                else if (r.status.contains(QStringLiteral("退款")))
                    back = refundInStatus(r.status);
            }
            if (!back.isZero() && (back.nearlyEquals(r.amount) || back > r.amount)) {
                skip(QStringLiteral("已全额退款，不记帐"));
                continue;
            }
            if (!back.isZero()) {
                e.amount = r.amount - back;
                e.note += QStringLiteral("（已部分退款%1元，按净额记帐）").arg(back.display());
                e.finding = QStringLiteral("部分退款%1元，按净额记帐").arg(back.display());
            }
            e.category = chooseCategory(r, true, memory, cat);
            e.ruleCategory = e.category;
        } else if (r.direction == BillDirection::In || isRefund.at(i)) {
            e.kind = BillEntryKind::Income;
            if (isRefund.at(i))
                e.note = QStringLiteral("退款 ") + e.note;
            e.category = chooseCategory(r, false, memory, cat);
            e.ruleCategory = e.category;
        } else if (r.direction == BillDirection::Neutral) {
            QString from, to;
            transferSides(r, bill.source, &from, &to);
            e.method = from;
            e.otherMethod = to;
            e.kind = BillEntryKind::Undecided;
            e.ticked = false;
            e.finding = QStringLiteral("不计收支的交易：请选择转出和转入帐户");
            addMethod(to);
        } else {
            e.kind = BillEntryKind::Unknown;
            e.ticked = false;
            e.finding = QStringLiteral("未识别的收/支“%1”：请选择怎样记帐").arg(r.directionText);
        }
        addMethod(e.method);
        if (memory.orders.contains(e.orderNo) && !e.orderNo.isEmpty()) {
            e.ticked = false;
            e.duplicate = true;
            e.finding = QStringLiteral("重复：此订单号已导入过");
        }
        p.entries << e;

        if (!fee.belowCent()) {
            BillEntry f = e;
            f.kind = BillEntryKind::Expense;
            f.fee = true;
            f.amount = fee;
            f.otherMethod.clear();
            f.other.clear();
            f.note = QStringLiteral("服务费 ") + noteOf(r);
            BillRow feeRow = r;
            feeRow.payee = QStringLiteral("服务费");
            feeRow.product.clear();
            feeRow.kind.clear();
            f.category = chooseCategory(feeRow, true, memory, cat);
            f.ruleCategory = f.category;
            f.ruleKind = feeRow.kind;
            f.rulePayee = feeRow.payee;
            f.ruleProduct = feeRow.product;
            f.payee.clear();
            f.ticked = !e.duplicate;
            f.finding = f.ticked ? QStringLiteral("备注中的服务费，单独记为支出") : e.finding;
            p.entries << f;
        }
    }

    // Entries typed by hand in the bill's period (not themselves from a bill).
    if (matchLedger && !p.entries.isEmpty()) {
        QDate first = p.entries.first().date, last = first;
        for (const BillEntry& e : p.entries) {
            first = qMin(first, e.date);
            last = qMax(last, e.date);
        }
        if (dm.query(QStringLiteral("SELECT ActDate, TypeID, InAmount, OutAmount FROM AC_List WHERE UserID = ? "
                                    "AND ActDate >= ? AND ActDate <= ? AND ActID NOT IN "
                                    "(SELECT ActID FROM AC_BillOrder WHERE UserID = ? AND ActID IS NOT NULL)"),
                     {dm.currentUserId(), first, last, dm.currentUserId()})) {
            const QueryResult r = dm.lastResult();
            for (int i = 0; i < r.size(); ++i)
                p.handTyped.insert(handKey(r.date(i, QStringLiteral("ActDate")), r.text(i, QStringLiteral("TypeID")),
                                           r.money(i, QStringLiteral("InAmount")),
                                           r.money(i, QStringLiteral("OutAmount"))));
        }
        // Entries a bank statement booked (its table exists once a statement was imported).
        if (dm.db().hasTable(QStringLiteral("AC_BankRow"))
            && dm.query(statementHeldQuery(), {dm.currentUserId(), first.addDays(-2), last.addDays(2)})) {
            const QueryResult r = dm.lastResult();
            for (int i = 0; i < r.size(); ++i) {
                const QString mark = r.text(i, QStringLiteral("Mark"));
                if (!mark.contains(QStringLiteral("支付宝")) && !mark.contains(QStringLiteral("财付通"))
                    && !mark.contains(QStringLiteral("微信")))
                    continue;
                p.statementHeld.insert(r.text(i, QStringLiteral("TypeID")) + QLatin1Char('|')
                                           + QString::number(r.money(i, QStringLiteral("InAmount")).raw())
                                           + QLatin1Char('|')
                                           + QString::number(r.money(i, QStringLiteral("OutAmount")).raw()),
                                       r.date(i, QStringLiteral("ActDate")));
            }
        }
    }
    // Methods not mapped yet get the account of the same name, when there is one.
    p.accounts = memory.accounts;
    QList<QPair<QString, QString>> accounts;
    for (const QString& code : cat.accountCodes)
        accounts << qMakePair(code, cat.names.value(code));
    for (const QString& m : p.methods) {
        if (!p.accounts.value(m).isEmpty())
            continue;
        const QString named = accountNamed(m, accounts);
        if (!named.isEmpty())
            p.accounts.insert(m, named);
    }
    applyAccounts(p, p.accounts);
    return p;
}

QString statementHeldQuery()
{
    return QStringLiteral("SELECT l.ActDate, l.TypeID, l.InAmount, l.OutAmount, l.Mark FROM AC_List l "
                          "JOIN AC_BankRow b ON b.UserID = l.UserID AND b.ActID = l.ActID "
                          "AND b.TypeID = l.TypeID WHERE l.UserID = ? AND l.ActDate >= ? AND l.ActDate <= ?");
}

QString accountNamed(const QString& method, const QList<QPair<QString, QString>>& accounts)
{
    const QString name = method.trimmed();
    if (name.isEmpty())
        return QString();
    auto only = [&accounts](const std::function<bool(const QString&)>& fits) {
        QString found;
        for (const auto& a : accounts) {
            if (!fits(a.second.trimmed()))
                continue;
            if (!found.isEmpty())
                return QString(); // two accounts fit: the user chooses
            found = a.first;
        }
        return found;
    };
    QString code = only([&name](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    if (!code.isEmpty())
        return code;
    // "招商银行储蓄卡(1234)", "招商银行储蓄卡（1234）": the name before the card number.
    static const QRegularExpression cardNumber(QStringLiteral("\\s*[(（][^()（）]*[)）]\\s*$"));
    QString bare = name;
    bare.remove(cardNumber);
    if (!bare.isEmpty() && bare != name) {
        code = only([&bare](const QString& n) { return n.compare(bare, Qt::CaseInsensitive) == 0; });
        if (!code.isEmpty())
            return code;
    }
    // The last run of at least four digits, by its last four.
    static const QRegularExpression lastDigits(QStringLiteral("(\\d{4,})(?!.*\\d)"));
    auto lastFour = [](const QString& text) {
        const QRegularExpressionMatch m = lastDigits.match(text);
        return m.hasMatch() ? m.captured(1).right(4) : QString();
    };
    const QString four = lastFour(name);
    if (four.isEmpty())
        return QString();
    return only([&four, &lastFour](const QString& n) { return lastFour(n) == four; });
}

void applyRules(DataModule& dm, BillPlan& plan, const BillMemory& memory)
{
    const UserCatalogue cat = loadCatalogue(dm);
    for (BillEntry& e : plan.entries) {
        const bool expense = e.kind == BillEntryKind::Expense;
        if ((!expense && e.kind != BillEntryKind::Income) || e.category != e.ruleCategory)
            continue; // a transfer, or a category the user chose
        BillRow r;
        r.kind = e.ruleKind;
        r.payee = e.rulePayee;
        r.product = e.ruleProduct;
        e.category = chooseCategory(r, expense, memory, cat);
        e.ruleCategory = e.category;
    }
}

QString problem(DataModule& dm, const BillEntry& e)
{
    Q_UNUSED(dm);
    if (e.kind == BillEntryKind::Unknown || e.kind == BillEntryKind::Undecided)
        return QStringLiteral("请选择这一行是支出、收入还是转帐");
    if (!e.date.isValid())
        return QStringLiteral("日期不正确");
    if (e.amount.belowCent() || e.amount < Money())
        return QStringLiteral("交易金额不能为0或负");
    if (branchOf(e.account) != Branch::Funds)
        return QStringLiteral("请选择交易帐户");
    if (e.kind == BillEntryKind::Transfer) {
        if (branchOf(e.other) != Branch::Funds)
            return QStringLiteral("请选择对应帐户");
        if (e.other == e.account)
            return QStringLiteral("交易帐户和对应帐户不能为同一帐户");
    } else if (e.category.isEmpty()) {
        return QStringLiteral("请选择收支类型");
    } else if (branchOf(e.category) != (e.kind == BillEntryKind::Income ? Branch::Income : Branch::Expense)
               || e.category == CategoryCodes::separator) {
        return e.kind == BillEntryKind::Income ? QStringLiteral("请选择收入类的收支类型")
                                               : QStringLiteral("请选择支出类的收支类型");
    }
    return QString();
}

QList<qint64> postEntries(DataModule& dm, const QList<BillEntry>& entries)
{
    QList<qint64> ids;
    const int user = dm.currentUserId();
    const bool transfersCounted = dm.settings().transfersCounted();
    qint64 next = 1;
    if (!dm.query(QStringLiteral("SELECT max(ActID) FROM AC_List WHERE UserID = ?"), {user}))
        return {};
    if (!dm.lastResult().isEmpty() && !dm.lastResult().value(0, 0).isNull())
        next = dm.lastResult().value(0, 0).toLongLong() + 1;
    QHash<QString, bool> counted;
    auto isCounted = [&](const QString& category) {
        auto it = counted.constFind(category);
        if (it != counted.constEnd())
            return *it;
        const bool c = dm.query(QStringLiteral("SELECT FundFlag FROM AC_Type WHERE UserID = ? AND TypeID = ?"),
                                {user, category})
                       && !dm.lastResult().isEmpty() && dm.lastResult().boolean(0, QStringLiteral("FundFlag"));
        counted.insert(category, c);
        return c;
    };
    // Rows go in with their balance left for one pass per touched account:
    // shifting every later entry per row would cost a year's bill thousands
    // of updates a row.
    Ledger ledger(dm, user);
    EntryBatch batch = ledger.batch();
    for (const BillEntry& e : entries) {
        const bool transfer = e.kind == BillEntryKind::Transfer;
        Entry entry;
        entry.number = next++;
        entry.date = e.date;
        entry.in = e.kind == BillEntryKind::Income ? e.amount : Money();
        entry.out = e.kind == BillEntryKind::Income ? Money() : e.amount;
        entry.category = transfer ? Entry::kTransferOut : e.category;
        entry.account = e.account;
        entry.counterpart = transfer ? e.other : QString();
        entry.included = transfer ? transfersCounted : isCounted(entry.category);
        entry.note = Ledger::fittedNote(e.note);
        if (!batch.add(entry))
            return {};
        ids << entry.number;
    }
    if (!batch.finish())
        return {};
    return ids;
}

QList<BillEntry> tickedInDateOrder(DataModule& dm, const QList<BillEntry>& entries, const QString& rowProblem,
                                   QString* message)
{
    QList<BillEntry> ticked;
    for (const BillEntry& e : entries) {
        if (!e.ticked)
            continue;
        const QString why = problem(dm, e);
        if (!why.isEmpty()) {
            *message = rowProblem.arg(e.line).arg(why);
            return {};
        }
        ticked << e;
    }
    std::stable_sort(ticked.begin(), ticked.end(),
                     [](const BillEntry& a, const BillEntry& b) { return a.date < b.date; });
    return ticked;
}

bool rememberPayees(DataModule& dm, const QList<BillEntry>& booked)
{
    // The last category wins, as if the entries had been remembered one by one.
    QHash<QString, QString> last;
    QStringList payees;
    for (const BillEntry& e : booked) {
        if (e.payee.isEmpty() || e.fee || e.category.isEmpty()
            || (e.kind != BillEntryKind::Expense && e.kind != BillEntryKind::Income))
            continue;
        const QString payee = e.payee.left(100);
        if (!last.contains(payee))
            payees << payee;
        last.insert(payee, e.category);
    }
    for (const QString& payee : payees)
        if (!dm.exec(QStringLiteral("INSERT OR REPLACE INTO AC_BillPayee VALUES (?, ?, ?)"),
                     {dm.currentUserId(), payee, last.value(payee)}))
            return false;
    return true;
}

Result commit(DataModule& dm, const BillPlan& plan, const QHash<QString, QString>& accounts, const QString& logPath)
{
    Result result;
    const QList<BillEntry> ticked =
        tickedInDateOrder(dm, plan.entries, QStringLiteral("帐单第%1行：%2。"), &result.message);
    if (!result.message.isEmpty())
        return result;
    const int user = dm.currentUserId();
    {
        DataModule::Work work(dm);
        const QList<qint64> ids = postEntries(dm, ticked);
        bool ok = ids.size() == ticked.size();
        for (int i = 0; ok && i < ticked.size(); ++i) {
            const BillEntry& e = ticked.at(i);
            if (!e.orderNo.isEmpty() && !e.fee)
                ok = dm.exec(QStringLiteral("INSERT OR REPLACE INTO AC_BillOrder VALUES (?, ?, ?, ?)"),
                             {user, e.orderNo.left(100), ids.at(i), e.date});
        }
        ok = ok && rememberPayees(dm, ticked);
        for (auto it = accounts.constBegin(); ok && it != accounts.constEnd(); ++it)
            if (!it.value().isEmpty())
                ok = dm.exec(QStringLiteral("INSERT OR REPLACE INTO AC_BillAccount VALUES (?, ?, ?)"),
                             {user, it.key().left(100), it.value()});
        if (!ok || !work.commit()) {
            result.message = QStringLiteral("导入过程中出错，此次导入已全部撤消，数据未作任何改动。");
            return result;
        }
    }
    result.ok = true;
    result.imported = ticked.size();
    // The summary groups rows by the reason's first words: "全额退款，与第3行……" is 全额退款.
    auto reasonOf = [](const QString& text) {
        return text.section(QStringLiteral("："), 0, 0).section(QStringLiteral("，"), 0, 0).trimmed();
    };
    ImportSummary& summary = result.summary;
    summary.booked = result.imported;
    int skipped = 0;
    for (const BillEntry& e : plan.entries) {
        if (e.ticked)
            continue;
        summary.skip(e.finding.isEmpty() ? QStringLiteral("未选中") : reasonOf(e.finding));
        ++skipped;
    }
    for (int i = 0; i < plan.skipped.size(); ++i) {
        if (i < plan.unreadable) {
            summary.refuse(reasonOf(plan.skipped.at(i).reason));
        } else {
            summary.skip(reasonOf(plan.skipped.at(i).reason));
            ++skipped;
        }
    }
    if (ticked.isEmpty())
        return result; // nothing booked: the last import's log stays

    ImportLog log;
    log.start();
    log.add(BillReader::sourceName(plan.source));
    for (const BillEntry& e : plan.entries) {
        const QString fields = QStringLiteral("[日期：") + e.date.toString(QStringLiteral("yyyy-M-d"))
                               + QStringLiteral("，类型：") + kindText(e.kind) + QStringLiteral("，金额：")
                               + e.amount.display() + QStringLiteral("，说明：") + e.note;
        if (e.ticked)
            log.add(QStringLiteral("第%1行，新记录").arg(e.line) + fields + QStringLiteral("]!"));
        else
            log.add(QStringLiteral("第%1行，未导入：%2").arg(e.line).arg(e.finding.isEmpty() ? QStringLiteral("未选中")
                                                                                          : e.finding)
                    + fields + QStringLiteral("]！"));
    }
    for (const SkippedBillRow& s : plan.skipped)
        log.add(QStringLiteral("第%1行，跳过：%2[%3]！").arg(s.line).arg(s.reason, s.text));
    log.finish(result.imported, skipped, qMin(plan.unreadable, int(plan.skipped.size())));
    result.logWritten = log.save(logPath);
    return result;
}

} // namespace BillImport
