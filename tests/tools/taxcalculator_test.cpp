// The income-tax calculator window and its entry in the main window.

#include "amountedit.h"
#include "mainfixture.h"
#include "schemaversion.h"
#include "testdb.h"
#include "interestcalculator.h"
#include "toolsinstall.h"
#include "raterulesdialog.h"
#include "taxcalculator.h"
#include "wagetaxpage.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TaxCalculatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm = folder.makeDataModule();
        calc = std::make_unique<TaxCalculator>(*dm, folder.messages, desktop, nullptr, QDate(2026, 3, 5));
        calc->show();
        QApplication::setActiveWindow(calc.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(calc.get()));
    }
    void type(QLineEdit* e, const QString& text)
    {
        e->clear();
        QTest::keyClicks(e, text);
    }
    TestFolder folder;
    std::unique_ptr<DataModule> dm;
    FakeDesktop desktop;
    std::unique_ptr<TaxCalculator> calc;
};

} // namespace

TEST_F(TaxCalculatorTest, OpensWithTheSeedBracketsAndInitialFigures)
{
    EXPECT_EQ(calc->windowTitle(), "个税计算器");
    EXPECT_EQ(calc->tabs->tabText(1), "旧税法（2011年以前）");
    // The earlier table, then the current law's annual and monthly tables and the bonus's end.
    EXPECT_EQ(calc->bracketGrid->rowCount(), 22);
    EXPECT_EQ(calc->bracketGrid->item(1, 3)->text(), "10%");
    EXPECT_EQ(calc->bracketGrid->item(6, 2)->text(), "99,999,999.00");
    EXPECT_EQ(calc->bracketGrid->item(0, 5)->text(), "2026-3-5");
    EXPECT_EQ(calc->thresholdEdit->text(), "1,600.00");
    // Nothing typed shows nothing negative.
    EXPECT_EQ(calc->taxableIncomeEdit->text(), "0.00");
    EXPECT_EQ(calc->incomeRateLabel->text(), "0.00");
    EXPECT_EQ(calc->rewardRateLabel->text(), "20.00");
    EXPECT_EQ(calc->totalTaxLabel->text(), "0.00");
    EXPECT_TRUE(calc->monthlyDeductionRadio->isChecked());
    EXPECT_EQ(calc->monthlyDeductionRadio->text(), "按月换算扣除");
    EXPECT_EQ(calc->yearlyDeductionRadio->text(), "按年扣除");
    EXPECT_TRUE(calc->deleteRowAction->shortcut().isEmpty()); // the first tab is active
    calc.reset();
    // A second opening inserts nothing.
    TaxCalculator again(*dm, folder.messages, desktop);
    EXPECT_EQ(again.bracketGrid->rowCount(), 22);
    EXPECT_EQ(folder.messages.count(), 0);
}

// Today's law on the first tab: typing fills the year month by month, the
// bonus both ways and the settlement.
TEST_F(TaxCalculatorTest, WagesOfTheYearFollowTheTyping)
{
    WageTaxPage* p = calc->wagePage;
    EXPECT_EQ(calc->tabs->currentIndex(), 0);
    EXPECT_EQ(p->yearSpin->value(), 2026);
    EXPECT_EQ(p->thresholdEdit->text(), "5,000.00");
    // Nothing typed: nothing withheld, nothing negative.
    EXPECT_EQ(p->monthTable->item(11, 5)->text(), "0.00");
    EXPECT_EQ(p->balanceEdit->text(), "0.00");

    type(p->salaryEdit, "15000");
    type(p->socialEdit, "3000");
    p->childrenSpin->setValue(1);
    p->housingCombo->setCurrentIndex(p->housingCombo->findText("住房贷款利息 1000元"));
    EXPECT_EQ(p->specialTotalEdit->text(), "3,000.00");
    EXPECT_EQ(p->monthTable->item(0, 0)->text(), "1月");
    EXPECT_EQ(p->monthTable->item(0, 5)->text(), "120.00");
    EXPECT_EQ(p->monthTable->item(9, 2)->text(), "40,000.00");
    EXPECT_EQ(p->monthTable->item(9, 3)->text(), "10%");
    EXPECT_EQ(p->monthTable->item(9, 5)->text(), "400.00");
    EXPECT_EQ(p->monthTable->item(11, 6)->text(), "11,600.00");

    type(p->bonusEdit, "36000");
    EXPECT_EQ(p->separateTaxEdit->text(), "1,080.00");
    EXPECT_EQ(p->mergedTaxEdit->text(), "3,600.00");
    EXPECT_EQ(p->bonusChoiceLabel->text(), "单独计税税额较少，少缴2,520.00元。单独计税可选用至2027-12-31。");
    type(p->illnessEdit, "35000");
    EXPECT_EQ(p->yearTaxEdit->text(), "1,920.00");
    EXPECT_EQ(p->withheldEdit->text(), "3,360.00");
    EXPECT_EQ(p->balanceEdit->text(), "-1,440.00");
    EXPECT_EQ(p->settlementLabel->text(), "可申请退税1,440.00元。");
    EXPECT_TRUE(p->rulesLabel->text().contains("2019-1-1起执行"));

    // A job from July: the table starts there.
    p->firstMonthSpin->setValue(7);
    ASSERT_EQ(p->monthTable->rowCount(), 6);
    EXPECT_EQ(p->monthTable->item(0, 0)->text(), "7月");
    EXPECT_EQ(p->monthTable->item(5, 2)->text(), "24,000.00");

    // 2028: the separate method has ended, the bonus is merged.
    p->yearSpin->setValue(2028);
    EXPECT_EQ(p->separateTaxEdit->text(), "不适用");
    EXPECT_EQ(p->bonusChoiceLabel->text(), "2028年单独计税办法已不适用，奖金并入综合所得计税。");
    EXPECT_EQ(folder.messages.count(), 0);
}

TEST_F(TaxCalculatorTest, TaxesFollowTheTyping)
{
    calc->tabs->setCurrentIndex(1);
    type(calc->preTaxSalaryEdit, "5000");
    EXPECT_EQ(calc->totalIncomeEdit->text(), "5,000.00");
    EXPECT_EQ(calc->taxableIncomeEdit->text(), "3,400.00");
    EXPECT_EQ(calc->incomeRateLabel->text(), "10");
    EXPECT_EQ(calc->incomeTaxEdit->text(), "235.00");
    EXPECT_EQ(calc->totalTaxLabel->text(), "235.00");
    EXPECT_EQ(calc->netIncomeLabel->text(), "4,765.00");

    type(calc->annualBonusEdit, "24000");
    EXPECT_EQ(calc->bonusRateLabel->text(), "10");
    EXPECT_EQ(calc->bonusTaxEdit->text(), "2,295.00");
    calc->yearlyDeductionRadio->setChecked(true);
    EXPECT_EQ(calc->bonusTaxEdit->text(), "1,140.00");
    calc->monthlyDeductionRadio->setChecked(true);

    // Lower wages leave part of the threshold to the bonus.
    type(calc->preTaxSalaryEdit, "1000");
    EXPECT_EQ(calc->taxableIncomeEdit->text(), "-600.00");
    EXPECT_EQ(calc->incomeTaxEdit->text(), "0.00");
    EXPECT_EQ(calc->taxableBonusEdit->text(), "23,400.00");
    EXPECT_EQ(calc->bonusTaxEdit->text(), "2,235.00");

    type(calc->preTaxRewardEdit, "30000");
    EXPECT_EQ(calc->taxableRewardEdit->text(), "24,000.00");
    EXPECT_EQ(calc->rewardTaxEdit->text(), "5,200.00");
    EXPECT_EQ(calc->totalTaxLabel->text(), "7,435.00");
    EXPECT_EQ(calc->netIncomeLabel->text(), "47,565.00");
    type(calc->preTaxRewardEdit, "500");
    EXPECT_EQ(calc->taxableRewardEdit->text(), "-300.00");
    EXPECT_EQ(calc->rewardRateLabel->text(), "0.00");
    EXPECT_EQ(calc->rewardTaxEdit->text(), "0.00");

    // Clearing every field is as before any input: nothing negative shows.
    for (AmountEdit* e : {calc->preTaxSalaryEdit, calc->annualBonusEdit, calc->preTaxRewardEdit})
        e->clear();
    EXPECT_EQ(calc->taxableIncomeEdit->text(), "0.00");
    EXPECT_EQ(calc->incomeTaxEdit->text(), "0.00");
    EXPECT_EQ(calc->bonusTaxEdit->text(), "0.00");
    EXPECT_EQ(calc->totalTaxLabel->text(), "0.00");
    EXPECT_EQ(folder.messages.count(), 0);
}

TEST_F(TaxCalculatorTest, AmountFieldsTakeOnlyNumbersUpToTheirMaximum)
{
    calc->tabs->setCurrentIndex(1);
    type(calc->preTaxSalaryEdit, "-12a3.456");
    EXPECT_EQ(calc->preTaxSalaryEdit->text(), "123.45");
    type(calc->annualBonusEdit, "999999999");
    EXPECT_EQ(calc->annualBonusEdit->text(), "99999999");
    // Read-only results refuse typing.
    QTest::keyClicks(calc->incomeTaxEdit, "12.5");
    EXPECT_EQ(calc->incomeTaxEdit->text(), "0.00");
}

TEST_F(TaxCalculatorTest, BracketRowsAreCheckedAndChangeTheTax)
{
    calc->tabs->setCurrentIndex(2);
    EXPECT_EQ(calc->deleteRowAction->shortcut(), QKeySequence(Qt::Key_Delete));
    EditGrid* g = calc->bracketGrid;
    calc->addRow();
    ASSERT_EQ(g->editState(), EditGrid::Insert);
    EXPECT_TRUE(calc->deleteRowAction->shortcut().isEmpty());
    auto set = [&](int col, const QString& t) { g->item(g->currentRow(), col)->setText(t); };
    set(3, "50");
    set(4, "20000");
    EXPECT_FALSE(g->savePending());
    EXPECT_EQ(folder.messages.last().text, "应税上限不能为空！");
    EXPECT_EQ(folder.messages.last().title, "提示");
    EXPECT_EQ(g->currentColumn(), 2);
    set(2, "很多");
    EXPECT_FALSE(g->savePending());
    EXPECT_EQ(folder.messages.last().text, "应税上限必须是不小于0的数字！");
    set(2, "200000000");
    set(1, "超过1亿元");
    EXPECT_TRUE(g->savePending());
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(calc->deleteRowAction->shortcut(), QKeySequence(Qt::Key_Delete));
    ASSERT_EQ(g->rowCount(), 23);
    EXPECT_EQ(g->item(7, 0)->text(), "8"); // the next grade of the earlier table
    EXPECT_EQ(g->item(7, 5)->text(), "2026-3-5");

    // Lowering the rate of bracket 2 changes the wage tax at once.
    g->setCurrentCell(1, 0);
    calc->editRow();
    ASSERT_EQ(g->editState(), EditGrid::Edit);
    set(3, "5");
    // Leaving the grid saves the row.
    ASSERT_TRUE(g->isEditing());
    calc->thresholdEdit->setFocus(); // on the other page, as if by mouse
    EXPECT_EQ(QApplication::focusWidget(), calc->thresholdEdit);
    EXPECT_FALSE(g->isEditing());
    calc->tabs->setCurrentIndex(1);
    type(calc->preTaxSalaryEdit, "5000");
    EXPECT_EQ(calc->incomeRateLabel->text(), "5");
    EXPECT_EQ(calc->incomeTaxEdit->text(), "65.00");

    // Deleting asks first; Cancel keeps the row.
    calc->tabs->setCurrentIndex(2);
    g->setCurrentCell(0, 0);
    folder.messages.answerNext(MsgAnswer::Cancel);
    calc->deleteRow();
    EXPECT_EQ(folder.messages.last().text, "确实要删除这条记录吗？");
    EXPECT_EQ(folder.messages.last().icon, MsgIcon::Question);
    EXPECT_EQ(g->rowCount(), 23);
    calc->deleteRow();
    EXPECT_EQ(g->rowCount(), 22);

    // Closing with a row being edited saves it; a refused row keeps the window open.
    calc->editRow();
    set(4, "");
    calc->reject();
    EXPECT_TRUE(calc->isVisible());
    EXPECT_EQ(folder.messages.last().text, "速算扣除数不能为空！");
    set(4, "1");
    calc->reject();
    EXPECT_FALSE(calc->isVisible());
    QueryResult r;
    dm->db().select("SELECT Deduction FROM Tax_Rate ORDER BY Grade", {}, &r);
    EXPECT_EQ(r.value(0, 0).toDouble(), 1);
}

TEST_F(TaxCalculatorTest, RegulationsAndTheWebSite)
{
    QString shown;
    calc->runDialog = [&](QDialog& d) { shown = static_cast<RateRulesDialog&>(d).rulesText->toPlainText(); };
    calc->showRules();
    EXPECT_EQ(shown, "文件tax.txt不存在");
    emit calc->taxLinkLabel->linkActivated(TaxCalculator::taxUrl());
    EXPECT_EQ(desktop.opened, QStringList{TaxCalculator::taxUrl()});
}

// --- the main window's tool commands -------------------------------------------------

class ToolsInstallTest : public MainFixture {};

TEST_F(ToolsInstallTest, ToolCommandsOpenTheCalculators)
{
    SchemaVersion::check(*dm);
    MainWindow* w = open();
    installTools(*w, *dm, folder.messages, files, desktop);
    QStringList titles;
    auto closeSoon = [&] {
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                titles << m->windowTitle();
                m->close();
            }
        });
    };
    closeSoon();
    w->action(QStringLiteral("interest"))->trigger();
    closeSoon();
    w->action(QStringLiteral("tax"))->trigger();
    EXPECT_EQ(titles, (QStringList{"利息计算器", "个税计算器"}));
    // The calculators' own connection is gone with them; the main one still works.
    EXPECT_TRUE(dm->query("SELECT COUNT(*) FROM Tax_Rate"));
    EXPECT_EQ(dm->lastResult().value(0, 0).toInt(), 22);
}

TEST_F(TaxCalculatorTest, ArrowsMoveTheFocusAndEscCloses)
{
    calc->tabs->setCurrentIndex(1);
    calc->preTaxSalaryEdit->setFocus();
    QTest::keyClick(calc->preTaxSalaryEdit, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), calc->otherIncomeEdit);
    QTest::keyClick(calc->otherIncomeEdit, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), calc->preTaxSalaryEdit);
    QTest::keyClick(calc->preTaxSalaryEdit, Qt::Key_Escape);
    EXPECT_FALSE(calc->isVisible());
}
