#include "passwordprompt.h"

#include "datamodule.h"
#include "dialogkeys.h"
#include "userstore.h"
#include "userwidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PasswordPrompt::PasswordPrompt(DataModule* dm, IMessageBox* msg, QWidget* parent)
    : QDialog(parent), dm_(dm), msg_(msg)
{
    setWindowTitle(QStringLiteral("输入密码"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    passwordLabel = new QLabel(QStringLiteral("密码："), this);
    passwordEdit = new QLineEdit(this);
    Users::makePasswordField(passwordEdit);
    passwordEdit->setFixedWidth(170);
    passwordLabel->setBuddy(passwordEdit);

    okButton = Users::okButton(this);
    cancelButton = Users::cancelButton(this);

    auto* field = new QHBoxLayout;
    field->addWidget(passwordLabel);
    field->addWidget(passwordEdit);
    Users::layOutDialog(this, field, okButton, cancelButton, QMargins(18, 18, 18, 14), 16);

    setTabOrder(passwordEdit, okButton);
    setTabOrder(okButton, cancelButton);

    connect(okButton, &QPushButton::clicked, this, &PasswordPrompt::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &PasswordPrompt::cancel);
    DialogKeys::install(this, okButton);
}

void PasswordPrompt::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (const auto u = UserStore::findById(*dm_, userId.toInt()))
        setWindowTitle(QStringLiteral("输入【") + u->name + QStringLiteral("】的密码"));
    Users::centreOnScreen(this);
    passwordEdit->setFocus();
}

void PasswordPrompt::confirm()
{
    dm_->clickSound();
    const auto u = UserStore::findById(*dm_, userId.toInt());
    if (!u || !UserStore::checkPassword(*dm_, *u, passwordEdit->text())) {
        msg_->show(QStringLiteral("错误"), QStringLiteral("密码错误，请重新输入！"), MsgIcon::Critical);
        passwordEdit->setFocus();
        passwordEdit->selectAll(); // retyping replaces the wrong password instead of adding to it
        return;
    }
    accept();
}

void PasswordPrompt::cancel()
{
    dm_->clickSound();
    reject();
}
