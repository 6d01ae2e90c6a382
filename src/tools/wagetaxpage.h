#pragma once
// The income-tax calculator's page for today's law: wages withheld by the
// cumulative method month by month, the special additional deductions, the
// annual bonus both ways with the better one, and the year-end settlement.
// The bracket tables are the sets of Tax_Rate in force in the chosen year.

#include "withholdingtax.h"

#include <QDate>
#include <QWidget>

class AmountEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class ToolConnection;

class WageTaxPage : public QWidget {
    Q_OBJECT
public:
    WageTaxPage(ToolConnection& conn, const QDate& today, QWidget* parent = nullptr);

    // Reads the tables of the chosen year again (after the rate settings changed).
    void reloadTables();
    void recompute();

    QSpinBox* yearSpin;
    QSpinBox* firstMonthSpin;
    AmountEdit* salaryEdit;
    AmountEdit* socialEdit;
    AmountEdit* thresholdEdit;
    QSpinBox* childrenSpin;
    QSpinBox* infantsSpin;
    QCheckBox* childHalfCheck;
    QCheckBox* degreeCheck;
    QComboBox* housingCombo;
    QCheckBox* onlyChildCheck;
    AmountEdit* elderlyShareEdit;
    QLineEdit* specialTotalEdit;
    AmountEdit* bonusEdit;
    QLineEdit* separateTaxEdit;
    QLineEdit* mergedTaxEdit;
    QLabel* bonusChoiceLabel;
    AmountEdit* illnessEdit;
    QCheckBox* certificateCheck;
    QLineEdit* yearTaxEdit;
    QLineEdit* withheldEdit;
    QLineEdit* balanceEdit;
    QLabel* settlementLabel;
    QTableWidget* monthTable;
    QLabel* rulesLabel;
    QPushButton* rulesButton; // tax.txt

private:
    WithholdingTax::SpecialDeductions special() const;

    ToolConnection& conn_;
    WithholdingTax::Table annual_;
    WithholdingTax::Table monthly_;
    QDate annualFrom_;
    QDate monthlyFrom_;
    QDate separateUntil_;
};
