#include "taxcalculator.h"

#include "calculatorfields.h"

#include "amountedit.h"
#include "datamodule.h"
#include "toolwindow.h"
#include "raterulesdialog.h"
#include "wagetaxpage.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLabel* rateText(const QString& name, QWidget* parent, const QString& text = QStringLiteral("0.00"))
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(40);
    return l;
}

// The grid of one group of figures: a caption, then its field, a row each.
QGridLayout* figureGrid(QGroupBox* group)
{
    auto* g = new QGridLayout(group);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(4);
    return g;
}

void addFigure(QGridLayout* g, int row, const QString& caption, QWidget* field, const QString& hint = QString())
{
    g->addWidget(CalculatorFields::caption(caption, field->parentWidget(), hint), row, 0);
    g->addWidget(field, row, 1);
}

// The last three rows of every group from `row` on: the taxable amount,
// "适用税率： [rate] %" and the tax.
void addTaxRows(QGridLayout* g, int row, QWidget* taxable, QLabel* rate, QWidget* tax)
{
    QWidget* parent = taxable->parentWidget();
    addFigure(g, row, QStringLiteral("应纳税额："), taxable);
    g->addWidget(CalculatorFields::caption(QStringLiteral("适用税率："), parent), row + 1, 0);
    auto* h = new QHBoxLayout;
    h->addWidget(rate);
    h->addWidget(new QLabel(QStringLiteral("%"), parent));
    h->addStretch();
    g->addLayout(h, row + 1, 1);
    addFigure(g, row + 2, QStringLiteral("所得税："), tax);
}

} // namespace

TaxCalculator::TaxCalculator(DataModule& dm, IMessageBox& messages, IDesktop& desktop, QWidget* parent, const QDate& today)
    : QDialog(parent), dm_(dm), messages_(messages), desktop_(desktop), conn_(&messages), today_(today)
{
    setObjectName(QStringLiteral("TaxCalculator"));
    setWindowTitle(QStringLiteral("个税计算器"));
    wage_.taxable = -1600;

    addRowAction = new QAction(QStringLiteral("添加"), this);
    addRowAction->setShortcut(QKeySequence(Qt::Key_Insert));
    editRowAction = new QAction(QStringLiteral("修改"), this);
    editRowAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    deleteRowAction = new QAction(QStringLiteral("删除"), this);
    for (QAction* a : {addRowAction, editRowAction, deleteRowAction})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(addRowAction, &QAction::triggered, this, &TaxCalculator::addRow);
    connect(editRowAction, &QAction::triggered, this, &TaxCalculator::editRow);
    connect(deleteRowAction, &QAction::triggered, this, &TaxCalculator::deleteRow);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    tabs = new QTabWidget(this);
    // The table is there before the page reads its sets.
    if (conn_.open(dm_.databasePath())) {
        TaxCalc::ensureTable(conn_, today_);
        TaxCalc::ensureLawTables(conn_);
    }
    wagePage = new WageTaxPage(conn_, today_);
    auto* scroll = new QScrollArea;
    scroll->setWidget(wagePage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    tabs->addTab(scroll, QStringLiteral("个税计算"));
    tabs->addTab(buildOldLawPage(), QStringLiteral("旧税法（2011年以前）"));
    tabs->addTab(buildRatePage(), QStringLiteral("税率设置"));
    lay->addWidget(tabs);
    connect(tabs, &QTabWidget::currentChanged, this, [this](int i) {
        if (i != 2)
            bracketGrid->savePending();
        if (i == 0)
            wagePage->reloadTables(); // the rate settings may have changed
        updateDeleteKey();
    });

    const auto children = findChildren<QWidget*>();
    for (QWidget* w : children)
        w->installEventFilter(this);

    reloadGrid();
    updateDeleteKey();
    connect(wagePage->rulesButton, &QPushButton::clicked, this, &TaxCalculator::showRules);
    ToolWindow::fitToScreen(this, 120, 52);
}

TaxCalculator::~TaxCalculator() = default;

QWidget* TaxCalculator::buildOldLawPage()
{
    auto* page = new QWidget;
    auto* outer = new QGridLayout(page);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setHorizontalSpacing(6);
    outer->setVerticalSpacing(4);

    // Wages and salaries.
    auto* wage = new QGroupBox(QStringLiteral("工资、薪金"), page);
    auto* wg = figureGrid(wage);
    preTaxSalaryEdit = new AmountEdit(QStringLiteral("preTaxSalaryEdit"), wage);
    preTaxSalaryEdit->setToolTip(QStringLiteral("包括双薪"));
    otherIncomeEdit = new AmountEdit(QStringLiteral("otherIncomeEdit"), wage);
    const QString otherHint = QStringLiteral("除全年一次性奖金以外的其它各种名目奖金，如半年奖、季度奖、加班奖、先进奖、考勤奖等");
    otherIncomeEdit->setToolTip(otherHint);
    totalIncomeEdit = CalculatorFields::result(QStringLiteral("totalIncomeEdit"), wage);
    preTaxDeductionEdit = new AmountEdit(QStringLiteral("preTaxDeductionEdit"), wage);
    const QString deductionHint = QStringLiteral("规定比例的住房公积金、医疗保险金、基本养老保险金、失业保险金");
    preTaxDeductionEdit->setToolTip(deductionHint);
    thresholdEdit = new AmountEdit(QStringLiteral("thresholdEdit"), wage);
    thresholdEdit->setText(QStringLiteral("1,600.00"));
    // Nothing typed, nothing to tax: the unused threshold is not shown as a figure.
    taxableIncomeEdit = CalculatorFields::result(QStringLiteral("taxableIncomeEdit"), wage);
    incomeRateLabel = rateText(QStringLiteral("incomeRateLabel"), wage);
    incomeTaxEdit = CalculatorFields::result(QStringLiteral("incomeTaxEdit"), wage);
    addFigure(wg, 0, QStringLiteral("税前工资："), preTaxSalaryEdit, QStringLiteral("包括双薪"));
    addFigure(wg, 1, QStringLiteral("其它收入："), otherIncomeEdit, otherHint);
    addFigure(wg, 2, QStringLiteral("收入总额："), totalIncomeEdit);
    addFigure(wg, 3, QStringLiteral("税前应扣："), preTaxDeductionEdit, deductionHint);
    addFigure(wg, 4, QStringLiteral("起征额："), thresholdEdit);
    addTaxRows(wg, 5, taxableIncomeEdit, incomeRateLabel, incomeTaxEdit);
    wg->setRowStretch(8, 1);
    outer->addWidget(wage, 0, 0, 2, 1);

    // Annual one-off bonus.
    auto* bonus = new QGroupBox(QStringLiteral("全年一次性奖金"), page);
    auto* bg = figureGrid(bonus);
    annualBonusEdit = new AmountEdit(QStringLiteral("annualBonusEdit"), bonus);
    taxableBonusEdit = CalculatorFields::result(QStringLiteral("taxableBonusEdit"), bonus);
    bonusRateLabel = rateText(QStringLiteral("bonusRateLabel"), bonus);
    bonusTaxEdit = CalculatorFields::result(QStringLiteral("bonusTaxEdit"), bonus);
    addFigure(bg, 0, QStringLiteral("税前奖金："), annualBonusEdit);
    addTaxRows(bg, 1, taxableBonusEdit, bonusRateLabel, bonusTaxEdit);
    auto* method = new QGroupBox(QStringLiteral("计算方法"), bonus);
    auto* ml = new QHBoxLayout(method);
    ml->setContentsMargins(6, 0, 6, 0);
    monthlyDeductionRadio = new QRadioButton(QStringLiteral("按月换算扣除"), method);
    monthlyDeductionRadio->setToolTip(QStringLiteral("应纳税额 = 奖金 × 适用税率 − 速算扣除数"));
    yearlyDeductionRadio = new QRadioButton(QStringLiteral("按年扣除"), method);
    yearlyDeductionRadio->setToolTip(QStringLiteral("应纳税额 = 奖金 × 适用税率 − 速算扣除数 × 12"));
    monthlyDeductionRadio->setChecked(true);
    ml->addWidget(monthlyDeductionRadio);
    ml->addWidget(yearlyDeductionRadio);
    bg->addWidget(method, 4, 0, 1, 2);
    outer->addWidget(bonus, 0, 1);

    // Labour remuneration.
    auto* reward = new QGroupBox(QStringLiteral("劳务报酬"), page);
    auto* rg = figureGrid(reward);
    preTaxRewardEdit = new AmountEdit(QStringLiteral("preTaxRewardEdit"), reward);
    taxableRewardEdit = CalculatorFields::result(QStringLiteral("taxableRewardEdit"), reward);
    rewardRateLabel = rateText(QStringLiteral("rewardRateLabel"), reward, QStringLiteral("20.00"));
    rewardTaxEdit = CalculatorFields::result(QStringLiteral("rewardTaxEdit"), reward);
    addFigure(rg, 0, QStringLiteral("税前报酬："), preTaxRewardEdit);
    addTaxRows(rg, 1, taxableRewardEdit, rewardRateLabel, rewardTaxEdit);
    outer->addWidget(reward, 1, 1);

    // Totals, the rules and the web site.
    auto* bottom = new QHBoxLayout;
    totalTaxLabel = rateText(QStringLiteral("totalTaxLabel"), page);
    netIncomeLabel = rateText(QStringLiteral("netIncomeLabel"), page);
    for (QLabel* l : {totalTaxLabel, netIncomeLabel}) {
        l->setMinimumWidth(90);
        l->setFrameShape(QFrame::StyledPanel);
    }
    bottom->addWidget(new QLabel(QStringLiteral("个税合计："), page));
    bottom->addWidget(totalTaxLabel);
    bottom->addSpacing(8);
    bottom->addWidget(new QLabel(QStringLiteral("实际收入："), page));
    bottom->addWidget(netIncomeLabel);
    bottom->addStretch();
    rulesButton = new QPushButton(QStringLiteral("规定"), page);
    rulesButton->setAutoDefault(false);
    bottom->addWidget(rulesButton);
    outer->addLayout(bottom, 2, 0, 1, 2);
    taxLinkLabel = new QLabel(QStringLiteral("<a href=\"%1\">详细情况请参照税率网</a>").arg(taxUrl()), page);
    taxLinkLabel->setCursor(Qt::PointingHandCursor);
    taxLinkLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Which rules these figures follow.
    auto* oldLawNote = new QLabel(QStringLiteral("按旧税法计算（起征额和税率表级数1至7），用于核对旧工资条；现行税法请用“个税计算”页。"),
                                  page);
    oldLawNote->setObjectName(QStringLiteral("oldLawNote"));
    oldLawNote->setWordWrap(true);
    outer->addWidget(oldLawNote, 3, 0, 1, 2);
    outer->addWidget(taxLinkLabel, 4, 0, 1, 2);
    outer->setColumnStretch(0, 1);
    outer->setColumnStretch(1, 1);

    connect(taxLinkLabel, &QLabel::linkActivated, this, [this](const QString& url) { desktop_.openUrl(url); });
    connect(rulesButton, &QPushButton::clicked, this, &TaxCalculator::showRules);
    connect(preTaxSalaryEdit, &QLineEdit::textChanged, this, &TaxCalculator::incomeChanged);
    connect(otherIncomeEdit, &QLineEdit::textChanged, this, &TaxCalculator::incomeChanged);
    connect(preTaxDeductionEdit, &QLineEdit::textChanged, this, &TaxCalculator::wageChanged);
    connect(thresholdEdit, &QLineEdit::textChanged, this, &TaxCalculator::wageChanged);
    connect(annualBonusEdit, &QLineEdit::textChanged, this, &TaxCalculator::bonusChanged);
    connect(monthlyDeductionRadio, &QRadioButton::toggled, this, &TaxCalculator::bonusChanged);
    connect(preTaxRewardEdit, &QLineEdit::textChanged, this, &TaxCalculator::rewardChanged);
    return page;
}

QWidget* TaxCalculator::buildRatePage()
{
    using C = EditGrid::Column;
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    bracketGrid = new EditGrid(QStringLiteral("Grade"), page);
    bracketGrid->setObjectName(QStringLiteral("bracketGrid"));
    C grade{QStringLiteral("Grade"), QStringLiteral("级数"), 36, C::Number};
    grade.decimals = 0;
    C ceiling{QStringLiteral("Ceiling"), QStringLiteral("应税上限"), 92, C::Number};
    ceiling.grouping = true;
    C rate{QStringLiteral("Rate"), QStringLiteral("适用税率"), 58, C::Number};
    rate.decimals = 0;
    rate.suffix = QStringLiteral("%");
    C deduction{QStringLiteral("Deduction"), QStringLiteral("速算扣除数"), 74, C::Number};
    deduction.grouping = true;
    bracketGrid->setColumns({grade, C{QStringLiteral("Description"), QStringLiteral("应税所得"), 130}, ceiling, rate,
                             deduction, C{QStringLiteral("UpdDate"), QStringLiteral("更新日期"), 74, C::Date}});
    bracketGrid->onSave = [this](const QVariant& key, const QMap<QString, QString>& values, QString* bad) {
        const auto r = TaxCalc::save(conn_, key, values, today_);
        if (!r.ok) {
            if (!r.message.isEmpty())
                messages_.info(r.message);
            *bad = r.field;
            return false;
        }
        reloadGrid(r.grade);
        return true;
    };
    connect(bracketGrid, &EditGrid::stateChanged, this, [this] { updateDeleteKey(); });
    connect(bracketGrid, &EditGrid::editRequested, this, &TaxCalculator::editRow);
    v->addWidget(bracketGrid);
    auto* setsHint = new QLabel(QStringLiteral("级数1至999为旧税法税率表；1001起为综合所得年度税率表，2001起为按月换算税率表"
                                               "（全年一次性奖金单独计税用）。同一张表中更新日期相同的各级为一套，"
                                               "自该日起执行；新规定出台时可按新的日期添加一套。"),
                                page);
    setsHint->setObjectName(QStringLiteral("setsHint"));
    setsHint->setWordWrap(true);
    v->addWidget(setsHint);
    v->addLayout(ToolWindow::actionButtons(page, {addRowAction, editRowAction, deleteRowAction}, false));
    page->addAction(addRowAction);
    page->addAction(editRowAction);
    page->addAction(deleteRowAction);
    return page;
}

void TaxCalculator::reloadGrid(const QVariant& select)
{
    QueryResult r;
    conn_.query(QStringLiteral("SELECT * FROM Tax_Rate ORDER BY Grade"), {}, &r);
    bracketGrid->setRows(r, select);
}

void TaxCalculator::updateDeleteKey()
{
    const bool give = tabs->currentIndex() == 2 && !bracketGrid->isEditing();
    deleteRowAction->setShortcut(give ? QKeySequence(Qt::Key_Delete) : QKeySequence());
}

// The cascade: income, then the wage tax, then the bonus, then the totals.
void TaxCalculator::incomeChanged()
{
    totalIncomeEdit->setText(ToolText::money(preTaxSalaryEdit->amount() + otherIncomeEdit->amount()));
    wageChanged();
}

void TaxCalculator::wageChanged()
{
    wage_ = TaxCalc::wage(conn_, preTaxSalaryEdit->amount(), otherIncomeEdit->amount(), preTaxDeductionEdit->amount(),
                          thresholdEdit->amount());
    const bool noWage = preTaxSalaryEdit->amount() == 0 && otherIncomeEdit->amount() == 0
        && preTaxDeductionEdit->amount() == 0;
    taxableIncomeEdit->setText(noWage && wage_.taxable < 0 ? QStringLiteral("0.00") : ToolText::money(wage_.taxable));
    incomeRateLabel->setText(wage_.rateText);
    incomeTaxEdit->setText(ToolText::money(wage_.tax));
    bonusChanged();
}

void TaxCalculator::bonusChanged()
{
    bonus_ = TaxCalc::bonus(conn_, annualBonusEdit->amount(), wage_.taxable, yearlyDeductionRadio->isChecked());
    taxableBonusEdit->setText(ToolText::money(bonus_.taxable));
    bonusRateLabel->setText(bonus_.rateText);
    bonusTaxEdit->setText(ToolText::money(bonus_.tax));
    totalsChanged();
}

void TaxCalculator::rewardChanged()
{
    reward_ = TaxCalc::remuneration(preTaxRewardEdit->amount());
    taxableRewardEdit->setText(ToolText::money(reward_.taxable));
    rewardRateLabel->setText(reward_.rateText);
    rewardTaxEdit->setText(ToolText::money(reward_.tax));
    totalsChanged();
}

void TaxCalculator::totalsChanged()
{
    const auto t = TaxCalc::totals(wage_, preTaxDeductionEdit->amount(), annualBonusEdit->amount(), bonus_,
                                   preTaxRewardEdit->amount(), reward_);
    totalTaxLabel->setText(ToolText::money(t.sumTax));
    netIncomeLabel->setText(ToolText::money(t.postIncome));
}

void TaxCalculator::showRules()
{
    dm_.clickSound();
    RateRulesDialog d(ToolText::noteFile(dm_.programFolder(), QStringLiteral("tax.txt")), this);
    if (runDialog)
        runDialog(d);
    else
        d.exec();
}

void TaxCalculator::addRow()
{
    dm_.clickSound();
    bracketGrid->startInsert({{QStringLiteral("UpdDate"), Dates::toIso(today_)}});
}

void TaxCalculator::editRow()
{
    dm_.clickSound();
    if (bracketGrid->savePending())
        bracketGrid->startEdit();
}

void TaxCalculator::deleteRow()
{
    dm_.clickSound();
    if (!bracketGrid->savePending() || bracketGrid->currentRow() < 0)
        return;
    if (!messages_.confirm(QStringLiteral("提示"), QStringLiteral("确实要删除这条记录吗？"), MsgIcon::Question))
        return;
    const int row = bracketGrid->currentRow();
    if (TaxCalc::remove(conn_, bracketGrid->currentKey()))
        reloadGrid();
    if (bracketGrid->rowCount() > 0)
        bracketGrid->setCurrentCell(std::min(row, bracketGrid->rowCount() - 1), 0);
}

bool TaxCalculator::eventFilter(QObject* o, QEvent* e)
{
    if (const int step = ToolWindow::arrowStep(o, e)) {
        focusNextPrevChild(step > 0);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TaxCalculator::done(int r)
{
    for (EditGrid* g : {bracketGrid})
        if (!g->savePending())
            return;
    QDialog::done(r);
}
