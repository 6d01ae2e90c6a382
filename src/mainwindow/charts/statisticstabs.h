#pragma once
// The statistics tabs below the ledger grid: income and expense over time,
// the category pie (expense or income), each family member's income and
// expense, the surplus of the
// available-fund accounts and the balance of the accounts day by day, with
// the unit boxes of the income / expense and surplus charts and the balance
// chart's two buttons at the top right.

#include "statistics.h"

#include <QFont>
#include <QObject>
#include <functional>

class ChartView;
class QAbstractButton;
class QComboBox;
class QLabel;
class QListWidget;
class QRectF;
class QTabWidget;
class QWidget;

class StatisticsTabs : public QObject {
    Q_OBJECT
public:
    // Adds the five tabs to `tabs` (and its corner box); parented to `tabs`.
    StatisticsTabs(DataModule* dm, QTabWidget* tabs);

    Stats::Statistics stats;

    // The current node as the balance chart needs it.
    struct Node {
        QString typeId;
        QString typeFlag;
        QString text;
        bool fund = false;
    };
    std::function<Node()> currentNode;
    // Status panel 0 (the surplus chart's hint while it has the focus).
    std::function<void(const QString&)> setStatus0;

    QTabWidget* statisticsTabs;
    // The tabs in their order on screen.
    QWidget *incomeExpenseTab, *categoryTab, *familyTab, *surplusTab, *balanceTab;
    ChartView* incomeExpenseChart;
    ChartView* categoryPieChart;
    ChartView* familyChart;
    ChartView* surplusChart;
    ChartView* balanceChart;
    QComboBox* categorySideBox; // the pie's side: "支出分类" or "收入分类"
    QComboBox* incomeExpenseUnitBox; // its unit is kept in the settings
    QComboBox* surplusUnitBox;       // its unit is kept in the settings
    QAbstractButton* availableFundsButton; // "可用资金"
    QAbstractButton* offBookFundsButton;   // "帐外资金"
    QListWidget* categoryLegend;           // every category of the pie, scrolling

    // Which pie labels are drawn: none for a slice under 2 %, and none that would
    // touch one already placed (larger slices first). `shares` in per cent, in
    // the pie's order; `plot` the pie's square area; the labels' texts and font.
    static QVector<bool> pieLabelsShown(const QVector<double>& shares, const QStringList& labels, const QRectF& plot,
                                        double pieSize, double armFactor, const QFont& font);

    // The tab change: hides the unit boxes and the readouts, then draws the active tab.
    void redraw();
    void drawIncomeExpense(int unit);
    void drawPie();
    // The members' income and expense for the view's period.
    void drawFamily();
    Branch pieSide() const;
    void drawSurplus(int unit);
    void drawBalance();
    void showBalanceSeries(int index);
    // Places the pie's labels for the size it is drawn at.
    void arrangePieLabels();
    // The chosen font of the window for the charts' texts.
    void applyFont(const QFont& f);

private:
    void unitChanged(QComboBox* box, int index);
    void setupTimeChart(ChartView* v, const QColor& top);
    DataModule* dm_;
    QFont font_;
    bool fontSet_ = false;
    bool drawing_ = false;
};
