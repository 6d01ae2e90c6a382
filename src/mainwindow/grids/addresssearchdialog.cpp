#include "addresssearchdialog.h"

#include "datamodule.h"
#include "dialogkeys.h"
#include "gridpages.h"
#include "searchdialogparts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using SearchDialogParts::fillGroups;
using SearchDialogParts::formGrid;
using SearchDialogParts::ListKeys;
using SearchDialogParts::textBox;

AddressSearchDialog::AddressSearchDialog(DataModule* dm, GridPages* pages, QWidget* parent)
    : QDialog(parent), dm_(dm), pages_(pages)
{
    setWindowTitle(QStringLiteral("通讯录查询"));
    setObjectName(QStringLiteral("AddressSearchDialog"));
    nameEdit = textBox(50);
    groupCombo = new QComboBox;
    phoneEdit = textBox(50);
    qqEdit = textBox(50);
    emailEdit = textBox(255);
    homepageEdit = textBox(255);
    birthdayEdit = textBox(10);
    addressEdit = textBox(250);
    companyEdit = textBox(250);
    titleEdit = textBox(50);
    notesEdit = textBox(250);
    searchButton = new QPushButton(QStringLiteral("查询"));
    cancelButton = new QPushButton(QStringLiteral("取消"));
    formGrid(this,
             {{QStringLiteral("姓名："), nameEdit},
              {QStringLiteral("类别："), groupCombo},
              {QStringLiteral("电话："), phoneEdit},
              {QStringLiteral("QQ："), qqEdit},
              {QStringLiteral("Email："), emailEdit},
              {QStringLiteral("主页："), homepageEdit},
              {QStringLiteral("生日："), birthdayEdit},
              {QStringLiteral("通信地址："), addressEdit},
              {QStringLiteral("公司名称："), companyEdit},
              {QStringLiteral("职位："), titleEdit},
              {QStringLiteral("备注："), notesEdit}},
             searchButton, cancelButton);
    connect(searchButton, &QPushButton::clicked, this, &AddressSearchDialog::search);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        dm_->clickSound();
        reject();
    });
    DialogKeys::install(this, searchButton);
    groupCombo->installEventFilter(new ListKeys(this, nullptr));
}

void AddressSearchDialog::prepare()
{
    fillGroups(groupCombo, dm_, QStringLiteral("5"), rememberedGroup);
    nameEdit->setFocus();
}

void AddressSearchDialog::showEvent(QShowEvent* e)
{
    prepare();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    QDialog::showEvent(e);
}

void AddressSearchDialog::search()
{
    dm_->clickSound();
    rememberedGroup = groupCombo->currentText();
    RecordFilters::AddressQuery q;
    q.typeId = groupCombo->currentIndex() <= 0 ? QString() : groupCombo->currentData().toString();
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
