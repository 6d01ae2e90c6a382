#include "addcategorydialog.h"

#include "datamodule.h"
#include "dialogbuttons.h"
#include "dialogkeys.h"
#include "icons.h"
#include "treecatalogue.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kOffBookHint =
    QStringLiteral("帐外资金指公积金、养老医疗保险等不可用资金，不包含在理财计划完成中");
}

AddCategoryDialog::AddCategoryDialog(DataModule* dm, Mode mode, const QString& code, QWidget* parent)
    : AddCategoryDialog(dm, mode, code, true, parent)
{
}

AddCategoryDialog::AddCategoryDialog(DataModule* dm, Mode mode, const QString& code, bool withIncludedBox,
                                     QWidget* parent)
    : QDialog(parent), dm_(dm), mode_(mode), code_(code)
{
    setObjectName(withIncludedBox ? QStringLiteral("AddCategoryDialog") : QStringLiteral("AddGroupDialog"));
    setWindowTitle(mode == Add ? QStringLiteral("新增分类") : QStringLiteral("修改分类"));
    build(withIncludedBox);
    load();
}

void AddCategoryDialog::build(bool withIncludedBox)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 12);
    outer->setSpacing(12);

    auto* row = new QHBoxLayout;
    auto* pic = new QLabel(this);
    pic->setPixmap(Icons::get(mode_ == Add ? QStringLiteral("addCategory") : QStringLiteral("editCategory")).pixmap(32, 32));
    row->addWidget(pic, 0, Qt::AlignTop);
    auto* grid = new QGridLayout;
    nameLabel = new QLabel(QStringLiteral("分类名称："), this);
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    nameEdit->setMaxLength(50);
    nameEdit->setMinimumWidth(200);
    nameLabel->setBuddy(nameEdit);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(nameEdit, 0, 1);
    if (withIncludedBox) {
        includedBox = new QCheckBox(QStringLiteral("参与统计"), this);
        includedBox->setObjectName(QStringLiteral("includedBox"));
        includedBox->setToolTip(kOffBookHint);
        grid->addWidget(includedBox, 1, 1);
    }
    row->addLayout(grid, 1);
    outer->addLayout(row);

    outer->addLayout(okCancelRow(this, &okButton, &cancelButton));
    connect(okButton, &QPushButton::clicked, this, &AddCategoryDialog::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &AddCategoryDialog::cancel);
    DialogKeys::install(this, okButton);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void AddCategoryDialog::load()
{
    if (mode_ == Edit) {
        TreeCatalogue::TypeRow row;
        if (TreeCatalogue::readType(*dm_, code_, &row)) {
            nameEdit->setText(row.typeName);
            if (includedBox)
                includedBox->setChecked(row.fundFlag);
        }
    } else {
        nameEdit->clear();
        if (includedBox)
            includedBox->setChecked(true);
    }
}

void AddCategoryDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    nameEdit->setFocus();
}

void AddCategoryDialog::confirm()
{
    dm_->clickSound();
    const QString name = nameEdit->text();
    if (name.trimmed().isEmpty()) {
        reject();
        return;
    }
    const bool included = includedBox ? includedBox->isChecked() : false;
    if (mode_ == Edit) {
        DataModule::Work work(*dm_);
        bool ok = TreeCatalogue::renameType(*dm_, code_, name, included);
        if (ok && includedBox)
            ok = dm_->exec(QStringLiteral("UPDATE AC_List SET Included = ? WHERE UserID = ? AND TypeID2 = ?"),
                           {included, dm_->currentUserId(), code_});
        if (!ok || !work.commit()) {
            reject();
            return;
        }
        accept();
        return;
    }
    newCode_ = TreeCatalogue::createType(*dm_, name, code_, included);
    if (newCode_.isEmpty())
        reject();
    else
        accept();
}

void AddCategoryDialog::cancel()
{
    dm_->clickSound();
    reject();
}
