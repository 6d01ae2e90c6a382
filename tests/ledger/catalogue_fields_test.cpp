// Catalogue code allocation and messages; field display and entry rules.
#include "fieldrules.h"
#include "ledgerfixture.h"

#include "clock.h"

class CatalogueTest : public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        // A fresh user 2 without any catalogue rows of their own.
        addUserRow(dm->db(), 2, QStringLiteral("李四"), QString());
        dm->currentUser = QStringLiteral("2");
    }
    Catalogue catalogue() { return Catalogue(dm.get()); }
};

TEST_F(CatalogueTest, CodesAreAllocatedAfterTheHighestIncludingRetiredAndSystemRows)
{
    Catalogue c = catalogue();
    EXPECT_EQ(c.create("现金", "1", false), "101");
    EXPECT_EQ(c.create("伙食", "2", true), "201"); // after the system "200"
    EXPECT_EQ(c.create("交通", "2", true), "202");
    EXPECT_EQ(c.create("工资", "3", true), "301");
    EXPECT_EQ(c.create("同学", "5", false), "501");
    ASSERT_TRUE(c.retire("202"));
    EXPECT_EQ(c.create("通讯", "2", true), "203");
    // The retired name is free again; user 1's rows do not count.
    EXPECT_EQ(c.create("交通", "2", true), "204");
    EXPECT_EQ(folder.messages.count(), 0);
}

TEST_F(CatalogueTest, FullClassesAndDuplicateNames)
{
    Catalogue c = catalogue();
    dm->db().exec("INSERT INTO AC_Type VALUES ('298', 'x', '2', 0, '1', 1, 2)");
    dm->db().exec("INSERT INTO AC_Type VALUES ('199', 'y', '1', 0, '0', 0, 2)"); // retired still counts
    EXPECT_EQ(c.create("新类", "2", true), "");
    EXPECT_EQ(folder.messages.last().text, "分类已满，无法新增分类！");
    EXPECT_EQ(folder.messages.last().title, "提示");
    EXPECT_EQ(folder.messages.last().icon, MsgIcon::Information);
    EXPECT_EQ(c.create("新帐户", "1", false), "");
    EXPECT_EQ(folder.messages.last().text, "分类已满，无法新增分类！");

    folder.messages.clear();
    EXPECT_EQ(c.create("O'Neil's 100%_", "3", true), "301");
    EXPECT_EQ(c.create("o'neil's 100%_", "3", true), ""); // names ignore letter case
    EXPECT_EQ(folder.messages.last().text, "已有同名的分类名称，此次操作无效！");
    EXPECT_EQ(c.create("O'Neil's 100%_", "5", false), "501"); // other class
    EXPECT_EQ(c.create("转出", "2", true), ""); // the system row's name
    EXPECT_EQ(c.create("O'Neil", "3", true), "302");

    folder.messages.clear();
    EXPECT_FALSE(c.rename("302", "O'Neil's 100%_", false));
    EXPECT_EQ(folder.messages.last().text, "已有同名的分类名称，此次操作无效！");
    EXPECT_TRUE(c.rename("301", "O'Neil's 100%_", false)); // own name: only the flag changes
    QueryResult r;
    dm->db().select("SELECT TypeName, FundFlag FROM AC_Type WHERE UserID = 2 AND TypeID = '301'", {}, &r);
    EXPECT_EQ(r.text(0, "TypeName"), "O'Neil's 100%_");
    EXPECT_FALSE(r.boolean(0, "FundFlag"));
}

TEST_F(CatalogueTest, Listing)
{
    Catalogue c = catalogue();
    c.create("现金", "1", false);
    c.create("伙食", "2", true);
    c.create("旧", "2", true);
    c.retire("202");
    ASSERT_TRUE(c.list("2"));
    QStringList codes;
    for (int i = 0; i < dm->lastResult().size(); ++i)
        codes << dm->lastResult().text(i, "TypeID");
    EXPECT_EQ(codes, (QStringList{"200", "201", "299"}));
    ASSERT_TRUE(c.list());
    codes.clear();
    for (int i = 0; i < dm->lastResult().size(); ++i)
        codes << dm->lastResult().text(i, "TypeID");
    EXPECT_EQ(codes, (QStringList{"1", "101", "2", "201", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST_F(CatalogueTest, MovingAMemberInFrontOfAnotherRenumbersItsClassAndEveryReference)
{
    Catalogue c = catalogue();
    for (const char* name : {"a", "b", "c", "d", "e"})
        c.create(name, "2", true); // 201 to 205
    c.create("同学", "5", false);   // 501
    ASSERT_TRUE(dm->db().exec("INSERT INTO AC_List (ActID, ActDate, TypeID, TypeID2, UserID) "
                              "VALUES (1, '2008-01-01', '101', '205', 2)"));
    auto scalar = [this](const char* sql) {
        QueryResult r;
        dm->db().select(QString::fromUtf8(sql), {}, &r);
        return r.text(0, r.columns.value(0));
    };
    struct Case {
        const char* source;
        const char* target;
        const char* message; // null: moved
        const char* order;   // the names by code afterwards
        const char* entry;   // the entry's category afterwards (it was e's)
    } cases[] = {
        {"2", "3", "大类不允许移动！", "abcde", "205"},
        {"203", "2", "类别不能移到别的分类！", "abcde", "205"},
        {"203", "501", "类别不能移到别的分类！", "abcde", "205"},
        {"205", "202", nullptr, "aebcd", "202"},
        {"202", "205", nullptr, "abced", "204"},
        {"201", "204", nullptr, "bcaed", "204"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.source) + " -> " + k.target);
        const WriteResult movable = Catalogue::movable(k.source, k.target);
        const WriteResult moved = c.renumber(k.source, k.target);
        EXPECT_EQ(moved.outcome, k.message ? WriteResult::Refused : WriteResult::Done);
        EXPECT_EQ(movable.outcome, moved.outcome);
        EXPECT_EQ(moved.message, QString::fromUtf8(k.message ? k.message : ""));
        EXPECT_EQ(scalar("SELECT group_concat(TypeName, '') FROM (SELECT TypeName FROM AC_Type WHERE UserID = 2 "
                         "AND TypeFlag = '2' ORDER BY TypeID)"),
                  QString::fromLatin1(k.order));
        EXPECT_EQ(scalar("SELECT TypeID2 FROM AC_List WHERE UserID = 2"), QString::fromLatin1(k.entry));
    }
    EXPECT_EQ(scalar("SELECT TypeID FROM AC_Type WHERE UserID = 2 AND TypeName = '同学'"), "501");
}

TEST_F(CatalogueTest, RemovingAnAccountRetiresItAndDropsItsBankDetails)
{
    Catalogue c = catalogue();
    const QString code = c.create("工资卡", "1", false);
    ASSERT_TRUE(dm->db().exec("INSERT INTO AC_Info (TypeID, ActName, UserID) VALUES (?, '工行', 2)", {code}));
    ASSERT_TRUE(dm->db().exec("INSERT INTO AC_Info (TypeID, ActName, UserID) VALUES (?, '别人的', 1)", {code}));
    ASSERT_TRUE(c.remove(code));
    QueryResult r;
    dm->db().select("SELECT UseFlag FROM AC_Type WHERE UserID = 2 AND TypeID = ?", {code}, &r);
    EXPECT_EQ(r.text(0, "UseFlag"), "0");
    dm->db().select("SELECT UserID FROM AC_Info WHERE TypeID = ?", {code}, &r);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.integer(0, "UserID"), 1);
}

class FieldRulesTest : public LedgerFixture {};

TEST_F(FieldRulesTest, MoneyDisplayAndEntry)
{
    enter(QDate(2008, 3, 7), "101", "201", 30);
    enter(QDate(2008, 3, 8), "101", "301", 1234.5);
    RecordSet* rs = ledger();
    EXPECT_EQ(rs->displayText(0, "InAmount"), "");
    EXPECT_EQ(rs->displayText(0, "OutAmount"), "30.00");
    EXPECT_EQ(rs->displayText(1, "InAmount"), "1,234.50");
    EXPECT_EQ(rs->displayText(0, "ActDate"), "2008-3-7");

    rs->setRecNo(1);
    ASSERT_TRUE(rs->edit());
    QString error;
    EXPECT_FALSE(rs->setText("OutAmount", "100000000", &error));
    EXPECT_EQ(error, "支出金额 100,000,000.00 超出范围，请输入 -99,999,999.00 到 99,999,999.00 之间的金额。");
    EXPECT_EQ(rs->money("OutAmount"), M(30));
    EXPECT_FALSE(rs->setText("OutAmount", "12..5", &error));
    EXPECT_EQ(error, "支出金额“12..5”不是金额。请输入数字，例如 12.50、1,234.50、¥12.5 或 12.5元。");
    EXPECT_EQ(rs->money("OutAmount"), M(30));
    EXPECT_TRUE(rs->setText("OutAmount", "¥12.50", &error));
    EXPECT_EQ(rs->money("OutAmount"), M(12.5));
    EXPECT_TRUE(rs->setText("OutAmount", "1,000.25", &error));
    EXPECT_EQ(rs->money("OutAmount"), M(1000.25));
    EXPECT_TRUE(rs->setText("OutAmount", "", &error));
    EXPECT_EQ(rs->money("OutAmount"), M(0));
    EXPECT_FALSE(rs->post()); // zero is refused by the posting rules
    EXPECT_EQ(folder.messages.last().text, "交易金额不能为0或负！");
    rs->cancel();
}

TEST_F(FieldRulesTest, DatesAsTypedWithoutAMask)
{
    Clock::setToday(QDate(2026, 12, 13));
    enter(QDate(2008, 1, 1), "101", "301", 10);
    RecordSet* rs = ledger();
    rs->setRecNo(1);
    ASSERT_TRUE(rs->edit());
    struct Case { const char* text; QDate date; const char* error; };
    const Case cases[] = {
        {"2008-03-07", QDate(2008, 3, 7), ""},
        {"2008 03 07", QDate(2008, 3, 7), ""},
        {"2009-1-5", QDate(2009, 1, 5), ""},
        {"20091231", QDate(2009, 12, 31), ""},
        {"3-5", QDate(2026, 3, 5), ""},
        {"昨天", QDate(2026, 12, 12), ""},
        {"2026-3 -5 ", QDate(2026, 3, 5), ""},
        {"2009123", QDate(), "日期“2009123”没有输入完整。"},
        {"2008-02-30", QDate(), "日期“2008-02-30”不存在，请检查月份和日期。"},
        {"07.03.2008x", QDate(), "日期“07.03.2008x”不是日期。"},
    };
    for (const Case& c : cases) {
        rs->setValue("ActDate", QDate(2008, 1, 1));
        QString error;
        const bool ok = rs->setText("ActDate", QString::fromUtf8(c.text), &error);
        EXPECT_EQ(ok, c.date.isValid()) << c.text;
        if (ok) {
            EXPECT_EQ(rs->date("ActDate"), c.date) << c.text;
        } else {
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
            EXPECT_EQ(rs->date("ActDate"), QDate(2008, 1, 1)) << "nothing lost";
        }
    }
    rs->setText("ActDate", "2008-03-07");
    EXPECT_EQ(rs->displayText("ActDate"), "2008-3-7");
    Clock::setToday(QDate());
    rs->cancel();
}

TEST_F(FieldRulesTest, PlanAndFulfilmentFields)
{
    dm->db().exec("INSERT INTO AC_Plan VALUES (3, '单项支出', '电视', 30000000, NULL, 1, 30000000, 1)");
    dm->db().exec("INSERT INTO AC_Plan VALUES (4, '固定收入', '工资', 0, NULL, 12, 0, 1)");
    dm->db().exec("UPDATE AC_Plan SET StartDate = '2008-01-01' WHERE ID IN (1, 3)");
    RecordSet* plan = dm->plan;
    ASSERT_TRUE(plan->open());
    ASSERT_EQ(plan->recordCount(), 4);
    EXPECT_EQ(plan->displayText(0, "StartDate"), "2008-1-1");
    EXPECT_EQ(plan->displayText(2, "StartDate"), "");
    EXPECT_EQ(plan->displayText(0, "Months"), "12");
    EXPECT_EQ(plan->displayText(1, "Months"), "");
    EXPECT_EQ(plan->displayText(2, "Months"), "");
    EXPECT_EQ(plan->displayText(3, "Months"), "12");
    EXPECT_EQ(plan->displayText(2, "Amount"), "3,000.00");
    EXPECT_EQ(plan->displayText(1, "Amount"), "0.00");
    plan->setRecNo(3);
    ASSERT_TRUE(plan->edit());
    QString error;
    EXPECT_FALSE(plan->setText("Amount", "-5", &error));
    EXPECT_EQ(error, "每月金额 -5.00 超出范围，请输入 0.00 到 99,999,999.00 之间的金额。");
    EXPECT_TRUE(plan->setText("Months", "", &error));
    EXPECT_EQ(plan->integer("Months"), 1);
    plan->cancel();

    EXPECT_EQ(FieldRules::percentText(85.5), "85.50%");
    EXPECT_EQ(FieldRules::percentText(12345.678), "12,345.68%");
}
