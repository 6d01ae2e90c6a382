#include "addresssearchdialog.h"

#include "gridpages.h"
#include "searchdialogparts.h"

#include <QLineEdit>

using SearchDialogParts::textBox;

AddressSearchDialog::AddressSearchDialog(DataModule* dm, GridPages* pages, QWidget* parent)
    : SideBookSearchDialog(dm, pages, Branch::AddressBook, parent)
{
    setWindowTitle(QStringLiteral("通讯录查询"));
    setObjectName(QStringLiteral("AddressSearchDialog"));
    phoneEdit = textBox(50);
    qqEdit = textBox(50);
    emailEdit = textBox(255);
    homepageEdit = textBox(255);
    birthdayEdit = textBox(10);
    addressEdit = textBox(250);
    companyEdit = textBox(250);
    titleEdit = textBox(50);
    notesEdit = textBox(250);
    layOut(QStringLiteral("姓名："), {{QStringLiteral("电话："), phoneEdit},
                                     {QStringLiteral("QQ："), qqEdit},
                                     {QStringLiteral("Email："), emailEdit},
                                     {QStringLiteral("主页："), homepageEdit},
                                     {QStringLiteral("生日："), birthdayEdit},
                                     {QStringLiteral("通信地址："), addressEdit},
                                     {QStringLiteral("公司名称："), companyEdit},
                                     {QStringLiteral("职位："), titleEdit},
                                     {QStringLiteral("备注："), notesEdit}});
}

void AddressSearchDialog::search()
{
    RecordFilters::AddressQuery q;
    q.typeId = takeGroup();
    q.name = nameEdit->text().trimmed();
    q.phone = phoneEdit->text().trimmed();
    q.qq = qqEdit->text().trimmed();
    q.email = emailEdit->text().trimmed();
    q.homepage = homepageEdit->text().trimmed();
    q.birthday = birthdayEdit->text().trimmed();
    q.address = addressEdit->text().trimmed();
    q.company = companyEdit->text().trimmed();
    q.title = titleEdit->text().trimmed();
    q.misc = notesEdit->text().trimmed();
    if (pages_)
        pages_->filters.filterAddress(q);
    accept();
}
