#include "statisticstabs.h"

#include "branch.h"
#include "chartview.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPieSeries>
#include <QPieSlice>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

namespace {

const QColor kMoneyGreen(192, 220, 192);
const QColor kBalanceTop(223, 195, 255);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kFuchsia(255, 0, 255);
const char* kLabelsProperty = "zelkoAxisLabels";

const QString kBarHint = QStringLiteral("单击鼠标左键可以放大显示；单击鼠标右键恢复原样；按住鼠标右键并拖动可以移动柱状图");
const QString kCurveHint = QStringLiteral("单击鼠标左键可以放大显示；单击鼠标右键恢复原样；按住鼠标右键并拖动可以移动曲线图");

void thinLeftTicks(ChartView* v);

// Bottom axis of a time chart: one label per period where there is room,
// so that a long span stays readable.
void setBottomLabels(ChartView* v)
{
    QChart* c = v->chart();
    const QStringList labels = v->property(kLabelsProperty).toStringList();
    QCategoryAxis* axis = nullptr;
    for (QAbstractAxis* a : c->axes(Qt::Horizontal))
        if ((axis = qobject_cast<QCategoryAxis*>(a)))
            break;
    if (!axis)
        return;
    for (const QString& l : axis->categoriesLabels())
        axis->remove(l);
    const int n = labels.size();
    axis->setStartValue(-0.5);
    axis->setRange(-0.5, std::max(n, 1) - 0.5);
    if (n == 0)
        return;
    const QFontMetrics fm(axis->labelsFont());
    int widest = 0;
    for (const QString& l : labels)
        widest = std::max(widest, fm.horizontalAdvance(l));
    const double plotWidth = std::max(80.0, c->plotArea().width() > 10 ? c->plotArea().width() : v->width() - 100.0);
    const int room = std::max(1, int(plotWidth / (widest + 16)));
    const int step = std::max(1, int(std::ceil(double(n) / room)));
    for (int i = 0; i < n; i += step)
        axis->append(labels[i], i);
    thinLeftTicks(v);
}

QValueAxis* moneyAxis()
{
    auto* a = new QValueAxis;
    a->setLabelFormat(QStringLiteral("%.2f"));
    return a;
}

const char* kTicksProperty = "zelkoNiceTicks";

// Left axis over the values: round ticks, the top one just above the largest value.
void fitMoneyAxis(QValueAxis* a, double lo, double hi)
{
    const Stats::Scale s = Stats::niceScale(lo, hi);
    a->setRange(s.min, s.max);
    a->setTickCount(s.ticks);
    a->setProperty(kTicksProperty, s.ticks);
}

// As many left labels as the chart's height holds at the font in use (a
// label with no room is shown as "..."): every other round tick is dropped
// until they fit, so the ticks stay on round values.
void thinLeftTicks(ChartView* v)
{
    QChart* c = v->chart();
    auto* a = qobject_cast<QValueAxis*>(c->axes(Qt::Vertical).value(0));
    if (!a || !a->property(kTicksProperty).isValid())
        return;
    const double height = c->plotArea().height() > 10 ? c->plotArea().height() : v->height() - 80.0;
    const double step = QFontMetrics(a->labelsFont()).height() * 1.3;
    int ticks = a->property(kTicksProperty).toInt();
    while (ticks > 2 && (ticks - 1) * step > height) {
        if ((ticks - 1) % 2 != 0) {
            ticks = 2;
            break;
        }
        ticks = (ticks - 1) / 2 + 1;
    }
    if (a->tickCount() != ticks)
        a->setTickCount(ticks);
}

// A box of the tabs' corner, on the tooltip background.
QComboBox* cornerBox(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* b = new QComboBox(parent);
    b->setObjectName(name);
    b->addItems(items);
    QPalette p = b->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Button, p.color(QPalette::ToolTipBase));
    b->setPalette(p);
    b->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return b;
}

QComboBox* unitBox(QWidget* parent, const QString& name) { return cornerBox(parent, name, Stats::unitItems()); }

} // namespace

StatisticsTabs::StatisticsTabs(DataModule* dm, QTabWidget* tabs)
    : QObject(tabs), stats(dm), statisticsTabs(tabs), dm_(dm)
{
    auto makeTab = [&](const QString& name, const QString& caption, ChartView** view, const QString& chartName) {
        auto* page = new QWidget;
        page->setObjectName(name);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        auto* chart = new QChart;
        chart->setLocalizeNumbers(true);
        chart->setLocale(QLocale(QLocale::Chinese, QLocale::China));
        chart->setAnimationOptions(QChart::NoAnimation);
        *view = new ChartView(chart, page);
        (*view)->setObjectName(chartName);
        (*view)->onClick = [dm] { dm->clickSound(); };
        l->addWidget(*view);
        tabs->addTab(page, caption);
        return page;
    };
    incomeExpenseTab = makeTab(QStringLiteral("incomeExpenseTab"), QStringLiteral("收支变化"), &incomeExpenseChart,
                               QStringLiteral("incomeExpenseChart"));
    categoryTab = makeTab(QStringLiteral("categoryTab"), QStringLiteral("分类统计"), &categoryPieChart,
                          QStringLiteral("categoryPieChart"));
    familyTab = makeTab(QStringLiteral("familyTab"), QStringLiteral("家庭成员"), &familyChart, QStringLiteral("familyChart"));
    surplusTab = makeTab(QStringLiteral("surplusTab"), QStringLiteral("盈余统计"), &surplusChart, QStringLiteral("surplusChart"));
    balanceTab = makeTab(QStringLiteral("balanceTab"), QStringLiteral("余额变化"), &balanceChart, QStringLiteral("balanceChart"));

    setupTimeChart(incomeExpenseChart, kMoneyGreen);
    setupTimeChart(surplusChart, kMoneyGreen);
    setupTimeChart(balanceChart, kBalanceTop);
    incomeExpenseChart->hint = kBarHint;
    surplusChart->hint = kBarHint;
    balanceChart->hint = kCurveHint;
    incomeExpenseChart->chart()->legend()->hide();
    surplusChart->chart()->legend()->setAlignment(Qt::AlignRight);
    balanceChart->chart()->legend()->setAlignment(Qt::AlignRight);
    surplusChart->onFocus = [this](bool in) {
        if (setStatus0)
            setStatus0(in ? surplusChart->hint : QString());
    };

    categoryPieChart->setInteractive(false);
    categoryPieChart->chart()->legend()->setAlignment(Qt::AlignRight);
    categoryPieChart->chart()->addSeries(new QPieSeries(categoryPieChart->chart()));
    // The pie's legend is a list beside it: the chart's own legend shows only what
    // fits (8 of 14 categories at the usual height), a list scrolls to every one.
    categoryPieChart->chart()->legend()->hide();
    categoryLegend = new QListWidget(categoryTab);
    categoryLegend->setObjectName(QStringLiteral("categoryLegend"));
    categoryLegend->setSelectionMode(QAbstractItemView::NoSelection);
    categoryLegend->setFocusPolicy(Qt::NoFocus);
    categoryLegend->setFrameShape(QFrame::NoFrame);
    categoryLegend->setMinimumWidth(190);
    categoryLegend->setMaximumWidth(260);
    {
        auto* column = static_cast<QVBoxLayout*>(categoryTab->layout());
        column->removeWidget(categoryPieChart);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(categoryPieChart, 1);
        row->addWidget(categoryLegend);
        column->addLayout(row);
    }
    connect(categoryPieChart->chart(), &QChart::plotAreaChanged, this, [this] { arrangePieLabels(); });
    // Each member's income and expense side by side, under the same gradient as
    // the other bar charts.
    {
        familyChart->setInteractive(false);
        QChart* c = familyChart->chart();
        QLinearGradient g(0, 0, 0, 1);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, kMoneyGreen);
        g.setColorAt(1, Qt::white);
        c->setBackgroundBrush(g);
        c->setBackgroundRoundness(0);
        c->setPlotAreaBackgroundVisible(false);
        c->legend()->setAlignment(Qt::AlignRight);
        auto* x = new QBarCategoryAxis;
        x->setGridLineVisible(false);
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(moneyAxis(), Qt::AlignLeft);
    }

    // The boxes and buttons at the top right of the tabs.
    auto* corner = new QWidget(tabs);
    auto* cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, 2, 0);
    cornerLayout->setSpacing(2);
    auto fundButton = [&](const QString& name, const QString& caption) {
        auto* b = new QToolButton(corner);
        b->setObjectName(name);
        b->setText(caption);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->hide();
        cornerLayout->addWidget(b);
        return b;
    };
    availableFundsButton = fundButton(QStringLiteral("availableFundsButton"), QStringLiteral("可用资金"));
    offBookFundsButton = fundButton(QStringLiteral("offBookFundsButton"), QStringLiteral("帐外资金"));
    categorySideBox = cornerBox(corner, QStringLiteral("categorySideBox"),
                                {QStringLiteral("支出分类"), QStringLiteral("收入分类")});
    categorySideBox->hide();
    cornerLayout->addWidget(categorySideBox);
    incomeExpenseUnitBox = unitBox(corner, QStringLiteral("incomeExpenseUnitBox"));
    surplusUnitBox = unitBox(corner, QStringLiteral("surplusUnitBox"));
    cornerLayout->addWidget(incomeExpenseUnitBox);
    cornerLayout->addWidget(surplusUnitBox);
    incomeExpenseUnitBox->setCurrentIndex(dm->settings().incomeExpenseUnit());
    surplusUnitBox->setCurrentIndex(dm->settings().surplusUnit());
    incomeExpenseUnitBox->hide();
    surplusUnitBox->hide();
    tabs->setCornerWidget(corner, Qt::TopRightCorner);

    connect(incomeExpenseUnitBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { unitChanged(incomeExpenseUnitBox, i); });
    connect(surplusUnitBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { unitChanged(surplusUnitBox, i); });
    connect(categorySideBox, QOverload<int>::of(&QComboBox::activated), this, [this] {
        dm_->clickSound();
        drawPie();
    });
    connect(availableFundsButton, &QAbstractButton::clicked, this, [this] {
        showBalanceSeries(0);
        balanceChart->setTitleText(QStringLiteral("帐户：可用资金"));
    });
    connect(offBookFundsButton, &QAbstractButton::clicked, this, [this] {
        showBalanceSeries(1);
        balanceChart->setTitleText(QStringLiteral("帐户：帐外资金"));
    });
    connect(tabs, &QTabWidget::currentChanged, this, [this] { redraw(); });
}

void StatisticsTabs::setupTimeChart(ChartView* v, const QColor& top)
{
    QChart* c = v->chart();
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, top);
    g.setColorAt(1, Qt::white);
    c->setBackgroundBrush(g);
    c->setBackgroundRoundness(0);
    c->setPlotAreaBackgroundVisible(false);
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setGridLineVisible(false);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(moneyAxis(), Qt::AlignLeft);
    // A resize changes how many bottom labels fit.
    struct Relabel : QObject {
        ChartView* view;
        Relabel(ChartView* v) : QObject(v), view(v) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Resize)
                setBottomLabels(view);
            return false;
        }
    };
    v->installEventFilter(new Relabel(v));
}

void StatisticsTabs::applyFont(const QFont& f)
{
    font_ = f;
    fontSet_ = true;
    for (QComboBox* b : {incomeExpenseUnitBox, surplusUnitBox, categorySideBox})
        b->setFont(f);
    for (ChartView* v : {incomeExpenseChart, categoryPieChart, familyChart, surplusChart, balanceChart}) {
        v->setFont(f);
        v->chart()->legend()->setFont(f);
        for (QAbstractAxis* a : v->chart()->axes())
            a->setLabelsFont(f);
        for (QAbstractSeries* s : v->chart()->series())
            if (auto* pie = qobject_cast<QPieSeries*>(s))
                for (QPieSlice* sl : pie->slices())
                    sl->setLabelFont(f);
        v->setTitleText(v->titleText());
        setBottomLabels(v);
    }
    categoryLegend->setFont(f);
    arrangePieLabels();
}

void StatisticsTabs::unitChanged(QComboBox* box, int index)
{
    dm_->clickSound();
    if (box == incomeExpenseUnitBox) {
        dm_->settings().setIncomeExpenseUnit(index);
        drawIncomeExpense(index);
    } else {
        dm_->settings().setSurplusUnit(index);
        drawSurplus(index);
    }
}

void StatisticsTabs::redraw()
{
    if (drawing_)
        return;
    drawing_ = true;
    incomeExpenseUnitBox->hide();
    surplusUnitBox->hide();
    categorySideBox->hide();
    availableFundsButton->hide();
    offBookFundsButton->hide();
    for (ChartView* v : {incomeExpenseChart, surplusChart, balanceChart})
        v->hideReadout();
    QWidget* w = statisticsTabs->currentWidget();
    if (w == incomeExpenseTab) {
        incomeExpenseUnitBox->show();
        drawIncomeExpense(incomeExpenseUnitBox->currentIndex());
    } else if (w == categoryTab) {
        // A category node shows its own side; otherwise the side stays as chosen.
        const Branch b = branchOf(currentNode ? currentNode().typeId : QString());
        const bool oneSide = b == Branch::Income || b == Branch::Expense;
        if (oneSide)
            categorySideBox->setCurrentIndex(b == Branch::Income ? 1 : 0);
        categorySideBox->setEnabled(!oneSide);
        categorySideBox->show();
        drawPie();
    } else if (w == familyTab) {
        drawFamily();
    } else if (w == surplusTab) {
        surplusUnitBox->show();
        drawSurplus(surplusUnitBox->currentIndex());
    } else if (w == balanceTab) {
        drawBalance();
    }
    drawing_ = false;
}

namespace {

// Empties a chart of its series (the axes stay).
void clearSeries(QChart* c)
{
    c->zoomReset();
    c->removeAllSeries();
}

QValueAxis* leftAxis(QChart* c) { return qobject_cast<QValueAxis*>(c->axes(Qt::Vertical).value(0)); }
QCategoryAxis* bottomAxis(QChart* c) { return qobject_cast<QCategoryAxis*>(c->axes(Qt::Horizontal).value(0)); }

void attach(QChart* c, QAbstractSeries* s)
{
    c->addSeries(s);
    s->attachAxis(bottomAxis(c));
    s->attachAxis(leftAxis(c));
}

QStringList labelsOf(const QVector<Stats::Period>& ps)
{
    QStringList l;
    for (const auto& p : ps)
        l << p.label;
    return l;
}

} // namespace

void StatisticsTabs::drawIncomeExpense(int unit)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QChart* c = incomeExpenseChart->chart();
    clearSeries(c);
    incomeExpenseChart->hideReadout();
    incomeExpenseChart->setTitleText(Stats::unitTitle(unit));
    const Stats::IncomeExpense r = stats.incomeExpense(unit);
    auto* income = new QBarSet(QStringLiteral("收入"));
    auto* expense = new QBarSet(QStringLiteral("支出"));
    income->setColor(kGreen);
    expense->setColor(kRed);
    // No light outline: thin bars of a long span keep their colour.
    income->setPen(QPen(kGreen.darker(130), 0));
    expense->setPen(QPen(kRed.darker(130), 0));
    double lo = 0, hi = 0;
    for (int i = 0; i < r.periods.size(); ++i) {
        income->append(r.income[i].toDouble());
        expense->append(r.expense[i].toDouble());
        hi = std::max({hi, r.income[i].toDouble(), r.expense[i].toDouble()});
    }
    auto* s = new QBarSeries;
    s->append(income);
    s->append(expense);
    attach(c, s);
    fitMoneyAxis(leftAxis(c), lo, hi);
    incomeExpenseChart->setProperty(kLabelsProperty, labelsOf(r.periods));
    setBottomLabels(incomeExpenseChart);
    QApplication::restoreOverrideCursor();
}

void StatisticsTabs::drawPie()
{
    QChart* c = categoryPieChart->chart();
    c->removeAllSeries();
    categoryLegend->clear();
    auto* s = new QPieSeries;
    Money total;
    const QVector<Stats::Slice> slices = stats.categoryShares(&total, pieSide());
    for (const Stats::Slice& sl : slices)
        s->append(sl.name, sl.value.toDouble());
    c->addSeries(s);
    const double sum = s->sum();
    static const QColor palette[] = {{220, 40, 40},  {40, 150, 60},  {250, 190, 30}, {40, 90, 210},  {200, 60, 200},
                                     {30, 160, 160}, {150, 60, 30},  {120, 200, 60}, {140, 140, 40}, {120, 60, 160},
                                     {20, 50, 130},  {250, 130, 70}, {100, 180, 230}, {140, 140, 140}};
    for (int i = 0; i < slices.size(); ++i) {
        QPieSlice* p = s->slices().at(i);
        const double share = sum > 0 ? p->value() / sum * 100 : 0;
        const QString percent = QString::number(share, 'f', 1) + QStringLiteral("%");
        const QColor colour = palette[i % (sizeof palette / sizeof palette[0])];
        p->setLabel(slices[i].name + QStringLiteral(" ") + percent);
        p->setColor(colour);
        p->setBorderColor(Qt::white);
        if (fontSet_)
            p->setLabelFont(font_);
        p->setLabelArmLengthFactor(0.12);
        // Every category in the legend, with its amount and share.
        QPixmap swatch(12, 12);
        swatch.fill(colour);
        auto* item = new QListWidgetItem(QIcon(swatch), slices[i].name + QStringLiteral("  ") + slices[i].value.display()
                                                            + QStringLiteral("  ") + percent);
        item->setToolTip(item->text());
        categoryLegend->addItem(item);
    }
    s->setPieSize(0.62);
    categoryPieChart->setTitleText(pieSide() == Branch::Income ? QStringLiteral("收入分类") : QStringLiteral("支出分类"));
    categoryPieChart->setFootText(QStringLiteral("合计： ") + total.display());
    arrangePieLabels();
}

Branch StatisticsTabs::pieSide() const
{
    return categorySideBox->currentIndex() == 1 ? Branch::Income : Branch::Expense;
}

void StatisticsTabs::drawFamily()
{
    QChart* c = familyChart->chart();
    c->removeAllSeries();
    const QVector<Stats::MemberTotal> members = stats.memberTotals(dm_->viewStart, dm_->viewEnd);
    auto* income = new QBarSet(QStringLiteral("收入"));
    auto* expense = new QBarSet(QStringLiteral("支出"));
    income->setColor(kGreen);
    expense->setColor(kRed);
    income->setPen(Qt::NoPen);
    expense->setPen(Qt::NoPen);
    QStringList names;
    Money totalIn, totalOut;
    double hi = 0;
    for (const Stats::MemberTotal& m : members) {
        names << m.name;
        income->append(m.income.toDouble());
        expense->append(m.expense.toDouble());
        hi = std::max({hi, m.income.toDouble(), m.expense.toDouble()});
        totalIn += m.income;
        totalOut += m.expense;
    }
    auto* s = new QBarSeries;
    s->append(income);
    s->append(expense);
    c->addSeries(s);
    auto* x = qobject_cast<QBarCategoryAxis*>(c->axes(Qt::Horizontal).value(0));
    x->setCategories(names);
    s->attachAxis(x);
    s->attachAxis(leftAxis(c));
    fitMoneyAxis(leftAxis(c), 0, hi);
    if (fontSet_) {
        x->setLabelsFont(font_);
        c->legend()->setFont(font_);
    }
    familyChart->setTitleText(dm_->currentUserId() == 0 ? QStringLiteral("全家收支") : QStringLiteral("本人收支"));
    familyChart->setFootText(QStringLiteral("合计： 收入 ") + totalIn.display() + QStringLiteral("  支出 ")
                             + totalOut.display());
}

QVector<bool> StatisticsTabs::pieLabelsShown(const QVector<double>& shares, const QStringList& labels,
                                             const QRectF& plot, double pieSize, double armFactor, const QFont& font)
{
    QVector<bool> shown(shares.size(), false);
    const QFontMetricsF fm(font);
    const QPointF centre = plot.center();
    const double radius = pieSize * std::min(plot.width(), plot.height()) / 2;
    // Where each label goes, as the chart draws it: at the end of an arm leaving
    // the middle of its slice, running outwards from there on the side it is on.
    QVector<QRectF> rects(shares.size());
    double start = 0;
    for (int i = 0; i < shares.size(); ++i) {
        const double middle = (start + shares[i] / 2) * 3.6 * 3.14159265358979323846 / 180; // clockwise from twelve o'clock
        start += shares[i];
        const QPointF armEnd = centre + QPointF(std::sin(middle), -std::cos(middle)) * radius * (1 + armFactor);
        const double width = fm.horizontalAdvance(labels.value(i)) + 4;
        const double height = fm.height() + 2;
        rects[i] = std::sin(middle) >= 0 ? QRectF(armEnd.x(), armEnd.y() - height, width, height)
                                         : QRectF(armEnd.x() - width, armEnd.y() - height, width, height);
    }
    QVector<int> order(shares.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return shares[a] > shares[b]; });
    QVector<QRectF> placed;
    for (int i : order) {
        if (shares[i] < 2.0)
            continue; // a small slice is named in the legend only
        bool clear = true;
        for (const QRectF& r : placed)
            if (r.adjusted(-2, -1, 2, 1).intersects(rects[i])) {
                clear = false;
                break;
            }
        if (clear) {
            shown[i] = true;
            placed << rects[i];
        }
    }
    return shown;
}

void StatisticsTabs::arrangePieLabels()
{
    auto* s = qobject_cast<QPieSeries*>(categoryPieChart->chart()->series().value(0));
    if (!s || s->count() == 0)
        return;
    const double sum = s->sum();
    QVector<double> shares;
    QStringList labels;
    for (QPieSlice* p : s->slices()) {
        shares << (sum > 0 ? p->value() / sum * 100 : 0);
        labels << p->label();
    }
    QRectF plot = categoryPieChart->chart()->plotArea();
    if (plot.width() < 10 || plot.height() < 10)
        plot = QRectF(categoryPieChart->rect());
    const QVector<bool> shown = pieLabelsShown(shares, labels, plot, s->pieSize(),
                                               s->slices().at(0)->labelArmLengthFactor(),
                                               s->slices().at(0)->labelFont());
    for (int i = 0; i < s->count(); ++i)
        s->slices().at(i)->setLabelVisible(shown[i]);
}

void StatisticsTabs::drawSurplus(int unit)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QChart* c = surplusChart->chart();
    clearSeries(c);
    surplusChart->hideReadout();
    surplusChart->setTitleText(Stats::unitTitle(unit));
    const Stats::Surplus r = stats.surplus(unit);
    auto* set = new QBarSet(QStringLiteral("盈余"));
    set->setColor(kGreen);
    set->setSelectedColor(kRed);
    set->setPen(Qt::NoPen);
    double lo = 0, hi = 0;
    QList<int> negative;
    for (int i = 0; i < r.values.size(); ++i) {
        const double v = r.values[i].toDouble();
        set->append(v);
        if (r.values[i] < Money())
            negative << i;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    set->selectBars(negative);
    auto* s = new QBarSeries;
    s->append(set);
    attach(c, s);
    fitMoneyAxis(leftAxis(c), lo, hi);
    surplusChart->setProperty(kLabelsProperty, labelsOf(r.periods));
    setBottomLabels(surplusChart);
    QApplication::restoreOverrideCursor();
}

void StatisticsTabs::drawBalance()
{
    QChart* c = balanceChart->chart();
    clearSeries(c);
    balanceChart->hideReadout();
    const Node n = currentNode ? currentNode() : Node();
    const bool account = branchOf(n.typeFlag) == Branch::Funds;
    if (!account) {
        balanceChart->setTitleText(QStringLiteral("帐户：可用资金"));
        availableFundsButton->show();
        offBookFundsButton->show();
    } else {
        balanceChart->setTitleText(QStringLiteral("帐户：") + n.text);
        availableFundsButton->hide();
        offBookFundsButton->hide();
    }
    const Stats::BalanceHistory h = stats.balances(account ? n.typeId : QString());
    QStringList labels;
    auto* in = new QLineSeries;
    auto* out = new QLineSeries;
    auto* zero = new QLineSeries;
    for (int i = 0; i < h.days.size(); ++i) {
        labels << Dates::shortText(h.days[i]);
        in->append(i, h.inside[i].toDouble());
        out->append(i, h.outside[i].toDouble());
        zero->append(i, 0);
    }
    int idx = 0;
    for (QLineSeries* upper : {in, out}) {
        auto* lower = new QLineSeries;
        lower->replace(zero->points());
        auto* area = new QAreaSeries(upper, lower);
        upper->setParent(area);
        lower->setParent(area);
        if (account)
            area->setName(n.text);
        else
            area->setName(idx == 0 ? QStringLiteral("可用资金") : QStringLiteral("帐外资金"));
        const QColor col = idx == 0 ? kGreen : kFuchsia;
        QColor fill = col;
        fill.setAlpha(110);
        area->setBrush(fill);
        area->setPen(QPen(col, 1.5));
        attach(c, area);
        ++idx;
    }
    delete zero;
    balanceChart->setProperty(kLabelsProperty, labels);
    setBottomLabels(balanceChart);
    showBalanceSeries(n.fund ? 1 : 0);
}

void StatisticsTabs::showBalanceSeries(int index)
{
    QChart* c = balanceChart->chart();
    const QList<QAbstractSeries*> all = c->series();
    if (all.size() < 2)
        return;
    double lo = 0, hi = 0;
    for (int i = 0; i < all.size(); ++i) {
        const bool on = i == index;
        all[i]->setVisible(on);
        for (QLegendMarker* m : c->legend()->markers(all[i]))
            m->setVisible(on);
        if (on)
            if (auto* a = qobject_cast<QAreaSeries*>(all[i]))
                for (const QPointF& p : a->upperSeries()->points()) {
                    lo = std::min(lo, p.y());
                    hi = std::max(hi, p.y());
                }
    }
    fitMoneyAxis(leftAxis(c), lo, hi);
    thinLeftTicks(balanceChart);
    availableFundsButton->setChecked(index == 0);
    offBookFundsButton->setChecked(index == 1);
}
