#pragma once
// "利息计算器": deposit interest, loan repayment schedules, and the rate
// tables, on a connection of its own that lives as long as the window.

#include "editgrid.h"
#include "clock.h"
#include "ratetables.h"
#include "toolsdb.h"

#include <QDate>
#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class DataModule;
class IDesktop;

class InterestCalculator : public QDialog {
    Q_OBJECT
public:
    InterestCalculator(DataModule& dm, IMessageBox& messages, IDesktop& desktop, QWidget* parent = nullptr);
    ~InterestCalculator() override;

    static QString rateUrl() { return QStringLiteral("http://www.pbc.gov.cn/zhengcehuobisi/125207/125213/125440/index.html"); }
    // Runs a modal text dialog (default exec); tests look at it instead.
    std::function<void(QDialog&)> runDialog;
    QDate today = Clock::today();

    QTabWidget* tabs;
    // deposit
    QLineEdit* depositPrincipalEdit;
    QComboBox* currencyCombo;
    QComboBox* depositKindCombo;
    QComboBox* termCombo;
    QLineEdit* depositRateEdit;
    QLineEdit* startDateEdit;
    QLineEdit* endDateEdit;
    QRadioButton* rollOverAllRadio;
    QRadioButton* rollOverPrincipalRadio;
    QRadioButton* noRollOverRadio;
    QLabel* interestLabel;
    QLineEdit* interestTaxRateEdit; // empty: the tax of the law on the days the interest accrued
    QLabel* depositRateNote;        // which rate set the rate comes from
    QLabel* depositTaxNote;         // which rules the tax follows
    QLabel* interestTaxLabel;
    QLabel* afterTaxInterestLabel;
    QPushButton* depositCalculateButton;
    QPushButton* depositExportButton;
    QPushButton* depositRulesButton;
    QTableWidget* depositSchedule;
    // loan
    QLineEdit* loanPrincipalEdit;
    QComboBox* loanKindCombo;
    QLineEdit* loanYearsEdit;
    QLineEdit* loanRateEdit;
    QLineEdit* firstPeriodEdit;
    QLineEdit* lastPeriodEdit;
    QRadioButton* equalInstalmentRadio;
    QRadioButton* equalPrincipalRadio;
    QRadioButton* atMaturityRadio;
    QCheckBox* combinedLoanCheck;   // 商业 + 公积金, one schedule
    QLineEdit* fundPrincipalEdit;
    QLineEdit* fundRateEdit;
    QLabel* loanRateNote;
    QLineEdit* totalPaymentEdit;
    QLineEdit* totalInterestEdit;
    QPushButton* loanCalculateButton;
    QPushButton* loanExportButton;
    QPushButton* loanRulesButton;
    QTableWidget* loanSchedule;
    // rate settings
    QTabWidget* rateTabs;
    EditGrid* rateGrid;
    EditGrid* currencyGrid;
    EditGrid* kindGrid;
    EditGrid* termGrid;
    QAction* addRowAction;
    QAction* editRowAction;
    QAction* deleteRowAction;
    QLabel* rateLinkLabel;

    void calculateDeposit();
    void calculateLoan();
    void showRules(const QString& file);
    void addRow();
    void editRow();
    void deleteRow();
    EditGrid* currentGrid() const;
    RateTables::Table currentTable() const;

    // Closing saves a row still being edited; a refused row keeps the window open.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildDeposit();
    QWidget* buildLoan();
    QWidget* buildRates();
    EditGrid* makeGrid(RateTables::Table t, const QVector<EditGrid::Column>& cols);
    void fillLists();
    void fillCombo(QComboBox* box, const QVector<RateTables::Item>& items);
    void refillTerms();
    void lookupRate();
    void lookupLoanRates();
    QDate depositDate() const;
    void reloadGrid(RateTables::Table t, const QVariant& select = QVariant());
    void refreshPickLists();
    void updateDeleteKey();
    void pageChanged(int index);
    int comboId(QComboBox* box) const;

    DataModule& dm_;
    IMessageBox& messages_;
    IDesktop& desktop_;
    ToolConnection conn_;
    int lastPage_ = 0;
    bool filling_ = false;
};
