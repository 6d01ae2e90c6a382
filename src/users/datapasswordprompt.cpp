#include "datapasswordprompt.h"

#include "dialogkeys.h"
#include "imessagebox.h"
#include "userwidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

DataPasswordPrompt::DataPasswordPrompt(IMessageBox* messages, TryPassword tryPassword, QWidget* parent)
    : QDialog(parent), messages_(messages), tryPassword_(std::move(tryPassword))
{
    setWindowTitle(QStringLiteral("数据文件密码"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    promptLabel = new QLabel(QStringLiteral("请输入数据文件密码："), this);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setEchoMode(QLineEdit::Password);
    passwordEdit->setMaxLength(128);
    passwordEdit->setMinimumWidth(passwordEdit->fontMetrics().averageCharWidth() * 32);
    promptLabel->setBuddy(passwordEdit);
    rememberBox = new QCheckBox(QStringLiteral("在这台电脑上记住密码"), this);
    waitLabel = new QLabel(this);
    waitLabel->setWordWrap(true);
    waitLabel->hide();

    okButton = Users::okButton(this);
    cancelButton = Users::cancelButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(promptLabel);
    layout->addWidget(passwordEdit);
    layout->addWidget(rememberBox);
    layout->addWidget(waitLabel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    waitTimer_ = new QTimer(this);
    waitTimer_->setInterval(1000);
    connect(waitTimer_, &QTimer::timeout, this, &DataPasswordPrompt::tick);
    connect(okButton, &QPushButton::clicked, this, &DataPasswordPrompt::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    DialogKeys::install(this, okButton);
    passwordEdit->setFocus();
}

bool DataPasswordPrompt::remember() const { return rememberBox->isChecked(); }

void DataPasswordPrompt::confirm()
{
    if (secondsLeft_ > 0)
        return;
    if (passwordEdit->text().isEmpty()) {
        messages_->show(QStringLiteral("提示"), QStringLiteral("请输入数据文件密码！"), MsgIcon::Information);
        passwordEdit->setFocus();
        return;
    }
    // Working out the key takes a noticeable moment.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString key = tryPassword_(passwordEdit->text());
    QApplication::restoreOverrideCursor();
    if (!key.isEmpty()) {
        key_ = key;
        accept();
        return;
    }
    passwordEdit->clear();
    if (++wrongInARow_ % kTriesBeforeWaiting == 0) {
        startWaiting();
        return;
    }
    messages_->show(QStringLiteral("错误"), QStringLiteral("数据文件密码不正确，请重新输入！"), MsgIcon::Critical);
    passwordEdit->setFocus();
}

void DataPasswordPrompt::startWaiting()
{
    secondsLeft_ = waitSeconds;
    okButton->setEnabled(false);
    passwordEdit->setEnabled(false);
    waitLabel->setText(QStringLiteral("密码已连续输错%1次，请等待%2秒后再试。").arg(kTriesBeforeWaiting).arg(secondsLeft_));
    waitLabel->show();
    waitTimer_->start();
}

void DataPasswordPrompt::tick()
{
    if (--secondsLeft_ > 0) {
        waitLabel->setText(
            QStringLiteral("密码已连续输错%1次，请等待%2秒后再试。").arg(kTriesBeforeWaiting).arg(secondsLeft_));
        return;
    }
    waitTimer_->stop();
    waitLabel->hide();
    okButton->setEnabled(true);
    passwordEdit->setEnabled(true);
    passwordEdit->setFocus();
}
