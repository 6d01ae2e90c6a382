#pragma once
// User administration ("用户和密码"): lists every user and lets the
// administrator add, delete, rename, describe, lock and unlock users, set
// passwords and choose the default user signed in automatically.

#include <QDialog>

class IMessageBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class DataModule;

class UserAdminDialog : public QDialog {
    Q_OBJECT
public:
    UserAdminDialog(DataModule* dm, IMessageBox* msg, QWidget* parent = nullptr);

    // The entry the buttons act on (nullptr when none is selected).
    QTreeWidgetItem* selectedEntry() const;
    // The list row of a user name (nullptr when not listed).
    QTreeWidgetItem* entryOf(const QString& name) const;

    QLabel* introFirstLine;
    QLabel* introSecondLine;
    // Ticked: nobody is signed in automatically (no default user).
    QCheckBox* requirePasswordCheck;
    QTreeWidget* userList;
    QPushButton* addButton;
    QPushButton* deleteButton;
    QPushButton* propertiesButton;
    // The selected user's password part: "要更改【name】的密码，请单击<设置密码>。"
    QGroupBox* passwordGroup;
    QLabel* passwordPicture;
    QLabel* changePasswordLabel;
    QLabel* clickSetPasswordLabel;
    QPushButton* setPasswordButton;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillList();
    // Selects the first user (or clears the password part of an empty list).
    void resetSelection();
    void showSelectedUser();
    void showPasswordPart(const QString& name);
    void applyDefaultUser();
    void cancel();
    void addUser();
    void deleteUser();
    void editProperties();
    void setPassword();

    DataModule* dm_;
    IMessageBox* msg_;
};
