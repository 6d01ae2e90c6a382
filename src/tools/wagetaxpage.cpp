#include "wagetaxpage.h"

#include "calculatorfields.h"

#include "amountedit.h"
#include "dates.h"
#include "taxcalc.h"
#include "toolsdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace WithholdingTax;

namespace {

QGridLayout* groupGrid(QGroupBox* g)
{
    auto* grid = new QGridLayout(g);
    const int m = g->fontMetrics().height() / 3;
    grid->setContentsMargins(m, m, m, m);
    grid->setVerticalSpacing(m);
    grid->setColumnStretch(1, 1);
    return grid;
}

void addRow(QGridLayout* g, const QString& text, QWidget* field, const QString& hint = QString())
{
    const int row = g->rowCount();
    g->addWidget(CalculatorFields::caption(text, field->parentWidget(), hint), row, 0);
    g->addWidget(field, row, 1);
    if (!hint.isEmpty())
        field->setToolTip(hint);
}

QSpinBox* countSpin(const QString& name, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(0, 9);
    s->setSuffix(QStringLiteral(" 人"));
    return s;
}

QString percent(double rate) { return QString::number(rate, 'g', 15) + QLatin1Char('%'); }

QTableWidgetItem* cell(const QString& text)
{
    auto* it = new QTableWidgetItem(text);
    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return it;
}

} // namespace

WageTaxPage::WageTaxPage(ToolConnection& conn, const QDate& today, QWidget* parent) : QWidget(parent), conn_(conn)
{
    setObjectName(QStringLiteral("WageTaxPage"));
    auto* outer = new QGridLayout(this);
    const int gap = fontMetrics().height() / 3;
    outer->setContentsMargins(gap, gap, gap, gap);
    outer->setSpacing(gap);

    // Wages.
    auto* wages = new QGroupBox(QStringLiteral("工资、薪金（累计预扣法）"), this);
    auto* wg = groupGrid(wages);
    yearSpin = new QSpinBox(wages);
    yearSpin->setObjectName(QStringLiteral("yearSpin"));
    yearSpin->setRange(2019, 2099);
    yearSpin->setValue(std::clamp(today.year(), 2019, 2099));
    yearSpin->setGroupSeparatorShown(false);
    firstMonthSpin = new QSpinBox(wages);
    firstMonthSpin->setObjectName(QStringLiteral("firstMonthSpin"));
    firstMonthSpin->setRange(1, 12);
    firstMonthSpin->setSuffix(QStringLiteral(" 月"));
    salaryEdit = new AmountEdit(QStringLiteral("salaryEdit"), wages);
    socialEdit = new AmountEdit(QStringLiteral("socialEdit"), wages);
    thresholdEdit = new AmountEdit(QStringLiteral("thresholdEdit"), wages);
    thresholdEdit->setText(QStringLiteral("5,000.00"));
    addRow(wg, QStringLiteral("计税年度："), yearSpin);
    addRow(wg, QStringLiteral("起始月份："), firstMonthSpin, QStringLiteral("当年开始领取工资的月份，年中入职时减除费用从该月算起"));
    addRow(wg, QStringLiteral("每月税前工资："), salaryEdit, QStringLiteral("工资、薪金及各种奖金、补贴，不含全年一次性奖金"));
    addRow(wg, QStringLiteral("每月社保公积金："), socialEdit,
           QStringLiteral("个人缴纳的基本养老保险、基本医疗保险、失业保险和住房公积金"));
    addRow(wg, QStringLiteral("每月减除费用："), thresholdEdit, QStringLiteral("基本减除费用，现行每月5000元"));

    // Special additional deductions, a month's amounts.
    auto* special = new QGroupBox(QStringLiteral("专项附加扣除（每月）"), this);
    auto* sg = groupGrid(special);
    childrenSpin = countSpin(QStringLiteral("childrenSpin"), special);
    infantsSpin = countSpin(QStringLiteral("infantsSpin"), special);
    childHalfCheck = new QCheckBox(QStringLiteral("父母各扣除50%"), special);
    childHalfCheck->setObjectName(QStringLiteral("childHalfCheck"));
    degreeCheck = new QCheckBox(QStringLiteral("学历（学位）400元"), special);
    degreeCheck->setObjectName(QStringLiteral("degreeCheck"));
    housingCombo = new QComboBox(special);
    housingCombo->setObjectName(QStringLiteral("housingCombo"));
    housingCombo->addItem(QStringLiteral("无"), int(SpecialDeductions::Housing::None));
    housingCombo->addItem(QStringLiteral("住房贷款利息 1000元"), int(SpecialDeductions::Housing::LoanInterest));
    housingCombo->addItem(QStringLiteral("租房（直辖市、省会等）1500元"), int(SpecialDeductions::Housing::RentLargeCity));
    housingCombo->addItem(QStringLiteral("租房（人口超过100万）1100元"), int(SpecialDeductions::Housing::RentMidCity));
    housingCombo->addItem(QStringLiteral("租房（其他城市）800元"), int(SpecialDeductions::Housing::RentSmallCity));
    housingCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    housingCombo->setMinimumContentsLength(10);
    onlyChildCheck = new QCheckBox(QStringLiteral("独生子女 3000元"), special);
    onlyChildCheck->setObjectName(QStringLiteral("onlyChildCheck"));
    elderlyShareEdit = new AmountEdit(QStringLiteral("elderlyShareEdit"), special, kElderlyShareMax);
    specialTotalEdit = CalculatorFields::result(QStringLiteral("specialTotalEdit"), special);
    addRow(sg, QStringLiteral("子女教育："), childrenSpin, QStringLiteral("每个子女每月2000元（3岁至博士研究生）"));
    addRow(sg, QStringLiteral("婴幼儿照护："), infantsSpin, QStringLiteral("3岁以下婴幼儿，每个每月2000元"));
    sg->addWidget(childHalfCheck, sg->rowCount(), 1);
    addRow(sg, QStringLiteral("继续教育："), degreeCheck, QStringLiteral("学历（学位）继续教育每月400元，最长48个月"));
    addRow(sg, QStringLiteral("住房："), housingCombo, QStringLiteral("住房贷款利息和住房租金只能选其一"));
    addRow(sg, QStringLiteral("赡养老人："), onlyChildCheck, QStringLiteral("独生子女每月3000元"));
    addRow(sg, QStringLiteral("分摊额："), elderlyShareEdit, QStringLiteral("非独生子女与兄弟姐妹分摊，每人每月不超过1500元"));
    addRow(sg, QStringLiteral("合计："), specialTotalEdit);

    // The annual one-off bonus.
    auto* bonus = new QGroupBox(QStringLiteral("全年一次性奖金"), this);
    auto* bg = groupGrid(bonus);
    bonusEdit = new AmountEdit(QStringLiteral("bonusEdit"), bonus);
    separateTaxEdit = CalculatorFields::result(QStringLiteral("separateTaxEdit"), bonus);
    mergedTaxEdit = CalculatorFields::result(QStringLiteral("mergedTaxEdit"), bonus);
    bonusChoiceLabel = new QLabel(bonus);
    bonusChoiceLabel->setObjectName(QStringLiteral("bonusChoiceLabel"));
    bonusChoiceLabel->setWordWrap(true);
    addRow(bg, QStringLiteral("税前奖金："), bonusEdit);
    addRow(bg, QStringLiteral("单独计税："), separateTaxEdit, QStringLiteral("奖金除以12个月，按月度税率表确定税率和速算扣除数"));
    addRow(bg, QStringLiteral("并入综合所得："), mergedTaxEdit, QStringLiteral("并入当年综合所得后增加的税额"));
    bg->addWidget(bonusChoiceLabel, bg->rowCount(), 0, 1, 2);

    // The year-end settlement.
    auto* settle = new QGroupBox(QStringLiteral("年度汇算"), this);
    auto* tg = groupGrid(settle);
    illnessEdit = new AmountEdit(QStringLiteral("illnessEdit"), settle);
    certificateCheck = new QCheckBox(QStringLiteral("取得职业资格证书 3600元"), settle);
    certificateCheck->setObjectName(QStringLiteral("certificateCheck"));
    certificateCheck->setToolTip(QStringLiteral("技能人员或专业技术人员职业资格继续教育，取得证书的当年扣除3600元"));
    yearTaxEdit = CalculatorFields::result(QStringLiteral("yearTaxEdit"), settle);
    withheldEdit = CalculatorFields::result(QStringLiteral("withheldEdit"), settle);
    balanceEdit = CalculatorFields::result(QStringLiteral("balanceEdit"), settle);
    settlementLabel = new QLabel(settle);
    settlementLabel->setObjectName(QStringLiteral("settlementLabel"));
    settlementLabel->setWordWrap(true);
    addRow(tg, QStringLiteral("大病医疗自付："), illnessEdit,
           QStringLiteral("医保目录内自付部分，超过15000元的部分在80000元限额内扣除"));
    tg->addWidget(certificateCheck, tg->rowCount(), 1);
    addRow(tg, QStringLiteral("全年应纳税额："), yearTaxEdit);
    addRow(tg, QStringLiteral("已预缴税额："), withheldEdit);
    addRow(tg, QStringLiteral("应补（退）税额："), balanceEdit, QStringLiteral("正数为应补税额，负数为应退税额"));
    tg->addWidget(settlementLabel, tg->rowCount(), 0, 1, 2);

    auto* left = new QVBoxLayout;
    left->addWidget(wages);
    left->addWidget(special);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(bonus);
    right->addWidget(settle);
    right->addStretch();
    outer->addLayout(left, 0, 0);
    outer->addLayout(right, 0, 1);
    outer->setColumnStretch(0, 1);
    outer->setColumnStretch(1, 1);

    monthTable = new QTableWidget(12, 7, this);
    monthTable->setObjectName(QStringLiteral("monthTable"));
    monthTable->setHorizontalHeaderLabels({QStringLiteral("月份"), QStringLiteral("累计收入"),
                                           QStringLiteral("累计应纳税所得额"), QStringLiteral("预扣率"),
                                           QStringLiteral("累计应纳税额"), QStringLiteral("本月预扣税额"),
                                           QStringLiteral("税后收入")});
    monthTable->verticalHeader()->hide();
    monthTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    monthTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every column as wide as its figures and title; the last one takes the rest.
    monthTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    monthTable->horizontalHeader()->setStretchLastSection(true);
    monthTable->setMinimumHeight(fontMetrics().height() * 8);
    outer->addWidget(monthTable, 1, 0, 1, 2);
    outer->setRowStretch(1, 1);

    rulesLabel = new QLabel(this);
    rulesLabel->setObjectName(QStringLiteral("rulesLabel"));
    rulesLabel->setWordWrap(true);
    rulesButton = new QPushButton(QStringLiteral("规定"), this);
    rulesButton->setObjectName(QStringLiteral("wageRulesButton"));
    rulesButton->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(rulesLabel, 1);
    bottom->addWidget(rulesButton, 0, Qt::AlignTop);
    outer->addLayout(bottom, 2, 0, 1, 2);

    for (AmountEdit* e : {salaryEdit, socialEdit, thresholdEdit, elderlyShareEdit, bonusEdit, illnessEdit})
        connect(e, &QLineEdit::textChanged, this, &WageTaxPage::recompute);
    for (QSpinBox* s : {childrenSpin, infantsSpin, firstMonthSpin})
        connect(s, &QSpinBox::valueChanged, this, &WageTaxPage::recompute);
    for (QCheckBox* c : {childHalfCheck, degreeCheck, onlyChildCheck, certificateCheck})
        connect(c, &QCheckBox::toggled, this, &WageTaxPage::recompute);
    connect(onlyChildCheck, &QCheckBox::toggled, elderlyShareEdit, &QWidget::setDisabled);
    connect(housingCombo, &QComboBox::currentIndexChanged, this, &WageTaxPage::recompute);
    connect(yearSpin, &QSpinBox::valueChanged, this, &WageTaxPage::reloadTables);
    reloadTables();
}

SpecialDeductions WageTaxPage::special() const
{
    SpecialDeductions sd;
    sd.children = childrenSpin->value();
    sd.infants = infantsSpin->value();
    sd.childShareHalf = childHalfCheck->isChecked();
    sd.degreeEducation = degreeCheck->isChecked();
    sd.housing = SpecialDeductions::Housing(housingCombo->currentData().toInt());
    sd.onlyChild = onlyChildCheck->isChecked();
    sd.elderlyShare = elderlyShareEdit->amount();
    return sd;
}

void WageTaxPage::reloadTables()
{
    // The sets in force on the first day of the tax year.
    const QDate on(yearSpin->value(), 1, 1);
    const TaxCalc::TableSet annual = TaxCalc::tableInForce(conn_, TaxCalc::LawTable::Annual, on);
    const TaxCalc::TableSet monthly = TaxCalc::tableInForce(conn_, TaxCalc::LawTable::Monthly, on);
    annual_ = annual.rows;
    annualFrom_ = annual.from;
    monthly_ = monthly.rows;
    monthlyFrom_ = monthly.from;
    separateUntil_ = monthly_.isEmpty() ? QDate() : TaxCalc::separateBonusUntil(conn_, on);
    recompute();
}

void WageTaxPage::recompute()
{
    const SpecialDeductions sd = special();
    specialTotalEdit->setText(ToolText::money(sd.monthly()));
    Wages w{salaryEdit->amount(), socialEdit->amount(), sd.monthly(), thresholdEdit->amount()};
    w.firstMonth = firstMonthSpin->value();
    const QVector<Month> months = schedule(annual_, w);
    monthTable->setRowCount(months.size());
    for (int r = 0; r < months.size(); ++r) {
        const Month& m = months[r];
        monthTable->setItem(r, 0, cell(QStringLiteral("%1月").arg(m.month)));
        monthTable->setItem(r, 1, cell(ToolText::money(m.cumIncome)));
        monthTable->setItem(r, 2, cell(ToolText::money(m.cumTaxable)));
        monthTable->setItem(r, 3, cell(percent(m.rate)));
        monthTable->setItem(r, 4, cell(ToolText::money(m.cumTax)));
        monthTable->setItem(r, 5, cell(ToolText::money(m.withholding)));
        monthTable->setItem(r, 6, cell(ToolText::money(m.takeHome)));
    }

    const bool separate = !monthly_.isEmpty();
    const double yearTaxable = w.months() * (w.salary - w.threshold - w.social - w.special);
    const BonusChoice b = bonus(annual_, monthly_, bonusEdit->amount(), yearTaxable, separate);
    separateTaxEdit->setText(separate ? ToolText::money(b.separateTax) : QStringLiteral("不适用"));
    mergedTaxEdit->setText(ToolText::money(b.mergedTax));
    QString choice;
    if (!separate)
        choice = QStringLiteral("%1年单独计税办法已不适用，奖金并入综合所得计税。").arg(yearSpin->value());
    else if (bonusEdit->amount() > 0)
        choice = b.mergeBetter ? QStringLiteral("并入综合所得税额较少，少缴%1元。").arg(ToolText::money(b.separateTax - b.mergedTax))
                               : b.mergedTax > b.separateTax
                               ? QStringLiteral("单独计税税额较少，少缴%1元。").arg(ToolText::money(b.mergedTax - b.separateTax))
                               : QStringLiteral("两种方法税额相同。");
    if (separate)
        choice += separateUntil_.isValid()
            ? QStringLiteral("单独计税可选用至%1。").arg(Dates::shortText(separateUntil_))
            : QStringLiteral("单独计税暂无截止日期。");
    bonusChoiceLabel->setText(choice);

    const double extra = illnessDeduction(illnessEdit->amount()) + (certificateCheck->isChecked() ? kCertificate : 0);
    const Settlement s = settle(annual_, monthly_, w, bonusEdit->amount(), separate, extra);
    yearTaxEdit->setText(ToolText::money(s.due));
    withheldEdit->setText(ToolText::money(s.withheld));
    balanceEdit->setText(ToolText::money(s.balance));
    QString settleText;
    if (s.balance < 0)
        settleText = QStringLiteral("可申请退税%1元。").arg(ToolText::money(-s.balance));
    else if (s.exempt)
        settleText = QStringLiteral("应补税额%1元，符合免予办理汇算的条件（补税不超过400元或年收入不超过12万元）。")
                         .arg(ToolText::money(s.balance));
    else if (s.balance > 0)
        settleText = QStringLiteral("需补税%1元。").arg(ToolText::money(s.balance));
    else
        settleText = QStringLiteral("预缴税额与全年应纳税额相同，无需补退。");
    settlementLabel->setText(settleText);

    rulesLabel->setText(annual_.isEmpty()
        ? QStringLiteral("%1年没有适用的综合所得税率表，请在“税率设置”中添加。").arg(yearSpin->value())
        : QStringLiteral("依据：个人所得税法（2019年起）累计预扣法；年度税率表%1起执行%2。结果仅供参考。")
              .arg(Dates::shortText(annualFrom_),
                   separate ? QStringLiteral("，月度税率表%1起执行").arg(Dates::shortText(monthlyFrom_)) : QString()));
}
