#pragma once
// "银行流水的列": the member checks or corrects what each column of a
// statement means, the date and amount forms, the account the statement
// belongs to, the rows to import and the name the mapping is remembered
// under. The rows read through the current choices are counted as they
// change, so a wrong choice shows before anything is imported.

#include "statementlayout.h"

#include <QDialog>

class DataModule;
class IMessageBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class StatementMappingDialog : public QDialog {
    Q_OBJECT
public:
    enum Column { TitleColumn, MeaningColumn, SampleColumn, ColumnCount };

    StatementMappingDialog(DataModule& dm, IMessageBox& messages, const StatementTable& table,
                           const StatementLayout::Found& found, const QString& fileName, QWidget* parent = nullptr);

    QLineEdit* nameEdit;
    QComboBox* accountCombo;
    QComboBox* dateFormCombo;
    QComboBox* amountFormCombo;
    QCheckBox* positiveOutCheck;
    QSpinBox* firstRowSpin;
    QSpinBox* lastRowSpin;
    QTableWidget* columnsTable;
    QLabel* readLabel;
    QPushButton* okButton;
    QPushButton* cancelButton;

    // The choices as they stand (first and last as indexes into the table's rows).
    StatementLayout::Found choices() const;
    // The combo box of a column's meaning.
    QComboBox* meaningBox(int column) const;

private slots:
    void updateRead();
    // The rows again after a column's meaning or the date form changed.
    void settleRows();
    void accept() override;

private:
    // The table row of a spin box's number (rows are counted from 1 as the file's lines).
    int rowIndexOfLine(int line, bool last) const;

    DataModule& dm_;
    IMessageBox& messages_;
    const StatementTable& table_;
    StatementLayout::Found found_;
    bool rowsChosen_ = false; // the member set the rows: a new column meaning leaves them
};
