#include "changepassworddialog.h"

#include "datamodule.h"
#include "dialogkeys.h"
#include "userstore.h"
#include "userwidgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ChangePasswordDialog::ChangePasswordDialog(DataModule* dm, IMessageBox* msg, const QString& userName, QWidget* parent)
    : QDialog(parent), dm_(dm), msg_(msg), userName_(userName)
{
    setWindowTitle(QStringLiteral("设置【") + userName + QStringLiteral("】的密码"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    newPasswordLabel = new QLabel(QStringLiteral("新密码："), this);
    confirmPasswordLabel = new QLabel(QStringLiteral("确认新密码："), this);
    newPasswordEdit = new QLineEdit(this);
    confirmPasswordEdit = new QLineEdit(this);
    for (QLineEdit* e : {newPasswordEdit, confirmPasswordEdit}) {
        Users::makePasswordField(e);
        e->setFixedWidth(180);
    }
    newPasswordLabel->setBuddy(newPasswordEdit);
    confirmPasswordLabel->setBuddy(confirmPasswordEdit);

    okButton = Users::okButton(this);
    cancelButton = Users::cancelButton(this);

    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(10);
    fields->addWidget(newPasswordLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(newPasswordEdit, 0, 1);
    fields->addWidget(confirmPasswordLabel, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(confirmPasswordEdit, 1, 1);
    Users::layOutDialog(this, fields, okButton, cancelButton, QMargins(20, 18, 20, 14), 18);

    setTabOrder(newPasswordEdit, confirmPasswordEdit);
    setTabOrder(confirmPasswordEdit, okButton);
    setTabOrder(okButton, cancelButton);

    connect(okButton, &QPushButton::clicked, this, &ChangePasswordDialog::savePassword);
    connect(cancelButton, &QPushButton::clicked, this, &ChangePasswordDialog::cancel);
    DialogKeys::install(this, okButton);
}

void ChangePasswordDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    newPasswordEdit->setFocus();
}

void ChangePasswordDialog::savePassword()
{
    dm_->clickSound();
    if (newPasswordEdit->text() != confirmPasswordEdit->text()) {
        msg_->show(QStringLiteral("提示"), QStringLiteral("密码不匹配！请在两个输入框内键入相同密码。"),
                   MsgIcon::Information);
        newPasswordEdit->setFocus();
        return;
    }
    const auto u = UserStore::findByName(*dm_, userName_);
    if (!u) {
        msg_->show(QStringLiteral("提示"), QStringLiteral("该用户不存在！"), MsgIcon::Information);
        return;
    }
    // A failed change has been reported; it is not announced as done.
    if (!UserStore::setPassword(*dm_, u->id, newPasswordEdit->text()))
        return;
    msg_->show(QStringLiteral("提示"), QStringLiteral("密码修改成功！"), MsgIcon::Information);
    accept();
}

void ChangePasswordDialog::cancel()
{
    dm_->clickSound();
    reject();
}
