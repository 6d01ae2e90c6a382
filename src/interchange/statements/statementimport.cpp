#include "statementimport.h"

#include "branch.h"
#include "datamodule.h"
#include "entry.h"
#include "importlog.h"

#include <QCryptographicHash>
#include <QMultiHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

QString rowKey(const StatementRow& r, const QString& account, int occurrence)
{
    const QString text = QStringList{account, r.date.toString(Qt::ISODate), QString::number(r.amount.raw()),
                                     r.hasBalance ? QString::number(r.balance.raw()) : QString(), r.summary,
                                     r.counterpart, r.note, QString::number(occurrence)}
                             .join(QChar(0x1F));
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

bool namesPaymentService(const StatementRow& r)
{
    const QString text = r.summary + r.counterpart + r.note;
    for (const char* w : {"支付宝", "财付通", "微信", "Alipay", "alipay", "Tenpay", "tenpay", "网联"})
        if (text.contains(QString::fromUtf8(w)))
            return true;
    return false;
}

bool namesRepayment(const StatementRow& r)
{
    const QString text = r.summary + r.counterpart + r.note;
    return text.contains(QStringLiteral("还款")) || text.contains(QStringLiteral("信用卡"));
}

struct Stored {
    qint64 actId = 0;
    QDate date;
    Money amount;          // in - out
    bool transfer = false;
    bool fromBill = false;
    bool used = false;
};

// The account's entries around the statement's dates, with which came from a bill.
QList<Stored> storedAround(DataModule& dm, const QString& account, const QDate& first, const QDate& last)
{
    QList<Stored> out;
    const int user = dm.currentUserId();
    // Before any bill was imported there may be no table of bill orders.
    const bool bills = dm.db().hasTable(QStringLiteral("AC_BillOrder"));
    const QString fromBill = bills ? QStringLiteral("ActID IN (SELECT ActID FROM AC_BillOrder WHERE UserID = ? AND "
                                                    "ActID IS NOT NULL)")
                                   : QStringLiteral("0 + ?");
    if (!dm.query(QStringLiteral("SELECT ActID, ActDate, InAmount, OutAmount, TypeID2, %1 AS Bill FROM AC_List "
                                 "WHERE UserID = ? AND TypeID = ? AND ActDate >= ? AND ActDate <= ?")
                      .arg(fromBill),
                  {bills ? QVariant(user) : QVariant(0), user, account, first.addDays(-3), last.addDays(3)}))
        return out;
    const QueryResult r = dm.lastResult();
    for (int i = 0; i < r.size(); ++i) {
        Stored s;
        s.actId = r.value(i, 0).toLongLong();
        s.date = r.date(i, QStringLiteral("ActDate"));
        s.amount = r.money(i, QStringLiteral("InAmount")) - r.money(i, QStringLiteral("OutAmount"));
        s.transfer = Entry::isTransfer(r.text(i, QStringLiteral("TypeID2")));
        s.fromBill = r.value(i, 5).toInt() != 0;
        out << s;
    }
    return out;
}

// The payment methods the member mapped to this account name its card
// ("招商银行储蓄卡(1234)"), or name no card at all.
bool billMethodsNameCard(DataModule& dm, const QString& account, const QString& cardNo)
{
    if (cardNo.isEmpty() || !dm.db().hasTable(QStringLiteral("AC_BillAccount")))
        return true;
    if (!dm.query(QStringLiteral("SELECT Method FROM AC_BillAccount WHERE UserID = ? AND TypeID = ?"),
                  {dm.currentUserId(), account}))
        return true;
    bool anyCard = false;
    static const QRegularExpression digits(QStringLiteral("\\((\\d{4})\\)"));
    const QueryResult r = dm.lastResult();
    for (int i = 0; i < r.size(); ++i) {
        const QRegularExpressionMatch m = digits.match(r.text(i, QStringLiteral("Method")));
        if (!m.hasMatch())
            continue;
        anyCard = true;
        if (m.captured(1) == cardNo)
            return true;
    }
    return !anyCard;
}

QString liveAccountNamed(DataModule& dm, const QString& name)
{
    if (dm.query(QStringLiteral("SELECT TypeID FROM AC_Type WHERE UserID = ? AND TypeFlag = ? AND TypeName = ? "
                                "AND UseFlag <> '0'"),
                 {dm.currentUserId(), classCode(Branch::Funds), name})
        && !dm.lastResult().isEmpty())
        return dm.lastResult().text(0, QStringLiteral("TypeID"));
    return QString();
}

} // namespace

namespace StatementImport {

QString billMatchText() { return QStringLiteral("已由帐单导入"); }

StatementPlan plan(DataModule& dm, const StatementRows& rows, const StatementMapping& mapping,
                   const BillMemory& billMemory, const StatementMemory& memory)
{
    StatementPlan p;
    p.mapping = mapping;
    // The statement's rows in the bill's form: the preview, the category rules
    // (keywords in 摘要 and 对方户名) and the last category per counterpart are the bill import's.
    Bill bill;
    bill.source = BillSource::Alipay;
    QHash<QString, int> seen;
    QStringList keys;
    for (const StatementRow& r : rows.rows) {
        BillRow b;
        b.line = r.line;
        b.date = r.date;
        b.kind = r.summary;
        b.payee = r.counterpart;
        b.product = r.note.isEmpty() || r.note == r.summary ? r.summary : r.summary + QLatin1Char(' ') + r.note;
        b.direction = r.amount < Money() ? BillDirection::Out : BillDirection::In;
        b.directionText = r.amount < Money() ? QStringLiteral("支出") : QStringLiteral("收入");
        b.amount = r.amount.abs();
        b.method = mapping.name;
        const QString plainKey = rowKey(r, mapping.account, 0);
        const int occurrence = seen.value(plainKey);
        seen.insert(plainKey, occurrence + 1);
        b.orderNo = rowKey(r, mapping.account, occurrence);
        keys << b.orderNo;
        bill.rows << b;
    }
    for (const RefusedStatementRow& r : rows.refused)
        bill.unreadable << UnreadableBillRow{r.line, r.text, r.reason};

    BillMemory forStatement = billMemory;
    forStatement.orders.clear();
    forStatement.accounts.insert(mapping.name, mapping.account);
    // Hand-typed entries are matched below, one entry to one row.
    p.bill = BillImport::plan(dm, bill, forStatement, false);
    if (p.bill.entries.size() != rows.rows.size())
        return p;

    const QString account = mapping.account;
    QList<Stored> stored;
    if (!rows.rows.isEmpty() && branchOf(account) == Branch::Funds) {
        QDate first = rows.rows.first().date, last = first;
        for (const StatementRow& r : rows.rows) {
            first = qMin(first, r.date);
            last = qMax(last, r.date);
        }
        stored = storedAround(dm, account, first, last);
    }
    QMultiHash<qint64, int> byAmount;
    for (int i = 0; i < stored.size(); ++i)
        if (!memory.claimed.contains(StatementMemory::claimKey(account, stored.at(i).actId)))
            byAmount.insert(stored.at(i).amount.raw(), i);
    const bool cardAgrees = billMethodsNameCard(dm, account, mapping.cardNo);

    // The closest unused stored entry of the row's amount that test accepts.
    auto closest = [&](const StatementRow& r, int days, const std::function<bool(const Stored&)>& test) {
        int best = -1;
        for (auto it = byAmount.constFind(r.amount.raw()); it != byAmount.constEnd() && it.key() == r.amount.raw(); ++it) {
            const Stored& s = stored.at(it.value());
            const qint64 apart = qAbs(s.date.daysTo(r.date));
            if (s.used || apart > days || !test(s))
                continue;
            if (best < 0 || apart < qAbs(stored.at(best).date.daysTo(r.date)))
                best = it.value();
        }
        return best;
    };

    // Repayments of a credit card: the other account of the member's statements.
    QString creditAccount, debitAccount;
    int credits = 0, debits = 0;
    for (const StatementMapping& m : memory.mappings) {
        if (m.account.isEmpty() || m.account == account)
            continue;
        if (m.name.contains(QStringLiteral("信用卡"))) {
            creditAccount = m.account;
            ++credits;
        } else {
            debitAccount = m.account;
            ++debits;
        }
    }
    const bool thisIsCredit = mapping.name.contains(QStringLiteral("信用卡"));
    const QString cash = liveAccountNamed(dm, QStringLiteral("现金"));

    for (int i = 0; i < rows.rows.size(); ++i) {
        const StatementRow& r = rows.rows.at(i);
        BillEntry& e = p.bill.entries[i];
        e.orderNo = keys.at(i);
        // The bill's own finding (a hand-typed entry, taken per day, not per entry) is replaced below.
        if (e.kind == BillEntryKind::Expense || e.kind == BillEntryKind::Income) {
            e.ticked = true;
            e.finding.clear();
        }
        auto untick = [&](const QString& why, bool duplicate) {
            e.ticked = false;
            e.duplicate = duplicate;
            e.finding = why;
        };
        if (memory.rows.contains(e.orderNo)) {
            untick(QStringLiteral("重复：此行已导入过"), true);
            continue;
        }
        int hit = -1;
        if (namesPaymentService(r) && cardAgrees)
            hit = closest(r, 2, [](const Stored& s) { return s.fromBill; });
        if (hit >= 0) {
            untick(billMatchText(), true);
        } else if ((hit = closest(r, 3, [](const Stored& s) { return s.transfer && !s.fromBill; })) >= 0) {
            untick(QStringLiteral("已由另一帐户的流水记为转帐"), true);
        } else if ((hit = closest(r, 0, [](const Stored& s) { return !s.transfer && !s.fromBill; })) >= 0) {
            untick(QStringLiteral("可能重复：已有同日期、同帐户、同金额的手工记录"), false);
        }
        if (hit >= 0) {
            stored[hit].used = true;
            p.matched.insert(e.orderNo, stored.at(hit).actId);
            continue;
        }
        // A new repayment or cash withdrawal becomes a transfer when the other account is known.
        const bool out = r.amount < Money();
        QString other;
        const QString text = r.summary + r.note;
        if (namesRepayment(r) && !thisIsCredit && out && credits == 1)
            other = creditAccount;
        else if (namesRepayment(r) && thisIsCredit && !out && debits == 1)
            other = debitAccount;
        else if (out && !cash.isEmpty() && cash != account
                 && (text.contains(QStringLiteral("取款")) || text.contains(QStringLiteral("取现"))
                     || text.contains(QStringLiteral("ATM"))))
            other = cash;
        if (!other.isEmpty()) {
            e.kind = BillEntryKind::Transfer;
            e.category.clear();
            if (out) {
                e.other = other;
            } else {
                // The money came from the other account: it pays, this statement's account receives.
                e.method.clear();
                e.otherMethod = mapping.name;
                e.account = other;
                e.other = account;
            }
        }
    }
    return p;
}

BillImport::Result commit(DataModule& dm, const StatementPlan& plan, const BillPlan& reviewed,
                          const QHash<QString, QString>& accounts, const QString& logPath)
{
    BillImport::Result result;
    const QList<BillEntry> ticked =
        BillImport::tickedInDateOrder(dm, reviewed.entries, QStringLiteral("流水第%1行：%2。"), &result.message);
    if (!result.message.isEmpty())
        return result;
    StatementMapping mapping = plan.mapping;
    mapping.account = accounts.value(mapping.name, mapping.account);
    {
        DataModule::Work work(dm);
        StatementMemory memory(dm);
        bool ok = StatementMemory::ensureTables(dm);
        const QList<qint64> ids = ok ? BillImport::postEntries(dm, ticked) : QList<qint64>();
        ok = ok && ids.size() == ticked.size();
        for (int i = 0; ok && i < ticked.size(); ++i) {
            const BillEntry& e = ticked.at(i);
            // The statement's side of a transfer is the half in its own account.
            const QString side = e.kind == BillEntryKind::Transfer && e.method.isEmpty() ? e.other : e.account;
            ok = memory.saveRow(e.orderNo, side, ids.at(i));
        }
        ok = ok && BillImport::rememberPayees(dm, ticked);
        // A row matched to an entry already in the ledger is remembered with it:
        // the next import of the file finds it, and no other row takes that entry.
        for (const BillEntry& e : reviewed.entries)
            if (ok && !e.ticked && plan.matched.contains(e.orderNo))
                ok = memory.saveRow(e.orderNo, mapping.account, plan.matched.value(e.orderNo));
        ok = ok && memory.saveMapping(mapping);
        if (!ok || !work.commit()) {
            result.message = QStringLiteral("导入过程中出错，此次导入已全部撤消，数据未作任何改动。");
            return result;
        }
    }
    result.ok = true;
    result.imported = ticked.size();

    ImportLog log;
    log.start();
    log.add(QStringLiteral("银行流水：") + mapping.name);
    for (const BillEntry& e : reviewed.entries) {
        const QString fields = QStringLiteral("[日期：") + e.date.toString(QStringLiteral("yyyy-M-d"))
                               + QStringLiteral("，类型：") + BillImport::kindText(e.kind) + QStringLiteral("，金额：")
                               + e.amount.display() + QStringLiteral("，说明：") + e.note;
        if (e.ticked)
            log.add(QStringLiteral("第%1行，新记录").arg(e.line) + fields + QStringLiteral("]!"));
        else if (plan.matched.contains(e.orderNo))
            log.add(QStringLiteral("第%1行，已对应：%2").arg(e.line).arg(e.finding) + fields + QStringLiteral("]！"));
        else
            log.add(QStringLiteral("第%1行，未导入：%2").arg(e.line).arg(e.finding.isEmpty() ? QStringLiteral("未选中")
                                                                                          : e.finding)
                    + fields + QStringLiteral("]！"));
    }
    for (const SkippedBillRow& s : reviewed.skipped)
        log.add(QStringLiteral("第%1行，跳过：%2[%3]！").arg(s.line).arg(s.reason, s.text));
    // Rows left out on purpose are skipped; rows the reader could not read are refused.
    const int unreadable = qMin(reviewed.unreadable, int(reviewed.skipped.size()));
    log.finish(result.imported, int(reviewed.entries.size()) - result.imported + int(reviewed.skipped.size()) - unreadable,
               unreadable);
    log.save(logPath);
    return result;
}

} // namespace StatementImport
