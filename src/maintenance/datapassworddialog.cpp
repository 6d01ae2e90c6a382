#include "datapassworddialog.h"

#include "database.h"
#include "datamodule.h"
#include "userstore.h"
#include "userwidgets.h"
#include "dialogkeys.h"
#include "ikeyring.h"
#include "imessagebox.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* passwordField(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(128);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 24);
    return edit;
}

} // namespace

QString DataPasswordDialog::warningText()
{
    return QStringLiteral("设置数据文件密码后，别人拿到数据文件或备份文件的副本也无法打开它。"
                          "它不能防止别人在已打开的本程序里查看数据，也不能防止键盘记录程序。\n\n"
                          "密码一旦忘记，无法找回，数据也无法打开，请务必牢记。\n"
                          "修改密码前自动保存的安全副本仍然只能用原来的密码打开。");
}

void DataPasswordDialog::offerAtFirstStart(DataModule& dm, IMessageBox* messages, IKeyring* keyring, QWidget* parent)
{
    if (DataPassword::isSet() || !UserStore::signInList(dm).isEmpty())
        return;
    if (!messages->confirm(QStringLiteral("数据文件密码"),
                           QStringLiteral("是否现在为家庭的数据文件设置数据文件密码？\n\n") + warningText()
                               + QStringLiteral("\n\n以后也可以在【数据维护】菜单的【数据文件密码...】中设置。"),
                           MsgIcon::Question))
        return;
    DataModule* d = &dm;
    DataPasswordDialog dialog(dm.databasePath(), messages, keyring,
                              [d](const QString& password) { return DataPassword::change(*d, password); }, parent);
    dialog.exec();
}

DataPasswordDialog::DataPasswordDialog(const QString& databasePath, IMessageBox* messages, IKeyring* keyring,
                                       Change change, QWidget* parent)
    : QDialog(parent), databasePath_(databasePath), messages_(messages), keyring_(keyring), change_(std::move(change))
{
    setWindowTitle(QStringLiteral("数据文件密码"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    warningLabel = new QLabel(warningText(), this);
    warningLabel->setWordWrap(true);
    // About thirty Chinese characters a line: fits 1024 x 768 at 16 pt.
    warningLabel->setFixedWidth(warningLabel->fontMetrics().horizontalAdvance(QStringLiteral("数")) * 30);

    auto* form = new QFormLayout;
    oldEdit = passwordField(this);
    oldLabel = new QLabel(QStringLiteral("原密码："), this);
    form->addRow(oldLabel, oldEdit);
    const bool isSet = DataPassword::isSet();
    oldLabel->setVisible(isSet);
    oldEdit->setVisible(isSet);
    newEdit = passwordField(this);
    form->addRow(QStringLiteral("新密码："), newEdit);
    confirmEdit = passwordField(this);
    form->addRow(QStringLiteral("确认新密码："), confirmEdit);
    auto* hint = new QLabel(isSet ? QStringLiteral("新密码留空即取消数据文件密码。") : QString(), this);
    hint->setVisible(isSet);

    okButton = Users::okButton(this);
    cancelButton = Users::cancelButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(warningLabel);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(okButton, &QPushButton::clicked, this, &DataPasswordDialog::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    DialogKeys::install(this, okButton);
    (isSet ? oldEdit : newEdit)->setFocus();
}

void DataPasswordDialog::confirm()
{
    const bool isSet = DataPassword::isSet();
    if (isSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool right = !DataPassword::keyIfOpens(databasePath_, oldEdit->text()).isEmpty();
        QApplication::restoreOverrideCursor();
        if (!right) {
            messages_->show(QStringLiteral("错误"), QStringLiteral("原密码不正确，请重新输入！"), MsgIcon::Critical);
            oldEdit->clear();
            oldEdit->setFocus();
            return;
        }
    }
    const QString password = newEdit->text();
    if (password != confirmEdit->text()) {
        messages_->show(QStringLiteral("错误"), QStringLiteral("两次输入的新密码不一致，请重新输入！"), MsgIcon::Critical);
        confirmEdit->clear();
        confirmEdit->setFocus();
        return;
    }
    if (password.isEmpty()) {
        if (!isSet) {
            messages_->show(QStringLiteral("提示"), QStringLiteral("请输入新密码！"), MsgIcon::Information);
            newEdit->setFocus();
            return;
        }
        if (!messages_->confirm(QStringLiteral("确认"),
                                QStringLiteral("取消数据文件密码后，任何人拿到数据文件的副本都能用本程序打开它。\n"
                                               "确实要取消数据文件密码吗？"),
                                MsgIcon::Question))
            return;
    } else if (password.trimmed().size() < 4) {
        messages_->show(QStringLiteral("错误"), QStringLiteral("数据文件密码至少要有4个字符！"), MsgIcon::Critical);
        newEdit->setFocus();
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DataPassword::Outcome o = change_(password);
    QApplication::restoreOverrideCursor();
    if (!o.done) {
        messages_->show(QStringLiteral("错误"), o.message, MsgIcon::Critical);
        return;
    }
    // A key remembered on this computer follows the change.
    if (keyring_) {
        const QString name = IKeyring::nameFor(databasePath_);
        QString remembered;
        if (password.isEmpty())
            keyring_->remove(name);
        else if (keyring_->read(name, &remembered))
            keyring_->write(name, Database::password());
    }
    messages_->show(QStringLiteral("提示"), o.message, MsgIcon::Information);
    accept();
}
