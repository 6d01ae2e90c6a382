#include "billpassworddialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BillPasswordDialog::BillPasswordDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BillPasswordDialog"));
    setWindowTitle(QStringLiteral("帐单解压密码"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("帐单压缩包有密码保护。\n请输入支付宝或微信支付通过短信或邮件发来的解压密码："), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    passwordEdit->setMaxLength(64);
    layout->addWidget(passwordEdit);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each line of the text on one line at any font size.
    setFixedWidth(std::max(380, QFontMetrics(text->font()).horizontalAdvance(QChar(0x6C49)) * 28));
}
