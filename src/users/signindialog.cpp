#include "signindialog.h"

#include "datamodule.h"
#include "dialogkeys.h"
#include "passwordprompt.h"
#include "useradmindialog.h"
#include "userstore.h"
#include "userwidgets.h"

#include <QComboBox>
#include <QShowEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

SignInDialog::SignInDialog(DataModule* dm, IMessageBox* msg, QWidget* parent) : QDialog(parent), dm_(dm), msg_(msg)
{
    setWindowTitle(QStringLiteral("Zelko家庭理财 V2.8"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    userLabel = new QLabel(QStringLiteral("用户名："), this);
    userCombo = new QComboBox(this);
    userCombo->setEditable(false);
    userCombo->setMinimumContentsLength(20);
    userCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    userCombo->setFixedWidth(200);
    passwordLabel = new QLabel(QStringLiteral("密码："), this);
    passwordEdit = new QLineEdit(this);
    Users::makePasswordField(passwordEdit);
    passwordEdit->setFixedWidth(200);
    userLabel->setBuddy(userCombo);
    passwordLabel->setBuddy(passwordEdit);

    // Shown only while the database has no family member yet.
    firstUserHint = new QLabel(QStringLiteral("还没有家庭成员：请单击<用户管理>添加第一位家庭成员。"), this);
    firstUserHint->setTextFormat(Qt::PlainText);
    firstUserHint->setObjectName(QStringLiteral("firstUserHint"));
    firstUserHint->hide();

    okButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("确定"), this);
    cancelButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("取消"), this);
    userAdminButton = new QPushButton(Users::icon(Users::UserIcon::Administrator), QStringLiteral("用户管理"), this);
    for (QPushButton* b : {okButton, cancelButton, userAdminButton}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(84);
    }

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(12);
    fields->addWidget(userLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(userCombo, 0, 1);
    fields->addWidget(passwordLabel, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(passwordEdit, 1, 1);
    auto* centred = new QHBoxLayout;
    centred->addStretch();
    centred->addLayout(fields);
    centred->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(userAdminButton);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(24, 22, 24, 16);
    top->setSpacing(20);
    top->addLayout(centred);
    top->addWidget(firstUserHint, 0, Qt::AlignHCenter);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(userCombo, passwordEdit);
    setTabOrder(passwordEdit, okButton);
    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, userAdminButton);

    connect(okButton, &QPushButton::clicked, this, &SignInDialog::signIn);
    connect(cancelButton, &QPushButton::clicked, this, &SignInDialog::cancel);
    connect(userAdminButton, &QPushButton::clicked, this, &SignInDialog::manageUsers);
    DialogKeys::install(this, okButton);
    // Space steps through the names (after the dialog keys, which leave it alone).
    userCombo->installEventFilter(this);
}

void SignInDialog::refillUserList()
{
    userCombo->clear();
    const int last = dm_->settings().lastUserId();
    int position = 0;
    for (const UserStore::User& u : UserStore::signInList(*dm_)) {
        if (u.id == last)
            position = userCombo->count();
        // The box is 200 px wide: a long name is shown elided, the full one kept beside it.
        const int room = userCombo->width() - 30;
        userCombo->addItem(userCombo->fontMetrics().elidedText(u.name, Qt::ElideRight, room), u.id);
        userCombo->setItemData(userCombo->count() - 1, u.name, FullNameRole);
        userCombo->setItemData(userCombo->count() - 1, u.name, Qt::ToolTipRole);
    }
    userCombo->setCurrentIndex(userCombo->count() > 0 ? position : -1);
    firstUserHint->setVisible(userCombo->count() == 0);
}

void SignInDialog::becomeActive()
{
    refillOnActivate_ = false;
    refillUserList();
    Users::centreOnScreen(this);
    passwordEdit->setFocus();
}

void SignInDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        becomeActive();
}

void SignInDialog::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && refillOnActivate_)
        becomeActive();
}

void SignInDialog::childClosed()
{
    refillOnActivate_ = true;
    if (isActiveWindow())
        becomeActive();
    else
        passwordEdit->setFocus(); // where typing goes once the window is active again
}

bool SignInDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == userCombo && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Space && ke->modifiers() == Qt::NoModifier) {
            if (userCombo->count() > 0)
                userCombo->setCurrentIndex((userCombo->currentIndex() + 1) % userCombo->count());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SignInDialog::signIn()
{
    dm_->clickSound();
    const QString name = userCombo->currentIndex() >= 0 ? userCombo->currentData(FullNameRole).toString() : QString();
    if (name.isEmpty()) {
        msg_->show(QStringLiteral("提示"), QStringLiteral("用户名不能为空，请重新输入！"), MsgIcon::Information);
        userCombo->setFocus();
        return;
    }
    const auto u = UserStore::findByName(*dm_, name);
    if (!u) {
        msg_->show(QStringLiteral("提示"), QStringLiteral("无此用户，请重新输入！"), MsgIcon::Information);
        userCombo->setFocus();
        return;
    }
    if (!UserStore::checkPassword(*dm_, *u, passwordEdit->text())) {
        msg_->show(QStringLiteral("错误"), QStringLiteral("密码错误，请重新输入！"), MsgIcon::Critical);
        passwordEdit->setFocus();
        passwordEdit->selectAll(); // retyping replaces the wrong password instead of adding to it
        return;
    }
    dm_->currentUser = QString::number(u->id);
    accept();
}

void SignInDialog::cancel()
{
    dm_->clickSound();
    reject();
}

void SignInDialog::manageUsers()
{
    dm_->clickSound();
    UserStore::User admin;
    // Without a certain answer about the administrator's password, nothing opens.
    if (!UserStore::ensureAdministrator(*dm_, &admin))
        return;
    if (!admin.passwd.isEmpty()) {
        PasswordPrompt prompt(dm_, msg_, this);
        prompt.userId = QStringLiteral("0");
        const int answer = Users::runModal(prompt);
        if (answer != QDialog::Accepted) {
            childClosed();
            return;
        }
    }
    int result;
    {
        UserAdminDialog users(dm_, msg_, this);
        result = Users::runModal(users);
    }
    if (result == QDialog::Accepted) {
        dm_->currentUser = QString::number(dm_->settings().defaultUserId());
        if (dm_->currentUser != QLatin1String("0")) {
            accept(); // the default user just chosen signs in without a password
            return;
        }
        refillUserList();
    }
    childClosed();
}
