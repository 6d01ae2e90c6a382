// From bill rows to ledger entries: expenses, incomes, transfers, refunds,
// fees, unknown rows; the remembered accounts, categories and orders; the
// duplicates; and one unit of work that leaves the ledger's invariants right.
#include "billfixtures.h"
#include "billimport.h"

#include "datamodule.h"
#include "schemaversion.h"
#include "testdb.h"
#include "userstore.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace BillFixtures;

namespace {

class BillImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm = folder.makeDataModule();
        ASSERT_TRUE(dm->isConnected());
        SchemaVersion::check(*dm);
        int id = 0;
        ASSERT_TRUE(UserStore::createUser(*dm, QStringLiteral("张三"), QString(), QString(), QDate(2025, 1, 1), &id));
        dm->currentUser = QString::number(id);
        accounts = {{QStringLiteral("招商银行储蓄卡(9876)"), QStringLiteral("102")},
                    {QStringLiteral("招商银行(9876)"), QStringLiteral("102")},
                    {QStringLiteral("花呗"), QStringLiteral("104")},
                    {QStringLiteral("余额宝"), QStringLiteral("101")},
                    {QStringLiteral("余额"), QStringLiteral("101")},
                    {QStringLiteral("零钱"), QStringLiteral("101")},
                    {QStringLiteral("支付宝"), QStringLiteral("101")}};
    }
    BillPlan planOf(const QByteArray& bytes)
    {
        Bill bill;
        QString error;
        EXPECT_TRUE(BillReader::read(bytes, &bill, &error)) << error.toStdString();
        firstLine = bill.rows.isEmpty() ? 0 : bill.rows.first().line;
        BillMemory memory(*dm);
        memory.load();
        BillPlan p = BillImport::plan(*dm, bill, memory);
        BillImport::applyAccounts(p, accounts);
        return p;
    }
    BillImport::Result commit(const BillPlan& p)
    {
        return BillImport::commit(*dm, p, accounts, folder.path(QStringLiteral("Data/Import.log")));
    }
    QString scalar(const QString& sql, const QVariantList& params = {})
    {
        dm->query(sql, params);
        return dm->lastResult().isEmpty() ? QString() : dm->lastResult().value(0, 0).toString();
    }
    qint64 balanceOf(const QString& account)
    {
        return scalar(QStringLiteral("SELECT Balance FROM AC_Type WHERE UserID = ? AND TypeID = ?"),
                      {dm->currentUserId(), account})
            .toLongLong();
    }
    // The entry made from the bill's row of that index.
    const BillEntry* entryAt(const BillPlan& p, int row, bool fee = false)
    {
        for (const BillEntry& e : p.entries)
            if (e.line == firstLine + row && e.fee == fee)
                return &e;
        return nullptr;
    }
    // Running balances are the sums up to each position; account balances the
    // sums of their entries; every transfer has its partner.
    void expectLedgerInvariants()
    {
        dm->query(QStringLiteral("SELECT TypeID, InAmount, OutAmount, Balance, ActID, TypeID2, RelateTypeID FROM AC_List "
                                 "WHERE UserID = ? ORDER BY TypeID, ActDate, ActID"),
                  {dm->currentUserId()});
        const QueryResult r = dm->lastResult();
        QHash<QString, qint64> sums;
        for (int i = 0; i < r.size(); ++i) {
            const QString acct = r.text(i, QStringLiteral("TypeID"));
            sums[acct] += r.money(i, QStringLiteral("InAmount")).raw() - r.money(i, QStringLiteral("OutAmount")).raw();
            EXPECT_EQ(r.money(i, QStringLiteral("Balance")).raw(), sums[acct]) << "entry " << i;
            const QString cat = r.text(i, QStringLiteral("TypeID2"));
            if (cat == QLatin1String("200") || cat == QLatin1String("300"))
                EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_List WHERE UserID = ? AND ActID = ? AND TypeID = ? "
                                                "AND RelateTypeID = ?"),
                                 {dm->currentUserId(), r.integer(i, QStringLiteral("ActID")),
                                  r.text(i, QStringLiteral("RelateTypeID")), acct}),
                          QStringLiteral("1"));
        }
        for (auto it = sums.constBegin(); it != sums.constEnd(); ++it)
            EXPECT_EQ(balanceOf(it.key()), it.value()) << it.key().toStdString();
    }
    int entryCount() { return scalar(QStringLiteral("SELECT count(*) FROM AC_List")).toInt(); }

    TestFolder folder;
    std::unique_ptr<DataModule> dm;
    QHash<QString, QString> accounts;
    int firstLine = 0;
};

TEST_F(BillImportTest, AlipayBillBecomesEntriesRefundsCancelAndRepaymentIsATransfer)
{
    const BillPlan p = planOf(alipayBill());
    ASSERT_EQ(p.entries.size(), 7);
    EXPECT_EQ(p.skipped.size(), 4); // closed trade, full refund pair, partial refund row
    const BillEntry* noodles = entryAt(p, 0);
    ASSERT_TRUE(noodles);
    EXPECT_EQ(noodles->kind, BillEntryKind::Expense);
    EXPECT_EQ(noodles->account, QStringLiteral("102"));
    EXPECT_EQ(noodles->category, QStringLiteral("202")); // 餐饮美食 → 享受美食
    EXPECT_EQ(noodles->note, QStringLiteral("兰州拉面馆 牛肉面"));
    EXPECT_EQ(entryAt(p, 1)->category, QStringLiteral("204")); // 滴滴 → 各类车费
    EXPECT_EQ(entryAt(p, 2)->category, QStringLiteral("208")); // no 日常用品 in the catalogue: 其它支出
    const BillEntry* partial = entryAt(p, 6);
    EXPECT_EQ(partial->amount.raw(), 250 * 10000); // 300 less the refund of 50
    EXPECT_TRUE(partial->note.contains(QStringLiteral("按净额记帐")));
    EXPECT_EQ(entryAt(p, 8)->kind, BillEntryKind::Income);
    EXPECT_EQ(entryAt(p, 8)->account, QStringLiteral("101")); // no method: the Alipay balance
    const BillEntry* repay = entryAt(p, 9);
    EXPECT_EQ(repay->kind, BillEntryKind::Transfer);
    EXPECT_EQ(repay->account, QStringLiteral("102"));
    EXPECT_EQ(repay->other, QStringLiteral("104"));
    const BillEntry* unknown = entryAt(p, 10);
    EXPECT_EQ(unknown->kind, BillEntryKind::Unknown);
    EXPECT_FALSE(unknown->ticked);

    const BillImport::Result r = commit(p);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.imported, 6);
    EXPECT_EQ(entryCount(), 7); // six entries and the transfer's partner
    EXPECT_EQ(balanceOf(QStringLiteral("102")), -(2800 + 3550) * 100);
    EXPECT_EQ(balanceOf(QStringLiteral("104")), 0);
    EXPECT_EQ(balanceOf(QStringLiteral("101")), (500000 - 12000 - 25000) * 100);
    expectLedgerInvariants();
    QFile log(folder.path(QStringLiteral("Data/Import.log")));
    EXPECT_TRUE(log.exists());
}

TEST_F(BillImportTest, WeChatBillNetsPartialRefundsAndBooksTheWithdrawalFee)
{
    const BillPlan p = planOf(weChatBill());
    EXPECT_EQ(p.skipped.size(), 3); // refund row, fully refunded payment, failed red packet
    EXPECT_EQ(entryAt(p, 1)->amount.raw(), 40 * 10000);
    EXPECT_EQ(entryAt(p, 4)->kind, BillEntryKind::Income);
    EXPECT_EQ(entryAt(p, 4)->account, QStringLiteral("101"));
    const BillEntry* topUp = entryAt(p, 5);
    EXPECT_EQ(topUp->kind, BillEntryKind::Transfer);
    EXPECT_EQ(topUp->account, QStringLiteral("102"));
    EXPECT_EQ(topUp->other, QStringLiteral("101"));
    const BillEntry* withdrawal = entryAt(p, 6);
    EXPECT_EQ(withdrawal->kind, BillEntryKind::Transfer);
    EXPECT_EQ(withdrawal->account, QStringLiteral("101"));
    EXPECT_EQ(withdrawal->other, QStringLiteral("102"));
    const BillEntry* fee = entryAt(p, 6, true);
    ASSERT_TRUE(fee);
    EXPECT_EQ(fee->amount.raw(), 2000);
    EXPECT_EQ(fee->account, QStringLiteral("101"));
    EXPECT_EQ(fee->category, QStringLiteral("208"));

    const BillImport::Result r = commit(p);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.imported, 6);
    EXPECT_EQ(balanceOf(QStringLiteral("101")), (-2816 + 20000 + 10000 - 20000 - 20) * 100);
    EXPECT_EQ(balanceOf(QStringLiteral("102")), (-4000 - 10000 + 20000) * 100);
    expectLedgerInvariants();
}

TEST_F(BillImportTest, TheSameBillAgainImportsNothing)
{
    for (const QByteArray& bytes : {alipayBill(), weChatBill(), alipayWebBill()}) {
        ASSERT_TRUE(commit(planOf(bytes)).ok);
        const int before = entryCount();
        const BillPlan again = planOf(bytes);
        for (const BillEntry& e : again.entries)
            EXPECT_FALSE(e.ticked) << e.line;
        const BillImport::Result r = commit(again);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.imported, 0);
        EXPECT_EQ(entryCount(), before);
    }
    expectLedgerInvariants();
}

TEST_F(BillImportTest, AHandTypedEntryOfTheSameDayAccountAndAmountIsADuplicate)
{
    dm->exec(QStringLiteral("INSERT INTO AC_List VALUES (1, ?, 0, 280000, '102', '202', '午饭', -280000, '', 1, ?, 280000)"),
             {QDate(2025, 3, 2), dm->currentUserId()});
    const BillPlan p = planOf(alipayBill());
    EXPECT_FALSE(entryAt(p, 0)->ticked);
    EXPECT_TRUE(entryAt(p, 0)->finding.contains(QStringLiteral("手工")));
    EXPECT_TRUE(entryAt(p, 1)->ticked);
}

TEST_F(BillImportTest, AnIncompleteTickedRowRefusesTheWholeImport)
{
    BillPlan p = planOf(alipayBill());
    for (BillEntry& e : p.entries)
        if (e.kind == BillEntryKind::Unknown)
            e.ticked = true;
    const BillImport::Result r = commit(p);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("第%1行").arg(firstLine + 10))) << r.message.toStdString();
    EXPECT_EQ(entryCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_BillOrder")), QStringLiteral("0"));
}

TEST_F(BillImportTest, RemembersTheMethodsAccountsAndThePayeesLastCategory)
{
    BillPlan p = planOf(alipayBill());
    for (BillEntry& e : p.entries)
        if (e.payee == QStringLiteral("兰州拉面馆"))
            e.category = QStringLiteral("207");
    ASSERT_TRUE(commit(p).ok);

    Bill bill;
    QString error;
    QList<QStringList> rows = alipayRows();
    rows[0][8] = QStringLiteral("2025040222001400099");
    ASSERT_TRUE(BillReader::read(alipayBill(rows), &bill, &error));
    BillMemory memory(*dm);
    memory.load();
    EXPECT_EQ(memory.accounts.value(QStringLiteral("花呗")), QStringLiteral("104"));
    const BillPlan next = BillImport::plan(*dm, bill, memory); // no mapping given: the remembered one
    EXPECT_EQ(entryAt(next, 0)->category, QStringLiteral("207"));
    EXPECT_EQ(entryAt(next, 0)->account, QStringLiteral("102"));
    EXPECT_TRUE(entryAt(next, 0)->ticked);
}

TEST_F(BillImportTest, EditedRulesDecideTheCategory)
{
    BillMemory memory(*dm);
    memory.load();
    ASSERT_FALSE(memory.rules.isEmpty()); // the defaults
    QList<BillRule> rules{{QStringLiteral("2"), QStringLiteral("拉面"), QStringLiteral("206")}};
    ASSERT_TRUE(memory.saveRules(rules));
    const BillPlan p = planOf(alipayBill());
    EXPECT_EQ(entryAt(p, 0)->category, QStringLiteral("206"));
    EXPECT_EQ(entryAt(p, 1)->category, QStringLiteral("208")); // no rule left for 滴滴
}

TEST_F(BillImportTest, ChangedRulesChooseAgainButKeepWhatTheUserChose)
{
    BillPlan p = planOf(alipayBill());
    BillEntry* noodles = nullptr;
    BillEntry* taxi = nullptr;
    for (BillEntry& e : p.entries) {
        if (e.payee == QStringLiteral("兰州拉面馆"))
            noodles = &e;
        else if (e.payee.contains(QStringLiteral("滴滴")))
            taxi = &e;
    }
    ASSERT_TRUE(noodles && taxi);
    taxi->category = QStringLiteral("207"); // chosen by hand in the preview
    BillMemory memory(*dm);
    memory.load();
    ASSERT_TRUE(memory.saveRules({{QStringLiteral("2"), QStringLiteral("拉面"), QStringLiteral("206")},
                                  {QStringLiteral("2"), QStringLiteral("滴滴"), QStringLiteral("205")}}));
    BillImport::applyRules(*dm, p, memory);
    EXPECT_EQ(noodles->category, QStringLiteral("206"));
    EXPECT_EQ(taxi->category, QStringLiteral("207"));
}

TEST(BillAccountNamed, TheSameNameOrTheSameLastFourDigits)
{
    const QList<QPair<QString, QString>> accounts{
        {QStringLiteral("101"), QStringLiteral("现金")},       {QStringLiteral("102"), QStringLiteral("余额宝")},
        {QStringLiteral("103"), QStringLiteral("招商银行储蓄卡")}, {QStringLiteral("104"), QStringLiteral("工行卡6222021234")},
        {QStringLiteral("105"), QStringLiteral("建行 5555")},   {QStringLiteral("106"), QStringLiteral("农行5555")},
    };
    const struct { const char* method; const char* account; } cases[] = {
        {"余额宝", "102"},                 // the same name
        {" 余额宝 ", "102"},
        {"招商银行储蓄卡(9876)", "103"},    // the same name without the card number
        {"招商银行储蓄卡（9876）", "103"},
        {"工商银行储蓄卡(1234)", "104"},    // the same last four digits
        {"建设银行(5555)", ""},             // two accounts end in 5555: the user chooses
        {"零钱", ""},                       // no account of that name
        {"花呗", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BillImport::accountNamed(QString::fromUtf8(c.method), accounts), QString::fromUtf8(c.account)) << c.method;
}

TEST_F(BillImportTest, MethodsFindTheAccountOfTheSameNameAndAWithdrawalItsCard)
{
    ASSERT_TRUE(dm->exec(QStringLiteral("UPDATE AC_Type SET TypeName = '零钱' WHERE TypeID = '101' AND UserID = ?"),
                         {dm->currentUserId()}));
    ASSERT_TRUE(dm->exec(QStringLiteral("UPDATE AC_Type SET TypeName = '招行9876' WHERE TypeID = '102' AND UserID = ?"),
                         {dm->currentUserId()}));
    Bill bill;
    QString error;
    ASSERT_TRUE(BillReader::read(weChatBill(), &bill, &error));
    firstLine = bill.rows.first().line;
    BillMemory memory(*dm);
    memory.load();
    const BillPlan p = BillImport::plan(*dm, bill, memory); // nothing mapped by the user
    EXPECT_EQ(p.accounts.value(QStringLiteral("零钱")), QStringLiteral("101"));
    EXPECT_EQ(p.accounts.value(QStringLiteral("招商银行储蓄卡(9876)")), QStringLiteral("102"));
    EXPECT_EQ(p.accounts.value(QStringLiteral("招商银行(9876)")), QStringLiteral("102"));
    const BillEntry* withdrawal = entryAt(p, 6);
    ASSERT_TRUE(withdrawal);
    EXPECT_EQ(withdrawal->kind, BillEntryKind::Transfer);
    EXPECT_EQ(withdrawal->account, QStringLiteral("101"));
    EXPECT_EQ(withdrawal->other, QStringLiteral("102"));
    EXPECT_TRUE(withdrawal->ticked);
}

TEST_F(BillImportTest, TheLogCountsIntendedSkipsApartAndANoOpImportKeepsTheLastLog)
{
    const BillPlan p = planOf(alipayBill());
    int unticked = 0;
    for (const BillEntry& e : p.entries)
        unticked += e.ticked ? 0 : 1;
    const BillImport::Result r = commit(p);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.logWritten);
    // Refunds, closed trades and rows left unticked are skipped, not failures.
    EXPECT_TRUE(r.summary.refused.isEmpty());
    EXPECT_EQ(ImportSummary::total(r.summary.skipped), unticked + p.skipped.size());
    QFile log(folder.path(QStringLiteral("Data/Import.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray written = log.readAll();
    log.close();
    EXPECT_TRUE(written.endsWith(QStringLiteral("      导入成功：  6\n      跳过：  %1\n      导入失败：  0\n")
                                     .arg(unticked + p.skipped.size())
                                     .toUtf8()))
        << written.toStdString();

    // The same bill again books nothing: it says why, and the log stays.
    const BillImport::Result again = commit(planOf(alipayBill()));
    ASSERT_TRUE(again.ok);
    EXPECT_FALSE(again.logWritten);
    EXPECT_TRUE(again.summary.text().startsWith(QStringLiteral("导入完成：记帐 0 行；跳过"))) << again.summary.text().toStdString();
    EXPECT_TRUE(again.summary.text().contains(QStringLiteral("重复"))) << again.summary.text().toStdString();
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), written);
}

TEST_F(BillImportTest, TheTablesComeWithTheVersionStepAndGoWithTheUser)
{
    EXPECT_EQ(dm->settings().billTablesVersion(), 1);
    EXPECT_EQ(dm->settings().schemaVersion(), QStringLiteral("2.8"));
    SchemaVersion::check(*dm); // again: nothing changes
    EXPECT_EQ(dm->settings().billTablesVersion(), 1);
    ASSERT_TRUE(commit(planOf(alipayBill())).ok);
    ASSERT_TRUE(UserStore::deleteUser(*dm, dm->currentUserId()));
    for (const char* table : {"AC_BillAccount", "AC_BillPayee", "AC_BillOrder"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table))), QStringLiteral("0"))
            << table;
}

} // namespace
