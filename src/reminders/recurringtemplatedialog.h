#pragma once
// "设为定期记录": turns a ledger entry into a recurring-entry template. The
// entry's amounts, account, category, other account and description are
// kept; the user picks the first date of the series (by default one step
// after the entry), the repetition (every N days, weeks, months or years),
// an optional end (a last date or a number of times) and 自动记帐.

#include "recurringentries.h"

#include <QDialog>

class DataModule;
class IMessageBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class RecurringTemplateDialog : public QDialog {
    Q_OBJECT
public:
    // entry: the ledger entry's values in a template (first = the entry's date).
    RecurringTemplateDialog(DataModule* dm, IMessageBox* messages, const RecurringTemplate& entry,
                            QWidget* parent = nullptr);

    QLabel* entryLabel;
    QSpinBox* spanSpin;
    QComboBox* unitCombo;
    QDateEdit* firstDateEdit;
    QRadioButton* noEndRadio;
    QRadioButton* endDateRadio;
    QDateEdit* endDateEdit;
    QRadioButton* timesRadio;
    QSpinBox* timesSpin;
    QCheckBox* autoPostCheck;
    QPushButton* okButton;
    QPushButton* cancelButton;

    // The template written by save() (id 0 before).
    const RecurringTemplate& createdTemplate() const { return template_; }

public slots:
    // Checks the fields and writes the template.
    void save();

private:
    void repetitionChanged();
    Repetition repetition() const;

    DataModule* dm_;
    IMessageBox* messages_;
    RecurringTemplate template_;
    QDate entryDate_;
};
