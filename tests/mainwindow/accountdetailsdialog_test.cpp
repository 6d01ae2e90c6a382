// The account dialog in its three modes.
#include "accountdetailsdialog.h"
#include "clock.h"
#include "mainfixture.h"
#include "treecatalogue.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using AccountDialog = MainFixture;

TEST_F(AccountDialog, EditInsertsDetailsThenUpdatesThem)
{
    Clock::setToday(QDate(2028, 2, 29)); // a leap day, whatever day the test runs
    seedCatalogue();
    {
        AccountDetailsDialog d(dm.get(), &desktop, AccountDetailsDialog::Edit, QStringLiteral("102"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改帐户"));
        EXPECT_EQ(d.nameEdit->text(), QStringLiteral("工资卡"));
        EXPECT_EQ(d.bankUrlEdit->text(), QStringLiteral("http://"));
        EXPECT_EQ(d.openingDateEdit->date(), Clock::today());
        EXPECT_EQ(d.cardNumberEdit->maxLength(), 30);
        EXPECT_EQ(d.cardNumberEdit->toolTip(), QStringLiteral("请不要在软件中保存银行卡/帐户密码、信用卡号！"));
        d.holderNameEdit->setText(QStringLiteral("张三"));
        d.rateEdit->setText(QStringLiteral("2.25%"));
        d.openingDateEdit->setDate(QDate(2020, 5, 6));
        d.notesEdit->setText(QStringLiteral("O'Brien"));
        d.confirm();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_Info WHERE UserID = 1 AND TypeID = '102'")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OpenDate FROM AC_Info WHERE TypeID = '102'")), QStringLiteral("2020-05-06"));
    {
        AccountDetailsDialog d(dm.get(), &desktop, AccountDetailsDialog::Edit, QStringLiteral("102"));
        EXPECT_EQ(d.holderNameEdit->text(), QStringLiteral("张三"));
        EXPECT_EQ(d.notesEdit->text(), QStringLiteral("O'Brien"));
        EXPECT_EQ(d.openingDateEdit->date(), QDate(2020, 5, 6));
        d.holderNameEdit->setText(QStringLiteral("李四"));
        d.nameEdit->setText(QStringLiteral("工资卡2"));
        d.offBookBox->setChecked(true);
        d.confirm();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_Info WHERE UserID = 1 AND TypeID = '102'")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ActName FROM AC_Info WHERE TypeID = '102'")), QStringLiteral("李四"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TypeName || FundFlag FROM AC_Type WHERE UserID = 1 AND TypeID = '102'")),
              QStringLiteral("工资卡21"));
}

TEST_F(AccountDialog, ViewModeChangesNothingAndOpensTheBankSite)
{
    seedCatalogue();
    TreeCatalogue::AccountDetails det;
    det.url = QStringLiteral("https://bank.example.cn");
    det.actName = QStringLiteral("张三");
    ASSERT_TRUE(TreeCatalogue::insertDetails(*dm, QStringLiteral("101"), det));
    AccountDetailsDialog d(dm.get(), &desktop, AccountDetailsDialog::View, QStringLiteral("101"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("帐户属性"));
    for (QLineEdit* e : {d.nameEdit, d.holderNameEdit, d.rateEdit, d.cardNumberEdit, d.accountNumberEdit, d.termEdit,
                         d.notesEdit, d.bankAddressEdit, d.bankPhoneEdit, d.bankUrlEdit})
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    EXPECT_FALSE(d.openingDateEdit->isEnabled());
    EXPECT_FALSE(d.offBookBox->isEnabled());
    d.openBankSite();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.first(), QStringLiteral("https://bank.example.cn"));
    d.holderNameEdit->setText(QStringLiteral("changed"));
    d.confirm();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ActName FROM AC_Info WHERE TypeID = '101'")), QStringLiteral("张三"));

    // In edit mode a click on the address does not open it.
    AccountDetailsDialog e(dm.get(), &desktop, AccountDetailsDialog::Edit, QStringLiteral("101"));
    e.openBankSite();
    EXPECT_EQ(desktop.opened.size(), 1);
}

TEST_F(AccountDialog, AddCreatesTheAccountWithDetailsOrNothing)
{
    seedCatalogue();
    {
        AccountDetailsDialog d(dm.get(), &desktop, AccountDetailsDialog::Add, QStringLiteral("1"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("新增帐户"));
        EXPECT_FALSE(d.offBookBox->isChecked());
        d.nameEdit->setText(QStringLiteral("存折"));
        d.cardNumberEdit->setText(QStringLiteral("6222"));
        d.confirm();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.newCode(), QStringLiteral("104"));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT CardNo FROM AC_Info WHERE UserID = 1 AND TypeID = '104'")), QStringLiteral("6222"));
    // A duplicate active name: the message, and neither account nor details.
    folder.messages.clear();
    AccountDetailsDialog d(dm.get(), &desktop, AccountDetailsDialog::Add, QStringLiteral("1"));
    d.nameEdit->setText(QStringLiteral("现金"));
    d.confirm();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("已有同名的分类名称，此次操作无效！"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_Type WHERE UserID = 1 AND TypeFlag = '1'")), QStringLiteral("4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_Info WHERE UserID = 1")), QStringLiteral("1"));
}
