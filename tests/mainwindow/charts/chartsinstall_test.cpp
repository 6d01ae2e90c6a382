// The statistics tabs in the main window: installed, redrawn after the node
// or the unit changes, the surplus colours and the balance buttons.

#include "chartsinstall.h"
#include "chartview.h"
#include "familymemberspage.h"
#include "mainfixture.h"
#include "statisticstabs.h"
#include "gridpages.h"

#include <QAbstractButton>
#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

QBarSeries* bars(ChartView* v) { return qobject_cast<QBarSeries*>(v->chart()->series().value(0)); }

} // namespace

class ChartsInstall : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        seedCatalogue();
        dm->settings().setLedgerRange(6); // all records
        entry(1, "2026-01-05", 0, 250000, "101", "201", 987500);
        entry(2, "2026-02-10", 10000000, 0, "102", "301", 1500000);
        entry(3, "2026-02-11", 0, 300000, "101", "202", 957500);
        open();
        installCharts(*win, *dm, folder.messages, files, desktop);
        tabs = findStatisticsTabs(*win);
        ASSERT_NE(tabs, nullptr);
    }
    void entry(int id, const char* date, qint64 in, qint64 out, const char* account, const char* category,
               qint64 balance)
    {
        ASSERT_TRUE(dm->exec(QStringLiteral("INSERT INTO AC_List VALUES (?, ?, ?, ?, ?, ?, 'x', ?, NULL, 1, 1, ?)"),
                             {id, QString::fromLatin1(date), in, out, QString::fromLatin1(account),
                              QString::fromLatin1(category), balance, in + out}));
    }
    void showTab(QWidget* page) { win->statisticsTabs()->setCurrentWidget(page); }
    StatisticsTabs* tabs = nullptr;
};

TEST_F(ChartsInstall, FillsTheTabsAndFollowsTheNode)
{
    QTabWidget* tabWidget = win->statisticsTabs();
    ASSERT_EQ(tabWidget->count(), 5);
    QStringList captions;
    for (int i = 0; i < tabWidget->count(); ++i)
        captions << tabWidget->tabText(i);
    EXPECT_EQ(captions, (QStringList{"收支变化", "分类统计", "家庭成员", "盈余统计", "余额变化"}));
    installCharts(*win, *dm, folder.messages, files, desktop); // a second call adds nothing
    EXPECT_EQ(tabWidget->count(), 5);

    // The funds root: all five tabs; the income / expense chart drawn by day.
    EXPECT_TRUE(tabWidget->isTabVisible(3));
    EXPECT_TRUE(tabWidget->isTabVisible(4));
    EXPECT_EQ(tabWidget->currentIndex(), 0);
    EXPECT_FALSE(tabs->incomeExpenseUnitBox->isHidden());
    EXPECT_TRUE(tabs->surplusUnitBox->isHidden());
    EXPECT_EQ(tabs->incomeExpenseChart->titleText(), QStringLiteral("单位：天"));
    ASSERT_NE(bars(tabs->incomeExpenseChart), nullptr);
    EXPECT_EQ(bars(tabs->incomeExpenseChart)->barSets().at(0)->count(), 38); // 2026-1-5 .. 2026-2-11

    // The pie, redrawn when another node is chosen.
    showTab(tabs->categoryTab);
    EXPECT_TRUE(tabs->incomeExpenseUnitBox->isHidden());
    // Expense and income never share a pie: each has its own total.
    EXPECT_FALSE(tabs->categorySideBox->isHidden());
    EXPECT_EQ(tabs->categoryPieChart->footText(), QStringLiteral("合计： 55.00"));
    tabs->categorySideBox->setCurrentIndex(1);
    emit tabs->categorySideBox->activated(1);
    EXPECT_EQ(tabs->categoryPieChart->footText(), QStringLiteral("合计： 1,000.00"));
    EXPECT_EQ(tabs->categoryPieChart->titleText(), QStringLiteral("收入分类"));
    // An expense category shows the expense side whatever was chosen.
    select(QStringLiteral("201"));
    EXPECT_EQ(tabs->categoryPieChart->footText(), QStringLiteral("合计： 25.00"));
    auto* pie = qobject_cast<QPieSeries*>(tabs->categoryPieChart->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 1);
    EXPECT_TRUE(pie->slices().at(0)->label().startsWith(QStringLiteral("支出1 100.0%")));
    // An expense category has no surplus or balance tab.
    EXPECT_FALSE(tabWidget->isTabVisible(3));
    EXPECT_FALSE(tabWidget->isTabVisible(4));

    // A new entry and the list refresh that follows it redraw the tab.
    entry(4, "2026-02-12", 0, 10000, "101", "201", 956500);
    win->listRefresh();
    EXPECT_EQ(tabs->categoryPieChart->footText(), QStringLiteral("合计： 26.00"));
    EXPECT_TRUE(folder.messages.shown.isEmpty());
}

TEST_F(ChartsInstall, UnitBoxWritesItsSettingAndRedraws)
{
    QDir().mkpath(folder.path(QStringLiteral("Sound")));
    QFile wav(folder.path(QStringLiteral("Sound/push.wav")));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.close();
    folder.sound.played.clear();
    tabs->incomeExpenseUnitBox->setCurrentIndex(2);
    emit tabs->incomeExpenseUnitBox->activated(2);
    EXPECT_EQ(dm->settings().incomeExpenseUnit(), 2);
    EXPECT_EQ(folder.sound.played.size(), 1);
    EXPECT_EQ(tabs->incomeExpenseChart->titleText(), QStringLiteral("单位：月"));
    QBarSeries* s = bars(tabs->incomeExpenseChart);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->barSets().at(0)->count(), 2);
    EXPECT_DOUBLE_EQ(s->barSets().at(0)->at(1), 1000.0); // income in February
    EXPECT_DOUBLE_EQ(s->barSets().at(1)->at(0), 25.0);   // expense in January
    EXPECT_DOUBLE_EQ(s->barSets().at(1)->at(1), 30.0);

    // The surplus by month: January is negative and drawn red.
    showTab(tabs->surplusTab);
    EXPECT_FALSE(tabs->surplusUnitBox->isHidden());
    EXPECT_TRUE(tabs->incomeExpenseUnitBox->isHidden());
    tabs->surplusUnitBox->setCurrentIndex(2);
    emit tabs->surplusUnitBox->activated(2);
    EXPECT_EQ(dm->settings().surplusUnit(), 2);
    s = bars(tabs->surplusChart);
    ASSERT_NE(s, nullptr);
    QBarSet* set = s->barSets().at(0);
    ASSERT_EQ(set->count(), 2);
    EXPECT_DOUBLE_EQ(set->at(0), -25.0);
    EXPECT_DOUBLE_EQ(set->at(1), 970.0);
    EXPECT_TRUE(set->isBarSelected(0));
    EXPECT_FALSE(set->isBarSelected(1));
    EXPECT_EQ(set->selectedColor(), QColor(255, 0, 0));

    // Its hint goes to status panel 0 while it has the focus.
    tabs->surplusChart->onFocus(true);
    EXPECT_EQ(win->statusText(0), tabs->surplusChart->hint);
    tabs->surplusChart->onFocus(false);
    EXPECT_EQ(win->statusText(0), QString());
}

TEST_F(ChartsInstall, BalanceChartOfTheFundsAndOfOneAccount)
{
    showTab(tabs->balanceTab);
    EXPECT_EQ(tabs->balanceChart->titleText(), QStringLiteral("帐户：可用资金"));
    EXPECT_FALSE(tabs->availableFundsButton->isHidden());
    QList<QAbstractSeries*> series = tabs->balanceChart->chart()->series();
    ASSERT_EQ(series.size(), 2);
    EXPECT_TRUE(series[0]->isVisible());
    EXPECT_FALSE(series[1]->isVisible());
    auto* inside = qobject_cast<QAreaSeries*>(series[0]);
    ASSERT_EQ(inside->upperSeries()->count(), 38);
    EXPECT_DOUBLE_EQ(inside->upperSeries()->at(0).y(), 98.75);
    EXPECT_DOUBLE_EQ(inside->upperSeries()->at(37).y(), 245.75);

    QTest::mouseClick(tabs->offBookFundsButton, Qt::LeftButton);
    EXPECT_EQ(tabs->balanceChart->titleText(), QStringLiteral("帐户：帐外资金"));
    EXPECT_FALSE(series[0]->isVisible());
    EXPECT_TRUE(series[1]->isVisible());

    select(QStringLiteral("102"));
    EXPECT_EQ(win->statisticsTabs()->currentWidget(), tabs->balanceTab);
    EXPECT_EQ(tabs->balanceChart->titleText(), QStringLiteral("帐户：工资卡"));
    EXPECT_TRUE(tabs->availableFundsButton->isHidden());
    series = tabs->balanceChart->chart()->series();
    inside = qobject_cast<QAreaSeries*>(series.value(0));
    ASSERT_NE(inside, nullptr);
    // The card's entry of 2-10 only: the line before and after it.
    EXPECT_DOUBLE_EQ(inside->upperSeries()->at(0).y(), 0.0);
    EXPECT_DOUBLE_EQ(inside->upperSeries()->at(inside->upperSeries()->count() - 1).y(), 150.0);
}

TEST_F(ChartsInstall, AHiddenTabGivesWayToTheFirst)
{
    QTabWidget* tabWidget = win->statisticsTabs();
    select(QStringLiteral("101"));
    showTab(tabs->surplusTab);
    // A category hides the surplus tab it was showing: the first tab is shown,
    // not the family tab beside it.
    select(QStringLiteral("201"));
    EXPECT_FALSE(tabWidget->isTabVisible(tabWidget->indexOf(tabs->surplusTab)));
    EXPECT_EQ(tabWidget->currentWidget(), tabs->incomeExpenseTab);
}

TEST_F(ChartsInstall, ThePieFollowsTheCountedEntriesLikeTheFooters)
{
    entry(5, "2026-02-12", 0, 50000, "101", "200", 952500); // a transfer out of 5.00
    dm->settings().setTransfersCounted(true);
    showTab(tabs->categoryTab);
    win->listRefresh();
    EXPECT_EQ(tabs->categoryPieChart->footText(), QStringLiteral("合计： 60.00"));
    ASSERT_NE(win->gridPages(), nullptr);
    // 不选转帐: the transfer no longer counts, in the footers and in the pie at once.
    win->gridPages()->toggleTransfers();
    EXPECT_EQ(tabs->categoryPieChart->footText(), QStringLiteral("合计： 55.00"));
    win->gridPages()->includeAll();
    EXPECT_EQ(tabs->categoryPieChart->footText(), QStringLiteral("合计： 60.00"));
}

TEST_F(ChartsInstall, ThePieLegendListsEveryCategoryAndSmallSlicesHaveNoLabel)
{
    for (int i = 0; i < 14; ++i) {
        const QString id = QStringLiteral("2%1").arg(10 + i);
        addType(id, QStringLiteral("类别%1").arg(i), true);
        entry(10 + i, "2026-02-12", 0, 10000 * (i < 4 ? 50 : 1), "101", id.toLatin1().constData(), 0);
    }
    showTab(tabs->categoryTab);
    win->listRefresh();
    auto* pie = qobject_cast<QPieSeries*>(tabs->categoryPieChart->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_GE(pie->count(), 14);
    EXPECT_EQ(tabs->categoryLegend->count(), pie->count());
    EXPECT_FALSE(tabs->categoryPieChart->chart()->legend()->isVisible());
    for (QPieSlice* s : pie->slices())
        if (s->percentage() < 0.02)
            EXPECT_FALSE(s->isLabelVisible()) << s->label().toStdString();
}

// The administrator sees every member's income and expense, a member only
// their own: in the family tab and on the family members page.
TEST_F(ChartsInstall, FamilyMembersShowEachMembersTotalsAsFarAsTheyMaySee)
{
    addUserRow(dm->db(), 2, QStringLiteral("李四"), QString());
    ASSERT_TRUE(dm->exec(QStringLiteral("INSERT INTO AC_List VALUES (9, '2026-02-12', 0, 70000, '101', '201', 'x', "
                                        "0, NULL, 1, 2, 70000)")));
    auto familyBars = [&] {
        showTab(tabs->incomeExpenseTab);
        showTab(tabs->familyTab);
        QBarSeries* s = bars(tabs->familyChart);
        QStringList out;
        for (int i = 0; s && i < s->barSets().at(0)->count(); ++i)
            out << QStringLiteral("%1/%2").arg(s->barSets().at(0)->at(i)).arg(s->barSets().at(1)->at(i));
        return out;
    };
    EXPECT_EQ(familyBars(), QStringList{"1000/55"}); // user 1 signed in: only themself
    EXPECT_EQ(tabs->familyChart->footText(), QStringLiteral("合计： 收入 1,000.00  支出 55.00"));
    dm->currentUser = QStringLiteral("0");
    EXPECT_EQ(familyBars(), (QStringList{"1000/55", "0/7"}));

    // The tree node opens the page of the members with their totals.
    Clock::setToday(QDate(2026, 2, 20));
    select(QStringLiteral("7"));
    EXPECT_EQ(win->currentPage(), win->page(MainWindow::Page::FamilyMembers));
    auto* table = win->findChild<QTableWidget*>(QStringLiteral("familyTable"));
    ASSERT_NE(table, nullptr);
    auto rows = [&] {
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r)
            out << table->item(r, 0)->text() + QLatin1Char(' ') + table->item(r, 1)->text() + QLatin1Char(' ')
                       + table->item(r, 2)->text() + QLatin1Char(' ') + table->item(r, 3)->text();
        return out;
    };
    // This month (February): the January expense is left out.
    EXPECT_EQ(rows(), (QStringList{"张三 1,000.00 30.00 970.00", "李四 0.00 7.00 -7.00", "合计 1,000.00 37.00 963.00"}));
    auto* period = win->findChild<QComboBox*>(QStringLiteral("familyPeriodBox"));
    period->setCurrentIndex(1); // last month
    emit period->activated(1);
    EXPECT_EQ(rows().value(0), QStringLiteral("张三 0.00 25.00 -25.00"));
    dm->currentUser = QStringLiteral("1");
    period->setCurrentIndex(3); // everything
    emit period->activated(3);
    EXPECT_EQ(rows(), QStringList{"张三 1,000.00 55.00 945.00"});
    Clock::setToday(QDate());
    EXPECT_TRUE(folder.messages.shown.isEmpty());
}

TEST(FamilyPeriods, BoundsAroundToday)
{
    QDate s, e;
    FamilyMembersPage::bounds(FamilyMembersPage::LastMonth, QDate(2028, 3, 31), &s, &e);
    EXPECT_EQ(s, QDate(2028, 2, 1));
    EXPECT_EQ(e, QDate(2028, 2, 29));
    FamilyMembersPage::bounds(FamilyMembersPage::ThisMonth, QDate(2028, 1, 15), &s, &e);
    EXPECT_EQ(s, QDate(2028, 1, 1));
    EXPECT_EQ(e, QDate(2028, 1, 31));
    FamilyMembersPage::bounds(FamilyMembersPage::LastMonth, QDate(2028, 1, 15), &s, &e);
    EXPECT_EQ(s, QDate(2027, 12, 1));
    FamilyMembersPage::bounds(FamilyMembersPage::Everything, QDate(2028, 1, 15), &s, &e);
    EXPECT_FALSE(s.isValid() || e.isValid());
}

TEST(PieLabels, NoTwoLabelsTouch)
{
    const QFont font(QStringLiteral("Noto Sans CJK SC"), 9);
    const QRectF plot(0, 0, 600, 260);
    // The case: two slices of 3.8 % and 3.7 % side by side.
    const QVector<double> shares{40, 25, 15, 3.8, 3.7, 3.5, 3, 2.5, 1.5, 1, 1};
    QStringList labels;
    for (int i = 0; i < shares.size(); ++i)
        labels << QStringLiteral("其它收入 %1%").arg(shares[i], 0, 'f', 1);
    const QVector<bool> shown = StatisticsTabs::pieLabelsShown(shares, labels, plot, 0.62, 0.12, font);
    EXPECT_TRUE(shown[0]);
    EXPECT_TRUE(shown[1]);
    EXPECT_FALSE(shown[3] && shown[4]);
    EXPECT_FALSE(shown[8] || shown[9] || shown[10]);
}
