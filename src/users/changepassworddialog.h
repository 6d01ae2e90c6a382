#pragma once
// "设置密码": sets the password of the user selected in user administration.

#include <QDialog>

class IMessageBox;
class QLabel;
class QLineEdit;
class QPushButton;
class DataModule;

class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    ChangePasswordDialog(DataModule* dm, IMessageBox* msg, const QString& userName, QWidget* parent = nullptr);

    QLabel* newPasswordLabel;
    QLabel* confirmPasswordLabel;
    QLineEdit* newPasswordEdit;
    QLineEdit* confirmPasswordEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void savePassword();
    void cancel();

    DataModule* dm_;
    IMessageBox* msg_;
    QString userName_;
};
