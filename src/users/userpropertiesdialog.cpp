#include "userpropertiesdialog.h"

#include "datamodule.h"
#include "dialogkeys.h"
#include "userstore.h"
#include "userwidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>

UserPropertiesDialog::UserPropertiesDialog(DataModule* dm, IMessageBox* msg, QTreeWidgetItem* entry, QWidget* parent)
    : QDialog(parent), dm_(dm), msg_(msg), entry_(entry)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    nameLabel = new QLabel(QStringLiteral("用户名："), this);
    descriptionLabel = new QLabel(QStringLiteral("说明："), this);
    nameEdit = new QLineEdit(this);
    nameEdit->setMaxLength(20);
    descriptionEdit = new QLineEdit(this);
    descriptionEdit->setMaxLength(250);
    nameEdit->setFixedWidth(240);
    descriptionEdit->setFixedWidth(240);
    nameLabel->setBuddy(nameEdit);
    descriptionLabel->setBuddy(descriptionEdit);
    lockCheck = new QCheckBox(QStringLiteral("锁定用户"), this);

    okButton = Users::okButton(this);
    cancelButton = Users::cancelButton(this);

    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(10);
    fields->addWidget(nameLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(nameEdit, 0, 1);
    fields->addWidget(descriptionLabel, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(descriptionEdit, 1, 1);
    fields->addWidget(lockCheck, 2, 1);
    Users::layOutDialog(this, fields, okButton, cancelButton, QMargins(20, 18, 20, 14), 18);

    setTabOrder(nameEdit, descriptionEdit);
    setTabOrder(descriptionEdit, lockCheck);
    setTabOrder(lockCheck, okButton);
    setTabOrder(okButton, cancelButton);

    connect(okButton, &QPushButton::clicked, this, &UserPropertiesDialog::saveProperties);
    connect(cancelButton, &QPushButton::clicked, this, &UserPropertiesDialog::cancel);
    DialogKeys::install(this, okButton);

    const QString name = entry_->text(0);
    setWindowTitle(QStringLiteral("用户【") + name + QStringLiteral("】的属性"));
    nameEdit->setText(name);
    if (const auto u = UserStore::findByName(*dm_, name)) {
        descriptionEdit->setText(u->description);
        lockCheck->setChecked(u->locked);
    }
}

void UserPropertiesDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    nameEdit->setFocus();
}

void UserPropertiesDialog::saveProperties()
{
    dm_->clickSound();
    auto info = [this](const char* text) {
        msg_->show(QStringLiteral("提示"), QString::fromUtf8(text), MsgIcon::Information);
    };
    const QString name = nameEdit->text().trimmed();
    if (name.isEmpty()) {
        info("用户名不能为空！");
        nameEdit->setFocus();
        return;
    }
    const auto u = UserStore::findByName(*dm_, entry_->text(0));
    if (!u) {
        info("该用户不存在！");
        return;
    }
    bool lookedUp = false;
    const bool taken = UserStore::nameInUse(*dm_, name, u->id, &lookedUp);
    if (!lookedUp)
        return; // reported; nothing is written without knowing
    if (taken) {
        info("用户已经存在！");
        nameEdit->setFocus();
        return;
    }
    const WriteResult bounded = UserStore::checkProperties(name, descriptionEdit->text(), &*u);
    if (!bounded) {
        msg_->show(QStringLiteral("提示"), bounded.message, MsgIcon::Information);
        (bounded.field == QStringLiteral("UserName") ? nameEdit : descriptionEdit)->setFocus();
        return;
    }
    if (u->id == dm_->settings().defaultUserId()) {
        info("默认用户不允许锁定！");
        lockCheck->setFocus();
        return;
    }
    const bool locked = lockCheck->isChecked();
    if (!UserStore::updateProperties(*dm_, u->id, name, descriptionEdit->text(), locked))
        return; // reported; the list keeps showing what is stored
    entry_->setText(0, name);
    entry_->setText(1, descriptionEdit->text());
    Users::setRowIcon(entry_, locked ? Users::UserIcon::Locked : Users::UserIcon::Ordinary);
    accept();
}

void UserPropertiesDialog::cancel()
{
    dm_->clickSound();
    reject();
}
