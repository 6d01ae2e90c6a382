#pragma once
// The account dialog: creates an account with its bank details, edits both,
// or shows them read-only.

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class IDesktop;
class DataModule;

class AccountDetailsDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode { Add, Edit, View };
    // Add mode: `code` is the class code ("1"); edit and view: the account's code.
    AccountDetailsDialog(DataModule* dm, IDesktop* desktop, Mode mode, const QString& code, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    QString newCode() const { return newCode_; }

    QLineEdit* nameEdit;
    QCheckBox* offBookBox;
    QGroupBox* accountGroup;
    QLineEdit* holderNameEdit;
    QLineEdit* rateEdit;
    QLineEdit* cardNumberEdit;
    QLineEdit* accountNumberEdit;
    QLineEdit* termEdit;
    QLineEdit* notesEdit;
    QDateEdit* openingDateEdit;
    QGroupBox* bankGroup;
    QLineEdit* bankAddressEdit;
    QLineEdit* bankPhoneEdit;
    QLineEdit* bankUrlEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

public slots:
    // "确定": stores the account and its details (add, edit); in view mode only closes.
    void confirm();
    void cancel();
    // A click on the online-banking address; opens it in view mode only.
    void openBankSite();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void load();
    DataModule* dm_;
    IDesktop* desktop_;
    Mode mode_;
    QString code_;
    QString newCode_;
};
