#include "accountdetailsdialog.h"

#include "datamodule.h"
#include "dialogbuttons.h"
#include "dialogkeys.h"
#include "icons.h"
#include "services.h"
#include "treecatalogue.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kOffBookHint =
    QStringLiteral("帐外资金指公积金、养老医疗保险等不可用资金，不包含在理财计划完成中");

QLineEdit* makeEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}
} // namespace

AccountDetailsDialog::AccountDetailsDialog(DataModule* dm, IDesktop* desktop, Mode mode, const QString& code, QWidget* parent)
    : QDialog(parent), dm_(dm), desktop_(desktop), mode_(mode), code_(code)
{
    setObjectName(QStringLiteral("AccountDetailsDialog"));
    static const char* captions[] = {"新增帐户", "修改帐户", "帐户属性"};
    setWindowTitle(QString::fromUtf8(captions[mode]));
    build();
    load();
}

void AccountDetailsDialog::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 14, 14, 12);
    outer->setSpacing(10);

    auto* head = new QHBoxLayout;
    auto* pic = new QLabel(this);
    pic->setPixmap(Icons::get(QStringLiteral("account")).pixmap(32, 32));
    head->addWidget(pic, 0, Qt::AlignTop);
    auto* top = new QFormLayout;
    nameEdit = makeEdit(this, "nameEdit", 50);
    offBookBox = new QCheckBox(QStringLiteral("帐外资金"), this);
    offBookBox->setObjectName(QStringLiteral("offBookBox"));
    offBookBox->setToolTip(kOffBookHint);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameEdit, 1);
    nameRow->addSpacing(10);
    nameRow->addWidget(offBookBox);
    top->addRow(QStringLiteral("分类名称："), nameRow);
    head->addLayout(top, 1);
    outer->addLayout(head);

    accountGroup = new QGroupBox(QStringLiteral("帐户信息"), this);
    auto* g1 = new QFormLayout(accountGroup);
    holderNameEdit = makeEdit(accountGroup, "holderNameEdit", 50);
    rateEdit = makeEdit(accountGroup, "rateEdit", 10);
    cardNumberEdit = makeEdit(accountGroup, "cardNumberEdit", 30);
    cardNumberEdit->setToolTip(QStringLiteral("请不要在软件中保存银行卡/帐户密码、信用卡号！"));
    accountNumberEdit = makeEdit(accountGroup, "accountNumberEdit", 50);
    termEdit = makeEdit(accountGroup, "termEdit", 10);
    notesEdit = makeEdit(accountGroup, "notesEdit", 250);
    openingDateEdit = new QDateEdit(accountGroup);
    openingDateEdit->setObjectName(QStringLiteral("openingDateEdit"));
    openingDateEdit->setCalendarPopup(true);
    openingDateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    g1->addRow(QStringLiteral("实际户名："), holderNameEdit);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(rateEdit);
    rateRow->addSpacing(12);
    rateRow->addWidget(new QLabel(QStringLiteral("存期："), accountGroup));
    rateRow->addWidget(termEdit);
    g1->addRow(QStringLiteral("利率："), rateRow);
    g1->addRow(QStringLiteral("卡号："), cardNumberEdit);
    g1->addRow(QStringLiteral("帐号："), accountNumberEdit);
    g1->addRow(QStringLiteral("开户日期："), openingDateEdit);
    g1->addRow(QStringLiteral("备注："), notesEdit);
    outer->addWidget(accountGroup);

    bankGroup = new QGroupBox(QStringLiteral("银行信息"), this);
    auto* g2 = new QFormLayout(bankGroup);
    bankAddressEdit = makeEdit(bankGroup, "bankAddressEdit", 250);
    bankPhoneEdit = makeEdit(bankGroup, "bankPhoneEdit", 20);
    bankUrlEdit = makeEdit(bankGroup, "bankUrlEdit", 255);
    g2->addRow(QStringLiteral("银行地址："), bankAddressEdit);
    g2->addRow(QStringLiteral("联系电话："), bankPhoneEdit);
    g2->addRow(QStringLiteral("网上银行："), bankUrlEdit);
    outer->addWidget(bankGroup);

    outer->addLayout(okCancelRow(this, &okButton, &cancelButton));

    QWidget* order[] = {nameEdit, offBookBox, holderNameEdit, rateEdit, cardNumberEdit, accountNumberEdit,
                        termEdit, notesEdit, openingDateEdit, bankAddressEdit, bankPhoneEdit, bankUrlEdit,
                        okButton, cancelButton};
    for (size_t i = 0; i + 1 < sizeof(order) / sizeof(order[0]); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(okButton, &QPushButton::clicked, this, &AccountDetailsDialog::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &AccountDetailsDialog::cancel);
    bankUrlEdit->installEventFilter(this);
    DialogKeys::install(this, okButton);
    setMinimumWidth(430);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void AccountDetailsDialog::load()
{
    TreeCatalogue::AccountDetails d;
    if (mode_ != Add) {
        TreeCatalogue::TypeRow row;
        if (TreeCatalogue::readType(*dm_, code_, &row)) {
            nameEdit->setText(row.typeName);
            offBookBox->setChecked(row.fundFlag);
        }
        TreeCatalogue::readDetails(*dm_, code_, &d);
    } else {
        nameEdit->clear();
        offBookBox->setChecked(false);
    }
    holderNameEdit->setText(d.actName);
    rateEdit->setText(d.rate);
    cardNumberEdit->setText(d.cardNo);
    accountNumberEdit->setText(d.actNo);
    termEdit->setText(d.term);
    notesEdit->setText(d.misc);
    openingDateEdit->setDate(d.openDate);
    bankAddressEdit->setText(d.address);
    bankPhoneEdit->setText(d.phone);
    bankUrlEdit->setText(d.url);

    const bool view = mode_ == View;
    for (QLineEdit* e : {nameEdit, holderNameEdit, rateEdit, cardNumberEdit, accountNumberEdit, termEdit, notesEdit,
                         bankAddressEdit, bankPhoneEdit, bankUrlEdit})
        e->setReadOnly(view);
    openingDateEdit->setEnabled(!view);
    offBookBox->setEnabled(!view);
    if (view) {
        bankUrlEdit->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        bankUrlEdit->setCursor(Qt::PointingHandCursor);
    } else {
        bankUrlEdit->setStyleSheet(QString());
        bankUrlEdit->unsetCursor();
    }
}

void AccountDetailsDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (mode_ == View)
        okButton->setFocus();
    else
        nameEdit->setFocus();
}

bool AccountDetailsDialog::eventFilter(QObject* o, QEvent* e)
{
    if (o == bankUrlEdit && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        openBankSite();
    return QDialog::eventFilter(o, e);
}

void AccountDetailsDialog::openBankSite()
{
    dm_->clickSound();
    if (mode_ == View && desktop_ && !bankUrlEdit->text().trimmed().isEmpty())
        desktop_->openUrl(bankUrlEdit->text().trimmed());
}

void AccountDetailsDialog::confirm()
{
    dm_->clickSound();
    const QString name = nameEdit->text();
    if (name.trimmed().isEmpty()) {
        reject();
        return;
    }
    if (mode_ == View) {
        accept();
        return;
    }
    TreeCatalogue::AccountDetails d;
    d.actName = holderNameEdit->text();
    d.cardNo = cardNumberEdit->text();
    d.actNo = accountNumberEdit->text();
    d.rate = rateEdit->text();
    d.openDate = openingDateEdit->date();
    d.term = termEdit->text();
    d.misc = notesEdit->text();
    d.address = bankAddressEdit->text();
    d.phone = bankPhoneEdit->text();
    d.url = bankUrlEdit->text();

    // The account and its details are written together or not at all.
    DataModule::Work work(*dm_);
    bool ok;
    if (mode_ == Edit) {
        ok = TreeCatalogue::renameType(*dm_, code_, name, offBookBox->isChecked())
             && TreeCatalogue::saveDetails(*dm_, code_, d);
    } else {
        newCode_ = TreeCatalogue::createType(*dm_, name, code_, offBookBox->isChecked());
        ok = !newCode_.isEmpty() && TreeCatalogue::insertDetails(*dm_, newCode_, d);
    }
    if (!ok || !work.commit()) {
        newCode_.clear();
        reject();
        return;
    }
    accept();
}

void AccountDetailsDialog::cancel()
{
    dm_->clickSound();
    reject();
}
