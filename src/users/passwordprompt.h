#pragma once
// The small password prompt: asks for the password of a given user (the
// administrator, before user administration opens).

#include <QDialog>

class IMessageBox;
class QLabel;
class QLineEdit;
class QPushButton;
class DataModule;

class PasswordPrompt : public QDialog {
    Q_OBJECT
public:
    PasswordPrompt(DataModule* dm, IMessageBox* msg, QWidget* parent = nullptr);

    // The UserID (as text) of the user whose password is asked; set before showing.
    QString userId;

    QLabel* passwordLabel;
    QLineEdit* passwordEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void confirm();
    void cancel();

    DataModule* dm_;
    IMessageBox* msg_;
};
