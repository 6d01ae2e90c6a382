#include "interestcalculator.h"

#include "datamodule.h"
#include "depositcalc.h"
#include "loancalc.h"
#include "toolwindow.h"
#include "raterulesdialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit* field(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

QLineEdit* resultField(const QString& name, QWidget* parent)
{
    QLineEdit* e = field(name, parent);
    e->setReadOnly(true);
    e->setText(QStringLiteral("0.00"));
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

QTableWidget* scheduleGrid(const QString& name, const QStringList& headings, QWidget* parent)
{
    auto* g = new QTableWidget(0, 5, parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headings);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + g->fontMetrics().height() / 3);
    return g;
}

// The period column fits "9999期"; the four figures share the rest of the
// grid's width, so that nothing is cut off whether a scroll bar shows or not.
void fitColumns(QTableWidget* g)
{
    QHeaderView* h = g->horizontalHeader();
    const QFontMetrics fm(g->font());
    h->setMinimumSectionSize(fm.averageCharWidth() * 4);
    h->setSectionResizeMode(0, QHeaderView::Fixed);
    g->setColumnWidth(0, std::max(fm.horizontalAdvance(QStringLiteral("99999期")),
                                  h->fontMetrics().horizontalAdvance(g->horizontalHeaderItem(0)->text()))
                             + fm.averageCharWidth() * 2);
    for (int c = 1; c < g->columnCount(); ++c)
        h->setSectionResizeMode(c, QHeaderView::Stretch);
}

QTableWidgetItem* cell(const QString& text, bool number)
{
    auto* it = new QTableWidgetItem(text);
    if (number)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return it;
}

} // namespace

InterestCalculator::InterestCalculator(DataModule& dm, IMessageBox& messages, IDesktop& desktop, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), desktop_(desktop), conn_(&messages)
{
    setObjectName(QStringLiteral("InterestCalculator"));
    setWindowTitle(QStringLiteral("利息计算器"));

    addRowAction = new QAction(QStringLiteral("添加"), this);
    addRowAction->setShortcut(QKeySequence(Qt::Key_Insert));
    editRowAction = new QAction(QStringLiteral("修改"), this);
    editRowAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    deleteRowAction = new QAction(QStringLiteral("删除"), this);
    deleteRowAction->setShortcut(QKeySequence(Qt::Key_Delete));
    for (QAction* a : {addRowAction, editRowAction, deleteRowAction}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(addRowAction, &QAction::triggered, this, &InterestCalculator::addRow);
    connect(editRowAction, &QAction::triggered, this, &InterestCalculator::editRow);
    connect(deleteRowAction, &QAction::triggered, this, &InterestCalculator::deleteRow);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    tabs = new QTabWidget(this);
    tabs->addTab(buildDeposit(), QStringLiteral("存款"));
    tabs->addTab(buildLoan(), QStringLiteral("贷款"));
    tabs->addTab(buildRates(), QStringLiteral("利率设置"));
    lay->addWidget(tabs);
    connect(tabs, &QTabWidget::currentChanged, this, &InterestCalculator::pageChanged);

    // Left and Right move the focus; Esc closes (QDialog). There is no Enter action.
    const auto children = findChildren<QWidget*>();
    for (QWidget* w : children)
        w->installEventFilter(this);

    if (conn_.open(dm_.databasePath()))
        RateTables::ensureDeliveredRates(conn_);
    for (auto t : {RateTables::Table::Cur, RateTables::Table::Type, RateTables::Table::Term, RateTables::Table::Rate})
        reloadGrid(t);
    updateDeleteKey();
    ToolWindow::fitToScreen(this, 96, 40);
}

InterestCalculator::~InterestCalculator() = default;

QWidget* InterestCalculator::buildDeposit()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    g->setContentsMargins(8, 8, 8, 6);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(5);
    depositPrincipalEdit = field(QStringLiteral("depositPrincipalEdit"), page);
    currencyCombo = new QComboBox(page);
    currencyCombo->setObjectName(QStringLiteral("currencyCombo"));
    depositKindCombo = new QComboBox(page);
    depositKindCombo->setObjectName(QStringLiteral("depositKindCombo"));
    termCombo = new QComboBox(page);
    termCombo->setObjectName(QStringLiteral("termCombo"));
    depositRateEdit = field(QStringLiteral("depositRateEdit"), page);
    startDateEdit = new QLineEdit(page);
    startDateEdit->setObjectName(QStringLiteral("startDateEdit"));
    startDateEdit->setInputMask(QStringLiteral("0000-00-00;_"));
    startDateEdit->setText(today.addYears(-1).toString(Qt::ISODate));
    endDateEdit = new QLineEdit(page);
    endDateEdit->setObjectName(QStringLiteral("endDateEdit"));
    endDateEdit->setInputMask(QStringLiteral("0000-00-00;_"));
    endDateEdit->setText(today.toString(Qt::ISODate));
    interestTaxRateEdit = field(QStringLiteral("interestTaxRateEdit"), page);
    // Empty by default: the tax follows the law of the days the interest accrued.
    interestTaxRateEdit->setPlaceholderText(QStringLiteral("按规定"));
    interestTaxRateEdit->setToolTip(QStringLiteral("留空按当时规定计算：1999-11-1起20%，2007-8-15起5%，"
                                                   "2008-10-9起暂免征收；填写税率则全部按所填税率计算"));
    depositRateNote = new QLabel(page);
    depositRateNote->setObjectName(QStringLiteral("depositRateNote"));
    depositRateNote->setWordWrap(true);
    depositTaxNote = new QLabel(page);
    depositTaxNote->setObjectName(QStringLiteral("depositTaxNote"));
    depositTaxNote->setWordWrap(true);

    g->addWidget(label(QStringLiteral("本金："), page), 0, 0);
    g->addWidget(depositPrincipalEdit, 0, 1);
    g->addWidget(label(QStringLiteral("币种："), page), 0, 2);
    g->addWidget(currencyCombo, 0, 3);
    g->addWidget(label(QStringLiteral("储种："), page), 1, 0);
    g->addWidget(depositKindCombo, 1, 1);
    g->addWidget(label(QStringLiteral("存期："), page), 1, 2);
    g->addWidget(termCombo, 1, 3);
    g->addWidget(label(QStringLiteral("年利率："), page), 2, 0);
    auto* rateBox = new QHBoxLayout;
    rateBox->addWidget(depositRateEdit);
    rateBox->addWidget(new QLabel(QStringLiteral("%"), page));
    g->addLayout(rateBox, 2, 1);
    g->addWidget(depositRateNote, 2, 2, 1, 2);
    g->addWidget(label(QStringLiteral("日期："), page), 3, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(startDateEdit);
    dates->addWidget(new QLabel(QStringLiteral("至"), page));
    dates->addWidget(endDateEdit);
    g->addLayout(dates, 3, 1, 1, 3);

    auto* roll = new QGroupBox(QStringLiteral("转存方式"), page);
    auto* rl = new QHBoxLayout(roll);
    rl->setContentsMargins(8, 2, 8, 2);
    rollOverAllRadio = new QRadioButton(QStringLiteral("转存本息"), roll);
    rollOverPrincipalRadio = new QRadioButton(QStringLiteral("转存本金"), roll);
    noRollOverRadio = new QRadioButton(QStringLiteral("不转存"), roll);
    rollOverAllRadio->setChecked(true);
    rl->addWidget(rollOverAllRadio);
    rl->addWidget(rollOverPrincipalRadio);
    rl->addWidget(noRollOverRadio);
    g->addWidget(roll, 4, 0, 1, 4);

    interestLabel = new QLabel(QStringLiteral("0.00"), page);
    interestTaxLabel = new QLabel(QStringLiteral("0.00"), page);
    afterTaxInterestLabel = new QLabel(QStringLiteral("0.00"), page);
    for (QLabel* l : {interestLabel, interestTaxLabel, afterTaxInterestLabel}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999.99")));
    }
    interestLabel->setObjectName(QStringLiteral("interestLabel"));
    interestTaxLabel->setObjectName(QStringLiteral("interestTaxLabel"));
    afterTaxInterestLabel->setObjectName(QStringLiteral("afterTaxInterestLabel"));
    g->addWidget(label(QStringLiteral("应得利息："), page), 5, 0);
    g->addWidget(interestLabel, 5, 1);
    g->addWidget(label(QStringLiteral("税率："), page), 5, 2);
    auto* taxBox = new QHBoxLayout;
    taxBox->addWidget(interestTaxRateEdit);
    taxBox->addWidget(new QLabel(QStringLiteral("%"), page));
    g->addLayout(taxBox, 5, 3);
    g->addWidget(label(QStringLiteral("利息税："), page), 6, 0);
    g->addWidget(interestTaxLabel, 6, 1);
    g->addWidget(label(QStringLiteral("税后利息："), page), 6, 2);
    g->addWidget(afterTaxInterestLabel, 6, 3);

    auto* buttons = new QHBoxLayout;
    depositCalculateButton = new QPushButton(QStringLiteral("计算"), page);
    depositExportButton = new QPushButton(QStringLiteral("导出..."), page);
    depositRulesButton = new QPushButton(QStringLiteral("规定"), page);
    buttons->addWidget(depositTaxNote, 1);
    for (QPushButton* b : {depositCalculateButton, depositExportButton, depositRulesButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    g->addLayout(buttons, 7, 0, 1, 4);
    depositSchedule = scheduleGrid(QStringLiteral("depositSchedule"), DepositCalc::headings(), page);
    fitColumns(depositSchedule);
    g->addWidget(depositSchedule, 8, 0, 1, 4);
    g->setRowStretch(8, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    connect(depositCalculateButton, &QPushButton::clicked, this, &InterestCalculator::calculateDeposit);
    connect(depositExportButton, &QPushButton::clicked, this, &InterestCalculator::calculateDeposit);
    connect(depositRulesButton, &QPushButton::clicked, this, [this] { showRules(QStringLiteral("deposit.txt")); });
    connect(currencyCombo, &QComboBox::currentIndexChanged, this, [this] { refillTerms(); });
    connect(depositKindCombo, &QComboBox::currentIndexChanged, this, [this] { refillTerms(); });
    connect(termCombo, &QComboBox::currentIndexChanged, this, [this] { lookupRate(); });
    // The rate is the one in force on the day of the deposit.
    connect(startDateEdit, &QLineEdit::textChanged, this, [this] { lookupRate(); });
    return page;
}

QWidget* InterestCalculator::buildLoan()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    g->setContentsMargins(8, 8, 8, 6);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(5);
    loanPrincipalEdit = field(QStringLiteral("loanPrincipalEdit"), page);
    loanKindCombo = new QComboBox(page);
    loanKindCombo->setObjectName(QStringLiteral("loanKindCombo"));
    loanYearsEdit = field(QStringLiteral("loanYearsEdit"), page);
    loanRateEdit = field(QStringLiteral("loanRateEdit"), page);
    firstPeriodEdit = field(QStringLiteral("firstPeriodEdit"), page);
    lastPeriodEdit = field(QStringLiteral("lastPeriodEdit"), page);
    g->addWidget(label(QStringLiteral("本金："), page), 0, 0);
    g->addWidget(loanPrincipalEdit, 0, 1);
    g->addWidget(label(QStringLiteral("种类："), page), 0, 2);
    g->addWidget(loanKindCombo, 0, 3);
    g->addWidget(label(QStringLiteral("年限："), page), 1, 0);
    g->addWidget(loanYearsEdit, 1, 1);
    g->addWidget(label(QStringLiteral("年利率："), page), 1, 2);
    auto* rateBox = new QHBoxLayout;
    rateBox->addWidget(loanRateEdit);
    rateBox->addWidget(new QLabel(QStringLiteral("%"), page));
    g->addLayout(rateBox, 1, 3);
    g->addWidget(label(QStringLiteral("需要计算的期数："), page), 2, 0, 1, 2);
    auto* periods = new QHBoxLayout;
    periods->addWidget(firstPeriodEdit);
    periods->addWidget(new QLabel(QStringLiteral("至"), page));
    periods->addWidget(lastPeriodEdit);
    g->addLayout(periods, 2, 2, 1, 2);
    // A combined loan: the principal and rate above are the commercial part.
    combinedLoanCheck = new QCheckBox(QStringLiteral("组合贷款（商业+公积金）"), page);
    combinedLoanCheck->setObjectName(QStringLiteral("combinedLoanCheck"));
    fundPrincipalEdit = field(QStringLiteral("fundPrincipalEdit"), page);
    fundRateEdit = field(QStringLiteral("fundRateEdit"), page);
    fundPrincipalEdit->setEnabled(false);
    fundRateEdit->setEnabled(false);
    loanRateNote = new QLabel(page);
    loanRateNote->setObjectName(QStringLiteral("loanRateNote"));
    loanRateNote->setWordWrap(true);
    g->addWidget(combinedLoanCheck, 3, 0, 1, 2);
    g->addWidget(label(QStringLiteral("公积金本金："), page), 4, 0);
    g->addWidget(fundPrincipalEdit, 4, 1);
    g->addWidget(label(QStringLiteral("公积金利率："), page), 4, 2);
    auto* fundRateBox = new QHBoxLayout;
    fundRateBox->addWidget(fundRateEdit);
    fundRateBox->addWidget(new QLabel(QStringLiteral("%"), page));
    g->addLayout(fundRateBox, 4, 3);
    g->addWidget(loanRateNote, 5, 0, 1, 4);

    auto* method = new QGroupBox(QStringLiteral("还款方式"), page);
    auto* ml = new QVBoxLayout(method);
    ml->setContentsMargins(8, 2, 8, 2);
    ml->setSpacing(2);
    equalInstalmentRadio = new QRadioButton(QStringLiteral("等额还款（等本息）"), method);
    equalPrincipalRadio = new QRadioButton(QStringLiteral("按月递减还款（等本金）"), method);
    atMaturityRadio = new QRadioButton(QStringLiteral("到期还本付息"), method);
    equalInstalmentRadio->setChecked(true);
    ml->addWidget(equalInstalmentRadio);
    ml->addWidget(equalPrincipalRadio);
    ml->addWidget(atMaturityRadio);
    g->addWidget(method, 6, 0, 3, 2);
    totalPaymentEdit = resultField(QStringLiteral("totalPaymentEdit"), page);
    totalInterestEdit = resultField(QStringLiteral("totalInterestEdit"), page);
    g->addWidget(label(QStringLiteral("还款总额："), page), 6, 2);
    g->addWidget(totalPaymentEdit, 6, 3);
    g->addWidget(label(QStringLiteral("利息总额："), page), 7, 2);
    g->addWidget(totalInterestEdit, 7, 3);

    auto* buttons = new QHBoxLayout;
    loanCalculateButton = new QPushButton(QStringLiteral("计算"), page);
    loanExportButton = new QPushButton(QStringLiteral("导出..."), page);
    loanRulesButton = new QPushButton(QStringLiteral("规定"), page);
    buttons->addStretch();
    for (QPushButton* b : {loanCalculateButton, loanExportButton, loanRulesButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    g->addLayout(buttons, 9, 0, 1, 4);

    loanSchedule = scheduleGrid(QStringLiteral("loanSchedule"), LoanCalc::headings(), page);
    fitColumns(loanSchedule);
    g->addWidget(loanSchedule, 10, 0, 1, 4);
    g->setRowStretch(10, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    connect(loanCalculateButton, &QPushButton::clicked, this, &InterestCalculator::calculateLoan);
    connect(loanExportButton, &QPushButton::clicked, this, &InterestCalculator::calculateLoan);
    connect(loanRulesButton, &QPushButton::clicked, this, [this] { showRules(QStringLiteral("loan.txt")); });
    connect(loanYearsEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const auto p = LoanCalc::periodsForYears(t);
        firstPeriodEdit->setText(p.first);
        lastPeriodEdit->setText(p.second);
        lookupLoanRates();
    });
    connect(loanKindCombo, &QComboBox::currentIndexChanged, this, [this] { lookupLoanRates(); });
    connect(combinedLoanCheck, &QCheckBox::toggled, this, [this](bool on) {
        fundPrincipalEdit->setEnabled(on);
        fundRateEdit->setEnabled(on);
        lookupLoanRates();
    });
    return page;
}

EditGrid* InterestCalculator::makeGrid(RateTables::Table t, const QVector<EditGrid::Column>& cols)
{
    auto* grid = new EditGrid(QStringLiteral("ID"));
    grid->setColumns(cols);
    grid->onSave = [this, grid, t](const QVariant& key, const QMap<QString, QString>& values, QString* bad) {
        const auto r = RateTables::save(conn_, t, key, values, today);
        if (!r.ok) {
            if (!r.message.isEmpty())
                messages_.info(r.message);
            *bad = r.field;
            return false;
        }
        reloadGrid(t, r.id);
        if (t != RateTables::Table::Rate)
            refreshPickLists();
        Q_UNUSED(grid);
        return true;
    };
    connect(grid, &EditGrid::stateChanged, this, [this] { updateDeleteKey(); });
    connect(grid, &EditGrid::editRequested, this, &InterestCalculator::editRow);
    return grid;
}

QWidget* InterestCalculator::buildRates()
{
    using C = EditGrid::Column;
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    rateTabs = new QTabWidget(page);
    rateTabs->setTabPosition(QTabWidget::East);

    C cur{QStringLiteral("CurID"), QStringLiteral("币种"), 80, C::Pick};
    cur.sortFields = {QStringLiteral("CurID"), QStringLiteral("TypeID"), QStringLiteral("TermID")};
    C kind{QStringLiteral("TypeID"), QStringLiteral("类别"), 100, C::Pick};
    kind.sortFields = {QStringLiteral("TypeID"), QStringLiteral("CurID"), QStringLiteral("TermID")};
    C term{QStringLiteral("TermID"), QStringLiteral("期限"), 60, C::Pick};
    term.sortFields = {QStringLiteral("TermID"), QStringLiteral("CurID"), QStringLiteral("TypeID")};
    C rate{QStringLiteral("Rate"), QStringLiteral("年利率"), 60, C::Number};
    rate.suffix = QStringLiteral("%");
    C date{QStringLiteral("UpdDate"), QStringLiteral("启用日期"), 80, C::Date};
    rateGrid = makeGrid(RateTables::Table::Rate, {cur, kind, term, rate, date});
    rateGrid->setObjectName(QStringLiteral("rateGrid"));

    C exch{QStringLiteral("ExchRate"), QStringLiteral("汇率"), 90, C::Number};
    exch.decimals = 4;
    currencyGrid = makeGrid(RateTables::Table::Cur,
                            {C{QStringLiteral("CurName"), QStringLiteral("币种"), 140}, exch,
                             C{QStringLiteral("UpdDate"), QStringLiteral("更新日期"), 90, C::Date}});
    currencyGrid->setObjectName(QStringLiteral("currencyGrid"));

    C flag{QStringLiteral("TypeFlag"), QStringLiteral("类型"), 80, C::Pick};
    flag.options = {{QStringLiteral("C"), QStringLiteral("存款")}, {QStringLiteral("D"), QStringLiteral("贷款")}};
    kindGrid = makeGrid(RateTables::Table::Type, {C{QStringLiteral("TypeName"), QStringLiteral("类名"), 180}, flag});
    kindGrid->setObjectName(QStringLiteral("kindGrid"));

    C months{QStringLiteral("Months"), QStringLiteral("月数"), 90};
    months.hint = QStringLiteral("编码格式为[YMD][0-9],例如M6表示六个月");
    termGrid = makeGrid(RateTables::Table::Term, {C{QStringLiteral("TermName"), QStringLiteral("期限"), 140}, months});
    termGrid->setObjectName(QStringLiteral("termGrid"));

    auto wrap = [](QWidget* grid, QWidget* extra) {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(grid);
        if (extra)
            l->addWidget(extra);
        return w;
    };
    rateLinkLabel = new QLabel(QStringLiteral("<a href=\"%1\">请参照中国人民银行现行利率水平调整上表  </a>").arg(rateUrl()));
    rateLinkLabel->setCursor(Qt::PointingHandCursor);
    rateLinkLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(rateLinkLabel, &QLabel::linkActivated, this, [this](const QString& url) { desktop_.openUrl(url); });
    rateTabs->addTab(wrap(rateGrid, rateLinkLabel), QStringLiteral("利率"));
    rateTabs->addTab(wrap(currencyGrid, nullptr), QStringLiteral("币种"));
    rateTabs->addTab(wrap(kindGrid, nullptr), QStringLiteral("类别"));
    rateTabs->addTab(wrap(termGrid, nullptr), QStringLiteral("期限"));
    v->addWidget(rateTabs);
    connect(rateTabs, &QTabWidget::currentChanged, this, [this] {
        for (EditGrid* g : {rateGrid, currencyGrid, kindGrid, termGrid})
            if (g != currentGrid())
                g->savePending();
        updateDeleteKey();
    });

    v->addLayout(ToolWindow::actionButtons(page, {addRowAction, editRowAction, deleteRowAction}, true));
    page->addAction(addRowAction);
    page->addAction(editRowAction);
    page->addAction(deleteRowAction);
    return page;
}

int InterestCalculator::comboId(QComboBox* box) const
{
    return box->currentIndex() < 0 ? -1 : box->currentData().toInt();
}

void InterestCalculator::fillCombo(QComboBox* box, const QVector<RateTables::Item>& items)
{
    const QString keep = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    for (const auto& it : items)
        box->addItem(it.name, it.id);
    const int i = box->findText(keep);
    box->setCurrentIndex(i >= 0 ? i : (box->count() ? 0 : -1));
}

void InterestCalculator::fillLists()
{
    filling_ = true;
    fillCombo(currencyCombo, RateTables::currencies(conn_));
    fillCombo(depositKindCombo, RateTables::kinds(conn_, QStringLiteral("C")));
    fillCombo(loanKindCombo, RateTables::kinds(conn_, QStringLiteral("D")));
    filling_ = false;
    refillTerms();
    lookupLoanRates();
}

void InterestCalculator::refillTerms()
{
    if (filling_)
        return;
    const QVector<RateTables::Item> terms = currencyCombo->currentIndex() < 0 || depositKindCombo->currentIndex() < 0
        ? QVector<RateTables::Item>()
        : RateTables::termsFor(conn_, comboId(currencyCombo), comboId(depositKindCombo));
    fillCombo(termCombo, terms);
    if (termCombo->count() == 0)
        depositRateEdit->clear();
    else
        lookupRate();
}

void InterestCalculator::lookupRate()
{
    if (filling_ || termCombo->currentIndex() < 0)
        return;
    double rate = 0;
    QDate from;
    if (RateTables::rateFor(conn_, comboId(currencyCombo), comboId(depositKindCombo), comboId(termCombo), depositDate(),
                            &rate, &from)) {
        depositRateEdit->setText(QString::number(rate, 'f', 2));
        depositRateNote->setText(from.isValid() ? QStringLiteral("%1起执行的利率；银行实际利率与基准利率不同，可直接修改")
                                                      .arg(Dates::shortText(from))
                                                : QString());
    } else {
        depositRateEdit->clear();
        depositRateNote->clear();
    }
}

QDate InterestCalculator::depositDate() const
{
    const QDate d = Dates::parse(startDateEdit->text());
    return d.isValid() ? d : today;
}

void InterestCalculator::lookupLoanRates()
{
    if (filling_)
        return;
    // The loan is new: the rates in force today for its kind and length.
    const int months = LoanCalc::periodsForYears(loanYearsEdit->text()).second.toInt();
    QStringList notes;
    auto fill = [&](int kind, const QString& kindName, QLineEdit* edit) {
        const auto r = RateTables::loanRateFor(conn_, 0, kind, std::max(months, 1), today);
        if (!r.found)
            return;
        // A rate the user typed stays; one the window filled in follows the kind and term.
        const QString filled = edit->property("filledRate").toString();
        if (edit->text().isEmpty() || edit->text() == filled) {
            edit->setText(QString::number(r.rate, 'f', 3));
            edit->setProperty("filledRate", edit->text());
        }
        notes << QStringLiteral("%1（%2）%3%，%4起执行").arg(kindName, r.termName, QString::number(r.rate, 'f', 2),
                                                         Dates::shortText(r.from));
    };
    if (loanKindCombo->currentIndex() >= 0)
        fill(comboId(loanKindCombo), loanKindCombo->currentText(), loanRateEdit);
    if (combinedLoanCheck->isChecked())
        fill(RateTables::kFundLoanKind, QStringLiteral("公积金贷款"), fundRateEdit);
    loanRateNote->setText(notes.isEmpty() ? QString()
                                          : notes.join(QStringLiteral("；"))
                              + QStringLiteral("。商业贷款利率为LPR加减点，以合同为准"));
}

void InterestCalculator::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        fillLists();
}

void InterestCalculator::pageChanged(int index)
{
    const int from = lastPage_;
    lastPage_ = index;
    if (from == 2)
        currentGrid()->savePending();
    if (index == 0)
        fillLists();
    else if (index == 1)
        fillCombo(loanKindCombo, RateTables::kinds(conn_, QStringLiteral("D")));
    if (index == 1)
        lookupLoanRates();
    updateDeleteKey();
}

EditGrid* InterestCalculator::currentGrid() const
{
    switch (rateTabs->currentIndex()) {
    case 1: return currencyGrid;
    case 2: return kindGrid;
    case 3: return termGrid;
    default: return rateGrid;
    }
}

RateTables::Table InterestCalculator::currentTable() const
{
    switch (rateTabs->currentIndex()) {
    case 1: return RateTables::Table::Cur;
    case 2: return RateTables::Table::Type;
    case 3: return RateTables::Table::Term;
    default: return RateTables::Table::Rate;
    }
}

void InterestCalculator::updateDeleteKey()
{
    const bool give = tabs->currentIndex() == 2 && !currentGrid()->isEditing();
    deleteRowAction->setShortcut(give ? QKeySequence(Qt::Key_Delete) : QKeySequence());
}

void InterestCalculator::reloadGrid(RateTables::Table t, const QVariant& select)
{
    EditGrid* g = t == RateTables::Table::Rate ? rateGrid
        : t == RateTables::Table::Cur          ? currencyGrid
        : t == RateTables::Table::Type         ? kindGrid
                                               : termGrid;
    if (t == RateTables::Table::Rate)
        refreshPickLists();
    g->setRows(RateTables::rows(conn_, t), select);
}

void InterestCalculator::refreshPickLists()
{
    auto options = [](const QVector<RateTables::Item>& items) {
        QVector<QPair<QVariant, QString>> o;
        for (const auto& it : items)
            o << qMakePair(QVariant(it.id), it.name);
        return o;
    };
    rateGrid->setOptions(QStringLiteral("CurID"), options(RateTables::currencies(conn_)));
    rateGrid->setOptions(QStringLiteral("TypeID"), options(RateTables::allKinds(conn_)));
    rateGrid->setOptions(QStringLiteral("TermID"), options(RateTables::terms(conn_)));
}

void InterestCalculator::addRow()
{
    dm_.clickSound();
    QMap<QString, QVariant> defaults;
    if (currentTable() == RateTables::Table::Cur)
        defaults.insert(QStringLiteral("UpdDate"), Dates::toIso(today));
    if (currentTable() == RateTables::Table::Cur)
        defaults.insert(QStringLiteral("ExchRate"), 1.0);
    if (currentTable() == RateTables::Table::Type)
        defaults.insert(QStringLiteral("TypeFlag"), QStringLiteral("C"));
    currentGrid()->startInsert(defaults);
}

void InterestCalculator::editRow()
{
    dm_.clickSound();
    EditGrid* g = currentGrid();
    if (!g->savePending() || g->currentRow() < 0)
        return;
    if (RateTables::isDefaultRecord(currentTable(), g->currentKey())) {
        messages_.info(QStringLiteral("默认记录不允许修改！"));
        return;
    }
    g->startEdit();
}

void InterestCalculator::deleteRow()
{
    dm_.clickSound();
    EditGrid* g = currentGrid();
    if (!g->savePending() || g->currentRow() < 0)
        return;
    if (!messages_.confirm(QStringLiteral("提示"), QStringLiteral("确实要删除这条记录吗？"), MsgIcon::Question))
        return;
    QString message;
    if (!RateTables::remove(conn_, currentTable(), g->currentKey(), &message)) {
        if (!message.isEmpty())
            messages_.info(message);
        return;
    }
    const int row = g->currentRow();
    reloadGrid(currentTable());
    if (g->rowCount() > 0)
        g->setCurrentCell(std::min(row, g->rowCount() - 1), 0);
}

void InterestCalculator::showRules(const QString& file)
{
    dm_.clickSound();
    RateRulesDialog d(ToolText::noteFile(dm_.programFolder(), file), this);
    if (runDialog)
        runDialog(d);
    else
        d.exec();
}

void InterestCalculator::calculateDeposit()
{
    dm_.clickSound();
    DepositCalc::Input in;
    in.principal = depositPrincipalEdit->text();
    in.rate = depositRateEdit->text();
    in.taxRate = interestTaxRateEdit->text();
    in.from = startDateEdit->text();
    in.to = endDateEdit->text();
    in.mode = rollOverPrincipalRadio->isChecked() ? DepositCalc::RollOver::Principal
        : noRollOverRadio->isChecked()            ? DepositCalc::RollOver::None
                                                  : DepositCalc::RollOver::PrincipalAndInterest;
    if (termCombo->currentIndex() >= 0) {
        QueryResult r;
        conn_.query(QStringLiteral("SELECT Months FROM INT_Term WHERE ID = ?"), {comboId(termCombo)}, &r);
        if (!r.isEmpty())
            in.months = DepositCalc::termMonths(r.text(0, QStringLiteral("Months")));
    }
    // The days after the last whole term earn the demand rate of the currency.
    double demand = 0;
    if (RateTables::rateFor(conn_, comboId(currencyCombo), 0, 0, today, &demand))
        in.demandRate = demand;
    const auto res = DepositCalc::compute(in);
    if (!res.message.isEmpty()) {
        // What is on screen belonged to the previous input: it goes.
        depositSchedule->setRowCount(0);
        for (QLabel* l : {interestLabel, interestTaxLabel, afterTaxInterestLabel})
            l->clear();
        messages_.info(res.message);
        QWidget* f = res.badField == DepositCalc::Field::Principal ? static_cast<QWidget*>(depositPrincipalEdit)
            : res.badField == DepositCalc::Field::Rate             ? depositRateEdit
            : res.badField == DepositCalc::Field::From             ? startDateEdit
            : res.badField == DepositCalc::Field::To               ? endDateEdit
                                                                   : interestTaxRateEdit;
        f->setFocus();
        return;
    }
    depositSchedule->setRowCount(res.rows.size());
    for (int r = 0; r < res.rows.size(); ++r) {
        const auto& row = res.rows[r];
        depositSchedule->setItem(r, 0, cell(QStringLiteral("%1期").arg(row.period), false));
        depositSchedule->setItem(r, 1, cell(Dates::shortText(row.from), false));
        depositSchedule->setItem(r, 2, cell(Dates::shortText(row.to), false));
        depositSchedule->setItem(r, 3, cell(ToolText::money(row.principal), true));
        depositSchedule->setItem(r, 4, cell(ToolText::money(row.interest), true));
    }
    depositTaxNote->setText(res.byLaw ? QStringLiteral("利息税按各时期规定分段计算（2008-10-9起暂免征收）")
                                      : QStringLiteral("利息税按所填税率%1%计算").arg(interestTaxRateEdit->text().trimmed()));
    interestLabel->setText(ToolText::money(res.interest));
    interestTaxLabel->setText(ToolText::money(res.tax));
    afterTaxInterestLabel->setText(ToolText::money(res.afterTax));
}

void InterestCalculator::calculateLoan()
{
    dm_.clickSound();
    const auto c = LoanCalc::check({loanPrincipalEdit->text(), loanYearsEdit->text(), loanRateEdit->text(),
                                    firstPeriodEdit->text(), lastPeriodEdit->text()});
    if (!c.message.isEmpty()) {
        // What is on screen belonged to the previous input: it goes.
        loanSchedule->setRowCount(0);
        totalPaymentEdit->clear();
        totalInterestEdit->clear();
        messages_.info(c.message);
        QLineEdit* f = c.badField == LoanCalc::Field::Principal ? loanPrincipalEdit
            : c.badField == LoanCalc::Field::Years              ? loanYearsEdit
            : c.badField == LoanCalc::Field::Rate               ? loanRateEdit
            : c.badField == LoanCalc::Field::FirstPeriod        ? firstPeriodEdit
                                                                : lastPeriodEdit;
        f->setFocus();
        f->selectAll();
        return;
    }
    const auto method = equalPrincipalRadio->isChecked() ? LoanCalc::Method::EqualPrincipal
        : atMaturityRadio->isChecked()                   ? LoanCalc::Method::AtMaturity
                                                         : LoanCalc::Method::EqualInstalment;
    auto s = LoanCalc::compute(c.principal, c.years, c.rate, c.first, c.last, method);
    if (combinedLoanCheck->isChecked()) {
        // The provident-fund part runs over the same years and periods.
        const auto fund = LoanCalc::check({fundPrincipalEdit->text(), loanYearsEdit->text(), fundRateEdit->text(),
                                           firstPeriodEdit->text(), lastPeriodEdit->text()});
        if (fund.badField == LoanCalc::Field::Principal || fund.badField == LoanCalc::Field::Rate) {
            loanSchedule->setRowCount(0);
            totalPaymentEdit->clear();
            totalInterestEdit->clear();
            const bool principal = fund.badField == LoanCalc::Field::Principal;
            messages_.info(principal ? QStringLiteral("请输入公积金贷款本金!且本金必须大于0")
                                     : QStringLiteral("请输入公积金贷款年利率!且年利率必须大于0"));
            QLineEdit* f = principal ? fundPrincipalEdit : fundRateEdit;
            f->setFocus();
            f->selectAll();
            return;
        }
        s = LoanCalc::combine(s, LoanCalc::compute(fund.principal, c.years, fund.rate, c.first, c.last, method));
    }
    loanSchedule->setRowCount(s.rows.size());
    for (int r = 0; r < s.rows.size(); ++r) {
        const auto& row = s.rows[r];
        loanSchedule->setItem(r, 0, cell(QStringLiteral("%1期").arg(row.period), false));
        loanSchedule->setItem(r, 1, cell(ToolText::money(row.payment), true));
        loanSchedule->setItem(r, 2, cell(ToolText::money(row.principal), true));
        loanSchedule->setItem(r, 3, cell(ToolText::money(row.interest), true));
        loanSchedule->setItem(r, 4, cell(ToolText::money(row.remaining), true));
    }
    totalPaymentEdit->setText(ToolText::money(s.totalPayment));
    totalInterestEdit->setText(ToolText::money(s.totalInterest));
}

bool InterestCalculator::eventFilter(QObject* o, QEvent* e)
{
    if (const int step = ToolWindow::arrowStep(o, e)) {
        focusNextPrevChild(step > 0);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void InterestCalculator::done(int r)
{
    for (EditGrid* g : {rateGrid, currencyGrid, kindGrid, termGrid})
        if (!g->savePending())
            return;
    QDialog::done(r);
}
