#pragma once
// The options dialog "选项": the backup reminder, the splash screen and the
// default ledger view, the week and quarter label positions of the charts,
// the "今日提醒" window.
// Each setting is stored as soon as its field has passed its check.

#include <QDialog>

class IMessageBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class DataModule;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(DataModule* dm, IMessageBox* messages, QWidget* parent = nullptr);

    QTabWidget* tabs;
    QWidget* generalTab;
    QWidget* ledgerTab;
    QCheckBox* backupReminderCheck;
    QLineEdit* backupDaysEdit;
    QCheckBox* skipSplashCheck;
    QCheckBox* dailyCopyCheck; // per-user value DailySafetyCopy
    QLineEdit* recentDaysEdit;
    QLineEdit* minimumEntriesEdit;
    QLineEdit* maximumEntriesEdit;
    QComboBox* weekLabelCombo;
    QComboBox* quarterLabelCombo;
    // "提醒": whether the "今日提醒" window opens at sign-in, and the days
    // ahead it looks (0 to 30).
    QWidget* remindersTab;
    QCheckBox* dueWindowCheck;
    QSpinBox* daysAheadSpin;
    QPushButton* okButton;
    QPushButton* cancelButton;

public slots:
    // Checks and stores the fields in turn, then closes.
    void save();
    void cancel();

private:
    void load();
    // Reads a trimmed whole number above zero; otherwise shows the matching
    // message on the field's tab, focuses the field and returns false.
    bool checkNumber(QLineEdit* edit, QWidget* tab, const QString& wrong, const QString& notPositive, int* value);

    DataModule* dm_;
    IMessageBox* messages_;
};
