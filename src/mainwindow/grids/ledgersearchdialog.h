#pragma once
// The ledger search window ("收支查询"), created once and hidden between
// uses: dates, type, categories, accounts, amounts and description; the
// choices of type, accounts and categories are remembered for the run.

#include "checkcombobox.h"

#include <QDialog>

class GridPages;
class IMessageBox;
class QLineEdit;
class QPushButton;
class DataModule;

class LedgerSearchDialog : public QDialog {
    Q_OBJECT
public:
    LedgerSearchDialog(DataModule* dm, IMessageBox* messages, GridPages* pages, QWidget* parent = nullptr);

    QLineEdit *startDateEdit, *endDateEdit;
    QComboBox* typeCombo;               // 所有 / 支出 / 收入
    CheckComboBox* categoryBox;
    CheckComboBox* accountBox;
    CheckComboBox* memberBox;           // laid out, not part of the search
    QLineEdit *minAmountEdit, *maxAmountEdit, *descriptionEdit;
    QPushButton *searchButton, *cancelButton;

    // Remembered choices of the run.
    QString rememberedType, rememberedAccounts, rememberedCategories;

    void fillCategories(const QString& type);
    void prepare(); // what showing the window does
    // "查询": checks the dates and amounts, then shows the matching entries.
    void search();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    DataModule* dm_;
    IMessageBox* messages_;
    GridPages* pages_;
};
