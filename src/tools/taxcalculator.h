#pragma once
// "个税计算器": today's tax on wages withheld month by month with the bonus
// and the settlement (WageTaxPage), the earlier law's calculator of wages,
// the annual one-off bonus and labour remuneration, computed as the user
// types, and the bracket table Tax_Rate that both read.

#include "editgrid.h"
#include "clock.h"
#include "taxcalc.h"
#include "toolsdb.h"

#include <QDate>
#include <QDialog>
#include <functional>

class AmountEdit;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class DataModule;
class WageTaxPage;
class IDesktop;

class TaxCalculator : public QDialog {
    Q_OBJECT
public:
    TaxCalculator(DataModule& dm, IMessageBox& messages, IDesktop& desktop, QWidget* parent = nullptr,
            const QDate& today = Clock::today());
    ~TaxCalculator() override;

    static QString taxUrl() { return QStringLiteral("http://www.chinatax.gov.cn/"); }
    std::function<void(QDialog&)> runDialog;

    QTabWidget* tabs;
    WageTaxPage* wagePage;
    // the earlier law
    AmountEdit* preTaxSalaryEdit;
    AmountEdit* otherIncomeEdit;
    QLineEdit* totalIncomeEdit;
    AmountEdit* preTaxDeductionEdit;
    AmountEdit* thresholdEdit;
    QLineEdit* taxableIncomeEdit;
    QLabel* incomeRateLabel;
    QLineEdit* incomeTaxEdit;
    AmountEdit* annualBonusEdit;
    QLineEdit* taxableBonusEdit;
    QLabel* bonusRateLabel;
    QLineEdit* bonusTaxEdit;
    QRadioButton* monthlyDeductionRadio; // one quick deduction
    QRadioButton* yearlyDeductionRadio;  // twelve quick deductions
    AmountEdit* preTaxRewardEdit;
    QLineEdit* taxableRewardEdit;
    QLabel* rewardRateLabel;
    QLineEdit* rewardTaxEdit;
    QLabel* totalTaxLabel;
    QLabel* netIncomeLabel;
    QPushButton* rulesButton;
    QLabel* taxLinkLabel;
    EditGrid* bracketGrid;
    QAction* addRowAction;
    QAction* editRowAction;
    QAction* deleteRowAction;

    void showRules();
    void addRow();
    void editRow();
    void deleteRow();

    // Closing saves a row still being edited; a refused row keeps the window open.
    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildOldLawPage();
    QWidget* buildRatePage();
    void incomeChanged();
    void wageChanged();
    void bonusChanged();
    void rewardChanged();
    void totalsChanged();
    void reloadGrid(const QVariant& select = QVariant());
    void updateDeleteKey();

    DataModule& dm_;
    IMessageBox& messages_;
    IDesktop& desktop_;
    ToolConnection conn_;
    QDate today_;
    // The values behind the read-only fields, unrounded.
    TaxCalc::WageTax wage_;
    TaxCalc::PartTax bonus_;
    TaxCalc::PartTax reward_;
};
