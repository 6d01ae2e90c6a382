// The interest calculator window: lists, the loan schedule, the rate grids.

#include "amountedit.h"
#include "schemaversion.h"
#include "testdb.h"
#include "interestcalculator.h"
#include "raterulesdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class InterestCalculatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm = folder.makeDataModule();
        SchemaVersion::check(*dm);
        folder.messages.clear();
        calc = std::make_unique<InterestCalculator>(*dm, folder.messages, desktop);
        calc->today = QDate(2026, 3, 5);
        calc->show();
        QApplication::setActiveWindow(calc.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(calc.get()));
    }
    void TearDown() override
    {
        calc.reset();
        dm.reset();
    }
    QString cellText(QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }
    void typeInto(QLineEdit* e, const QString& text)
    {
        e->clear();
        QTest::keyClicks(e, text);
    }
    void loan(const QString& amount, const QString& years, const QString& rate)
    {
        calc->tabs->setCurrentIndex(1);
        typeInto(calc->loanPrincipalEdit, amount);
        typeInto(calc->loanYearsEdit, years);
        typeInto(calc->loanRateEdit, rate);
    }
    // Types a value into a cell of the grid's edited row.
    void setCell(EditGrid* g, const QString& field, const QString& text)
    {
        for (int c = 0; c < g->columnCount(); ++c)
            if (g->columns()[c].field == field)
                g->item(g->currentRow(), c)->setText(text);
    }

    TestFolder folder;
    std::unique_ptr<DataModule> dm;
    FakeDesktop desktop;
    std::unique_ptr<InterestCalculator> calc;
};

} // namespace

TEST_F(InterestCalculatorTest, DepositListsOfferOnlyTermsWithARate)
{
    EXPECT_EQ(calc->windowTitle(), "利息计算器");
    const QRect screen = calc->screen()->availableGeometry();
    EXPECT_LE(calc->width(), screen.width());
    EXPECT_LE(calc->height(), screen.height());
    calc->startDateEdit->setText("2026-03-05");
    ASSERT_EQ(calc->currencyCombo->count(), 1);
    EXPECT_EQ(calc->currencyCombo->currentText(), "人民币");
    ASSERT_EQ(calc->depositKindCombo->count(), 2);
    EXPECT_EQ(calc->depositKindCombo->currentText(), "活期");
    ASSERT_EQ(calc->termCombo->count(), 1);
    EXPECT_EQ(calc->termCombo->currentText(), "无");
    EXPECT_EQ(calc->depositRateEdit->text(), "0.35");
    // Today's benchmark, from the shortest term to the longest, with its date.
    calc->depositKindCombo->setCurrentIndex(1);
    QStringList terms;
    for (int i = 0; i < calc->termCombo->count(); ++i)
        terms << calc->termCombo->itemText(i);
    EXPECT_EQ(terms, (QStringList{"三个月", "半年", "一年", "二年", "三年"}));
    calc->termCombo->setCurrentIndex(2);
    EXPECT_EQ(calc->depositRateEdit->text(), "1.50");
    EXPECT_TRUE(calc->depositRateNote->text().startsWith("2015-10-24起执行"));
    // The rate follows the day of the deposit.
    calc->startDateEdit->setText("2007-12-21");
    EXPECT_EQ(calc->depositRateEdit->text(), "4.14");
    EXPECT_EQ(calc->loanKindCombo->count(), 2);
    EXPECT_EQ(calc->loanKindCombo->currentText(), "住房商业贷款");

    // A currency without rates: no terms and no rate.
    ASSERT_TRUE(dm->exec("INSERT INTO INT_Cur(CurName, ExchRate) VALUES('美元', 7)"));
    calc->tabs->setCurrentIndex(1);
    calc->tabs->setCurrentIndex(0); // coming back refills the lists
    ASSERT_EQ(calc->currencyCombo->count(), 2);
    EXPECT_EQ(calc->depositKindCombo->currentText(), "整存整取"); // its text was kept
    calc->currencyCombo->setCurrentIndex(1);
    EXPECT_EQ(calc->termCombo->count(), 0);
    EXPECT_EQ(calc->depositRateEdit->text(), "");
    EXPECT_EQ(folder.messages.count(), 0);
}

TEST_F(InterestCalculatorTest, DepositInterestOverWholeTermsAndTheDaysLeft)
{
    calc->depositKindCombo->setCurrentIndex(1); // 整存整取
    calc->termCombo->setCurrentIndex(calc->termCombo->findText("一年"));
    typeInto(calc->depositPrincipalEdit, "10000");
    calc->startDateEdit->setText("2024-03-01"); // 1.50 since 2015-10-24
    calc->endDateEdit->setText("2026-03-01");
    calc->calculateDeposit();
    EXPECT_EQ(calc->depositSchedule->rowCount(), 2);
    EXPECT_EQ(calc->interestLabel->text(), "302.25"); // 150 + 152.25 rolled over
    // No interest tax on interest since 2008-10-09.
    EXPECT_EQ(calc->interestTaxLabel->text(), "0.00");
    EXPECT_EQ(calc->afterTaxInterestLabel->text(), "302.25");
    // A rate typed applies to all of it.
    typeInto(calc->interestTaxRateEdit, "20");
    calc->calculateDeposit();
    EXPECT_EQ(calc->interestTaxLabel->text(), "60.45");
    EXPECT_EQ(calc->depositTaxNote->text(), "利息税按所填税率20%计算");
    calc->interestTaxRateEdit->clear();
    calc->rollOverPrincipalRadio->setChecked(true);
    calc->calculateDeposit();
    EXPECT_EQ(calc->interestLabel->text(), "300.00");

    // Three years from 2007-12-21 at that day's 5.40: 1,620.00 of interest, of
    // which the 293 of 1,096 days before 2008-10-09 bear the 5 % tax.
    calc->rollOverAllRadio->setChecked(true);
    calc->startDateEdit->setText("2007-12-21");
    calc->termCombo->setCurrentIndex(calc->termCombo->findText("三年"));
    EXPECT_EQ(calc->depositRateEdit->text(), "5.40");
    calc->endDateEdit->setText("2010-12-21");
    calc->calculateDeposit();
    EXPECT_EQ(calc->depositSchedule->rowCount(), 1);
    EXPECT_EQ(calc->interestLabel->text(), "1,620.00");
    EXPECT_EQ(calc->interestTaxLabel->text(), "21.65");
    EXPECT_EQ(calc->afterTaxInterestLabel->text(), "1,598.35");
    EXPECT_EQ(calc->depositTaxNote->text(), "利息税按各时期规定分段计算（2008-10-9起暂免征收）");

    typeInto(calc->depositPrincipalEdit, "abc");
    calc->calculateDeposit();
    EXPECT_EQ(folder.messages.last().text, "请输入存款本金!且本金必须大于0");
    EXPECT_TRUE(calc->depositPrincipalEdit->hasFocus());
    typeInto(calc->depositPrincipalEdit, "100");
    calc->endDateEdit->setText("2026-13-01");
    calc->calculateDeposit();
    EXPECT_EQ(folder.messages.last().text, "请输入正确的支取日期!");
    EXPECT_TRUE(calc->endDateEdit->hasFocus());
}

TEST_F(InterestCalculatorTest, LoanScheduleByEqualInstalmentsAndEqualPrincipal)
{
    loan("100000", "1", "6.000");
    EXPECT_EQ(calc->firstPeriodEdit->text(), "1");
    EXPECT_EQ(calc->lastPeriodEdit->text(), "12");
    QTest::mouseClick(calc->loanCalculateButton, Qt::LeftButton);
    QTableWidget* g = calc->loanSchedule;
    ASSERT_EQ(g->rowCount(), 12);
    EXPECT_EQ(g->horizontalHeaderItem(0)->text(), "还款期数");
    EXPECT_EQ(g->horizontalHeaderItem(4)->text(), "剩余本金");
    EXPECT_EQ(cellText(g, 0, 0), "1期");
    EXPECT_EQ(cellText(g, 0, 1), "8,606.64");
    EXPECT_EQ(cellText(g, 0, 2), "8,106.64");
    EXPECT_EQ(cellText(g, 0, 3), "500.00");
    EXPECT_EQ(cellText(g, 0, 4), "100,000.00");
    EXPECT_EQ(cellText(g, 11, 0), "12期");
    EXPECT_EQ(calc->totalPaymentEdit->text(), "103,279.72");
    EXPECT_EQ(calc->totalInterestEdit->text(), "3,279.72");

    calc->equalPrincipalRadio->setChecked(true);
    QTest::mouseClick(calc->loanExportButton, Qt::LeftButton); // does the same as 计算
    EXPECT_EQ(cellText(g, 0, 1), "8,833.33");
    EXPECT_EQ(cellText(g, 11, 1), "8,375.00");
    EXPECT_EQ(cellText(g, 11, 3), "41.67");
    EXPECT_EQ(cellText(g, 11, 4), "8,333.33");

    calc->equalInstalmentRadio->setChecked(true);
    typeInto(calc->firstPeriodEdit, "5");
    typeInto(calc->lastPeriodEdit, "5");
    calc->calculateLoan();
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(cellText(g, 0, 0), "5期");
    EXPECT_EQ(cellText(g, 0, 2), "8,270.00");
    EXPECT_EQ(cellText(g, 0, 3), "336.65");
    EXPECT_EQ(cellText(g, 0, 4), "67,329.42");
    EXPECT_EQ(calc->totalPaymentEdit->text(), "8,606.64");
    EXPECT_EQ(calc->totalInterestEdit->text(), "336.65");
    EXPECT_EQ(folder.messages.count(), 0);
}

// A new loan gets the rate in force today for its kind and length: the LPR
// of 2025-05-20 for a commercial loan, the provident fund's of 2025-05-08.
TEST_F(InterestCalculatorTest, LoanOffersTodaysRatesAndACombinedLoan)
{
    calc->tabs->setCurrentIndex(1);
    typeInto(calc->loanPrincipalEdit, "1000000");
    typeInto(calc->loanYearsEdit, "5");
    EXPECT_EQ(calc->loanRateEdit->text(), "3.000"); // 1-year LPR up to five years
    typeInto(calc->loanYearsEdit, "30");
    EXPECT_EQ(calc->loanRateEdit->text(), "3.500"); // over-5-year LPR
    EXPECT_EQ(calc->loanRateNote->text(),
              "住房商业贷款（五年以上）3.50%，2025-5-20起执行。商业贷款利率为LPR加减点，以合同为准");
    calc->calculateLoan();
    QTableWidget* g = calc->loanSchedule;
    ASSERT_EQ(g->rowCount(), 360);
    EXPECT_EQ(cellText(g, 0, 1), "4,490.45");
    EXPECT_EQ(cellText(g, 0, 2), "1,573.78");
    EXPECT_EQ(cellText(g, 0, 3), "2,916.67");
    EXPECT_EQ(cellText(g, 359, 4), "4,477.39");
    EXPECT_EQ(calc->totalPaymentEdit->text(), "1,616,560.88");
    EXPECT_EQ(calc->totalInterestEdit->text(), "616,560.88");

    // 600,000 more from the provident fund at 2.60 %, repaid as one schedule.
    calc->combinedLoanCheck->setChecked(true);
    EXPECT_EQ(calc->fundRateEdit->text(), "2.600");
    calc->calculateLoan();
    EXPECT_EQ(folder.messages.last().text, "请输入公积金贷款本金!且本金必须大于0");
    EXPECT_TRUE(calc->fundPrincipalEdit->hasFocus());
    EXPECT_EQ(g->rowCount(), 0);
    typeInto(calc->fundPrincipalEdit, "600000");
    calc->calculateLoan();
    ASSERT_EQ(g->rowCount(), 360);
    EXPECT_EQ(cellText(g, 0, 1), "6,892.49");
    EXPECT_EQ(cellText(g, 0, 2), "2,675.82");
    EXPECT_EQ(cellText(g, 0, 3), "4,216.67");
    EXPECT_EQ(cellText(g, 0, 4), "1,600,000.00");
    EXPECT_EQ(calc->totalPaymentEdit->text(), "2,481,294.65");
    EXPECT_EQ(calc->totalInterestEdit->text(), "881,294.65");

    // A rate the user typed stays when the term changes.
    typeInto(calc->loanRateEdit, "3.05");
    typeInto(calc->loanYearsEdit, "3");
    EXPECT_EQ(calc->loanRateEdit->text(), "3.05");
    EXPECT_EQ(calc->fundRateEdit->text(), "2.100");
}

TEST_F(InterestCalculatorTest, YearsFillPeriodsAndBadInputIsNamed)
{
    loan("100000", "20", "5");
    EXPECT_EQ(calc->firstPeriodEdit->text(), "1");
    EXPECT_EQ(calc->lastPeriodEdit->text(), "240");
    typeInto(calc->loanYearsEdit, "0");
    EXPECT_EQ(calc->firstPeriodEdit->text(), "");
    EXPECT_EQ(calc->lastPeriodEdit->text(), "");
    calc->loanYearsEdit->clear();
    EXPECT_EQ(calc->lastPeriodEdit->text(), "");

    struct Case { QLineEdit* field; QString text; QLineEdit* focus; const char* message; };
    typeInto(calc->loanYearsEdit, "1");
    const Case cases[] = {
        {calc->lastPeriodEdit, "13", calc->lastPeriodEdit, "请输入输入的期数不能大于按揭总月数!"},
        {calc->lastPeriodEdit, "", calc->lastPeriodEdit, "请输入需要计算的期数!"},
        {calc->firstPeriodEdit, "6", nullptr, nullptr},
        {calc->lastPeriodEdit, "3", calc->lastPeriodEdit, "请输入输入的j结束期数不能大于起始期数!"},
        {calc->loanRateEdit, "-2", calc->loanRateEdit, "请输入年利率!且年利率必须大于0"},
        {calc->loanPrincipalEdit, "ten", calc->loanPrincipalEdit, "请输入贷款本金!且本金必须大于0"},
        {calc->loanPrincipalEdit, "", calc->loanPrincipalEdit, "请输入贷款本金!且本金必须大于0"},
        {calc->loanPrincipalEdit, "1e300", calc->loanPrincipalEdit, "贷款本金不能超过1,000,000,000,000元!"},
        {calc->loanPrincipalEdit, "1000", nullptr, nullptr},
        {calc->loanRateEdit, "1e308", calc->loanRateEdit, "年利率不能超过1000%!"},
    };
    for (const Case& c : cases) {
        typeInto(c.field, c.text);
        if (!c.message)
            continue;
        folder.messages.clear();
        calc->loanSchedule->setRowCount(3);
        calc->totalPaymentEdit->setText("1.00");
        calc->calculateLoan();
        ASSERT_EQ(folder.messages.count(), 1) << c.message;
        EXPECT_EQ(folder.messages.last().title, "提示");
        EXPECT_EQ(folder.messages.last().icon, MsgIcon::Information);
        EXPECT_EQ(folder.messages.last().text, QString::fromUtf8(c.message));
        EXPECT_TRUE(c.focus->hasFocus()) << c.message;
        // The previous schedule and totals do not stay as if they were the answer.
        EXPECT_EQ(calc->loanSchedule->rowCount(), 0);
        EXPECT_EQ(calc->totalPaymentEdit->text(), "");
    }
}

TEST_F(InterestCalculatorTest, RegulationsShowTheNoteOrSayItIsMissing)
{
    QString shown, caption;
    calc->runDialog = [&](QDialog& d) {
        caption = d.windowTitle();
        shown = static_cast<RateRulesDialog&>(d).rulesText->toPlainText();
    };
    QTest::mouseClick(calc->depositRulesButton, Qt::LeftButton);
    EXPECT_EQ(caption, "利息计算方法");
    EXPECT_EQ(shown, "文件deposit.txt不存在");
    QFile f(folder.path("loan.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("等额本息：每月还款额相同。");
    f.close();
    calc->tabs->setCurrentIndex(1);
    QTest::mouseClick(calc->loanRulesButton, Qt::LeftButton);
    EXPECT_EQ(shown, "等额本息：每月还款额相同。");
}

TEST_F(InterestCalculatorTest, RateGridsAddEditAndDeleteRows)
{
    calc->tabs->setCurrentIndex(2);
    EXPECT_EQ(calc->deleteRowAction->shortcut(), QKeySequence(Qt::Key_Delete));
    calc->rateTabs->setCurrentIndex(1);
    EditGrid* g = calc->currencyGrid;
    ASSERT_EQ(g->rowCount(), 1);

    // The default currency can be neither changed nor deleted.
    g->setCurrentCell(0, 0);
    calc->editRow();
    EXPECT_EQ(folder.messages.last().text, "默认记录不允许修改！");
    EXPECT_FALSE(g->isEditing());
    calc->deleteRow();
    EXPECT_EQ(folder.messages.shown.at(folder.messages.count() - 2).text, "确实要删除这条记录吗？");
    EXPECT_EQ(folder.messages.last().text, "默认记录不允许删除！");

    // A new currency: Delete edits text meanwhile; an empty name is refused.
    folder.messages.clear();
    calc->addRow();
    ASSERT_EQ(g->editState(), EditGrid::Insert);
    EXPECT_TRUE(calc->deleteRowAction->shortcut().isEmpty());
    EXPECT_FALSE(g->savePending());
    EXPECT_EQ(folder.messages.last().text, "币种不能为空！");
    EXPECT_EQ(g->editState(), EditGrid::Insert);
    EXPECT_EQ(g->currentColumn(), 0);
    setCell(g, "CurName", "港币'%");
    setCell(g, "ExchRate", "0.92");
    // Leaving the grid saves the row.
    calc->depositRulesButton->setFocus(); // any control outside the grid (on another page)
    calc->tabs->setCurrentIndex(0);
    EXPECT_FALSE(g->isEditing());
    ASSERT_TRUE(dm->query("SELECT * FROM INT_Cur ORDER BY ID"));
    ASSERT_EQ(dm->lastResult().size(), 2);
    EXPECT_EQ(dm->lastResult().text(1, "CurName"), "港币'%");
    EXPECT_EQ(dm->lastResult().date(1, "UpdDate"), QDate(2026, 3, 5));
    // ... and the deposit tab offers it.
    EXPECT_EQ(calc->currencyCombo->count(), 2);

    // A rate row: the space bar steps through the currencies, kinds and terms.
    calc->tabs->setCurrentIndex(2);
    calc->rateTabs->setCurrentIndex(0);
    EditGrid* r = calc->rateGrid;
    const int rates = r->rowCount();
    calc->addRow();
    ASSERT_TRUE(r->isEditing());
    r->setCurrentCell(r->currentRow(), 0);
    QTest::keyClick(r, Qt::Key_Space);
    QTest::keyClick(r, Qt::Key_Space); // 人民币 -> 港币
    EXPECT_EQ(r->item(r->currentRow(), 0)->text(), "港币'%");
    EXPECT_FALSE(r->savePending());
    EXPECT_EQ(folder.messages.last().text, "类别不能为空！");
    EXPECT_EQ(r->currentColumn(), 1);
    QTest::keyClick(r, Qt::Key_Space); // the first kind
    r->setCurrentCell(r->currentRow(), 2);
    QTest::keyClick(r, Qt::Key_Space);
    QTest::keyClick(r, Qt::Key_Space); // 无 -> 一年
    setCell(r, "Rate", "2.25");
    setCell(r, "UpdDate", "2026-1-1");
    EXPECT_TRUE(r->savePending());
    ASSERT_EQ(r->rowCount(), rates + 1);
    ASSERT_TRUE(dm->query("SELECT * FROM INT_Rate WHERE Rate = 2.25 AND UpdDate = '2026-01-01'"));
    ASSERT_EQ(dm->lastResult().size(), 1);
    EXPECT_EQ(dm->lastResult().integer(0, "CurID"), 1);
    EXPECT_EQ(dm->lastResult().integer(0, "TypeID"), 0);
    EXPECT_EQ(dm->lastResult().integer(0, "TermID"), 1);

    // Title clicks sort by the currency, then toggle.
    r->sortBy(0);
    r->sortBy(0);
    EXPECT_TRUE(r->sortDescending());
    EXPECT_EQ(r->item(0, 0)->text(), "港币'%");
    // Rates can always be deleted.
    r->setCurrentCell(0, 0);
    calc->deleteRow();
    EXPECT_EQ(r->rowCount(), rates);
}
