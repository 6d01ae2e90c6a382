#pragma once
// The sign-in window: pick a name, type the password. Its "用户管理" button
// leads to user administration behind the administrator's password.

#include <QDialog>

class IMessageBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class DataModule;

class SignInDialog : public QDialog {
    Q_OBJECT
public:
    SignInDialog(DataModule* dm, IMessageBox* msg, QWidget* parent = nullptr);

    // Fills the list with the users who may sign in and preselects the last
    // signed-in one, else the first.
    void refillUserList();

    QLabel* userLabel;
    QLabel* passwordLabel;
    QComboBox* userCombo;
    QLineEdit* passwordEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* userAdminButton; // 用户管理
    QLabel* firstUserHint;        // how the first family member is made
    // The list shows long names elided; the full name is kept in this role.
    static constexpr int FullNameRole = Qt::UserRole + 1;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void signIn();
    void cancel();
    void manageUsers();
    // What becoming active does: refill the list, re-centre, focus the password.
    void becomeActive();
    // A child window closed: the list is refilled once this window is active again.
    void childClosed();

    DataModule* dm_;
    IMessageBox* msg_;
    bool refillOnActivate_ = false;
};
