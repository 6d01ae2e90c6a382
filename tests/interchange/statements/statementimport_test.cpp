// Bank statements into ledger entries: each bank's layout read through the
// proposed mapping, the entries and transfers booked in one unit of work,
// and every way a row can already be in the ledger (imported before, booked
// from a payment bill, booked from the other card's statement, typed by hand).
#include "statementtestbase.h"

#include "billfixtures.h"
#include "ledger.h"

#include <QRegularExpression>

using namespace StatementFixtures;

namespace {

struct LayoutCase {
    const char* file;
    std::function<QByteArray()> bytes;                 // a text statement
    std::function<QList<QStringList>()> rows;          // or a workbook's rows
    const char* name;
    const char* card;
};

const QList<LayoutCase>& debitLayouts()
{
    static const QList<LayoutCase> all = {
        {"cmb.csv", [] { return cmbDebit(debitRows()); }, {}, "招商银行储蓄卡", "1234"},
        {"icbc.csv", [] { return icbc(debitRows()); }, {}, "工商银行储蓄卡", "4321"},
        {"ccb.xls", {}, [] { return ccbRows(debitRows()); }, "建设银行储蓄卡", "0003"},
        {"boc.txt", [] { return boc(debitRows()); }, {}, "中国银行储蓄卡", "7777"},
        {"abc.xlsx", {}, [] { return abcRows(debitRows()); }, "农业银行储蓄卡", "8888"},
        {"bocom.csv", [] { return bocom(debitRows()); }, {}, "交通银行储蓄卡", "2468"},
    };
    return all;
}

} // namespace

class StatementImportTest : public StatementTestBase {
protected:
    QString pathOf(const LayoutCase& c)
    {
        const QString name = QString::fromLatin1(c.file);
        return c.bytes ? write(name, c.bytes()) : writeRows(name, c.rows());
    }
    // A payment bill of Alipay, booked: the card paid the first row.
    void importAlipayBill(const QList<QStringList>& rows)
    {
        Bill bill;
        QString error;
        ASSERT_TRUE(BillReader::read(BillFixtures::gbk(BillFixtures::alipayText(rows)), &bill, &error));
        BillMemory memory(*dm);
        memory.load();
        BillPlan p = BillImport::plan(*dm, bill, memory);
        const QHash<QString, QString> methods{{QStringLiteral("招商银行储蓄卡(1234)"), QStringLiteral("102")}};
        BillImport::applyAccounts(p, methods);
        ASSERT_TRUE(BillImport::commit(*dm, p, methods, folder.path(QStringLiteral("Data/bill.log"))).ok);
    }
    // Both cards' mappings are known; the two statements come in either order.
    void repayment(bool creditFirst)
    {
        const QList<Row> credit{{QDate(2024, 2, 25), QStringLiteral("消费"), QStringLiteral("京东商城"), -29900},
                                {QDate(2024, 3, 11), QStringLiteral("还款"), QString(), 120000}};
        rememberMapping(QStringLiteral("招商银行储蓄卡"), QStringLiteral("102"));
        rememberMapping(QStringLiteral("招商银行信用卡"), QStringLiteral("104"));
        const QString debitPath = write(QStringLiteral("debit.csv"), cmbDebit(debitRows()));
        const QString creditPath = write(QStringLiteral("credit.csv"), cmbCredit(credit));
        for (const QString& path : creditFirst ? QStringList{creditPath, debitPath} : QStringList{debitPath, creditPath}) {
            const StatementPlan p = planOf(path, path == creditPath ? QStringLiteral("104") : QStringLiteral("102"));
            ASSERT_TRUE(commit(p).ok);
        }
        const QString repaid = QStringLiteral("FROM AC_List WHERE UserID = ? AND TypeID = '104' AND InAmount = ?");
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) ") + repaid, {user, 120000 * 100}), "1");
        EXPECT_EQ(scalar(QStringLiteral("SELECT RelateTypeID ") + repaid, {user, 120000 * 100}), "102");
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_List WHERE UserID = ? AND OutAmount = ?"),
                         {user, 120000 * 100}),
                  "1");
        EXPECT_TRUE(ledgerInvariantsHold(dm->db(), user));
    }
    void rememberMapping(const QString& name, const QString& account)
    {
        StatementMemory memory(*dm);
        ASSERT_TRUE(memory.load());
        StatementMapping m;
        m.name = name;
        m.titles = QStringList{QStringLiteral("unused-") + name};
        m.account = account;
        ASSERT_TRUE(memory.saveMapping(m));
    }
};

TEST_F(StatementImportTest, EachBanksLayoutIsRecognisedAndReadToTheRightAmounts)
{
    const QList<Row> expected = debitRows();
    for (const LayoutCase& c : debitLayouts()) {
        SCOPED_TRACE(c.file);
        const StatementLayout::Found f = found(pathOf(c));
        ASSERT_GE(f.titleRow, 0);
        EXPECT_EQ(f.mapping.missing(), QString());
        EXPECT_EQ(f.mapping.name, QString::fromUtf8(c.name));
        EXPECT_EQ(f.mapping.cardNo, QString::fromLatin1(c.card));
        const StatementRows read = rowsOf(f);
        EXPECT_TRUE(read.refused.isEmpty()) << read.refused.value(0).reason.toStdString();
        ASSERT_EQ(read.rows.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(read.rows.at(i).date, expected.at(i).date);
            EXPECT_EQ(read.rows.at(i).amount.raw(), expected.at(i).cents * 100);
            EXPECT_TRUE(read.rows.at(i).summary.contains(expected.at(i).summary) || c.file == QLatin1String("ccb.xls"));
        }
    }
}

TEST_F(StatementImportTest, CreditCardStatementReadsDatesWithoutYearAndSpendingAsOut)
{
    const QList<Row> rows{{QDate(2024, 2, 25), QStringLiteral("消费"), QStringLiteral("京东商城"), -29900},
                          {QDate(2024, 3, 11), QStringLiteral("还款"), QString(), 120000}};
    const StatementLayout::Found f = found(write(QStringLiteral("cmbcredit.csv"), cmbCredit(rows)));
    EXPECT_EQ(f.mapping.name, QStringLiteral("招商银行信用卡"));
    EXPECT_EQ(f.mapping.dateForm, DateForm::MonthDay);
    EXPECT_TRUE(f.mapping.positiveIsOut);
    EXPECT_EQ(f.periodEnd, QDate(2024, 3, 18));
    const StatementRows read = rowsOf(f);
    ASSERT_EQ(read.rows.size(), 2);
    EXPECT_EQ(read.rows.at(0).date, QDate(2024, 2, 25));
    EXPECT_EQ(read.rows.at(0).amount.raw(), -29900 * 100);
    EXPECT_EQ(read.rows.at(1).amount.raw(), 120000 * 100);
}

TEST_F(StatementImportTest, DatesAndAmountsInEachForm)
{
    const QDate end(2024, 1, 15);
    const struct { const char* text; DateForm form; QDate want; } dates[] = {
        {"2024-03-05", DateForm::Iso, QDate(2024, 3, 5)},         {"2024-3-5 10:22:31", DateForm::Iso, QDate(2024, 3, 5)},
        {"20240305", DateForm::Compact, QDate(2024, 3, 5)},       {"2024/3/5", DateForm::Slash, QDate(2024, 3, 5)},
        {"12/30", DateForm::MonthDay, QDate(2023, 12, 30)},       {"01/02", DateForm::MonthDay, QDate(2024, 1, 2)},
        {"02/29", DateForm::MonthDay, QDate(2023, 2, 29)},        {"2024-02-30", DateForm::Iso, QDate()},
        {"2024-03", DateForm::Iso, QDate()},                      {"20240305", DateForm::Iso, QDate()},
    };
    for (const auto& c : dates) {
        QDate d;
        EXPECT_EQ(StatementParse::date(QString::fromUtf8(c.text), c.form, end, &d), c.want.isValid()) << c.text;
        if (c.want.isValid())
            EXPECT_EQ(d, c.want) << c.text;
    }
    const struct { const char* text; AmountForm form; bool ok; qint64 cents; } amounts[] = {
        {"1,234.00", AmountForm::Signed, true, 123400},       {"-1,234.00", AmountForm::Signed, true, -123400},
        {"+35.5", AmountForm::Signed, true, 3550},            {"¥ 12.30 元", AmountForm::Signed, true, 1230},
        {"(1,234.00)", AmountForm::Parenthesised, true, -123400}, {"1,234.00", AmountForm::Parenthesised, true, 123400},
        {"123400", AmountForm::Fen, true, 123400},            {"-5", AmountForm::Fen, true, -5},
        {"12.34", AmountForm::Fen, false, 0},                 {"1,2", AmountForm::Signed, false, 0},
        {"12,34.00", AmountForm::Signed, false, 0},           {"1.2.3", AmountForm::Signed, false, 0},
        {"", AmountForm::Signed, false, 0},                   {"99999999999", AmountForm::Signed, false, 0},
        {"(1,234.00)", AmountForm::Signed, false, 0},         {"1e5", AmountForm::Signed, false, 0},
    };
    for (const auto& c : amounts) {
        Money m;
        EXPECT_EQ(StatementParse::amount(QString::fromUtf8(c.text), c.form, &m), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(m.raw(), c.cents * 100) << c.text;
    }
}

TEST_F(StatementImportTest, RowsThatCannotBeReadWholeAreRefusedWithTheirReason)
{
    QString t = QStringLiteral("交易日期,摘要,收入,支出,余额,对方户名\n"
                               "2024-03-01,消费,,-50.00,950.00,超市\n"      // a withdrawal written negative is out
                               "2024-03-02,消费,,30.00\n"                   // cut short
                               "2024-03-0x,消费,,30.00,920.00,超市\n"
                               "2024-03-03,消费,,3O.00,890.00,超市\n"
                               "2024-03-04,消费,,,890.00,超市\n"
                               "2024-03-05,结息,1.23,,891.23,\n");
    const StatementLayout::Found f = found(write(QStringLiteral("cut.csv"), t.toUtf8()));
    const StatementRows read = rowsOf(f);
    ASSERT_EQ(read.rows.size(), 2);
    EXPECT_EQ(read.rows.at(0).amount.raw(), -500000);
    EXPECT_EQ(read.rows.at(1).amount.raw(), 12300);
    ASSERT_EQ(read.refused.size(), 4);
    EXPECT_TRUE(read.refused.at(0).reason.contains(QStringLiteral("不完整")));
    EXPECT_TRUE(read.refused.at(1).reason.contains(QStringLiteral("日期")));
    EXPECT_TRUE(read.refused.at(2).reason.contains(QStringLiteral("金额")));
    EXPECT_TRUE(read.refused.at(3).reason.contains(QStringLiteral("金额")));
}

TEST_F(StatementImportTest, ImportBooksEveryRowOnceAndAgainBooksNothing)
{
    const QString path = write(QStringLiteral("cmb.csv"), cmbDebit(debitRows()));
    StatementPlan p = planOf(path);
    ASSERT_EQ(p.bill.entries.size(), 7);
    // Both genuine rows of 2024-03-05 are kept; the cash withdrawal goes to 现金.
    EXPECT_EQ(ticked(p), 7);
    EXPECT_EQ(p.bill.entries.at(4).kind, BillEntryKind::Transfer);
    EXPECT_EQ(p.bill.entries.at(4).other, QStringLiteral("101"));
    EXPECT_EQ(p.bill.entries.at(0).kind, BillEntryKind::Income);
    const BillImport::Result r = commit(p);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.imported, 7);
    EXPECT_EQ(entryCount(), 8); // the transfer has two halves
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_List WHERE UserID = ? AND ActDate = '2024-03-05'"), {user}), "2");
    EXPECT_TRUE(ledgerInvariantsHold(dm->db(), user));

    const StatementPlan again = planOf(path);
    EXPECT_EQ(ticked(again), 0);
    for (const BillEntry& e : again.bill.entries)
        EXPECT_EQ(e.finding, QStringLiteral("重复：此行已导入过"));
    // The mapping was remembered with its account, and the second import used it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TypeID FROM AC_BankMapping WHERE UserID = ? AND Name = ?"),
                     {user, QStringLiteral("招商银行储蓄卡")}),
              "102");
}

TEST_F(StatementImportTest, NextMonthsFileOfARememberedLayoutAddsOnlyItsNewRows)
{
    QList<Row> march = debitRows();
    ASSERT_TRUE(commit(planOf(write(QStringLiteral("march.csv"), icbc(march)))).ok);
    QList<Row> april = march.mid(5); // the statement overlaps the last days of March
    april << Row{QDate(2024, 4, 2), QStringLiteral("消费"), QStringLiteral("新华书店"), -6800};
    qint64 opening = kOpeningCents;
    for (const Row& r : march.mid(0, 5))
        opening += r.cents;
    const StatementPlan p = planOf(write(QStringLiteral("april.csv"), icbc(april, opening)));
    ASSERT_EQ(p.bill.entries.size(), 3);
    EXPECT_FALSE(p.bill.entries.at(0).ticked);
    EXPECT_FALSE(p.bill.entries.at(1).ticked);
    EXPECT_TRUE(p.bill.entries.at(2).ticked);
}

TEST_F(StatementImportTest, AHandTypedEntryHoldsOneOfTwoIdenticalRows)
{
    Ledger ledger(*dm, user);
    Entry typed{0, QDate(2024, 3, 5), Money(), Money::fromRaw(1563000), QStringLiteral("102"), QStringLiteral("208")};
    ASSERT_TRUE(ledger.post(typed).ok());
    const StatementPlan p = planOf(write(QStringLiteral("cmb.csv"), cmbDebit(debitRows())));
    EXPECT_FALSE(p.bill.entries.at(2).ticked);
    EXPECT_TRUE(p.bill.entries.at(2).finding.contains(QStringLiteral("手工记录")));
    EXPECT_TRUE(p.bill.entries.at(3).ticked);
}

TEST_F(StatementImportTest, APaymentAlreadyBookedFromTheAlipayBillIsMatchedNotBookedAgain)
{
    // The bill's payment of 2024-03-02 reaches the bank a day later.
    importAlipayBill({{"2024-03-02 12:01:15", "餐饮美食", "兰州拉面馆", "牛肉面", "支出", "28.00",
                       "招商银行储蓄卡(1234)", "交易成功", "2024030222001400001"}});
    const int before = entryCount();
    StatementPlan p = planOf(write(QStringLiteral("cmb.csv"), cmbDebit(debitRows())));
    EXPECT_FALSE(p.bill.entries.at(1).ticked);
    EXPECT_EQ(p.bill.entries.at(1).finding, StatementImport::billMatchText());
    // The WeChat payment is in no bill: it is booked.
    EXPECT_TRUE(p.bill.entries.at(6).ticked);
    ASSERT_TRUE(commit(p).ok);
    EXPECT_EQ(entryCount(), before + 6 + 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_List WHERE UserID = ? AND OutAmount = ?"),
                     {user, 2800 * 100}),
              "1");
    EXPECT_TRUE(ledgerInvariantsHold(dm->db(), user));
    // The same statement again: the matched row stays matched to the bill's entry.
    EXPECT_EQ(ticked(planOf(folder.path(QStringLiteral("cmb.csv")))), 0);
}

TEST_F(StatementImportTest, ABillAfterTheStatementDoesNotBookTheCardsPaymentAgain)
{
    ASSERT_TRUE(commit(planOf(write(QStringLiteral("cmb.csv"), cmbDebit(debitRows())))).ok);
    Bill bill;
    QString error;
    ASSERT_TRUE(BillReader::read(BillFixtures::gbk(BillFixtures::alipayText(
                                     {{"2024-03-02 12:01:15", "餐饮美食", "兰州拉面馆", "牛肉面", "支出", "28.00",
                                       "招商银行储蓄卡(1234)", "交易成功", "2024030222001400001"},
                                      {"2024-03-05 09:00:00", "日用百货", "华润万家超市", "日用品", "支出", "156.30",
                                       "招商银行储蓄卡(1234)", "交易成功", "2024030522001400002"}})),
                                 &bill, &error));
    BillMemory memory(*dm);
    memory.load();
    BillPlan p = BillImport::plan(*dm, bill, memory);
    BillImport::applyAccounts(p, {{QStringLiteral("招商银行储蓄卡(1234)"), QStringLiteral("102")}});
    ASSERT_EQ(p.entries.size(), 2);
    EXPECT_FALSE(p.entries.at(0).ticked);
    EXPECT_EQ(p.entries.at(0).finding, QStringLiteral("已由银行流水导入"));
    // The bank's text of the supermarket rows names no payment service: only the same day holds it.
    EXPECT_NE(p.entries.at(1).finding, QStringLiteral("已由银行流水导入"));
}

// The bill import looks up the card payments statements booked by entry number: a
// look-up through every remembered row for each entry made a bill import after a few
// years of statements take minutes.
TEST_F(StatementImportTest, TheBillImportFindsStatementRowsByEntryNumber)
{
    ASSERT_TRUE(commit(planOf(write(QStringLiteral("cmb.csv"), cmbDebit(debitRows())))).ok);
    ASSERT_TRUE(dm->query(QStringLiteral("EXPLAIN QUERY PLAN ") + BillImport::statementHeldQuery(),
                          {user, QDate(2024, 1, 1), QDate(2024, 12, 31)}));
    QStringList steps;
    for (int i = 0; i < dm->lastResult().size(); ++i)
        steps << dm->lastResult().text(i, QStringLiteral("detail"));
    const QString onRows = steps.filter(QRegularExpression(QStringLiteral("\\bb\\b"))).join(QLatin1Char('\n'));
    EXPECT_TRUE(onRows.contains(QStringLiteral("ActID=?"))) << steps.join(QLatin1Char('\n')).toStdString();
}

TEST_F(StatementImportTest, ABillOfAnotherCardDoesNotHoldThisCardsPayment)
{
    importAlipayBill({{"2024-03-02 12:01:15", "餐饮美食", "兰州拉面馆", "牛肉面", "支出", "28.00",
                       "招商银行储蓄卡(1234)", "交易成功", "2024030222001400001"}});
    // The statement of card 9999 booked to the same account: the bill's method names 1234.
    const StatementPlan p = planOf(write(QStringLiteral("cmb.csv"), cmbDebit(debitRows(), QStringLiteral("6214********9999"))));
    EXPECT_NE(p.bill.entries.at(1).finding, StatementImport::billMatchText());
}

TEST_F(StatementImportTest, ACreditCardRepaymentIsOneTransferWhenTheCreditCardComesFirst)
{
    repayment(true);
}

TEST_F(StatementImportTest, ACreditCardRepaymentIsOneTransferWhenTheDebitCardComesFirst)
{
    repayment(false);
}

TEST_F(StatementImportTest, AnUnknownLayoutOnceMappedImportsTheNextFileWithoutAsking)
{
    auto file = [](const QString& month, const QString& amount) {
        return QStringLiteral("账户流水\n时间,内容,变动,结存\n2024-%1-03,网购,%2,100.00\n").arg(month, amount).toUtf8();
    };
    StatementLayout::Found f = found(write(QStringLiteral("may.csv"), file(QStringLiteral("05"), QStringLiteral("-12.00"))));
    ASSERT_GE(f.titleRow, 0);
    EXPECT_FALSE(f.mapping.missing().isEmpty());
    // What the member chooses in the mapping window.
    f.mapping.fields = {StatementField::Date, StatementField::Summary, StatementField::Amount, StatementField::Balance};
    f.mapping.account = QStringLiteral("102");
    f.mapping.name = QStringLiteral("某银行储蓄卡");
    StatementLayout::settleRows(table, &f);
    StatementMemory memory(*dm);
    ASSERT_TRUE(memory.load());
    BillMemory bills(*dm);
    bills.load();
    accounts = {{f.mapping.name, QStringLiteral("102")}};
    ASSERT_TRUE(commit(StatementImport::plan(*dm, rowsOf(f), f.mapping, bills, memory)).ok);

    const StatementLayout::Found june = found(write(QStringLiteral("june.csv"), file(QStringLiteral("06"), QStringLiteral("-7.50"))));
    ASSERT_TRUE(memory.load());
    const StatementMapping* known = memory.matching(june.mapping.titles, june.mapping.cardNo);
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->name, QStringLiteral("某银行储蓄卡"));
    const StatementPlan p = planOf(folder.path(QStringLiteral("june.csv")));
    ASSERT_EQ(p.bill.entries.size(), 1);
    EXPECT_EQ(p.bill.entries.at(0).amount.raw(), 75000);
    EXPECT_EQ(p.bill.entries.at(0).account, QStringLiteral("102"));
}

TEST_F(StatementImportTest, EncodingsAreDetected)
{
    const QString text = QStringLiteral("交易日期,摘要,金额\n2024-03-01,消费 超市购物 日用品,-12.00\n");
    const struct { const char* encoding; bool mark; const char* want; } cases[] = {
        {"GB18030", false, "GB18030"}, {"UTF-8", false, "UTF-8"},     {"UTF-8", true, "UTF-8"},
        {"UTF-16LE", true, "UTF-16LE"}, {"UTF-16LE", false, "UTF-16LE"}, {"UTF-16BE", true, "UTF-16BE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        QString encoding;
        EXPECT_EQ(StatementFile::decode(encoded(text, c.encoding, c.mark), &encoding), text);
        EXPECT_EQ(encoding, QString::fromLatin1(c.want));
    }
}
