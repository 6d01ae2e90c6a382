#include "favouritessearchdialog.h"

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

FavouritesSearchDialog::FavouritesSearchDialog(DataModule* dm, GridPages* pages, QWidget* parent)
    : QDialog(parent), dm_(dm), pages_(pages)
{
    setWindowTitle(QStringLiteral("备忘录查询"));
    setObjectName(QStringLiteral("FavouritesSearchDialog"));
    nameEdit = textBox(50);
    groupCombo = new QComboBox;
    urlEdit = textBox(255);
    descriptionEdit = textBox(250);
    searchButton = new QPushButton(QStringLiteral("查询"));
    cancelButton = new QPushButton(QStringLiteral("取消"));
    formGrid(this,
             {{QStringLiteral("名称："), nameEdit},
              {QStringLiteral("类别："), groupCombo},
              {QStringLiteral("网址："), urlEdit},
              {QStringLiteral("说明："), descriptionEdit}},
             searchButton, cancelButton);
    connect(searchButton, &QPushButton::clicked, this, &FavouritesSearchDialog::search);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        dm_->clickSound();
        reject();
    });
    DialogKeys::install(this, searchButton);
    groupCombo->installEventFilter(new ListKeys(this, nullptr));
}

void FavouritesSearchDialog::prepare()
{
    fillGroups(groupCombo, dm_, QStringLiteral("6"), rememberedGroup);
    nameEdit->setFocus();
}

void FavouritesSearchDialog::showEvent(QShowEvent* e)
{
    prepare();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    QDialog::showEvent(e);
}

void FavouritesSearchDialog::search()
{
    dm_->clickSound();
    rememberedGroup = groupCombo->currentText();
    RecordFilters::MemoQuery q;
    q.typeId = groupCombo->currentIndex() <= 0 ? QString() : groupCombo->currentData().toString();
    q.name = nameEdit->text().trimmed();
    q.url = urlEdit->text().trimmed();
    q.description = descriptionEdit->text().trimmed();
    if (pages_)
        pages_->filters.filterMemo(q);
    accept();
}
