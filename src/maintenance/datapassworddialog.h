#pragma once
// "数据文件密码": the administrator sets, changes or removes the family's data
// password. The window says plainly what the password does and that a
// forgotten one cannot be recovered; the change itself is DataPassword's.

#include "datapassword.h"

#include <QDialog>
#include <functional>

class DataModule;
class IKeyring;
class IMessageBox;
class QLabel;
class QLineEdit;
class QPushButton;

class DataPasswordDialog : public QDialog {
    Q_OBJECT
public:
    // change: runs DataPassword::change with the datasets closed around it.
    using Change = std::function<DataPassword::Outcome(const QString& password)>;

    DataPasswordDialog(const QString& databasePath, IMessageBox* messages, IKeyring* keyring, Change change,
                       QWidget* parent = nullptr);

    // The plain warnings, also shown by the first-start guidance.
    static QString warningText();
    // The first-start guidance: while the family has no member yet and the
    // file no password, offers to set one (the user may skip it).
    static void offerAtFirstStart(DataModule& dm, IMessageBox* messages, IKeyring* keyring, QWidget* parent = nullptr);

    QLabel* warningLabel;
    QLabel* oldLabel;
    QLineEdit* oldEdit; // only while a password is set
    QLineEdit* newEdit;
    QLineEdit* confirmEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    void confirm();

    QString databasePath_;
    IMessageBox* messages_;
    IKeyring* keyring_;
    Change change_;
};
