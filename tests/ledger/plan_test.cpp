// The budget plan: the rules of its rows, the six figures and the monthly
// fulfilment rebuilt from the liquid accounts.
#include "ledgerfixture.h"

class PlanTest : public LedgerFixture {
protected:
    RecordSet* plan() { return dm->plan; }
    bool editPlanRow(int id)
    {
        if (!plan()->isOpen() && !plan()->open())
            return false;
        return plan()->locate("ID", id) && plan()->edit();
    }
    Money planTotal(int id)
    {
        QueryResult r;
        dm->db().select("SELECT Total FROM AC_Plan WHERE UserID = 1 AND ID = ?", {id}, &r);
        return r.money(0, "Total");
    }
    QList<QPair<QString, Money>> fulfilment()
    {
        QueryResult r;
        dm->db().select("SELECT MonthNo, SaveAmount, Fullfill FROM AC_Fullfill WHERE UserID = 1 ORDER BY MonthNo", {}, &r);
        QList<QPair<QString, Money>> out;
        for (int i = 0; i < r.size(); ++i)
            out << qMakePair(r.text(i, "MonthNo"), r.money(i, "SaveAmount"));
        return out;
    }
};

TEST_F(PlanTest, TargetOverTwelveMonthsWithExistingFunds)
{
    // 2000 in liquid accounts before the start, 5000 off-book that does not count.
    enter(QDate(2007, 12, 1), "101", "302", 1500);
    enter(QDate(2007, 12, 2), "102", "302", 500);
    enter(QDate(2007, 12, 3), "103", "302", 5000);
    ASSERT_TRUE(editPlanRow(1));
    plan()->setValue("StartDate", QDate(2008, 1, 1));
    plan()->setValue("Amount", QVariant::fromValue(M(1000)));
    ASSERT_TRUE(plan()->post());
    EXPECT_EQ(planTotal(1), M(12000));
    EXPECT_EQ(planTotal(2), M(2000));
    // The grid reads the plan again: row 2 shows the funds the target's start gave it.
    ASSERT_TRUE(plan()->locate("ID", 2));
    EXPECT_EQ(plan()->money("Total"), M(2000));
    const PlanFigures& f = rules->planFigures();
    EXPECT_EQ(f.perMonthText(), "833.33");
    EXPECT_EQ(f.toAchieveText(), "10,000.00");
    EXPECT_EQ(f.incomeText(), "0.00");
    EXPECT_EQ(f.spendPerMonthText(), "-833.33");

    // Fulfilment: Jan saves 1000 - 200; Feb has only an off-book entry; Mar
    // moves 300 into the housing fund (spent) and 100 between liquid accounts (nothing).
    enter(QDate(2008, 1, 10), "101", "301", 1000);
    enter(QDate(2008, 1, 20), "101", "201", 200);
    enter(QDate(2008, 2, 10), "103", "301", 800);
    enter(QDate(2008, 3, 5), "102", "200", 300, "103");
    enter(QDate(2008, 3, 6), "101", "200", 100, "102");
    enter(QDate(2009, 1, 1), "101", "301", 999); // after the period
    rules->planRecalc();
    const auto rows = fulfilment();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].first, "2008-01");
    EXPECT_EQ(rows[0].second, M(800));
    EXPECT_EQ(rows[1].first, "2008-03");
    EXPECT_EQ(rows[1].second, M(-300));
    QueryResult r;
    dm->db().select("SELECT Fullfill FROM AC_Fullfill WHERE UserID = 1 ORDER BY MonthNo", {}, &r);
    EXPECT_NEAR(r.value(0, 0).toDouble(), 800 * 100 / 833.3333, 1e-6);
    ASSERT_TRUE(dm->fulfilment->open());
    EXPECT_EQ(dm->fulfilment->displayText(0, "SaveAmount"), "800.00");
    EXPECT_EQ(dm->fulfilment->displayText(0, "Fullfill"), "96.00%");
    const FulfilmentFooter footer = rules->fulfilmentFooter();
    EXPECT_EQ(footer.savingText(), "500.00");
    EXPECT_EQ(footer.overallText(), "5.00%");
}

TEST_F(PlanTest, TargetReachedGivesZeroFulfilment)
{
    enter(QDate(2007, 12, 1), "101", "302", 50000);
    ASSERT_TRUE(editPlanRow(1));
    plan()->setValue("StartDate", QDate(2008, 1, 1));
    plan()->setValue("Amount", QVariant::fromValue(M(1000)));
    ASSERT_TRUE(plan()->post());
    enter(QDate(2008, 1, 10), "101", "301", 1000);
    rules->planRecalc();
    ASSERT_EQ(fulfilment().size(), 1);
    QueryResult r;
    dm->db().select("SELECT Fullfill FROM AC_Fullfill WHERE UserID = 1", {}, &r);
    EXPECT_EQ(r.value(0, 0).toDouble(), 0.0);
    EXPECT_EQ(rules->fulfilmentFooter().overallText(), "0.00%");
}

TEST_F(PlanTest, MonthsFollowRowOneAndTheRowsAreChecked)
{
    ASSERT_TRUE(plan()->open());
    ASSERT_TRUE(plan()->append());
    EXPECT_EQ(plan()->integer("ID"), 3);
    EXPECT_EQ(plan()->integer("Months"), 12);
    EXPECT_FALSE(rules->planTypeReadOnly);
    EXPECT_TRUE(rules->planStartReadOnly);
    EXPECT_FALSE(plan()->post());
    EXPECT_EQ(folder.messages.last().text, "类别不能为空！");
    plan()->setValue("Type", "单项");
    EXPECT_FALSE(plan()->post());
    EXPECT_EQ(folder.messages.last().text, "类别不在指定范围内，请重新输入！");
    plan()->setValue("Type", "固定支出");
    plan()->setValue("Amount", QVariant::fromValue(M(100)));
    ASSERT_TRUE(plan()->post());
    EXPECT_EQ(planTotal(3), M(1200));
    ASSERT_TRUE(plan()->append());
    plan()->setValue("Type", "单项收入");
    plan()->setValue("Amount", QVariant::fromValue(M(5000)));
    ASSERT_TRUE(plan()->post());
    EXPECT_EQ(planTotal(4), M(5000));
    EXPECT_EQ(rules->planFigures().incomeText(), "5,000.00");
    EXPECT_EQ(rules->planFigures().expenseText(), "1,200.00");
    EXPECT_EQ(rules->planFigures().surplusText(), "3,800.00");

    // Row 1 from 12 to 6 months: the fixed row follows, the one-off does not.
    ASSERT_TRUE(editPlanRow(1));
    EXPECT_TRUE(rules->planTypeReadOnly);
    EXPECT_FALSE(rules->planMonthsReadOnly);
    plan()->setValue("Months", 0);
    EXPECT_FALSE(plan()->post());
    EXPECT_EQ(folder.messages.last().text, "月数不能小于1！");
    plan()->setValue("Months", 6);
    ASSERT_TRUE(plan()->post());
    EXPECT_EQ(planTotal(3), M(600));
    EXPECT_EQ(planTotal(4), M(5000));
}

TEST_F(PlanTest, SubtotalSpreadsOverTheMonthsAndCancelledStartChangesNothing)
{
    ASSERT_TRUE(editPlanRow(1));
    plan()->setValue("Months", 3);
    rules->planFocusedColumn = QStringLiteral("小计");
    plan()->setValue("Total", QVariant::fromValue(M(1000)));
    EXPECT_EQ(plan()->money("Amount"), M(333.33));
    ASSERT_TRUE(plan()->post());
    EXPECT_EQ(planTotal(1), M(999.99));
    rules->planFocusedColumn.clear();

    enter(QDate(2007, 12, 1), "101", "302", 700);
    ASSERT_TRUE(editPlanRow(1));
    plan()->setValue("StartDate", QDate(2008, 1, 1));
    plan()->cancel();
    EXPECT_EQ(planTotal(2), M(0));
    ASSERT_TRUE(editPlanRow(1));
    plan()->setValue("StartDate", QDate(2008, 1, 1));
    ASSERT_TRUE(plan()->post());
    EXPECT_EQ(planTotal(2), M(700));
}

// --- the plan service ---------------------------------------------------------------

class BudgetPlanTest : public PlanTest {
protected:
    BudgetPlan& service() { return rules->plan(); }
    PlanRow stored(qint64 number)
    {
        EXPECT_TRUE(plan()->open());
        EXPECT_TRUE(plan()->locate("ID", number));
        return PlanEditor::rowOf(*plan(), true);
    }
    int rows()
    {
        QueryResult r;
        dm->db().select("SELECT count(*) AS n FROM AC_Plan WHERE UserID = 1", {}, &r);
        return int(r.integer(0, "n"));
    }
};

TEST_F(BudgetPlanTest, NewRowsTakeTheirMonthsFromTheirKindOrAreRefused)
{
    struct Case {
        const char* type;
        int months; // 0: refused
        const char* message;
    } cases[] = {
        {"", 0, "类别不能为空！"},
        {"单项", 0, "类别不在指定范围内，请重新输入！"},
        {"现有资金", 0, "类别不在指定范围内，请重新输入！"}, // only row 2 itself may be of another kind
        {"固定收入", 12, ""},
        {"固定支出", 12, ""},
        {"单项收入", 1, ""},
        {"单项支出", 1, ""},
    };
    int figures = 0;
    QObject::connect(&service(), &BudgetPlan::figuresChanged, [&figures] { ++figures; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const int before = rows();
        const int figuresBefore = figures;
        PlanRow row = service().proposal();
        EXPECT_EQ(row.number, before + 1);
        EXPECT_EQ(row.months, 12);
        row.type = QString::fromUtf8(c.type);
        row.amount = M(100);
        row.months = 99;
        const WriteResult result = service().add(row);
        if (c.months == 0) {
            EXPECT_EQ(result.outcome, WriteResult::Refused);
            EXPECT_EQ(result.message, QString::fromUtf8(c.message));
            EXPECT_EQ(result.field, "Type");
            EXPECT_EQ(rows(), before);
            EXPECT_EQ(figures, figuresBefore);
            continue;
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(row.months, c.months);
        EXPECT_EQ(row.total, M(100 * c.months));
        EXPECT_EQ(planTotal(int(row.number)), M(100 * c.months));
        EXPECT_EQ(figures, figuresBefore + 1);
    }
    EXPECT_EQ(service().figures().incomeText(), "1,300.00");
    EXPECT_EQ(service().figures().expenseText(), "1,300.00");
}

TEST_F(BudgetPlanTest, TheTargetCarriesItsStartAndMonthsOverOnlyWhenTheyChange)
{
    enter(QDate(2007, 12, 1), "101", "302", 700);
    PlanRow fixed;
    fixed.type = PlanRow::kFixedOut;
    fixed.amount = M(10);
    ASSERT_TRUE(service().add(fixed));
    PlanRow once;
    once.type = PlanRow::kOnceIn;
    once.amount = M(10);
    ASSERT_TRUE(service().add(once));

    PlanRow target = stored(1);
    target.months = 0;
    const WriteResult refused = service().change(stored(1), target);
    EXPECT_EQ(refused.message, "月数不能小于1！");
    EXPECT_EQ(refused.field, "Months");

    // A new start sets the existing funds; new months reach the fixed row only.
    target.months = 6;
    target.start = QDate(2008, 1, 1);
    ASSERT_TRUE(service().change(stored(1), target));
    EXPECT_EQ(planTotal(2), M(700));
    EXPECT_EQ(planTotal(3), M(60));
    EXPECT_EQ(planTotal(4), M(10));

    // Start and months as they were: the funds row and the fixed rows are left alone.
    ASSERT_TRUE(dm->db().exec("UPDATE AC_Plan SET Total = 5 WHERE UserID = 1 AND ID IN (2, 3)"));
    target = stored(1);
    target.description = QStringLiteral("买房");
    ASSERT_TRUE(service().change(stored(1), target));
    EXPECT_EQ(planTotal(2), Money::fromRaw(5));
    EXPECT_EQ(planTotal(3), Money::fromRaw(5));
}

TEST_F(BudgetPlanTest, WritesOfRowsChangedOrRemovedMeanwhileAreStaleAndUndoneWhole)
{
    PlanRow fixed;
    fixed.type = PlanRow::kFixedIn;
    fixed.amount = M(10);
    ASSERT_TRUE(service().add(fixed));
    const PlanRow asRead = stored(1);

    // Another copy of the program changes the description of row 3 and deletes row 1.
    const PlanRow fixedAsRead = stored(3);
    ASSERT_TRUE(dm->db().exec("UPDATE AC_Plan SET Description = '别处' WHERE UserID = 1 AND ID = 3"));
    PlanRow other = fixedAsRead;
    other.amount = M(20);
    ASSERT_TRUE(service().change(fixedAsRead, other)) << "only the amount is written";
    QueryResult r;
    dm->db().select("SELECT Description, Total FROM AC_Plan WHERE UserID = 1 AND ID = 3", {}, &r);
    EXPECT_EQ(r.text(0, "Description"), "别处");
    EXPECT_EQ(r.money(0, "Total"), M(240));

    ASSERT_TRUE(dm->db().exec("DELETE FROM AC_Plan WHERE UserID = 1 AND ID = 1"));
    PlanRow target = asRead;
    target.months = 3;
    const WriteResult stale = service().change(asRead, target);
    EXPECT_EQ(stale.outcome, WriteResult::Stale);
    EXPECT_EQ(stale.message, Ledger::staleMessage());
    EXPECT_EQ(planTotal(3), M(240)) << "the fixed row's months were rolled back with it";
    EXPECT_EQ(dm->db().transactionDepth(), 0);
    ASSERT_TRUE(dm->db().exec("DELETE FROM AC_Plan WHERE UserID = 1 AND ID = 3"));
    EXPECT_EQ(service().remove(fixedAsRead).outcome, WriteResult::Stale);
}

TEST_F(BudgetPlanTest, RowsOneAndTwoCannotBeRemoved)
{
    PlanRow once;
    once.type = PlanRow::kOnceOut;
    ASSERT_TRUE(service().add(once));
    for (qint64 number : {1, 2}) {
        const WriteResult result = service().remove(stored(number));
        EXPECT_EQ(result.outcome, WriteResult::Refused);
        EXPECT_EQ(result.message, "系统记录不允许删除！");
    }
    ASSERT_TRUE(service().remove(stored(3)));
    EXPECT_EQ(rows(), 2);
}
